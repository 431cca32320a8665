#pragma once

// The option page "条码" of the one-dimensional barcode.

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QRadioButton;
class QSpinBox;

// The 23 symbologies in the order of their type numbers.
const QStringList &BarcodeTypeCaptions();

class TBarcodeOptionPage : public QWidget
{
    Q_OBJECT
public:
    explicit TBarcodeOptionPage(QWidget *parent = nullptr);
    void Fill(QWidget *control);
    // Writes the page into the target when a type is chosen.
    void Apply();

    QButtonGroup *Rg_1DBarCode;   // "条码类型"
    QList<QRadioButton *> TypeButtons;
    QCheckBox *CB_1DBarCodeCheckSum;
    QCheckBox *CB_1DBarCodePrintText;
    QCheckBox *CB_1DBarCodePrintAllText;   // hidden
    QCheckBox *CB_1DBarCodePrintSubText;   // hidden
    QSpinBox *CB_1DBarCodePrintSubTextEditMin;
    QSpinBox *CB_1DBarCodePrintSubTextEditMax;
    QWidget *SubTextRange;   // hidden: the range edits and their labels

private:
    QPointer<QWidget> FTarget;
    bool FFilling = false;
};
