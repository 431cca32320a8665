#pragma once

#include <QDialog>
#include <QImage>
#include <QList>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QTimer;
class QToolButton;

// The small modal dialogs of the print road. Callers fill them, show them and read them back.

// True once the user confirmed the last printer dialog.
extern bool PrinterChosen;

// Printer choice.
class TFrmPrint : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPrint(QWidget *parent = nullptr);
    void ShowOffsetButton(bool on);
    void XListBox1DblClick();
    void XOk1Click();
    void printOffSetBtnClick();

    QLabel *XLabel1;
    QListWidget *XListBox1;
    QPushButton *XOk1;
    QPushButton *printOffSetBtn;
    QLabel *XLabel6;
    QSpinBox *XEdit3;
    // Opens the offset dialog on the main window's run-panel offsets.
    std::function<void()> OnOffsetButton;

private:
    bool FShowOffset = true;
};
// Shows the printer dialog over the names; index is the chosen entry (-1 none). False when it
// was closed other than by "确定" or a double click.
bool RunPrinterDialog(const QStringList &names, int &index);

// The run-panel offset controls the offset dialog copies from and back to.
struct TRunPanelOffsets
{
    bool Pixels = true;   // OffSetRd1 "像素(更精确)", else OffSetRd2 "毫米"
    QString Left;         // XEdit3
    QString Top;          // XEdit4
    std::function<void()> Save;      // "保存设置"
    std::function<void()> Convert;   // "换算"
    std::function<void(TRunPanelOffsets &)> Load;   // fills the four from the run panel
};

class TFrmPrintOffSet : public QDialog
{
    Q_OBJECT
public:
    TFrmPrintOffSet(TRunPanelOffsets &target, QWidget *parent = nullptr);
    void FormCreate();
    void XOk1Click();
    void cySpeedButton6Click();

    QLabel *XLabel39;
    QRadioButton *OffSetRd1;
    QRadioButton *OffSetRd2;
    QPushButton *cySpeedButton6;
    QLabel *XLabel6;
    QLineEdit *XEdit3;
    QLabel *XLabel7;
    QLineEdit *XEdit4;
    QLabel *XLabel1;
    QPushButton *XOk1;

private:
    TRunPanelOffsets &FTarget;
};
// The main window's offsets (set by the run panel); the printer dialog's offset button edits them.
TRunPanelOffsets &RunPanelOffsets();

// Print layout.
class TFrmPrintSettings : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPrintSettings(QWidget *parent = nullptr);
    void EdPrintXCountChange();
    void cyBitBtn1Click();

    QCheckBox *CBBoUserPrintSetting;
    QSpinBox *EdPrintXCount;
    QSpinBox *EdPrintYCount;
    QDoubleSpinBox *EdPrintXWidth;
    QDoubleSpinBox *EdPrintYWidth;
    QLabel *XLabel3;
    QTableWidget *JvDrawGrid1;
    QPushButton *cyBitBtn1;
};

// Paper feed size (also the real size). Only "确定" accepts; "取消", Esc and the frame reject.
class TFrmPrintAutoPaperSetting : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPrintAutoPaperSetting(QWidget *parent = nullptr);
    void RadioButton1Click() { UpdateCopiesState(); }
    void RadioButton2Click() { UpdateCopiesState(); }
    void UpdateCopiesState();
    void HideCopyChoice();
    void cySpeedButton9Click();

    QDoubleSpinBox *Fedit_1;
    QDoubleSpinBox *Fedit_2;
    QLabel *XLabel11;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QLabel *XLabel3;
    QSpinBox *EdCopies;
    QPushButton *cySpeedButton9;
    QPushButton *BtnCancel;
};

// Print range.
class TFrmPrintType : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPrintType(QWidget *parent = nullptr);
    void cySpeedButton1Click();

    QRadioButton *XRadioButton1;
    QRadioButton *XRadioButton2;
    QPushButton *cySpeedButton1;
};

// Timed-print wait window.
class TFrmAutoPrints : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAutoPrints(QWidget *parent = nullptr);
    void FormCreate();
    void Timer1Timer();
    void cyBitBtn1Click();

    QLabel *Label1;
    QLabel *Label3;
    QLabel *Label2;
    QPushButton *cyBitBtn1;
    QTimer *Timer1;

    qint64 StartTick = 0;
    qint64 LastUpdateTick = 0;
    int Wait = 0;   // milliseconds
    bool Stopped = false;
    // The tick count in milliseconds (tests step it).
    std::function<qint64()> TickCount;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Font for many controls at once.
class TFrmFont : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmFont(QWidget *parent = nullptr);
    void Button1Click();
    void Button2Click();
    void UpDown1ChangingEx(bool up);

    QFontComboBox *FontComboBox;
    QLineEdit *IntEdit1;
    QToolButton *UpDown1Up;
    QToolButton *UpDown1Down;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QRadioButton *RadioButton3;
    QCheckBox *XCheckBox1;
    QPushButton *Button1;
    QPushButton *Button2;
    bool Confirmed = false;
};

// The template's own printer.
class TDefaultPrintFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TDefaultPrintFrm(QWidget *parent = nullptr);
    void FormCreate();
    void SelectPrinterName(const QString &name);
    void XButton1Click();

    QCheckBox *XCheckBox1;
    QComboBox *PrintList;
    QPushButton *XButton1;
};

// Repeat print: copies and pause.
class TFrmRePrintComm : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmRePrintComm(QWidget *parent = nullptr);
    void FormCreate();
    void XOk1Click();

    QLabel *XLabel96;
    QSpinBox *RP_edit1;
    QLabel *XLabel1;
    QLabel *XLabel2;
    QSpinBox *RP_edit2;
    QLabel *Label2;
    QLabel *Label1;
    QPushButton *XOk1;
};
// Shows the repeat dialog; false when it was closed other than with "确定".
bool RunRepeatDialog(int &count, int &pauseSeconds);

// The preview window over page bitmaps, shown modally.
void PagePreviewWindow(const QList<QImage> &pages, bool maximized);
// The fading desktop alert "消息提示:" (waybill/print/DesktopAlert.h); returns at once.
void ShowDesktopAlert(const QString &text, int milliseconds, bool flag = false,
                      std::function<void()> onClick = {});
