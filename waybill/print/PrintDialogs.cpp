// Printer choice, offsets, layout, paper size and print range.
#include "waybill/print/PrintDialogs.h"

#include "common/ui/TitleWidth.h"

#include "common/ui/WholeNumberEdit.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

// Provides the modal dialogs for choosing a printer and setting offsets, the cell layout, the
// paper size and the print range. RunPrinterDialog shows a TFrmPrint and reports its outcome
// through PrinterChosen, which every new TFrmPrint resets and a double click or the OK button
// sets. TFrmPrintOffSet edits the TRunPanelOffsets it was given and writes to it only on OK. The
// layout, paper and range dialogs store nothing themselves: OK accepts, and the entries stay in
// their controls to be read afterwards.
bool PrinterChosen = false;

// Builds the form and then applies its starting state, which includes clearing PrinterChosen.
// Creating a second TFrmPrint therefore wipes the answer of the first, so it has to be read
// before.
TFrmPrint::TFrmPrint(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    XLabel1 = new QLabel(QStringLiteral("请选择打印机"), this);
    XListBox1 = new QListWidget(this);
    XListBox1->setToolTip(QStringLiteral("鼠标双击选择打印机"));
    auto *copies = new QHBoxLayout;
    XLabel6 = new QLabel(QStringLiteral("打印份数"), this);
    XEdit3 = new QSpinBox(this);
    XEdit3->setRange(1, 100);
    XEdit3->setValue(1);
    copies->addWidget(XLabel6);
    copies->addWidget(XEdit3);
    auto *buttons = new QHBoxLayout;
    printOffSetBtn = new QPushButton(QStringLiteral("设置打印偏移"), this);
    printOffSetBtn->setToolTip(QStringLiteral("设置打印偏移"));
    XOk1 = new QPushButton(QStringLiteral("确定"), this);
    XOk1->setToolTip(QStringLiteral("选择打印机并打印"));
    // As the default button it also answers the Enter key.
    XOk1->setDefault(true);
    buttons->addWidget(printOffSetBtn);
    buttons->addStretch();
    buttons->addWidget(XOk1);
    layout->addWidget(XLabel1);
    layout->addWidget(XListBox1);
    layout->addLayout(copies);
    layout->addLayout(buttons);
    connect(XListBox1, &QListWidget::itemDoubleClicked, this, [this] { XListBox1DblClick(); });
    connect(XOk1, &QPushButton::clicked, this, [this] { XOk1Click(); });
    connect(printOffSetBtn, &QPushButton::clicked, this, [this] { printOffSetBtnClick(); });
    // FormCreate
    PrinterChosen = false;
    // The copies row is built but hidden, so its value stays at 1 unless code shows the row or
    // sets it.
    XLabel6->hide();
    XEdit3->hide();
    ShowOffsetButton(true);
    resize(360, 300);
}

void TFrmPrint::ShowOffsetButton(bool on)
{
    // The flag keeps what was asked for; isVisible could not tell, as it is false for as long as
    // the dialog itself is not shown.
    FShowOffset = on;
    printOffSetBtn->setVisible(on);
}

// A double click on a row counts as choosing it and pressing OK; the clicked row is already the
// current one when this runs.
void TFrmPrint::XListBox1DblClick()
{
    PrinterChosen = true;
    accept();
}

// Accepts without checking for a selected row, so the choice may be confirmed with no printer
// picked; RunPrinterDialog then gives index -1.
void TFrmPrint::XOk1Click()
{
    PrinterChosen = true;
    accept();
}

void TFrmPrint::printOffSetBtnClick()
{
    // A hook set by the owner replaces the built-in offset dialog altogether.
    if (OnOffsetButton) {
        OnOffsetButton();
        return;
    }
    TRunPanelOffsets &offsets = RunPanelOffsets();
    // Load has to run before the dialog is built, because its constructor copies the offsets into
    // the edits and would otherwise show the old ones.
    if (offsets.Load)
        offsets.Load(offsets);
    TFrmPrintOffSet dialog(offsets, this);
    dialog.exec();
}

// Returns whether the choice was confirmed and puts the row in names into index. The two are
// independent: a confirmed dialog without a selection returns true with -1, so callers must check
// both.
bool RunPrinterDialog(const QStringList &names, int &index)
{
    TFrmPrint dialog;
    dialog.XListBox1->addItems(names);
    // No printer is preselected, so OK alone does not silently take the first one.
    dialog.XListBox1->setCurrentRow(-1);
    dialog.exec();
    index = dialog.XListBox1->currentRow();
    // The list can have a current row that is not selected, for example after it only got the
    // focus; that does not count as a choice.
    if (dialog.XListBox1->selectedItems().isEmpty())
        index = -1;
    // Closing the window by its button or Esc leaves the flag at the false set by the constructor.
    return PrinterChosen;
}

// One set of offsets for the whole program, created at the first call and alive until exit, so
// dialogs may keep a reference to it. Its Load, Save and Convert hooks may be unset and are tested
// before use.
TRunPanelOffsets &RunPanelOffsets()
{
    static TRunPanelOffsets offsets;
    return offsets;
}

// Keeps a reference to target, not a copy, so target must outlive the dialog.
TFrmPrintOffSet::TFrmPrintOffSet(TRunPanelOffsets &target, QWidget *parent) : QDialog(parent), FTarget(target)
{
    setWindowTitle(QStringLiteral("设置打印偏移"));
    ShowWholeTitle(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    auto *grid = new QGridLayout(this);
    XLabel39 = new QLabel(QStringLiteral("偏移类型"), this);
    OffSetRd1 = new QRadioButton(QStringLiteral("像素(更精确)"), this);
    OffSetRd2 = new QRadioButton(QStringLiteral("毫米"), this);
    cySpeedButton6 = new QPushButton(QStringLiteral("换算"), this);
    XLabel6 = new QLabel(QStringLiteral("打印偏移左右"), this);
    // Whole numbers with the run panel's hints.
    XEdit3 = new QLineEdit(this);
    XEdit3->setToolTip(QStringLiteral("例如: -10 向左偏移 10 向右偏移 "));
    // Negative numbers must be allowed: -10 moves the print to the left and 10 to the right.
    MakeWholeNumberEdit(XEdit3, TWholeNumbers::Any);
    XLabel7 = new QLabel(QStringLiteral("打印偏移上下"), this);
    XEdit4 = new QLineEdit(this);
    XEdit4->setToolTip(QStringLiteral("例如: -10 向上偏移 10 向下偏移 "));
    MakeWholeNumberEdit(XEdit4, TWholeNumbers::Any);
    XLabel1 = new QLabel(this);
    XOk1 = new QPushButton(QStringLiteral("确定"), this);
    grid->addWidget(XLabel39, 0, 0);
    grid->addWidget(OffSetRd1, 0, 1);
    grid->addWidget(OffSetRd2, 0, 2);
    grid->addWidget(cySpeedButton6, 0, 3);
    grid->addWidget(XLabel6, 1, 0);
    grid->addWidget(XEdit3, 1, 1, 1, 3);
    grid->addWidget(XLabel7, 2, 0);
    grid->addWidget(XEdit4, 2, 1, 1, 3);
    grid->addWidget(XLabel1, 3, 0, 1, 4);
    grid->addWidget(XOk1, 4, 3);
    connect(XOk1, &QPushButton::clicked, this, [this] { XOk1Click(); });
    connect(cySpeedButton6, &QPushButton::clicked, this, [this] { cySpeedButton6Click(); });
    // Comes last, since it fills controls that must exist by then.
    FormCreate();
}

void TFrmPrintOffSet::FormCreate()
{
    XLabel1->setText(QStringLiteral(" 例如:\r\n      -10 向左偏移 10 向右偏移 \r\n      -10 向上偏移 10 向下偏移"));
    // One flag drives both buttons, so exactly one of pixels and millimetres is checked at the
    // start.
    OffSetRd1->setChecked(FTarget.Pixels);
    OffSetRd2->setChecked(!FTarget.Pixels);
    XEdit3->setText(FTarget.Left);
    XEdit4->setText(FTarget.Top);
}

// The only place where the edits reach the target; closing the dialog in another way drops them.
void TFrmPrintOffSet::XOk1Click()
{
    FTarget.Pixels = OffSetRd1->isChecked();
    // Both edits are committed before their text is read, so that the target receives the settled
    // number and not one still being typed.
    CommitWholeNumber(XEdit3);
    CommitWholeNumber(XEdit4);
    FTarget.Left = XEdit3->text();
    FTarget.Top = XEdit4->text();
    // Save runs after all three fields are set, so it finds the complete new offsets.
    if (FTarget.Save)
        FTarget.Save();
    accept();
}

// The work is left to the target's Convert hook; without one the button does nothing.
void TFrmPrintOffSet::cySpeedButton6Click()
{
    if (FTarget.Convert)
        FTarget.Convert();
}

namespace {

// The sketch grid shows no selection: selected and focused cells paint white.
class TWhiteCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The option is const, so a copy is changed. Only the painting differs: the cells can
        // still be selected and focused.
        QStyleOptionViewItem plain(option);
        plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        QStyledItemDelegate::paint(painter, plain, index);
    }
};

}   // namespace

TFrmPrintSettings::TFrmPrintSettings(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("打印布局设置"));
    ShowWholeTitle(this);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *grid = new QGridLayout(this);
    CBBoUserPrintSetting = new QCheckBox(QStringLiteral("使用打印布局"), this);
    EdPrintXCount = new TWholeNumberSpinBox(this);
    // The minimum of 1 keeps both counts usable as they are; the largest layout is 30 x 99 = 2970
    // cells.
    EdPrintXCount->setRange(1, 30);
    EdPrintYCount = new TWholeNumberSpinBox(this);
    EdPrintYCount->setRange(1, 99);
    EdPrintXWidth = new QDoubleSpinBox(this);
    EdPrintXWidth->setRange(0, 10000);
    EdPrintYWidth = new QDoubleSpinBox(this);
    EdPrintYWidth->setRange(0, 10000);
    XLabel3 = new QLabel(QStringLiteral("此功能必须使用<快速连续打印>时才生效"), this);
    JvDrawGrid1 = new QTableWidget(this);
    JvDrawGrid1->horizontalHeader()->hide();
    JvDrawGrid1->verticalHeader()->hide();
    // The view does not own its delegate, so the grid is given as its parent to delete it.
    JvDrawGrid1->setItemDelegate(new TWhiteCellDelegate(JvDrawGrid1));
    JvDrawGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cyBitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    grid->addWidget(CBBoUserPrintSetting, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("水平份数"), this), 1, 0);
    grid->addWidget(EdPrintXCount, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("垂直份数"), this), 2, 0);
    grid->addWidget(EdPrintYCount, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("每份宽度[毫米]"), this), 3, 0);
    grid->addWidget(EdPrintXWidth, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("每份长度[毫米]"), this), 4, 0);
    grid->addWidget(EdPrintYWidth, 4, 1);
    grid->addWidget(XLabel3, 5, 0, 1, 2);
    grid->addWidget(JvDrawGrid1, 0, 2, 6, 1);
    grid->addWidget(cyBitBtn1, 6, 2);
    // Both counts lead to the same handler, which redraws the sketch from the two values together.
    connect(EdPrintXCount, &QSpinBox::valueChanged, this, [this] { EdPrintXCountChange(); });
    connect(EdPrintYCount, &QSpinBox::valueChanged, this, [this] { EdPrintXCountChange(); });
    connect(cyBitBtn1, &QPushButton::clicked, this, [this] { cyBitBtn1Click(); });
    // The ranges were set before the signals were connected, so the sketch needs this first call
    // to have any cells.
    EdPrintXCountChange();
}

// Makes the sketch match the counts: 3 across and 4 down give 3 columns and 4 rows.
void TFrmPrintSettings::EdPrintXCountChange()
{
    JvDrawGrid1->setColumnCount(EdPrintXCount->value());
    JvDrawGrid1->setRowCount(EdPrintYCount->value());
}

void TFrmPrintSettings::cyBitBtn1Click()
{
    accept();
}

TFrmPrintAutoPaperSetting::TFrmPrintAutoPaperSetting(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("设置每次打印，打印机走纸长度"));
    ShowWholeTitle(this);
    auto *grid = new QGridLayout(this);
    // Both paper sides get the same kind of edit, in millimetres from 0 to 10000.
    auto newEdit = [this] {
        // Set to no decimals (the real size), a decimal typed is rounded.
        auto *edit = new TRoundingDoubleSpinBox(this);
        edit->setDecimals(2);
        edit->setRange(0, 10000);
        return edit;
    };
    Fedit_1 = newEdit();
    Fedit_2 = newEdit();
    grid->addWidget(new QLabel(QStringLiteral("纸张宽(左右)"), this), 0, 0);
    grid->addWidget(Fedit_1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("毫米"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("纸张长(上下)"), this), 1, 0);
    grid->addWidget(Fedit_2, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("毫米"), this), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("提示："), this), 2, 0);
    XLabel11 = new QLabel(QStringLiteral("使用此功能，需开启[设置中心]中第[C]项"), this);
    grid->addWidget(XLabel11, 2, 1, 1, 2);
    RadioButton1 = new QRadioButton(QStringLiteral("单份打印[适用于针式打印机+复写纸]"), this);
    RadioButton2 = new QRadioButton(QStringLiteral("多份打印[适用于激光、喷墨打印机+可撕断A4纸]"), this);
    grid->addWidget(RadioButton1, 3, 0, 1, 3);
    grid->addWidget(RadioButton2, 4, 0, 1, 3);
    XLabel3 = new QLabel(QStringLiteral("打印份数"), this);
    EdCopies = new TWholeNumberSpinBox(this);
    EdCopies->setRange(1, 999);
    EdCopies->setValue(1);
    grid->addWidget(XLabel3, 5, 0);
    grid->addWidget(EdCopies, 5, 1);
    cySpeedButton9 = new QPushButton(QStringLiteral("确定"), this);
    cySpeedButton9->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    grid->addWidget(BtnCancel, 6, 1, Qt::AlignRight);
    grid->addWidget(cySpeedButton9, 6, 2);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The clicked signal comes from a click and not from setChecked, so code that checks a button
    // itself has to call UpdateCopiesState on its own.
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButton2Click(); });
    connect(cySpeedButton9, &QPushButton::clicked, this, [this] { cySpeedButton9Click(); });
}

// The number of copies matters only with RadioButton2, so its label and edit are shown, enabled
// and coloured from that one button.
void TFrmPrintAutoPaperSetting::UpdateCopiesState()
{
    const bool copies = RadioButton2->isChecked();
    XLabel3->setVisible(copies);
    EdCopies->setVisible(copies);
    EdCopies->setEnabled(copies);
    XLabel3->setStyleSheet(copies ? QStringLiteral("color: blue;") : QStringLiteral("color: grey;"));
}

// Leaves only the paper size to be set. UpdateCopiesState must not follow while RadioButton2 is
// checked, as it would show the copies row again.
void TFrmPrintAutoPaperSetting::HideCopyChoice()
{
    RadioButton1->hide();
    RadioButton2->hide();
    XLabel3->hide();
    EdCopies->hide();
}

void TFrmPrintAutoPaperSetting::cySpeedButton9Click()
{
    accept();
}

TFrmPrintType::TFrmPrintType(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("打印范围"));
    ShowWholeTitle(this);
    // CustomizeWindowHint with only a title leaves out the close button. Esc still rejects the
    // dialog, so callers should test its result before they read the choice.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(this);
    XRadioButton1 = new QRadioButton(QStringLiteral("从第一条数据开始打印"), this);
    XRadioButton2 = new QRadioButton(QStringLiteral("从选择的数据开始打印"), this);
    // Starting from the first record is the choice when the user just presses OK.
    XRadioButton1->setChecked(true);
    cySpeedButton1 = new QPushButton(QStringLiteral("确定"), this);
    layout->addWidget(XRadioButton1);
    layout->addWidget(XRadioButton2);
    layout->addWidget(cySpeedButton1);
    connect(cySpeedButton1, &QPushButton::clicked, this, [this] { cySpeedButton1Click(); });
}

// Accepts with either button checked; the caller reads which one it was.
void TFrmPrintType::cySpeedButton1Click()
{
    accept();
}
