#pragma once

#include "common/ui/HintEdit.h"

#include <QtGlobal>

// Integer edit: digits only; Value reads its text (0 on what it cannot read).
class TIntEdit : public THintEdit
{
    Q_OBJECT
public:
    explicit TIntEdit(QWidget *parent = nullptr);

    qint64 Value() const;
    void SetValue(qint64 value);
    bool AllowMinus = false;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// Decimal edit: digits and one "."; Value reads its text (0 on what it cannot read).
class TFloatEdit : public THintEdit
{
    Q_OBJECT
public:
    explicit TFloatEdit(QWidget *parent = nullptr);

    // Empties become "0" first, so Value is not const.
    double Value();
    // Rounded to four decimals (ties to even), without trailing zeros.
    void SetValue(double value);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// The text a decimal edit shows for a value.
QString FloatEditText(double value);
