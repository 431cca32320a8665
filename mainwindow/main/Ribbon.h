#pragma once

#include "common/ui/RukButtons.h"

#include <QColor>
#include <QWidget>

class QLabel;
class QStackedWidget;
class QTabBar;
class QToolButton;

// A picture button of the main window's commands: picture above, caption below.
class TCommandButton : public TCustomRukButton
{
    Q_OBJECT
public:
    TCommandButton(const QString &name, const QString &caption, const QString &hint, const QColor &color,
                   QWidget *parent = nullptr);
};

// A round picture with the caption's first character, for buttons without pictures of their own.
QImage CommandIcon(const QString &caption, const QColor &color, int size = 32);

// One group per ribbon page, without caption, filling its page; remembers the x position after
// its last button.
class TQapRibbonGroup : public QWidget
{
    Q_OBJECT
public:
    explicit TQapRibbonGroup(QWidget *parent = nullptr);
    int XPos = 0;
};

// Puts the button into the group: top 5, left one right of the group's x position but at least
// 5, font size 9; the group's x position moves past the button plus 5.
void PlaceButtonInGroup(TQapRibbonGroup *group, QWidget *button);

// A ribbon-like bar: a row of tabs with a caption and a help button, and below it the page of
// the chosen tab holding its group.
class TRibbon : public QWidget
{
    Q_OBJECT
public:
    explicit TRibbon(QWidget *parent = nullptr);

    int AddPage();                          // the new page's index
    void AddTab(int page, const QString &caption);
    TQapRibbonGroup *AddGroup(int page);
    TQapRibbonGroup *Group(int page) const;
    int PageCount() const;
    int ActivePage() const;
    void SetActivePage(int page);
    QString TabCaption(int page) const;
    void SetCaption(const QString &caption);
    QString Caption() const;

    QTabBar *Tabs;
    QStackedWidget *Pages;
    QLabel *CaptionLabel;
    QToolButton *HelpButton;

signals:
    void HelpClicked();
};
