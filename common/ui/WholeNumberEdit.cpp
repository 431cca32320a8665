#include "common/ui/WholeNumberEdit.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QValidator>

#include <cmath>
#include <optional>

namespace {

// Sign, whole digits, then "." and decimals; each part may still be missing while typing.
const QRegularExpression &numberPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^(-?)(\\d*)(?:\\.(\\d*))?$"));
    return pattern;
}

// The nearest whole number, half away from zero; none without a digit or with more than
// `digits` whole digits. Only the first decimal decides, so no binary fraction is involved.
std::optional<qint64> Rounded(const QRegularExpressionMatch &m, int digits)
{
    const QString whole = m.captured(2), decimals = m.captured(3);
    if (whole.isEmpty() && decimals.isEmpty())
        return std::nullopt;
    if (whole.size() > digits)
        return std::nullopt;
    qint64 value = whole.isEmpty() ? 0 : whole.toLongLong();
    if (!decimals.isEmpty() && decimals.at(0) >= QLatin1Char('5'))
        ++value;
    return m.captured(1).isEmpty() ? value : -value;
}

class TWholeNumberValidator : public QValidator
{
public:
    TWholeNumberValidator(TWholeNumbers numbers, int digits, QObject *parent)
        : QValidator(parent), Numbers(numbers), Digits(digits), Largest(largestOf(digits)),
          Fallback(numbers == TWholeNumbers::AboveZero ? QStringLiteral("1") : QStringLiteral("0"))
    {
    }

    State validate(QString &input, int &) const override
    {
        const QRegularExpressionMatch m = numberPattern().match(input);
        if (!m.hasMatch() || (Numbers != TWholeNumbers::Any && !m.captured(1).isEmpty())
            || m.captured(2).size() > Digits)
            return Invalid;
        const std::optional<qint64> value = Rounded(m, Digits);
        if (!value)
            return Intermediate;   // "", "-", ".", "-."
        if (*value > Largest || *value < -Largest)
            return Invalid;        // rounds to one digit too many
        if (m.hasCaptured(3) || !InRange(*value))
            return Intermediate;   // a decimal, rounded when the edit is left; 0 for a size
        return Acceptable;
    }

    void fixup(QString &input) const override
    {
        const QRegularExpressionMatch m = numberPattern().match(input);
        const std::optional<qint64> value = m.hasMatch() ? Rounded(m, Digits) : std::nullopt;
        int pos = 0;
        QString rounded = value ? QString::number(*value) : QString();
        input = value && InRange(*value) && validate(rounded, pos) == Acceptable ? rounded : Fallback;
    }

    TWholeNumbers Numbers;
    int Digits;
    qint64 Largest;
    QString Fallback;

private:
    static qint64 largestOf(int digits)
    {
        qint64 n = 1;
        for (int i = 0; i < digits; ++i)
            n *= 10;
        return n - 1;
    }

    bool InRange(qint64 value) const
    {
        return Numbers == TWholeNumbers::Any || value > 0 || (value == 0 && Numbers == TWholeNumbers::NotNegative);
    }
};

TWholeNumberValidator *validatorOf(const QLineEdit *edit)
{
    if (!edit)
        return nullptr;
    return dynamic_cast<TWholeNumberValidator *>(const_cast<QValidator *>(edit->validator()));
}

// A spin box's text without its prefix and suffix.
QString NumberPart(const QString &text, const QString &prefix, const QString &suffix)
{
    QString number = text;
    if (!prefix.isEmpty() && number.startsWith(prefix))
        number.remove(0, prefix.size());
    if (!suffix.isEmpty() && number.endsWith(suffix))
        number.chop(suffix.size());
    return number.trimmed();
}

// A number with a decimal part ("2.5", "2."), rounded.
std::optional<qint64> RoundedDecimal(const QString &number)
{
    const QRegularExpressionMatch m = numberPattern().match(number);
    if (!m.hasMatch() || !m.hasCaptured(3))
        return std::nullopt;
    return Rounded(m, 18);
}

std::optional<qint64> RoundedDecimalIn(const QString &number, qint64 minimum, qint64 maximum)
{
    const std::optional<qint64> value = RoundedDecimal(number);
    if (!value || *value < minimum || *value > maximum)
        return std::nullopt;
    return value;
}

// A decimal typed into a spin box of whole numbers is taken unless it rounds beyond the range
// away from 0, which no further key can mend; one that rounds short of it (0.4 where 1 is the
// least) is taken as a whole number short of it is, and the last number comes back when left.
QValidator::State DecimalState(const QString &number, qint64 minimum, qint64 maximum)
{
    const std::optional<qint64> value = RoundedDecimal(number);
    if (!value || (*value > maximum && *value > 0) || (*value < minimum && *value < 0))
        return QValidator::Invalid;
    return QValidator::Intermediate;
}

} // namespace

void MakeWholeNumberEdit(QLineEdit *edit, TWholeNumbers numbers, int digits)
{
    auto *validator = new TWholeNumberValidator(numbers, digits, edit);
    edit->setValidator(validator);
    if (edit->hasAcceptableInput())
        validator->Fallback = edit->text();
    QObject::connect(edit, &QLineEdit::textChanged, validator, [edit, validator] {
        if (edit->hasAcceptableInput())
            validator->Fallback = edit->text();
    });
}

QString WholeNumberText(const QLineEdit *edit)
{
    if (!edit)
        return QString();
    TWholeNumberValidator *validator = validatorOf(edit);
    if (!validator || edit->hasAcceptableInput())
        return edit->text().trimmed();
    QString text = edit->text();
    validator->fixup(text);
    return text;
}

int CommitWholeNumber(QLineEdit *edit)
{
    const QString text = WholeNumberText(edit);
    if (edit && edit->text() != text)
        edit->setText(text);
    return text.toInt();
}

QValidator::State TWholeNumberSpinBox::validate(QString &text, int &pos) const
{
    const QValidator::State state = QSpinBox::validate(text, pos);
    if (state != QValidator::Invalid || !text.contains(QLatin1Char('.')))
        return state;
    return DecimalState(NumberPart(text, prefix(), suffix()), minimum(), maximum());
}

void TWholeNumberSpinBox::fixup(QString &text) const
{
    const std::optional<qint64> value = RoundedDecimalIn(NumberPart(text, prefix(), suffix()), minimum(), maximum());
    if (value)
        text = prefix() + textFromValue(int(*value)) + suffix();
    else
        QSpinBox::fixup(text);
}

QValidator::State TRoundingDoubleSpinBox::validate(QString &text, int &pos) const
{
    if (decimals() > 0 || !text.contains(QLatin1Char('.')))
        return QDoubleSpinBox::validate(text, pos);
    return DecimalState(NumberPart(text, prefix(), suffix()), qint64(std::ceil(minimum())),
                        qint64(std::floor(maximum())));
}

void TRoundingDoubleSpinBox::fixup(QString &text) const
{
    const std::optional<qint64> value =
        decimals() > 0 ? std::nullopt
                       : RoundedDecimalIn(NumberPart(text, prefix(), suffix()), qint64(std::ceil(minimum())),
                                          qint64(std::floor(maximum())));
    if (value)
        text = prefix() + textFromValue(double(*value)) + suffix();
    else
        QDoubleSpinBox::fixup(text);
}
