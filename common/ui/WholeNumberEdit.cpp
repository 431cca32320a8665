#include "common/ui/WholeNumberEdit.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QValidator>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// Sign, whole digits, then "." and decimals; each part may still be missing while typing.
const QRegularExpression &numberPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^(-?)(\\d*)(?:\\.(\\d*))?$"));
    return pattern;
}

// The digits of a number from 0 on.
int DigitsOf(qint64 value)
{
    int digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}

// What a typed text stands for in a box of whole numbers from `minimum` to `maximum` (the one
// place where they are rounded): the state the box gives it while typing and, when it stands for
// a number of the range, that number, half away from zero. Only the first decimal decides, so no
// binary fraction is involved. An emptied box stands for 0 where 0 is taken.
struct TTypedNumber
{
    QValidator::State State;
    std::optional<qint64> Value;
};

TTypedNumber ReadTyped(const QString &text, qint64 minimum, qint64 maximum)
{
    const QRegularExpressionMatch m = numberPattern().match(text);
    if (!m.hasMatch())
        return {QValidator::Invalid, std::nullopt};
    const bool negative = !m.captured(1).isEmpty();
    const QString whole = m.captured(2), decimals = m.captured(3);
    if ((negative && minimum >= 0) || whole.size() > DigitsOf(qMax(qAbs(minimum), qAbs(maximum))))
        return {QValidator::Invalid, std::nullopt};
    if (whole.isEmpty() && decimals.isEmpty()) {
        // "", "-", ".", "-.": no number yet.
        const bool zero = text.isEmpty() && minimum <= 0 && maximum >= 0;
        return {QValidator::Intermediate, zero ? std::optional<qint64>(0) : std::nullopt};
    }
    bool ok = true;
    qint64 value = whole.isEmpty() ? 0 : whole.toLongLong(&ok);
    if (ok && !decimals.isEmpty() && decimals.at(0) >= QLatin1Char('5')) {
        ok = value < std::numeric_limits<qint64>::max();
        value += ok ? 1 : 0;
    }
    if (!ok)
        return {QValidator::Invalid, std::nullopt};
    if (negative)
        value = -value;
    if ((value > maximum && value > 0) || (value < minimum && value < 0))
        return {QValidator::Invalid, std::nullopt};   // beyond the range: no key can mend it
    if (value < minimum || value > maximum)
        return {QValidator::Intermediate, std::nullopt};   // short of it: 0 for a size
    return {m.hasCaptured(3) ? QValidator::Intermediate : QValidator::Acceptable, value};
}

class TWholeNumberValidator : public QValidator
{
public:
    TWholeNumberValidator(TWholeNumbers numbers, int digits, QObject *parent)
        : QValidator(parent), Maximum(largestOf(digits)),
          Minimum(numbers == TWholeNumbers::Any ? -Maximum : numbers == TWholeNumbers::AboveZero ? 1 : 0),
          Fallback(numbers == TWholeNumbers::AboveZero ? QStringLiteral("1") : QStringLiteral("0"))
    {
    }

    State validate(QString &input, int &) const override { return Read(input).State; }

    void fixup(QString &input) const override
    {
        const std::optional<qint64> value = Read(input).Value;
        input = value ? QString::number(*value) : Fallback;
    }

    TTypedNumber Read(const QString &text) const { return ReadTyped(text, Minimum, Maximum); }

    qint64 Maximum;
    qint64 Minimum;
    QString Fallback;

private:
    static qint64 largestOf(int digits)
    {
        qint64 n = 1;
        for (int i = 0; i < digits; ++i)
            if (__builtin_mul_overflow(n, 10, &n))
                return std::numeric_limits<qint64>::max();
        return n - 1;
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

std::optional<qint64> WholeNumberOf(const QLineEdit *edit)
{
    const TWholeNumberValidator *validator = validatorOf(edit);
    if (!validator)
        return std::nullopt;
    return validator->Read(edit->text()).Value;
}

QString WholeNumberText(const QLineEdit *edit)
{
    if (!edit)
        return QString();
    const TWholeNumberValidator *validator = validatorOf(edit);
    if (!validator)
        return edit->text().trimmed();
    const std::optional<qint64> value = validator->Read(edit->text()).Value;
    return value ? QString::number(*value) : validator->Fallback;
}

int CommitWholeNumber(QLineEdit *edit)
{
    const QString text = WholeNumberText(edit);
    if (edit && edit->text() != text)
        edit->setText(text);
    return text.toInt();
}

// A decimal typed into a spin box of whole numbers is taken unless it rounds beyond the range
// away from 0, which no further key can mend; one that rounds short of it (0.4 where 1 is the
// least) is taken as a whole number short of it is, and the last number comes back when left.
QValidator::State TWholeNumberSpinBox::validate(QString &text, int &pos) const
{
    const QValidator::State state = QSpinBox::validate(text, pos);
    if (state != QValidator::Invalid || !text.contains(QLatin1Char('.')))
        return state;
    return ReadTyped(NumberPart(text, prefix(), suffix()), minimum(), maximum()).State;
}

void TWholeNumberSpinBox::fixup(QString &text) const
{
    const std::optional<qint64> value = ReadTyped(NumberPart(text, prefix(), suffix()), minimum(), maximum()).Value;
    if (value)
        text = prefix() + textFromValue(int(*value)) + suffix();
    else
        QSpinBox::fixup(text);
}

QValidator::State TRoundingDoubleSpinBox::validate(QString &text, int &pos) const
{
    if (decimals() > 0 || !text.contains(QLatin1Char('.')))
        return QDoubleSpinBox::validate(text, pos);
    return ReadTyped(NumberPart(text, prefix(), suffix()), qint64(std::ceil(minimum())), qint64(std::floor(maximum())))
        .State;
}

void TRoundingDoubleSpinBox::fixup(QString &text) const
{
    const std::optional<qint64> value =
        decimals() > 0 ? std::nullopt
                       : ReadTyped(NumberPart(text, prefix(), suffix()), qint64(std::ceil(minimum())),
                                   qint64(std::floor(maximum())))
                             .Value;
    if (value)
        text = prefix() + textFromValue(double(*value)) + suffix();
    else
        QDoubleSpinBox::fixup(text);
}
