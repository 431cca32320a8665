/*
 * Guards the text of an edit field in two stages. User input first meets the validator, which
 * refuses the whole input or lets it in; what gets in is then filtered and put in its letter case,
 * as is any text set through SetValidText. The number is not stored apart: each reading parses the
 * text, and SetValue writes formatted text through the same filter.
 */
#include "printmodel/controls/QapBaseEdit.h"

#include "common/base/CommFun.h"

#include <QApplication>
#include <QLocale>
#include <QValidator>

#include <climits>
#include <cmath>

namespace {

// Refuses whole inputs the format cannot take as typed: a decimal point in an integer field
// (dropping it would turn 1.5 into 15) and, where not allowed, a minus sign.
class TFormatValidator : public QValidator
{
public:
    explicit TFormatValidator(TQapBaseEdit *edit) : QValidator(edit), FEdit(edit) {}
    State validate(QString &input, int &) const override
    {
        // Folded first, so a full-width "－" is checked as the "-" it becomes.
        if (FEdit->FoldWideCharacters)
            input = FoldFullWidth(input);
        if (FEdit->DisplayFormat() == dfInteger && input.contains(QLatin1Char('.')))
            return Invalid;
        if (!FEdit->AllowMinus && input.contains(QLatin1Char('-')))
            return Invalid;
        // Other stray characters pass here and are removed afterwards by TextEdited.
        return Acceptable;
    }

private:
    TQapBaseEdit *FEdit;
};

} // namespace

QString FilterFormatText(TEditDisplayFormat format, const QString &text)
{
    if (format == dfNone)
        return text;
    if (format == dfInteger && text.contains(QLatin1Char('.'))) {
        // The decimal filter keeps the first point and drops later ones: "1.2.5" becomes 1.25 and
        // rounds to 1. Below 9.0e15 a double holds whole numbers exactly; a larger number keeps
        // its digits before the point as text instead.
        const QString number = FilterFormatText(dfDecimal, text);
        bool ok = false;
        const double v = QLocale::c().toDouble(number, &ok);
        if (ok && std::isfinite(v) && std::fabs(v) < 9.0e15)
            return QString::number(std::llround(v));
        return FilterFormatText(dfInteger, number.left(number.indexOf(QLatin1Char('.'))));
    }
    QString out;
    bool point = false;
    for (const QChar c : text) {
        // isDigit also accepts full-width digits and those of other scripts, hence the ASCII
        // bound. A minus counts only while nothing is kept yet: "12-3" gives 123.
        if (c.isDigit() && c.unicode() < 128)
            out.append(c);
        else if (c == QLatin1Char('-') && out.isEmpty())
            out.append(c);
        else if (c == QLatin1Char('.') && format != dfInteger && !point) {
            out.append(c);
            point = true;
        }
    }
    return out;
}

double FormatTextValue(const QString &text)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

TQapBaseEdit::TQapBaseEdit(QWidget *owner) : TInetSqlDbCombobox(owner)
{
    setReadOnly(false);
    FDisplayFormat = dfNone;
    setAttribute(Qt::WA_Hover);
    SetShowButton(false);
    OnChange = [](TInetSqlDbCombobox *) {};
    setValidator(new TFormatValidator(this));
    connect(this, &QLineEdit::inputRejected, this, [] { QApplication::beep(); });
    connect(this, &QLineEdit::textEdited, this, [this] { TextEdited(); });
}

void TQapBaseEdit::SetDisplayFormat(TEditDisplayFormat format)
{
    FDisplayFormat = format;
    SetValidText(text());
}

bool TQapBaseEdit::IsNumberFormat() const
{
    return FDisplayFormat == dfInteger || FDisplayFormat == dfCurrency || FDisplayFormat == dfDecimal;
}

void TQapBaseEdit::SetCharCase(TEditCharCase charCase)
{
    FCharCase = charCase;
    SetValidText(text());
}

QString TQapBaseEdit::ValidText(const QString &value) const
{
    // Folded before filtering, since the filter drops full-width digits.
    QString t = FilterFormatText(FDisplayFormat, FoldWideCharacters ? FoldFullWidth(value) : value);
    if (FCharCase == ecUpperCase)
        t = t.toUpper();
    else if (FCharCase == ecLowerCase)
        t = t.toLower();
    return t;
}

void TQapBaseEdit::SetValidText(const QString &value)
{
    const QString t = ValidText(value);
    if (t != text()) {
        // A text put in from outside (a recognition, a pick) shows from its start.
        setText(t);
        setCursorPosition(0);
    }
}

void TQapBaseEdit::TextEdited()
{
    const QString t = ValidText(text());
    if (t == text())
        return;
    const int cursor = qMin(cursorPosition(), int(t.size()));
    // setText does not emit textEdited, so this method does not call itself.
    setText(t);
    setCursorPosition(cursor);
}

// The highest value is applied last and wins if the limits cross: with lowest 5 and highest 3, 4
// becomes 3.
double TQapBaseEdit::Clamped(double value) const
{
    if (HasMinValue && value < MinValue)
        value = MinValue;
    if (HasMaxValue && value > MaxValue)
        value = MaxValue;
    return value;
}

void TQapBaseEdit::SetValue(double value)
{
    value = Clamped(value);
    switch (FDisplayFormat) {
    case dfInteger:
        SetValidText(QString::number(std::llround(value)));
        break;
    case dfCurrency:
        SetValidText(QString::number(value, 'f', 2));
        break;
    default:
        SetValidText(QString::number(value, 'g', 15));
        break;
    }
}

int TQapBaseEdit::AsInteger() const
{
    const double v = std::round(Value());
    // Bounded before the cast, as converting a double outside the range of int is undefined.
    // Halves round away from zero: 2.5 gives 3.
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    return int(v);
}

qint64 TQapBaseEdit::AsCurrency() const
{
    // A value of 12.34 gives 123400. The bounds lie just inside the 64-bit range, so llround gets
    // no number it cannot return.
    const double v = Value() * 10000.0;
    if (v >= 9.2e18 || v <= -9.2e18)
        return v > 0 ? LLONG_MAX : LLONG_MIN;
    return std::llround(v);
}

void TQapBaseEdit::focusOutEvent(QFocusEvent *event)
{
    TInetSqlDbCombobox::focusOutEvent(event);
    // An empty field stays empty rather than taking the lowest value. A lone "-" reads as 0, so
    // with a lowest value of 1 it becomes 1.
    if (FDisplayFormat == dfNone || text().isEmpty())
        return;
    const double v = Value();
    if (Clamped(v) != v)
        SetValue(v);
}
