#include "mainwindow/main/FrmMain.h"
#include "mainwindow/templates/TemplateManager.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

namespace {

// The unit label that follows an offset edit on the offset bar.
QLabel *unitLabelAfter(QWidget *edit)
{
    QWidget *bar = edit ? edit->parentWidget() : nullptr;
    auto *layout = bar ? qobject_cast<QBoxLayout *>(bar->layout()) : nullptr;
    if (!layout)
        return nullptr;
    const int at = layout->indexOf(edit);
    QLayoutItem *next = at >= 0 ? layout->itemAt(at + 1) : nullptr;
    return next ? qobject_cast<QLabel *>(next->widget()) : nullptr;
}

} // namespace

TTemplateWidgets TemplateWidgetsOf(TFrmMain *window)
{
    TTemplateWidgets w;
    w.Tree = window->XTreeView1;
    w.Recent = window->RecentList;
    w.ScrollBox = window->XScrollBox1;
    w.SearchEdit = window->SearchEdit;
    w.OffsetX = window->XPanel11 ? window->XPanel11->findChild<QLineEdit *>(QStringLiteral("XEdit3")) : nullptr;
    w.OffsetY = window->XPanel11 ? window->XPanel11->findChild<QLineEdit *>(QStringLiteral("XEdit4")) : nullptr;
    w.OffsetXUnit = unitLabelAfter(w.OffsetX);
    w.OffsetYUnit = unitLabelAfter(w.OffsetY);
    w.CbAddrparser = window->CbAddrparser;
    w.RunTabs = window->JvPageControl1;
    w.Window = window;
    return w;
}
