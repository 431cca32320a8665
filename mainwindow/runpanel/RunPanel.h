#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QColor;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QScrollArea;
class QTabWidget;

// The run panel of the main window: the offset bar, the open template's size, the page area
// with the run-setting tabs beside it, the price panel and the data panel. It owns its
// controls; other code goes through its methods.
class TRunPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TRunPanel(QWidget *parent = nullptr);

    // The scroll box the open template's page is built on.
    QScrollArea *PageBox() const { return XScrollBox1; }

    // The open template's print offsets and their unit: REALTYPE 0 pixels, 1 millimetres (any
    // other value checks pixels and leaves the unit labels as they are).
    void ShowOffsets(int left, int top, int realType);
    QString OffsetXText() const;
    QString OffsetYText() const;
    QString OffsetXUnit() const;
    QString OffsetYUnit() const;
    bool OffsetInPixels() const;        // "像素(更精确)"
    bool OffsetInMillimetres() const;   // "毫米"

    // Where the balloon pointing new users at the offsets stands: the horizontal offset edit.
    QWidget *OffsetAnchor() const;

    // The open template's real size line.
    void SetDocInfo(const QString &text);
    QString DocInfo() const;

    // The run-setting panels of the given controls on the first tab; the tabs show when there
    // is one.
    void BuildRunSettingPanels(const QList<QWidget *> &controls);
    void ShowFirstRunTab();
    void SetRunTabsVisible(bool visible);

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
    // "批量设置字体".
    void FontBtnClicked();

private:
    void XMemo1Change();

    QWidget *XPanel11 = nullptr;                                   // the offset bar
    QRadioButton *OffSetRd1 = nullptr, *OffSetRd2 = nullptr;       // offset unit: pixels, millimetres
    QLineEdit *XEdit3 = nullptr, *XEdit4 = nullptr;                // horizontal, vertical offset
    QLabel *Label1 = nullptr, *Label2 = nullptr;                   // unit beside each offset edit
    QCheckBox *CbAddrparser = nullptr;
    QLabel *DocInfoLabel = nullptr;                                // the open template's real size
    QPlainTextEdit *XMemo1 = nullptr;                              // the print routine's warnings
    QScrollArea *XScrollBox1 = nullptr;
    QTabWidget *JvPageControl1 = nullptr;
    QWidget *PricePanel = nullptr;
    QWidget *DbPanel = nullptr;
    QCheckBox *AutoPrintBox = nullptr;
};
