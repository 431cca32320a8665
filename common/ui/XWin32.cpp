/*
 * Wraps the common Qt controls; the date picker can start at the current time and the tree view
 * can apply its own row height when shown.
 */
#include "common/ui/XWin32.h"

TXPageControl::TXPageControl(QWidget *parent)
    : QTabWidget(parent)
{
}

TXProgressBar::TXProgressBar(QWidget *parent)
    : QProgressBar(parent)
{
}

TXMonthCalendar::TXMonthCalendar(QWidget *parent)
    : QCalendarWidget(parent)
{
}

TXDateTimePicker::TXDateTimePicker(QWidget *parent)
    : QDateTimeEdit(parent)
{
    setCalendarPopup(true);
}

void TXDateTimePicker::Loaded()
{
    // Without ISNow the value set earlier stays.
    if (ISNow)
        setDateTime(QDateTime::currentDateTime());
}

TXTreeView::TXTreeView(QWidget *parent)
    : QTreeWidget(parent)
{
}

void TXTreeView::showEvent(QShowEvent *event)
{
    // Read at each showing, so a height changed while the tree is visible takes effect at the next
    // one.
    if (BoCustomItemHeight && CustomItemHeight > 0)
        setStyleSheet(QString("QTreeView::item { height: %1px; }").arg(CustomItemHeight));
    QTreeWidget::showEvent(event);
}

TXStatusBar::TXStatusBar(QWidget *parent)
    : QStatusBar(parent)
{
}
