#include "common/ui/WholeNumberEdit.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QValidator>

#include <optional>

namespace {

// Sign, whole digits, then "." and decimals; each part may still be missing while typing.
const QRegularExpression &numberPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^(-?)(\\d*)(?:\\.(\\d*))?$"));
    return pattern;
}

class TWholeNumberValidator : public QValidator
{
public:
    TWholeNumberValidator(bool allowNegative, int digits, QObject *parent)
        : QValidator(parent), AllowNegative(allowNegative), Digits(digits),
          Largest(largestOf(digits)), Fallback(allowNegative ? QStringLiteral("0") : QStringLiteral("1"))
    {
    }

    State validate(QString &input, int &) const override
    {
        const QRegularExpressionMatch m = numberPattern().match(input);
        if (!m.hasMatch() || (!AllowNegative && !m.captured(1).isEmpty()) || m.captured(2).size() > Digits)
            return Invalid;
        const std::optional<qint64> value = Rounded(m);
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
        const std::optional<qint64> value = m.hasMatch() ? Rounded(m) : std::nullopt;
        int pos = 0;
        QString rounded = value ? QString::number(*value) : QString();
        input = value && InRange(*value) && validate(rounded, pos) == Acceptable ? rounded : Fallback;
    }

    bool AllowNegative;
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

    bool InRange(qint64 value) const { return AllowNegative || value > 0; }

    // The nearest whole number, half away from zero; none without a digit. Only the first
    // decimal decides, so no binary fraction is involved.
    std::optional<qint64> Rounded(const QRegularExpressionMatch &m) const
    {
        const QString whole = m.captured(2), decimals = m.captured(3);
        if (whole.isEmpty() && decimals.isEmpty())
            return std::nullopt;
        if (whole.size() > Digits)
            return std::nullopt;
        qint64 value = whole.isEmpty() ? 0 : whole.toLongLong();
        if (!decimals.isEmpty() && decimals.at(0) >= QLatin1Char('5'))
            ++value;
        return m.captured(1).isEmpty() ? value : -value;
    }
};

TWholeNumberValidator *validatorOf(const QLineEdit *edit)
{
    if (!edit)
        return nullptr;
    return dynamic_cast<TWholeNumberValidator *>(const_cast<QValidator *>(edit->validator()));
}

} // namespace

void MakeWholeNumberEdit(QLineEdit *edit, bool allowNegative, int digits)
{
    auto *validator = new TWholeNumberValidator(allowNegative, digits, edit);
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
