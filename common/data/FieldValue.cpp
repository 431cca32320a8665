/*
 * Converts values between the variants that callers supply, the form a field stores and the types
 * that callers read. ValueKindOf reduces the many field types to a few kinds, and the conversions
 * branch on that kind. ToFieldValue is the way in; the ValueAs functions are the way out and
 * expect a value already stored in the form of its type. Money is held as a 64-bit count of
 * 1/10000 units, so an integer means something different for a money field than for an integer
 * field. Null passes through as null or as an empty or zero result, while unconvertible input
 * throws EDatabaseError.
 */
#include "FieldValue.h"

#include <QDateTime>

#include <cmath>
#include <limits>

// The message is kept twice: as UTF-8 for what(), and as the QString that Message() hands out
// without a conversion.
EDatabaseError::EDatabaseError(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

// The kind fixes the stored variant: int for Int, qint64 for Int64 and Money, double for Float.
// Moving a type to another kind therefore changes how its existing values are read.
TValueKind ValueKindOf(TFieldType type)
{
    switch (type) {
    case ftString: case ftFixedChar: case ftWideString: case ftFixedWideChar:
    case ftMemo: case ftFmtMemo: case ftWideMemo: case ftGuid: case ftOraClob:
        return TValueKind::Text;
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftShortint: case ftByte:
        return TValueKind::Int;
    case ftLargeint: case ftLongWord:
        return TValueKind::Int64;
    case ftFloat: case ftFMTBcd: case ftExtended:
        return TValueKind::Float;
    // ftBCD is scaled money, while ftFMTBcd above is handled as a double.
    case ftCurrency: case ftBCD:
        return TValueKind::Money;
    case ftBoolean:
        return TValueKind::Bool;
    case ftDate:
        return TValueKind::Date;
    case ftTime:
        return TValueKind::Time;
    case ftDateTime: case ftTimeStamp: case ftOraTimeStamp:
        return TValueKind::DateTime;
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftTypedBinary:
    case ftParadoxOle: case ftDBaseOle: case ftOraBlob:
        return TValueKind::Bytes;
    default:
        return TValueKind::Other;
    }
}

bool IsTextFieldType(TFieldType type)
{
    // Narrower than the Text kind: memo, GUID and Oracle CLOB types are stored as text but give
    // false here.
    return type == ftString || type == ftWideString || type == ftFixedChar
        || type == ftFixedWideChar;
}

bool IsMoneyFieldType(TFieldType type)
{
    return type == ftCurrency || type == ftBCD;
}

QString CurrencyToText(qint64 value)
{
    const bool negative = value < 0;
    // Work on the unsigned magnitude so that the smallest value does not overflow.
    const quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    QString text = QString::number(magnitude / 10000);
    quint64 fraction = magnitude % 10000;
    if (fraction != 0) {
        // The padding keeps leading zeros of the fraction: 500 units give "0500", trimmed to "05",
        // so the text is 0.05. Without it the result would read 0.5.
        QString digits = QString::number(fraction).rightJustified(4, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return negative ? QLatin1Char('-') + text : text;
}

// Parses an optional sign, digits and a point into 1/10000 units using integers only, so no binary
// rounding creeps in. On false, value is left untouched. Exponents, thousands separators and
// currency signs are refused.
bool TextToCurrency(const QString &text, qint64 &value)
{
    const QString s = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+')))
        negative = s[i++] == QLatin1Char('-');
    quint64 whole = 0;
    int wholeDigits = 0;
    // isDigit also accepts digits of other scripts, for which subtracting '0' would give a wrong
    // number, so the code is limited to ASCII.
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
        // Leaves room for one more multiplication by ten plus a digit of up to 9, so the
        // accumulator cannot wrap.
        if (whole > (std::numeric_limits<quint64>::max() - 9) / 10)
            return false;
        whole = whole * 10 + quint64(s[i++].unicode() - '0');
        ++wholeDigits;
    }
    quint64 fraction = 0;
    int fractionDigits = 0;
    bool roundUp = false;
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        ++i;
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
            const int digit = s[i++].unicode() - '0';
            // Four decimals are kept, the fifth decides the rounding and later ones are merely
            // checked to be digits. "1.23456" gives fraction 2345 with roundUp set, hence 12346
            // units.
            if (fractionDigits < 4)
                fraction = fraction * 10 + quint64(digit);
            else if (fractionDigits == 4)
                roundUp = digit >= 5;
            ++fractionDigits;
        }
    }
    // The whole text must be used up and hold at least one digit: "5." and ".5" pass, while an
    // empty text, "-", "." and "1a" fail.
    if (i != s.size() || (wholeDigits == 0 && fractionDigits == 0))
        return false;
    // Scales a short fraction to four places: the 5 of "1.5" becomes 5000.
    for (int d = fractionDigits; d < 4; ++d)
        fraction *= 10;
    // The smallest value has one unit more than the largest.
    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    // Testing before multiplying keeps whole * 10000 within the limit, so the subtraction from
    // limit below cannot wrap either.
    if (whole > limit / 10000)
        return false;
    const quint64 scaled = whole * 10000;
    // A carry out of the fraction needs no special step: "0.99999" gives 9999 + 1 = 10000 units,
    // which is exactly 1.
    const quint64 rest = fraction + (roundUp ? 1 : 0);
    if (rest > limit - scaled)
        return false;
    const quint64 magnitude = scaled + rest;
    // Negating in unsigned arithmetic also covers the smallest qint64, whose magnitude has no
    // positive signed counterpart.
    value = negative ? qint64(quint64(0) - magnitude) : qint64(magnitude);
    return true;
}

namespace {

// Being marked noreturn lets callers end a branch with this call and no return statement.
[[noreturn]] void NotValid(const QVariant &value, const char *what)
{
    throw EDatabaseError(QStringLiteral("'%1' is not a valid %2 value")
                             .arg(value.toString(), QLatin1String(what)));
}

bool IsNullValue(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

int TypeId(const QVariant &value)
{
    return value.metaType().id();
}

bool IsFloatVariant(const QVariant &value)
{
    const int id = TypeId(value);
    return id == QMetaType::Double || id == QMetaType::Float;
}

qint64 RoundToInt64(double v, const QVariant &original)
{
    // The bound lies just below 2^63, about 9.22e18, so llround stays in range. NaN and infinities
    // are refused here too. Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (!std::isfinite(v) || std::fabs(v) >= 9.2e18)
        NotValid(original, "integer");
    return std::llround(v);
}

// Text has to be a whole number: "1.5" throws, whereas a double 1.5 is rounded by RoundToInt64.
qint64 ParseInt64(const QVariant &value)
{
    bool ok = false;
    const qint64 n = value.toString().trimmed().toLongLong(&ok);
    if (!ok)
        NotValid(value, "integer");
    return n;
}

double ParseFloat(const QVariant &value)
{
    bool ok = false;
    const double d = value.toString().trimmed().toDouble(&ok);
    if (!ok)
        NotValid(value, "floating point");
    return d;
}

QDateTime ParseDateTime(const QVariant &value)
{
    const QString s = value.toString().trimmed();
    // A format has to match the entire text, so the order runs through the accepted shapes until
    // one fits. The date-only formats give midnight.
    for (const char *format : {"yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm",
                               "yyyy-MM-ddThh:mm:ss", "yyyy-MM-dd", "yyyy/M/d hh:mm:ss", "yyyy/M/d"}) {
        const QDateTime dt = QDateTime::fromString(s, QLatin1String(format));
        if (dt.isValid())
            return dt;
    }
    NotValid(value, "date and time");
}

QDateTime AnyToDateTime(const QVariant &value)
{
    switch (TypeId(value)) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        // A bare time is placed on 1899-12-30, day zero of the date-time numbers used in
        // ValueAsFloat.
        return QDateTime(QDate(1899, 12, 30), value.toTime());
    case QMetaType::QString:
        return ParseDateTime(value);
    default:
        NotValid(value, "date and time");
    }
}

qint64 AnyToInt64(const QVariant &value)
{
    if (TypeId(value) == QMetaType::QString || TypeId(value) == QMetaType::QByteArray)
        return ParseInt64(value);
    // Floating values take the rounding path with its range check; the remaining types rely on the
    // variant's own conversion and throw when it reports failure.
    if (IsFloatVariant(value))
        return RoundToInt64(value.toDouble(), value);
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    if (!ok)
        NotValid(value, "integer");
    return n;
}

double AnyToFloat(const QVariant &value)
{
    if (TypeId(value) == QMetaType::QString || TypeId(value) == QMetaType::QByteArray)
        return ParseFloat(value);
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok)
        NotValid(value, "floating point");
    return d;
}

// The input type decides the scale. The text "1.25" and the double 1.25 are amounts and both
// become 12500, but an integer 12500 is taken as units already and stays 12500.
qint64 AnyToCurrency(const QVariant &value)
{
    if (TypeId(value) == QMetaType::QString || TypeId(value) == QMetaType::QByteArray) {
        qint64 units = 0;
        if (!TextToCurrency(value.toString(), units))
            NotValid(value, "money");
        return units;
    }
    if (IsFloatVariant(value)) {
        const double v = value.toDouble() * 10000.0;
        if (!std::isfinite(v) || std::fabs(v) >= 9.2e18)
            NotValid(value, "money");
        return std::llround(v);
    }
    return AnyToInt64(value);
}

} // namespace

// Brings a value into the stored form for the type. Null of whatever type becomes an invalid
// variant, so stored nulls look alike. Input that is already in stored form keeps its value,
// including money units given as qint64.
QVariant ToFieldValue(TFieldType type, const QVariant &value)
{
    if (IsNullValue(value))
        return QVariant();
    switch (ValueKindOf(type)) {
    case TValueKind::Text:
        if (TypeId(value) == QMetaType::QString)
            return value;
        if (TypeId(value) == QMetaType::QByteArray)
            return QString::fromUtf8(value.toByteArray());
        // Dates use this code's own text format rather than the variant's, so a date at midnight
        // is stored as text without a time part.
        if (TypeId(value) == QMetaType::QDateTime || TypeId(value) == QMetaType::QDate)
            return ValueAsString(ftDateTime, AnyToDateTime(value));
        if (IsFloatVariant(value))
            return ValueAsString(ftFloat, value);
        return value.toString();
    case TValueKind::Int: {
        const qint64 n = AnyToInt64(value);
        // The kind is stored as a 32-bit int, so a larger number throws instead of being
        // truncated. Narrower types such as ftByte are checked against this same int range.
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            NotValid(value, "integer");
        return int(n);
    }
    case TValueKind::Int64:
        return AnyToInt64(value);
    case TValueKind::Float:
        return AnyToFloat(value);
    case TValueKind::Money:
        return AnyToCurrency(value);
    case TValueKind::Bool:
        // Text is limited to true, false, 1 and 0, ignoring case and outer spaces; "yes" throws.
        // For other input, a nonzero number counts as true.
        if (TypeId(value) == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1"))
                return true;
            if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || s == QLatin1String("0"))
                return false;
            NotValid(value, "boolean");
        }
        return AnyToFloat(value) != 0.0;
    case TValueKind::Date:
        // The time of day is dropped, so a date field compares by day alone.
        return AnyToDateTime(value).date();
    case TValueKind::Time:
        if (TypeId(value) == QMetaType::QTime)
            return value;
        if (TypeId(value) == QMetaType::QString) {
            // Time text needs its seconds: "08:30:00" is accepted and "08:30" throws.
            const QTime t = QTime::fromString(value.toString().trimmed(), QLatin1String("hh:mm:ss"));
            if (!t.isValid())
                NotValid(value, "time");
            return t;
        }
        return AnyToDateTime(value).time();
    case TValueKind::DateTime:
        return AnyToDateTime(value);
    case TValueKind::Bytes:
        if (TypeId(value) == QMetaType::QString)
            return value.toString().toUtf8();
        return value.toByteArray();
    case TValueKind::Other:
        break;
    }
    return value;
}

QString ValueAsString(TFieldType type, const QVariant &value)
{
    if (IsNullValue(value))
        return QString();
    switch (ValueKindOf(type)) {
    case TValueKind::Text:
        return value.toString();
    case TValueKind::Float:
        // Fifteen significant digits hide binary noise: the sum of 0.1 and 0.2 is shown as 0.3.
        return QString::number(value.toDouble(), 'g', 15);
    case TValueKind::Money:
        return CurrencyToText(value.toLongLong());
    case TValueKind::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TValueKind::Date:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case TValueKind::Time:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case TValueKind::DateTime: {
        // As the date-time text of the platform: the time is left out at midnight.
        const QDateTime dt = value.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case TValueKind::Bytes:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

qint64 ValueAsInt64(TFieldType type, const QVariant &value)
{
    if (IsNullValue(value))
        return 0;
    switch (ValueKindOf(type)) {
    case TValueKind::Int: case TValueKind::Int64:
        return value.toLongLong();
    case TValueKind::Money:
        // Drops the money scale with rounding: 15000 units are 1.5 and give 2, while 14999 units
        // give 1.
        return RoundToInt64(double(value.toLongLong()) / 10000.0, value);
    case TValueKind::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return AnyToInt64(value);
    }
}

double ValueAsFloat(TFieldType type, const QVariant &value)
{
    if (IsNullValue(value))
        return 0.0;
    switch (ValueKindOf(type)) {
    case TValueKind::Money:
        return double(value.toLongLong()) / 10000.0;
    case TValueKind::Date: case TValueKind::DateTime: {
        // Days since 1899-12-30 with the time as fraction, as the platform's date-time numbers.
        const QDateTime dt = AnyToDateTime(value);
        // Noon on 1900-01-01 is two days after the base date plus half a day, giving 2.5.
        const qint64 days = QDate(1899, 12, 30).daysTo(dt.date());
        return double(days) + dt.time().msecsSinceStartOfDay() / 86400000.0;
    }
    default:
        return AnyToFloat(value);
    }
}

qint64 ValueAsCurrency(TFieldType type, const QVariant &value)
{
    if (IsNullValue(value))
        return 0;
    if (ValueKindOf(type) == TValueKind::Money)
        return value.toLongLong();
    // Integer fields hold whole amounts, so they are scaled here: 5 becomes 50000. Passing them to
    // AnyToCurrency would take the 5 as units.
    if (ValueKindOf(type) == TValueKind::Int || ValueKindOf(type) == TValueKind::Int64)
        return value.toLongLong() * 10000;
    // Forcing a double makes AnyToCurrency scale the value even when the variant of a float field
    // happens to hold an integer.
    return AnyToCurrency(ValueKindOf(type) == TValueKind::Float ? QVariant(value.toDouble()) : value);
}

bool ValueAsBoolean(TFieldType type, const QVariant &value)
{
    if (IsNullValue(value))
        return false;
    // Reuses the boolean rules of ToFieldValue. Money is tested on its raw units, so even 1 unit,
    // or 0.0001, is true.
    return ToFieldValue(ftBoolean, ValueKindOf(type) == TValueKind::Money
                                       ? QVariant(double(value.toLongLong()))
                                       : value)
        .toBool();
}

QDateTime ValueAsDateTime(TFieldType type, const QVariant &value)
{
    if (IsNullValue(value))
        return QDateTime();
    if (ValueKindOf(type) == TValueKind::Float) {
        const double v = value.toDouble();
        // Rounding down keeps the time part nonnegative for dates before the base: -0.25 is day -1
        // plus 0.75, which is 18:00 on 1899-12-29.
        const qint64 days = qint64(std::floor(v));
        const int msecs = int(std::llround((v - double(days)) * 86400000.0));
        // Adding the milliseconds to midnight lets a fraction that rounds up to 86400000 roll into
        // the next day, which a QTime could not hold.
        return QDateTime(QDate(1899, 12, 30).addDays(days), QTime(0, 0)).addMSecs(msecs);
    }
    return AnyToDateTime(value);
}
