/*
 * Edits the settings of a one-dimensional barcode control live: Fill copies them from the control
 * into the widgets, and a change by the user runs Apply, which writes the whole page back. FTarget
 * holds the control between the two, and FFilling keeps the signals raised by Fill from writing
 * half-loaded values. The button id in the type group is the barcode type number, taken from the
 * position in BarcodeTypeCaptions.
 */
#include "designer/options/BarcodePage.h"

#include "designer/options/PenPages.h"

#include "printmodel/model/ControlRegistry.h"
#include "common/ui/WholeNumberEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

// Order matters: the index becomes the button id and then the stored type, so EAN13 at index 14 is
// written as type 14. Inserting a caption in the middle would shift the types after it.
const QStringList &BarcodeTypeCaptions()
{
    static const QStringList captions = {
        QStringLiteral("2_5_interleaved"), QStringLiteral("2_5_industrial"), QStringLiteral("2_5_matrix"),
        QStringLiteral("Code39"),          QStringLiteral("Code39 Extended"), QStringLiteral("Code128A"),
        QStringLiteral("Code128B"),        QStringLiteral("Code128C"),        QStringLiteral("Code93"),
        QStringLiteral("Code93 Extended"), QStringLiteral("MSI"),             QStringLiteral("PostNet"),
        QStringLiteral("Codebar"),         QStringLiteral("EAN8"),            QStringLiteral("EAN13"),
        QStringLiteral("UPC_A"),           QStringLiteral("UPC_E0"),          QStringLiteral("UPC_E1"),
        QStringLiteral("UPC Supp2"),       QStringLiteral("UPC Supp5"),       QStringLiteral("EAN128A"),
        QStringLiteral("EAN128B"),         QStringLiteral("EAN128C"),
    };
    return captions;
}

TBarcodeOptionPage::TBarcodeOptionPage(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *types = new QGroupBox(QStringLiteral("条码类型"), this);
    auto *typeLayout = new QVBoxLayout(types);
    typeLayout->setSpacing(0);
    Rg_1DBarCode = new QButtonGroup(types);
    for (int i = 0; i < BarcodeTypeCaptions().size(); ++i) {
        auto *radio = new QRadioButton(QStringLiteral("    ") + BarcodeTypeCaptions().at(i), types);
        Rg_1DBarCode->addButton(radio, i);
        TypeButtons.append(radio);
        typeLayout->addWidget(radio);
    }
    layout->addWidget(types);

    CB_1DBarCodeCheckSum = new QCheckBox(QStringLiteral("启用条码校验位"), this);
    CB_1DBarCodePrintText = new QCheckBox(QStringLiteral("不打印文字"), this);
    CB_1DBarCodePrintAllText = new QCheckBox(QStringLiteral("使用全部数据生成条码"), this);
    CB_1DBarCodePrintSubText = new QCheckBox(QStringLiteral("使用部分数据生成条码"), this);
    SubTextRange = new QWidget(this);
    auto *range = new QHBoxLayout(SubTextRange);
    range->setContentsMargins(0, 0, 0, 0);
    CB_1DBarCodePrintSubTextEditMin = new TWholeNumberSpinBox(SubTextRange);
    CB_1DBarCodePrintSubTextEditMax = new TWholeNumberSpinBox(SubTextRange);
    // The spin boxes clamp what they are given, so a stored maximum of 1200 shows as 999.
    for (QSpinBox *spin : {CB_1DBarCodePrintSubTextEditMin, CB_1DBarCodePrintSubTextEditMax})
        spin->setRange(0, 999);
    CB_1DBarCodePrintSubTextEditMin->setValue(1);
    CB_1DBarCodePrintSubTextEditMax->setValue(5);
    range->addWidget(new QLabel(QStringLiteral("从"), SubTextRange));
    range->addWidget(CB_1DBarCodePrintSubTextEditMin);
    range->addWidget(new QLabel(QStringLiteral("位到"), SubTextRange));
    range->addWidget(CB_1DBarCodePrintSubTextEditMax);
    range->addWidget(new QLabel(QStringLiteral("位"), SubTextRange));
    for (QWidget *w : std::initializer_list<QWidget *>{CB_1DBarCodeCheckSum, CB_1DBarCodePrintText,
                                                       CB_1DBarCodePrintAllText, CB_1DBarCodePrintSubText,
                                                       SubTextRange})
        layout->addWidget(w);
    layout->addStretch(1);
    // Hidden but still live: Fill sets these boxes and Apply reads them, so a stored sub-text type
    // of 0 or 1 goes back unchanged when another setting is edited.
    CB_1DBarCodePrintAllText->hide();
    CB_1DBarCodePrintSubText->hide();
    SubTextRange->hide();

    // idClicked comes from user clicks only, whereas toggled and valueChanged also fire when code
    // sets a value, which is why Apply tests FFilling.
    connect(Rg_1DBarCode, &QButtonGroup::idClicked, this, [this] { Apply(); });
    connect(CB_1DBarCodeCheckSum, &QCheckBox::toggled, this, [this] { Apply(); });
    connect(CB_1DBarCodePrintText, &QCheckBox::toggled, this, [this] { Apply(); });
    // The two choices exclude each other; the other's handler does not run.
    connect(CB_1DBarCodePrintAllText, &QCheckBox::toggled, this, [this](bool on) {
        if (on && !FFilling) {
            // The blocker lasts to the end of this block, so one click gives one Apply, with both
            // boxes already in their final state.
            const QSignalBlocker block(CB_1DBarCodePrintSubText);
            CB_1DBarCodePrintSubText->setChecked(false);
        }
        Apply();
    });
    connect(CB_1DBarCodePrintSubText, &QCheckBox::toggled, this, [this](bool on) {
        if (on && !FFilling) {
            const QSignalBlocker block(CB_1DBarCodePrintAllText);
            CB_1DBarCodePrintAllText->setChecked(false);
        }
        Apply();
    });
    connect(CB_1DBarCodePrintSubTextEditMin, &QSpinBox::valueChanged, this, [this] { Apply(); });
    connect(CB_1DBarCodePrintSubTextEditMax, &QSpinBox::valueChanged, this, [this] { Apply(); });
}

void TBarcodeOptionPage::Fill(QWidget *control)
{
    // Stored before the interface check, so after a non-barcode is selected Apply finds no barcode
    // and the previous one is not changed.
    FTarget = control;
    IQap1dBarCodeDesign *bar = DesignInterfaceOf<IQap1dBarCodeDesign>(control);
    if (!bar)
        return;
    // Without the flag, a change of the checksum box would run Apply at once and write the text
    // type still shown for the previous control over the one not yet read.
    FFilling = true;
    CheckGroupIndex(Rg_1DBarCode, bar->GetBarCode1DType());
    CB_1DBarCodeCheckSum->setChecked(bar->GetBarCode1DCheckSum());
    CB_1DBarCodePrintText->setChecked(bar->GetBarCodeTextType() == 1);
    CB_1DBarCodePrintAllText->setChecked(bar->GetBarCodeSubTextType() == 0);
    CB_1DBarCodePrintSubText->setChecked(bar->GetBarCodeSubTextType() == 1);
    CB_1DBarCodePrintSubTextEditMin->setValue(bar->GetBarCodeSubTextMin());
    CB_1DBarCodePrintSubTextEditMax->setValue(bar->GetBarCodeSubTextMax());
    FFilling = false;
}

void TBarcodeOptionPage::Apply()
{
    IQap1dBarCodeDesign *bar = DesignInterfaceOf<IQap1dBarCodeDesign>(FTarget);
    // checkedId is -1 with no type chosen; the other settings are then held back too.
    if (FFilling || !bar || Rg_1DBarCode->checkedId() < 0)
        return;
    bar->SetBarCode1DType(Rg_1DBarCode->checkedId());
    bar->SetBarCode1DCheckSum(CB_1DBarCodeCheckSum->isChecked());
    bar->SetBarCodeTextType(CB_1DBarCodePrintText->isChecked() ? 1 : 0);
    // Only the first box decides: with both boxes off, 1 is written.
    bar->SetBarCodeSubTextType(CB_1DBarCodePrintAllText->isChecked() ? 0 : 1);
    bar->SetBarCodeSubTextMin(CB_1DBarCodePrintSubTextEditMin->value());
    bar->SetBarCodeSubTextMax(CB_1DBarCodePrintSubTextEditMax->value());
}
