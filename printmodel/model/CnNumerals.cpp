#include "printmodel/model/CnNumerals.h"

#include "common/base/Log.h"

#include <algorithm>
#include <cmath>

namespace {

const char16_t *const CapitalNumerals[10] = {u"零", u"壹", u"贰", u"叁", u"肆", u"伍", u"陆", u"柒", u"捌", u"玖"};
const char16_t *const ChineseNumerals[10] = {u"0", u"一", u"二", u"三", u"四", u"五", u"六", u"七", u"八", u"九"};
const char16_t *const ChineseMonthNames[12] = {u"一", u"二", u"三", u"四",  u"五",  u"六",
                                               u"七", u"八", u"九", u"十", u"十一", u"十二"};
const char16_t *const EnglishMonthNames[13] = {u"Jan", u"Feb", u"March", u"Apr", u"May", u"Jun",     u"Jul",
                                               u"August", u"Sep", u"Oct",  u"Nov", u"Dec", u"Thirteen"};
// By position from the left in a nine-digit yuan part; the ten-thousands position is handled apart.
const char16_t *const CnMoneyUnits[9] = {u"亿", u"仟", u"佰", u"拾", u"", u"仟", u"佰", u"拾", u"元"};

QString Capital(int digit)
{
    return QString::fromUtf16(CapitalNumerals[digit]);
}

QString MapDigits(const QString &text, const char16_t *const table[10])
{
    QString out;
    for (QChar ch : text)
        out += (ch >= u'0' && ch <= u'9') ? QString::fromUtf16(table[ch.unicode() - u'0']) : QString(ch);
    return out;
}

void ReplaceAll(QString &text, const QString &from, const QString &to)
{
    while (text.contains(from))
        text.replace(from, to);
}

}   // namespace

QString CapitalDigit(const QString &digit)
{
    if (digit.size() != 1 || digit.at(0) < u'0' || digit.at(0) > u'9')
        return {};
    return Capital(digit.at(0).unicode() - u'0');
}

QString CapitalDigitsText(int64_t value)
{
    return MapDigits(QString::number(value), CapitalNumerals);
}

QString ChineseDigitsText(int64_t value)
{
    return MapDigits(QString::number(value), ChineseNumerals);
}

QString CapitalMonthText(int n)
{
    if (n < 0 || n > 99)
        return {};
    QString tens;
    if (n / 10 == 0)
        tens = QStringLiteral("零");
    else if (n == 10)
        tens = QStringLiteral("拾");
    else
        tens = Capital(n / 10) + QStringLiteral("拾");
    return tens + (n % 10 ? Capital(n % 10) : QString());
}

QString CapitalDayText(int n)
{
    if (n < 0 || n > 99)
        return {};
    QString tens;
    if (n / 10 == 0)
        tens = QStringLiteral("零");
    else
        tens = (n % 10 == 0 ? QStringLiteral("零") : QString()) + Capital(n / 10) + QStringLiteral("拾");
    return tens + (n % 10 ? Capital(n % 10) : QString());
}

QString ChineseMonthText(int month)
{
    return month >= 1 && month <= 12 ? QString::fromUtf16(ChineseMonthNames[month - 1]) : QString();
}

QString ChineseNumberText(int n)
{
    if (n < 1 || n > 60)
        return {};
    const QString ten = QStringLiteral("十");
    const int tens = n / 10, units = n % 10;
    QString text;
    if (tens >= 2)
        text += QString::fromUtf16(ChineseNumerals[tens]);
    if (tens >= 1)
        text += ten;
    if (units)
        text += QString::fromUtf16(ChineseNumerals[units]);
    return text;
}

QString EnglishMonthText(int month)
{
    return month >= 1 && month <= 13 ? QString::fromUtf16(EnglishMonthNames[month - 1]) : QStringLiteral("Error!!!");
}

QString CapitalDigitsReversed(int64_t value)
{
    QString digits = QString::number(value);
    digits.remove(u'-');
    std::reverse(digits.begin(), digits.end());
    return MapDigits(digits, CapitalNumerals);
}

QString MoneyToPlainText(int64_t amount)
{
    const bool negative = amount < 0;
    const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(amount) : uint64_t(amount);
    QString text = QString::number(magnitude / 10000);
    QString fraction = QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (!fraction.isEmpty())
        text += u'.' + fraction;
    return negative ? u'-' + text : text;
}

QString FormatCnMoney(int style, int64_t amount)
{
    if (amount <= -CnMoneyLimit || amount >= CnMoneyLimit) {
        LogError(QStringLiteral("FormatCnMoney: amount %1 is beyond 999999999.99 yuan").arg(MoneyToPlainText(amount)));
        return {};
    }
    if (amount < 0)
        return QStringLiteral("负") + FormatCnMoney(style, -amount);

    const int64_t yuan = amount / 10000;
    const int64_t fraction = (amount - yuan * 10000) / 100 * 100;   // below one fen counts as none
    const QString zero = QStringLiteral("_");
    QString s = QString::number(yuan);
    const int length = int(s.size());
    // The ten-thousands group: the four digits left of the last four.
    const bool groupZero = length <= 4 || s.left(length - 4).right(4).count(u'0') == qMin(4, length - 4);

    QString r;
    for (int i = 1; i <= length; ++i) {
        const QChar c = s.at(i - 1);
        const bool isZero = c == u'0';
        const QString d = isZero ? QString() : Capital(c.unicode() - u'0');
        if (i == length - 4) {
            if (groupZero)
                r += zero;   // no 万 for an empty group
            else if (style == 1 && isZero)
                r += QStringLiteral("万零");
            else
                r += d + QStringLiteral("万");
        } else if (isZero) {
            if (i != length || fraction > 0)
                r += zero;
        } else {
            r += d + QString::fromUtf16(CnMoneyUnits[8 - (length - i)]);
        }
    }
    ReplaceAll(r, QStringLiteral("__"), zero);
    ReplaceAll(r, QStringLiteral("_万"), QStringLiteral("万"));
    if (fraction > 0) {
        if (r.endsWith(zero)) {
            r.chop(1);
            r += QStringLiteral("元_");
        }
        r.replace(zero, QStringLiteral("零"));
    } else {
        if (r.endsWith(zero))
            r.chop(1);
        r.replace(zero, QStringLiteral("零"));
        if (!r.contains(QStringLiteral("元")))
            r += QStringLiteral("元");
    }
    ReplaceAll(r, QStringLiteral("零零"), QStringLiteral("零"));

    QString t;
    const int jiao = int(fraction / 1000);
    const int fen = int((fraction % 1000) / 100);
    if (jiao > 0)
        t = Capital(jiao) + QStringLiteral("角");
    if (fen > 0) {
        if (jiao == 0 && !r.isEmpty() && !r.endsWith(QStringLiteral("零")))
            t += QStringLiteral("零");
        t += Capital(fen) + QStringLiteral("分");
    }
    return r + t;
}

QString GetCnMoney(int style, int64_t amount)
{
    if (amount != 0)
        DebugLog(QStringLiteral("GetCnMoney-->") + MoneyToPlainText(amount));
    return FormatCnMoney(style, amount);
}

QString CnMoneyDigits(double value)
{
    if (!std::isfinite(value) || std::abs(value) >= 1e15)
        return {};
    const double whole = std::trunc(value);
    QString digits = QString::number(int64_t(whole));
    digits.remove(u'-');
    QString text = MapDigits(digits, CapitalNumerals);
    const int64_t fraction = qMin<int64_t>(int64_t(std::nearbyint((value - whole) * 10000)), 9999);
    const int64_t jiao = fraction / 1000;
    const int64_t fen = (fraction % 1000) / 100;
    if (jiao > 0)
        text += Capital(int(jiao));
    if (fen > 0)
        text += Capital(int(fen));
    return text;
}
