#include "printmodel/controls/QapAreaEdit.h"

// A light blue field in a bold 22-point font, printed the same.
constexpr TColor AreaEditColor = 0xFCCEB6;

TPCostomAreaEdit::TPCostomAreaEdit(QWidget *owner) : TPCostomEdit(owner)
{
    SetShowRightBtn(true);
    SetShowButton(true);
    SetColor(AreaEditColor);
    QFont f = font();
    f.setPointSize(22);
    f.setBold(true);
    setFont(f);
    if (auto *text = QapQuery<IQAPTextDesign>(GetDesign())) {
        text->SetFontSize(22);
        text->SetFontBold(true);
    }
}

std::unique_ptr<TPEditDesigned> TPCostomAreaEdit::NewDesign()
{
    return std::make_unique<TPAreaEditDesigned>(this);
}
