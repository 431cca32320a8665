#include "printmodel/controls/PassWordEdit.h"

#include "common/ui/XStandard.h"

#include <QPushButton>

TCustomPassWordEdit::TCustomPassWordEdit(QWidget *owner) : TPCustomZipCodeEdit(owner)
{
    EvenPitch = false;
    // EditLen is still 0: a new password has no cells until its length is written.
    DestroyCells();
    CreateCells();
    Button()->setToolTip(GetButtonHint());
    SetShowButton(false);
}

QString TCustomPassWordEdit::GetButtonHint() const
{
    return QStringLiteral("支票支付密码");
}

void TCustomPassWordEdit::InitCell(TXEdit *cell)
{
    cell->setProperty("qapNumbersOnly", false);
}

void TCustomPassWordEdit::SetEditLen(int length)
{
    EditLen = qBound(0, length, MaxEditLen);
    if (DesignerOpen)
        return;
    DestroyCells();
    CreateCells();
    LayoutCells();   // placed at once rather than at the next resize
}

std::unique_ptr<TQapBaseDesigned> TCustomPassWordEdit::CreateDesign()
{
    return std::make_unique<TPPassWordEditDesigned>(this);
}
