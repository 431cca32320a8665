#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QColor;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QToolButton;

// The run panel of the main window: the offset bar with its commands, the open template's size,
// the page area with the run-setting tabs beside it, the warning memo, the price panel and the
// data panel. It owns its controls; other code goes through its methods and signals.
class TRunPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TRunPanel(QWidget *parent = nullptr);

    // The scroll box the open template's page is built on.
    QScrollArea *PageBox() const { return XScrollBox1; }

    // The open template's print offsets and their unit: REALTYPE 0 pixels, 1 millimetres (any
    // other value checks pixels and leaves the unit labels as they are). Raises no change and
    // clears the offsets-changed flag.
    void ShowOffsets(int left, int top, int realType);
    // The whole numbers the offset edits stand for: a decimal typed is rounded half away from
    // zero, an unfinished text ("", "-") is the last number the edit held.
    QString OffsetXText() const;
    QString OffsetYText() const;
    // The offset edits' texts as typed ("-" while a negative number is begun).
    QString TypedOffsetXText() const;
    QString TypedOffsetYText() const;
    QString OffsetXUnit() const;
    QString OffsetYUnit() const;
    bool OffsetInPixels() const;        // "像素(更精确)"
    bool OffsetInMillimetres() const;   // "毫米"
    // The offsets and unit as the user would set them (the offset dialog's "确定"); each text
    // change goes through the change handler.
    void SetOffsets(bool pixels, const QString &left, const QString &top);

    // Set by every change of an offset edit, cleared by "保存设置" and by opening a template.
    bool OffsetsChanged() const { return FOffsetsChanged; }
    void SetOffsetsChanged(bool on) { FOffsetsChanged = on; }

    // Handlers of the panel's own controls.
    void XEdit3Change();
    void OffSetPtn_LeftClick();
    void OffSetPtn_RightClick();
    void OffSetPtn_TopClick();
    void OffSetPtn_BottomClick();
    void cySpeedButton11Click();   // "视频教程"
    void cySpeedButton8Click();    // "放大"
    void cySpeedButton12Click();   // "正常"
    void PriceBtnMinClick();       // "最小化"
    void cySpeedButton1Click() {}  // "全部选择(+)": Excel sources only, no effect here
    void cySpeedButton2Click() {}  // "全部取消(-)"
    // "+新建纸张": the meter over the count of controls; false (after the error box) above 700.
    bool ShowControlMeter(int controlCount);
    int MeterValue() const;
    // What the meter shows.
    QString MeterText() const;

    // "保存设置" in its normal look, or marked while offsets wait to be saved.
    void SetSaveButtonMarked(bool marked);
    bool SaveButtonMarked() const;

    // "旋转打印": set by the program with the tag 1, so no click is raised.
    void SetRotatePrint(bool checked);
    bool RotatePrint() const;

    int PricePanelHeight() const;
    bool PriceListVisible() const;

    // Where the balloon pointing new users at the offsets stands: the horizontal offset edit.
    QWidget *OffsetAnchor() const;

    // The open template's real size line.
    void SetDocInfo(const QString &text);
    QString DocInfo() const;

    // Removes the run-setting panels; their tab "模板运行参数" and the pane go with them.
    void ClearRunSettingPanels();
    // The run-setting panels of the given controls, in place of the old ones; the pane shows
    // with its tab active when there is one, and stays hidden when there is none.
    void BuildRunSettingPanels(const QList<QWidget *> &controls);
    int RunSettingPanelCount() const;
    bool RunSettingTabVisible() const;
    void ShowFirstRunTab();
    // Shows the pane only while its tab holds run settings: never an empty pane.
    void SetRunTabsVisible(bool visible);
    bool RunTabsVisible() const;

    // "自动识别Excel中的地址": the page's flag, without raising AddressParserClicked.
    void SetAddressParser(bool checked);
    bool AddressParser() const;
    // Its tag: 0 while a click may change the page.
    int AddressParserTag() const;
    void ShowAddressParserOption();

    // "自动连续快速打印".
    void SetAutoPrint(bool checked);
    bool AutoPrint() const;

    // The message memo: warning lines of the print routine. Hidden (at most 10 pixels high)
    // until its first line, which opens it to 89 pixels with a vertical scroll bar.
    void AddMessageLine(const QString &line);
    void ClearMessages();
    QStringList MessageLines() const;
    int MessageMemoHeight() const;

    void SetPanelColours(const QColor &panel, const QColor &prices);
    void SetPricePanelVisible(bool visible);
    void CollapseDataPanel();

signals:
    void AddressParserClicked(bool checked);
    void OffsetEdited();
    void SaveSettingsClicked();      // "保存设置"
    void OffsetHelpClicked();        // "调整打印偏移说明"
    void ConvertClicked();           // "换算"
    void LayoutClicked();            // "打印布局"
    void PaperFeedClicked();         // "批量打印走纸设置"
    void RealSizeClicked();          // "模板长宽设置"
    void NewPaperClicked();          // "+新建纸张"
    void FontClicked();              // "批量设置字体"
    void RotatePrintClicked(bool checked);   // "旋转打印", by the user only
    void DefaultPrinterClicked();    // "设置默认打印机"

private:
    void NudgeOffset(QLineEdit *edit, int step);
    void XMemo1Change();

    QWidget *XPanel11 = nullptr;                                   // the offset bar
    QRadioButton *OffSetRd1 = nullptr, *OffSetRd2 = nullptr;       // offset unit: pixels, millimetres
    QLineEdit *XEdit3 = nullptr, *XEdit4 = nullptr;                // horizontal, vertical offset
    QLabel *Label1 = nullptr, *Label2 = nullptr;                   // unit beside each offset edit
    QToolButton *OffSetPtn_Left = nullptr, *OffSetPtn_Right = nullptr, *OffSetPtn_Top = nullptr,
                *OffSetPtn_Bottom = nullptr;
    QPushButton *cySpeedButton3 = nullptr;    // 保存设置
    QPushButton *cySpeedButton7 = nullptr;    // 调整打印偏移说明
    QPushButton *cySpeedButton6 = nullptr;    // 换算
    QPushButton *cySpeedButton4 = nullptr;    // 打印布局
    QPushButton *cySpeedButton10 = nullptr;   // 批量打印走纸设置
    QPushButton *cySpeedButton15 = nullptr;   // 模板长宽设置
    QPushButton *cySpeedButton13 = nullptr;   // +新建纸张
    QPushButton *SpeedButton7 = nullptr;      // +新建纸张 (data panel)
    QProgressBar *PageProgressBar = nullptr;
    QPushButton *FontBtn = nullptr;           // 批量设置字体
    QCheckBox *CbRoatePrint = nullptr;        // 旋转打印
    QPushButton *Button1 = nullptr;           // 设置默认打印机
    QPushButton *cySpeedButton11 = nullptr;   // 视频教程
    QCheckBox *CbAddrparser = nullptr;
    QLabel *DocInfoLabel = nullptr;                                // the open template's real size
    QPlainTextEdit *XMemo1 = nullptr;                              // the print routine's warnings
    QScrollArea *XScrollBox1 = nullptr;
    QTabWidget *JvPageControl1 = nullptr;
    QWidget *PricePanel = nullptr;
    QWidget *XPanel16 = nullptr;              // the price panel's title strip
    QScrollArea *PriceScrollBox = nullptr;
    QPushButton *cySpeedButton8 = nullptr, *cySpeedButton12 = nullptr, *PriceBtnMin = nullptr;
    QWidget *DbPanel = nullptr;
    QPushButton *cySpeedButton1 = nullptr, *cySpeedButton2 = nullptr;
    QCheckBox *AutoPrintBox = nullptr;
    bool FOffsetsChanged = false;
    bool FShowingOffsets = false;
    bool FSaveMarked = false;
};
