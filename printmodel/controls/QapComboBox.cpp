/*
 * Puts a drop-down list on the page and prints its current text. The combo makes its own design
 * and print objects, and the print object reads the text only when GetItem runs, so the choice at
 * that moment is what prints.
 */
#include "printmodel/controls/QapComboBox.h"

#include "printmodel/job/PrintItem.h"
#include "printmodel/model/QapHelpers.h"
#include "printmodel/model/ControlPrintItem.h"

TPCostomComboBox::TPCostomComboBox(QWidget *owner) : TXComboBox(owner), TQapElementBase(this)
{
    setEditable(false);   // the text is chosen from the items only
    SetWidgetFontColor(this, clBlack);
}

int TPCostomComboBox::GetPaperIndex() const
{
    return GetPaperIndexOf(this);
}

void TPCostomComboBox::SetPaperIndex(int value)
{
    SetPaperIndexOf(this, value);
}

std::unique_ptr<TQapBaseDesigned> TPCostomComboBox::CreateDesign()
{
    return std::make_unique<TPComboBoxDesigned>(this);
}

std::unique_ptr<TQapBasePrint> TPCostomComboBox::CreatePrintData()
{
    return std::make_unique<TPComboBoxPrintData>(this);
}

TPComboBoxDesigned::TPComboBoxDesigned(TPCostomComboBox *combo)
    : TQapBaseDesigned(combo), TQapTextDesignImpl(combo, QStringLiteral("列表框"))
{
}

// Printed unrotated, though the print rectangle is the turned one of a rotated control.
std::unique_ptr<TPrintItemRec> TPComboBoxPrintData::GetItem(int)
{
    auto *combo = static_cast<TPCostomComboBox *>(Control());
    const QString text = combo->currentText();
    // Sized by the text now shown; with nothing chosen the text is empty and an item is still
    // returned.
    auto item = std::make_unique<TPrintItemRec>(
        BuildControlPrintItem(combo, pikText, PrintTextByteLength(text), false, 0, 0));
    item->SetRotationOn(false);
    item->SetRotation(0);
    SetPrintItemText(*item, text);
    return item;
}
