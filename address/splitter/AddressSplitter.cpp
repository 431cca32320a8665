#include "address/splitter/AddressSplitter.h"

#include "address/lists/AddressLists.h"

const QString AddressSeparators = QStringLiteral("，,;；。. ：:\r\n");
const QString AddressDigits = QStringLiteral("0123456789");
const QString LandlineChars = QStringLiteral("0123456789- /()（）");
const QString PlaceNameChars = QStringLiteral("村镇乡沟号市屯");

namespace {

bool IsBlankOrControl(QChar c)
{
    return c.unicode() <= 0x20;
}

bool IsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

QString TrimAddress(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && IsBlankOrControl(text.at(begin)))
        ++begin;
    while (end > begin && IsBlankOrControl(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

bool ConsistsOfChars(const QString &text, const QString &chars)
{
    for (QChar c : text)
        if (!chars.contains(c))
            return false;
    return true;
}

QString KeepCharsOf(const QString &text, const QString &chars)
{
    QString result;
    for (QChar c : text)
        if (chars.contains(c))
            result.append(c);
    return result;
}

int CountDigits(const QString &text)
{
    int n = 0;
    for (QChar c : text)
        if (IsAsciiDigit(c))
            ++n;
    return n;
}

bool HasPlaceNameChar(const QString &text)
{
    for (QChar c : PlaceNameChars)
        if (text.contains(c))
            return true;
    return false;
}

QString RemoveChars(const QString &text, const QString &chars)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text)
        if (!chars.contains(c))
            result.append(c);
    return result;
}

bool StartsWithSurname(const QString &text)
{
    if (text.isEmpty())
        return false;
    return SurnameList().Contains(text.left(1)) || (text.size() >= 2 && SurnameList().Contains(text.left(2)));
}

QStringList SplitAddressTokens(const QString &text)
{
    QStringList tokens;
    QString current;
    for (QChar c : text) {
        current.append(c);
        if (AddressSeparators.contains(c)) {
            tokens.append(current);
            current.clear();
        }
    }
    if (!TrimAddress(current).isEmpty())
        tokens.append(current);
    tokens.removeIf([](const QString &t) { return TrimAddress(t).isEmpty(); });
    return tokens;
}

QString FindTokenContaining(const QStringList &tokens, const QString &word)
{
    for (const QString &token : tokens)
        if (token.contains(word))
            return token;
    return QString();
}

QString FindCompanyName(const QStringList &tokens)
{
    static const QStringList words{
        QStringLiteral("公司"), QStringLiteral("店"), QStringLiteral("处"), QStringLiteral("局"),
        QStringLiteral("所"), QStringLiteral("厅"), QStringLiteral("委"), QStringLiteral("集团"),
        QStringLiteral("办事处"), QStringLiteral("工作室"), QStringLiteral("商行"), QStringLiteral("经销"),
        QStringLiteral("工程处"), QStringLiteral("校"), QStringLiteral("院"), QStringLiteral("中心"),
        QStringLiteral("社"), QStringLiteral("有限"), QStringLiteral("厂"), QStringLiteral("城"),
        QStringLiteral("会"), QStringLiteral("幼儿园"), QStringLiteral("办公室"), QStringLiteral("大学"),
        QStringLiteral("小学"), QStringLiteral("中学"), QStringLiteral("学院"), QStringLiteral("政府"),
        QStringLiteral("服务中心"), QStringLiteral("队"), QStringLiteral("文化站")};
    for (const QString &word : words) {
        const QString token = FindTokenContaining(tokens, word);
        if (token.isEmpty())
            continue;
        return token.size() > 15 ? QString() : token;
    }
    return QString();
}

QString AreaCodeOf(QString landline)
{
    landline.replace(QStringLiteral("－"), QStringLiteral("-"));
    landline = RemoveChars(landline, QStringLiteral("(（[【"));
    for (QChar &c : landline)
        if (QStringLiteral(")）]】").contains(c))
            c = QLatin1Char('-');
    // An area code starts with 0 (not a service number's 400).
    const qsizetype dash = landline.indexOf(QLatin1Char('-'));
    return dash <= 0 || !landline.startsWith(QLatin1Char('0')) ? QString() : landline.left(dash);
}

QString DropAreaCode(QString landline)
{
    const QString area = AreaCodeOf(landline);
    if (!area.isEmpty()) {
        const qsizetype at = landline.indexOf(area);
        if (at >= 0)
            landline.remove(at, area.size());
    }
    landline = RemoveChars(landline, QStringLiteral("(（)）[]【】"));
    if (landline.startsWith(QLatin1Char('-')) || landline.startsWith(QStringLiteral("－")))
        landline[0] = QLatin1Char(' ');
    return landline;
}

QString JoinPhones(const QString &landline, const QString &mobiles)
{
    QStringList parts;
    for (const QString &part : {landline, mobiles})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QLatin1Char('/'));
}

bool IsProvinceName(const QString &text)
{
    if (ProvinceList().Contains(text))
        return true;
    for (const QString &entry : ProvinceList().Items())
        if (text.contains(entry))
            return true;
    return false;
}

QString FindProvinceInText(const QString &text)
{
    const QStringList &items = ProvinceList().Items();
    for (qsizetype i = items.size() - 1; i >= 0; --i)
        if (text.contains(items.at(i)))
            return items.at(i);
    return QString();
}

bool IsNameLike(const QString &t)
{
    if (t.size() < 2 || t.size() > 4)
        return false;
    const TNameList &counties = CountyList();
    if (counties.Contains(t) || counties.Contains(RemoveChars(t, QStringLiteral("镇")))
        || counties.Contains(RemoveChars(t, QStringLiteral("乡"))) || counties.Contains(RemoveChars(t, QStringLiteral("区"))))
        return false;
    const TNameList &cities = CityList();
    if (cities.Contains(t) || cities.Contains(RemoveChars(t, QStringLiteral("市")))
        || cities.Contains(RemoveChars(t, QStringLiteral("州"))))
        return false;
    return !ProvinceList().Contains(t) && StartsWithSurname(t) && !HasPlaceNameChar(t);
}

QString FindCityOrCounty(const QStringList &tokens)
{
    for (const QString &token : tokens) {
        const QString core = RemoveChars(TrimAddress(token), QStringLiteral("镇乡区县市"));
        if (CountyList().Contains(core) || CityList().Contains(core))
            return core;
        const bool nameLike = core.size() <= 4 && RemoveChars(token, QStringLiteral("州县市区乡镇")) == token
            && StartsWithSurname(core);
        if (nameLike)
            continue;
        for (const QString &city : CityList().Items())
            if (city.size() >= 2 && core.contains(city))
                return city;
    }
    return QString();
}

QString ExtractTownPart(const QString &text)
{
    qsizetype cut = text.indexOf(QStringLiteral("镇"));
    if (cut < 0)
        cut = text.indexOf(QStringLiteral("乡"));
    if (cut < 0)
        return QString();
    const QString head = text.left(cut);
    for (const char16_t *divider : {u"区", u"县", u"市", u"州", u"省"}) {
        const qsizetype at = head.indexOf(QString::fromUtf16(divider));
        if (at >= 0)
            return head.mid(at + 1);
    }
    return QString();
}
