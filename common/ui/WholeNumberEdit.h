#pragma once

#include <QString>

class QLineEdit;

// Makes an edit take whole numbers: up to `digits` digits before an optional decimal part, a
// leading "-" when negatives are allowed, above 0 when they are not. A decimal is taken while
// typing and rounded to the nearest whole number, half away from zero (181.5 gives 182, -2.5
// gives -3), when the edit is left or its number is read or committed; a key that would round
// beyond `digits` digits is refused. A text that stands for no number ("", "-", "0" where
// negatives are not allowed) goes back to the last whole number the edit held.
void MakeWholeNumberEdit(QLineEdit *edit, bool allowNegative, int digits = 6);

// The whole number the edit stands for: its text rounded when it is a decimal, else the last
// whole number it held.
QString WholeNumberText(const QLineEdit *edit);
// Puts that number into the edit when its text is not a whole number, so what is shown is what
// is used.
int CommitWholeNumber(QLineEdit *edit);
