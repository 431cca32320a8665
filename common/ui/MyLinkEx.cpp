/*
 * Draws a label as a link and reports clicks on it. Mouse enter and leave both restyle it through
 * SetLook, and a left release emits clicked().
 */
#include "common/ui/MyLinkEx.h"

#include <QMouseEvent>

TMylinkEx::TMylinkEx(QWidget *parent)
    : QLabel(parent)
{
    setText("Link");
    resize(20, 15);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
    QFont f = font();
    f.setPointSize(10);
    f.setUnderline(true);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
}

void TMylinkEx::SetAlwaysUnderline(bool value)
{
    m_alwaysUnderline = value;
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
}

void TMylinkEx::SetLook(const QColor &color, bool underline, int sizeChange)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
    QFont f = font();
    f.setUnderline(underline);
    // Changes the current size rather than setting one, so enter and leave must come in pairs with
    // Zoom unchanged between them: 10 grows to 12, then returns to 10.
    if (Zoom)
        f.setPointSize(qMax(1, f.pointSize() + sizeChange));
    setFont(f);
}

void TMylinkEx::enterEvent(QEnterEvent *event)
{
    SetLook(Entercolor, true, 2);
    QLabel::enterEvent(event);
}

void TMylinkEx::leaveEvent(QEvent *event)
{
    SetLook(Leavecolor, m_alwaysUnderline, -2);
    QLabel::leaveEvent(event);
}

void TMylinkEx::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // Dragging off the label before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
