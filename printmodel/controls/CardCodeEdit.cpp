/*
 * Rebuilds the cells because the base constructor cannot reach this class's cell count; index 17
 * is the eighteenth cell.
 */
#include "printmodel/controls/CardCodeEdit.h"

#include <QPushButton>

TCustomPersonCardCodeEdit::TCustomPersonCardCodeEdit(QWidget *owner) : TPCustomZipCodeEdit(owner)
{
    CheckCharCell = 17;
    DestroyCells();
    CreateCells();
    Button()->setToolTip(GetButtonHint());
    LayoutCells();
}

QString TCustomPersonCardCodeEdit::GetButtonHint() const
{
    return QStringLiteral("选择证件号码");
}
