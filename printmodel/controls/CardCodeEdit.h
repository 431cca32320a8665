#pragma once

#include "printmodel/controls/ZipCodeEdit.h"

// An identity-card number: 18 cells, the last of which also takes the check character X.
class TCustomPersonCardCodeEdit : public TPCustomZipCodeEdit
{
    Q_OBJECT
public:
    explicit TCustomPersonCardCodeEdit(QWidget *owner = nullptr);

    int GetCellCount() const override { return 18; }
    QString GetButtonHint() const override;
};

class TPersonCardCodeEdit : public TCustomPersonCardCodeEdit
{
    Q_OBJECT
public:
    using TCustomPersonCardCodeEdit::TCustomPersonCardCodeEdit;
};
