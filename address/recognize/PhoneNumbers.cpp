#include "address/recognize/PhoneNumbers.h"

#include "address/splitter/AddressSplitter.h"

#include <QList>

#include <algorithm>

namespace {

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

const QString kPhoneChars = QStringLiteral("0123456789+-()（）");

const QStringList &ExtensionWords()
{
    static const QStringList words{QStringLiteral("分机号"), QStringLiteral("分机"), QStringLiteral("转")};
    return words;
}

// Where an extension may start in a number: its word, its bracket, its last hyphen.
QList<qsizetype> ExtensionStarts(const QString &number)
{
    QList<qsizetype> starts;
    for (const QString &word : ExtensionWords())
        if (const qsizetype at = number.indexOf(word); at > 0)
            starts.append(at);
    for (const qsizetype at : {number.indexOf(u'['), number.lastIndexOf(u'-')})
        if (at > 0)
            starts.append(at);
    return starts;
}

} // namespace

bool MobileStartsAt(const QString &text, qsizetype at)
{
    const QStringView rest = QStringView(text).mid(at);
    qsizetype skip = 0;
    if (rest.startsWith(u"+86"))
        skip = 3;
    else if (rest.startsWith(u"0086"))
        skip = 4;
    else if (rest.startsWith(u"86-"))
        skip = 2;
    if (skip > 0 && skip < rest.size() && rest.at(skip) == u'-')
        ++skip;
    qsizetype digits = 0;
    while (skip + digits < rest.size() && digits <= 13 && IsAsciiDigit(rest.at(skip + digits)))
        ++digits;
    if (skip == 0 && digits == 13 && rest.startsWith(u"861"))
        return true;
    return digits == 11 && rest.at(skip) == u'1';
}

bool IsExtensionWord(const QString &text)
{
    return ExtensionWords().contains(text);
}

bool StartsWithExtensionWord(QStringView text)
{
    const QStringList &words = ExtensionWords();
    return std::any_of(words.begin(), words.end(), [&](const QString &w) { return text.startsWith(w); });
}

bool IsExtensionNumber(QStringView text)
{
    return !text.isEmpty() && text.size() <= 6 && std::all_of(text.begin(), text.end(), IsAsciiDigit);
}

QString ExtensionOf(QStringView text)
{
    if (text.startsWith(u'-'))
        text = text.mid(1);
    else if (text.startsWith(u'[') && text.endsWith(u']'))
        text = text.mid(1, text.size() - 2);
    else
        for (const QString &word : ExtensionWords())
            if (text.startsWith(word)) {
                text = text.mid(word.size());
                break;
            }
    return IsExtensionNumber(text) ? text.toString() : QString();
}

bool IsPhoneLike(const QString &text)
{
    if (CountDigits(text) == 0)
        return false;
    const QStringList &words = ExtensionWords();
    return ConsistsOfChars(text, kPhoneChars + QStringLiteral("/[]"))
        || ((IsAsciiDigit(text.front()) || text.front() == u'+')
            && std::any_of(words.begin(), words.end(), [&](const QString &w) { return text.contains(w); }));
}

QString MobileOf(const QString &number)
{
    if (!ConsistsOfChars(number, kPhoneChars))
        return QString();
    const QString digits = KeepCharsOf(number, AddressDigits);
    if (digits.size() == 11 && digits.startsWith(u'1'))
        return digits;
    if (digits.size() == 13 && digits.startsWith(QStringLiteral("861")))
        return digits.mid(2);
    if (digits.size() == 15 && digits.startsWith(QStringLiteral("00861")))
        return digits.mid(4);
    return QString();
}

bool ReadMobile(const QString &number, QString &mobile, QString &extension)
{
    mobile = MobileOf(number);
    extension.clear();
    if (!mobile.isEmpty())
        return true;
    for (const qsizetype at : ExtensionStarts(number)) {
        extension = ExtensionOf(QStringView(number).mid(at));
        mobile = extension.isEmpty() ? QString() : MobileOf(number.left(at));
        if (!mobile.isEmpty())
            return true;
    }
    extension.clear();
    return false;
}

bool IsMaskedNumber(const QString &text)
{
    if (!text.contains(QStringLiteral("***")))
        return false;
    auto masked = [](const QString &number) {
        QString core = RemoveChars(number, QStringLiteral("- "));
        if (core.startsWith(QStringLiteral("+86")))
            core = core.mid(3);
        else if (core.startsWith(QStringLiteral("0086")))
            core = core.mid(4);
        else if (core.size() == 13 && core.startsWith(QStringLiteral("86")))
            core = core.mid(2);
        if (core.size() != 11 || !core.startsWith(u'1') || !ConsistsOfChars(core, AddressDigits + QLatin1Char('*')))
            return false;
        const qsizetype first = core.indexOf(u'*'), last = core.lastIndexOf(u'*');
        return first >= 3 && last - first + 1 == core.count(u'*');
    };
    if (masked(text))
        return true;
    for (const qsizetype at : ExtensionStarts(text))
        if (!ExtensionOf(QStringView(text).mid(at)).isEmpty() && masked(text.left(at)))
            return true;
    return false;
}

bool IsIdentityNumber(const QString &text)
{
    return text.size() == 18 && std::all_of(text.begin(), text.end() - 1, IsAsciiDigit)
        && (IsAsciiDigit(text.back()) || text.back() == u'X' || text.back() == u'x');
}

bool IsLocalNumber(QStringView digits)
{
    return (digits.size() == 7 || digits.size() == 8) && std::all_of(digits.begin(), digits.end(), IsAsciiDigit);
}

bool IsLandline(const QString &text)
{
    QString number = text;
    // An extension after its word counts as one after a hyphen (0571-88889999转8001).
    for (const QString &word : ExtensionWords()) {
        const qsizetype at = number.indexOf(word);
        if (at > 0 && IsExtensionNumber(QStringView(number).mid(at + word.size()))) {
            number.replace(at, word.size(), QStringLiteral("-"));
            break;
        }
    }
    if (number.startsWith(u'1') || !ConsistsOfChars(number, LandlineChars) || number.contains(u' '))
        return false;
    number.remove(u'(').remove(u'（').replace(u')', u'-').replace(u'）', u'-');
    const QStringList numbers = number.split(u'/', Qt::SkipEmptyParts);
    if (numbers.isEmpty())
        return false;
    for (qsizetype n = 0; n < numbers.size(); ++n) {
        const QStringList groups = numbers.at(n).split(u'-');
        bool fits = false;
        if (groups.size() == 1) {
            const QString &g = groups.first();
            fits = IsLocalNumber(g) || (g.startsWith(u'0') && g.size() >= 10 && g.size() <= 12
                                        && std::all_of(g.begin(), g.end(), IsAsciiDigit));
        } else if (groups.size() == 2 || groups.size() == 3) {
            const QString &area = groups.first();
            fits = (area.size() == 3 || area.size() == 4) && area.startsWith(u'0')
                && std::all_of(area.begin(), area.end(), IsAsciiDigit) && IsLocalNumber(groups.at(1))
                && (groups.size() == 2 || IsExtensionNumber(groups.last()));
        }
        if (!fits)
            return false;
    }
    return true;
}

QString WrittenMobile(const QString &mobile, const QString &extension)
{
    return extension.isEmpty() ? mobile : mobile + QLatin1Char('-') + extension;
}
