#pragma once

// The base of the text print controls: the lookup edit made an ordinary editable field whose
// drop button (hidden at first) serves as the choose-data button, with the value checks the
// print controls rely on: a display format, a letter case, lowest and highest values.

#include "common/ui/InetSqlCombobox.h"

#include <QString>

enum TEditDisplayFormat { dfNone, dfInteger, dfCurrency, dfFloat, dfDecimal };
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// The characters of the text that a format admits: digits, a leading "-" and, but for integers,
// one "."; any text for dfNone. A decimal number given to the integer format is rounded to a
// whole number (1.5 gives 2), never run together (15).
QString FilterFormatText(TEditDisplayFormat format, const QString &text);
// The number a text holds, read with "." whatever the locale; 0 for an empty or unreadable text.
double FormatTextValue(const QString &text);

class TQapBaseEdit : public TInetSqlDbCombobox
{
    Q_OBJECT
public:
    explicit TQapBaseEdit(QWidget *owner = nullptr);

    TEditDisplayFormat DisplayFormat() const { return FDisplayFormat; }
    // The text is filtered anew for the format.
    void SetDisplayFormat(TEditDisplayFormat format);
    // Integer, currency or decimal: the formats that print nothing for a zero value.
    bool IsNumberFormat() const;
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase charCase);

    bool HasMinValue = false;
    double MinValue = 0;
    bool HasMaxValue = false;
    double MaxValue = 0;
    // Typing or pasting a "-" is refused when off (a "." is always refused in the integer
    // format); a refused input beeps and emits inputRejected.
    bool AllowMinus = true;
    // Full-width digits and signs typed or pasted are taken as their ASCII forms (phone fields:
    // an input method in full-width mode types them, and they print too wide).
    bool FoldWideCharacters = false;

    // The validating text setter: drops what the format does not admit and applies the case.
    // Input the user types or pastes is first checked whole: see AllowMinus.
    void SetValidText(const QString &text);
    QString ValidText(const QString &text) const;

    // The number shown: 0 for an empty text.
    double Value() const { return FormatTextValue(text()); }
    // Kept within the lowest and highest values that are set.
    void SetValue(double value);
    int AsInteger() const;
    qint64 AsCurrency() const;   // 1/10000 yuan
    double AsFloat() const { return Value(); }

protected:
    // A value typed outside the limits is brought back when the field is left.
    void focusOutEvent(QFocusEvent *event) override;

private:
    void TextEdited();
    double Clamped(double value) const;

    TEditDisplayFormat FDisplayFormat = dfNone;
    TEditCharCase FCharCase = ecNormal;
};
