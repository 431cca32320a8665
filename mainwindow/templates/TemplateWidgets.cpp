#include "mainwindow/main/FrmMain.h"
#include "mainwindow/runpanel/RunPanel.h"
#include "mainwindow/templates/TemplateManager.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

TTemplateWidgets TemplateWidgetsOf(TFrmMain *window)
{
    TTemplateWidgets w;
    w.Tree = window->XTreeView1;
    w.Recent = window->RecentList;
    w.ScrollBox = window->RunPanel ? window->RunPanel->PageBox() : nullptr;
    w.SearchEdit = window->SearchEdit;
    w.RunPanel = window->RunPanel;
    w.Window = window;
    return w;
}
