#pragma once

#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QString>

#include <optional>

class QLineEdit;

// The whole numbers an edit takes.
enum class TWholeNumbers { Any, NotNegative, AboveZero };

// Makes an edit take whole numbers: up to `digits` digits before an optional decimal part, a
// leading "-" when negatives are allowed. A decimal is taken while typing and rounded to the
// nearest whole number, half away from zero (181.5 gives 182, -2.5 gives -3), when the edit is
// left or its number is read or committed; a key that would round beyond `digits` digits (at
// most 19: up to 2^63-1) is refused. An emptied edit stands for 0 where 0 is taken; a text that
// stands for no number ("-", or one the edit does not take, such as 0 for AboveZero) goes back to
// the last whole number the edit held.
void MakeWholeNumberEdit(QLineEdit *edit, TWholeNumbers numbers, int digits = 6);

// The number the edit's text stands for, rounded; none when it stands for none.
std::optional<qint64> WholeNumberOf(const QLineEdit *edit);
// The whole number the edit stands for: its text rounded when it is a decimal, else the last
// whole number it held.
QString WholeNumberText(const QLineEdit *edit);
// Puts that number into the edit when its text is not a whole number, so what is shown is what
// is used.
int CommitWholeNumber(QLineEdit *edit);

// A spin box of whole numbers that takes a decimal while typing, as the edits above do: it is
// rounded half away from zero when the box is left, its text interpreted or the box hidden (so a
// dialog read back after it closed reads the rounded number); a key that would round beyond the
// range is refused. Emptied, it stands for 0 where 0 is in its range.
class TWholeNumberSpinBox : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString &text, int &pos) const override;
    void fixup(QString &text) const override;
};

// A decimal spin box that, set to no decimals, takes a decimal while typing and rounds it as
// TWholeNumberSpinBox does; with decimals it is a plain QDoubleSpinBox.
class TRoundingDoubleSpinBox : public QDoubleSpinBox
{
public:
    using QDoubleSpinBox::QDoubleSpinBox;

protected:
    QValidator::State validate(QString &text, int &pos) const override;
    void fixup(QString &text) const override;
};
