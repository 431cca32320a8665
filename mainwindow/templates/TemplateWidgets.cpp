#include "mainwindow/main/FrmMain.h"
#include "mainwindow/templates/TemplateManager.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

TTemplateWidgets TemplateWidgetsOf(TFrmMain *window)
{
    TTemplateWidgets w;
    w.Tree = window->XTreeView1;
    w.Recent = window->RecentList;
    w.ScrollBox = window->XScrollBox1;
    w.SearchEdit = window->SearchEdit;
    w.OffsetX = window->XPanel11 ? window->XPanel11->findChild<QLineEdit *>(QStringLiteral("XEdit3")) : nullptr;
    w.OffsetY = window->XPanel11 ? window->XPanel11->findChild<QLineEdit *>(QStringLiteral("XEdit4")) : nullptr;
    w.OffsetXUnit = window->Label1;
    w.OffsetYUnit = window->Label2;
    w.OffsetPixels = window->OffSetRd1;
    w.OffsetMillimetres = window->OffSetRd2;
    w.DocInfo = window->DocInfo;
    w.CbAddrparser = window->CbAddrparser;
    w.RunTabs = window->JvPageControl1;
    w.Window = window;
    return w;
}
