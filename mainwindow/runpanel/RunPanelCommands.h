#pragma once

#include <QObject>
#include <QPointer>

#include "mainwindow/templates/TemplateManager.h"
#include <QString>

#include <functional>

class QWidget;
class TRPNode;
class TRunPanel;


// The print layout the layout dialog edits.
struct TLayoutValues
{
    bool Use = false;
    double XCount = 1, XWidth = 10, YCount = 1, YWidth = 10;
};

// The template's own printer as the default-printer dialog edits it.
struct TDefaultPrinterChoice
{
    bool Use = false;
    QString Name;        // the page's printer; afterwards the selected entry
    bool Selected = false;
};

// The run panel's commands on the open template: offsets, layout, paper feed and real size,
// rotation, the template's printer, the batch font and the control meter. Every change that
// belongs to the template is written into it at once. The dialogs are replaceable so that tests
// fill them.
class TRunPanelCommands : public QObject
{
    Q_OBJECT
public:
    TRunPanelCommands(TRunPanel *panel, TTemplateManager *templates, QWidget *window = nullptr);
    ~TRunPanelCommands() override;

    void cySpeedButton3Click();    // "保存设置"
    void cySpeedButton7Click();    // "调整打印偏移说明"
    void cySpeedButton6Click();    // "换算"
    void cySpeedButton4Click();    // "打印布局"
    void cySpeedButton10Click();   // "批量打印走纸设置"
    void cySpeedButton15Click();   // "模板长宽设置"
    void cySpeedButton13Click();   // "+新建纸张"
    void FontBtnClick();           // "批量设置字体"
    void CbRoatePrintClick(bool checked);   // "旋转打印"
    void Button1Click();           // "设置默认打印机"

    // The offset dialog of the printer choice: copies the offsets out, and back with a save.
    void EditOffsetsInDialog();

    // Wires the open page's three setting links and shows its rotation; run after every opening.
    void TemplateOpened();

signals:
    // A template's page is shown on the run panel.
    void PageShown();

public:

    // Stores a page text for a template; flag 1 makes it the current page text too.
    static bool SavePageText(const QString &pageXml, const QString &templateId, int flag);

    // The dialogs (unset: the real ones). False when closed other than by "确定" (Esc, the frame,
    // "取消"): the command then changes nothing.
    std::function<bool(TLayoutValues &)> LayoutDialog;
    std::function<bool(double &width, double &height)> PaperFeedDialog;
    std::function<bool(int &width, int &height)> RealSizeDialog;
    std::function<bool(TDefaultPrinterChoice &)> DefaultPrinterDialog;
    // The printer chosen for "换算": its index in the names, -1 when none.
    std::function<int(const QStringList &names)> ConvertPrinterDialog;
    // The designer run of the quick-font mode; unset: the font dialog over every control.
    std::function<void()> QuickFontDesigner;

private:
    TRPNode *TemplateNode() const;
    bool StoreHeader(const QString &xml, const QString &innerId);
    bool StorePage(const QString &xml, const QString &innerId);
    void BatchFontDialog();

    TRunPanel *P;
    QPointer<TTemplateManager> M;
    QWidget *FWindow;
};

// Offset edit text as a whole number: "" and "-" (a number being typed) count as 0.
int OffsetEditValue(const QString &text);
// A decimal text with two places and ".", whatever the locale.
QString TwoDecimals(double value);
