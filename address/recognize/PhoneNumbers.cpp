/*
 * Decides by shape alone whether a piece of text is a mobile, a landline, a service number, a
 * masked mobile or an identity number, and takes the digits and the extension out of it. Nothing
 * is kept between calls but a fixed word list. The mobile checks share one path: strip the prefix
 * that MobilePrefixSize measures, then require 11 digits beginning with 1. Where an extension may
 * follow, ExtensionStarts offers cut positions, and a cut counts only when both sides of it pass
 * their own checks.
 */
#include "address/recognize/PhoneNumbers.h"

#include "address/splitter/AddressSplitter.h"

#include <QList>

#include <algorithm>

namespace {

bool IsAsciiDigit(QChar c)
{
    // Full-width digits fail here, though QChar::isDigit accepts them, so they must be folded to
    // ASCII beforehand.
    return c >= u'0' && c <= u'9';
}

// Digits, the country code's +, brackets and what customers put between digit groups.
const QString kPhoneChars = QStringLiteral("0123456789+-()（）._—–");

const QStringList &ExtensionWords()
{
    // 分机号 must stand before 分机: ExtensionOf stops at the first word that fits, and with 分机 first
    // it would be left with 号4567, which is no number.
    static const QStringList words{QStringLiteral("分机号"), QStringLiteral("分机"), QStringLiteral("转"),
                                   QStringLiteral("#")};
    return words;
}

// Where an extension may start in a number: its word, its bracket, its last hyphen.
QList<qsizetype> ExtensionStarts(const QString &number)
{
    QList<qsizetype> starts;
    // A position of 0 is left out because an extension needs a number in front of it.
    for (const QString &word : ExtensionWords())
        if (const qsizetype at = number.indexOf(word); at > 0)
            starts.append(at);
    // The last hyphen is taken because a mobile may hold hyphens of its own: in 138-1234-5678-4567
    // only the last one can open the extension.
    for (const qsizetype at : {number.indexOf(u'['), number.lastIndexOf(u'-')})
        if (at > 0)
            starts.append(at);
    return starts;
}

} // namespace

qsizetype MobilePrefixSize(QStringView text)
{
    qsizetype size = 0;
    for (const char16_t *code : {u"+86", u"0086", u"86"})
        if (text.startsWith(QStringView(code))) {
            size = QStringView(code).size();
            break;
        }
    // The comparison gives the size itself, 1 for a trunk 0 and 0 for no prefix. The digit after
    // 01 must be 3 to 9, so 010, an area code, keeps its 0.
    if (size == 0)
        return text.size() >= 3 && text.at(0) == u'0' && text.at(1) == u'1' && text.at(2) >= u'3' && text.at(2) <= u'9';
    while (size < text.size() && text.at(size) == u'-')
        ++size;
    return size;
}

bool IsMobileDigits(QStringView digits)
{
    return digits.size() == 11 && digits.front() == u'1' && std::all_of(digits.begin(), digits.end(), IsAsciiDigit);
}

bool MobileStartsAt(const QString &text, qsizetype at)
{
    const QStringView rest = QStringView(text).mid(at);
    const qsizetype skip = MobilePrefixSize(rest);
    qsizetype digits = 0;
    // The count may run to 12 so that a twelfth digit is noticed: 138123456789 gives 12 and is
    // refused, not cut down to a mobile.
    while (skip + digits < rest.size() && digits <= 11 && IsAsciiDigit(rest.at(skip + digits)))
        ++digits;
    return digits == 11 && IsMobileDigits(rest.mid(skip, digits));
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
    // A digit is required first, so a lone hyphen or bracket is no phone; it also means the text
    // has a first character to look at below.
    if (CountDigits(text) == 0)
        return false;
    const QStringList &words = ExtensionWords();
    // An extension word alone is not enough, since 转 also occurs in place names: 转塘街道12号 begins
    // with neither a digit, a plus nor an opening bracket and is refused.
    return ConsistsOfChars(text, kPhoneChars + QStringLiteral("/[]【】"))
        || ((IsAsciiDigit(text.front()) || QStringLiteral("+([【").contains(text.front()))
            && std::any_of(words.begin(), words.end(), [&](const QString &w) { return text.contains(w); }));
}

QString MobileOf(const QString &number)
{
    // Other characters, a blank included, refuse the whole text; otherwise digits scattered
    // through an address could add up to a mobile.
    if (!ConsistsOfChars(number, kPhoneChars))
        return QString();
    const QString digits = KeepCharsOf(number, AddressDigits);
    // The prefix is measured after the punctuation is gone: 86-138-1234-5678 becomes
    // 8613812345678, and 2 is skipped.
    const QStringView mobile = QStringView(digits).mid(MobilePrefixSize(digits));
    return IsMobileDigits(mobile) ? mobile.toString() : QString();
}

bool ReadMobile(const QString &number, QString &mobile, QString &extension)
{
    // The whole text is tried before any cut, so the 5678 of 138-1234-5678 stays part of the
    // mobile and is not read as an extension.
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
    // The last cut tried may have left an extension whose front part was no mobile; the caller
    // must not see it.
    extension.clear();
    return false;
}

bool IsMaskedNumber(const QString &text)
{
    if (!text.contains(QStringLiteral("***")))
        return false;
    auto masked = [](const QString &number) {
        QString core = RemoveChars(number, QStringLiteral("- "));
        core = core.mid(MobilePrefixSize(core));
        if (core.size() != 11 || !core.startsWith(u'1') || !ConsistsOfChars(core, AddressDigits + QLatin1Char('*')))
            return false;
        // The stars must form one run after at least three digits. In 138****5678 they stand at 3
        // to 6, and 6 - 3 + 1 equals the 4 stars counted; a digit between them would make the span
        // longer than the count.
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

bool IsServiceNumber(const QString &text)
{
    QString number = text;
    for (const QString &word : ExtensionWords())
        if (const qsizetype at = number.indexOf(word);
            at > 0 && IsExtensionNumber(QStringView(number).mid(at + word.size()))) {
            number.truncate(at);
            break;
        }
    // A hyphen may stand only inside the number, so 400-820-8820 passes and 95588- does not.
    if (number.isEmpty() || !IsAsciiDigit(number.front()) || !IsAsciiDigit(number.back())
        || !ConsistsOfChars(number, QStringLiteral("0123456789-")))
        return false;
    const QString digits = KeepCharsOf(number, AddressDigits);
    return (digits.size() == 10 && (digits.startsWith(QStringLiteral("400")) || digits.startsWith(QStringLiteral("800"))))
        || (digits.size() == 5 && digits.startsWith(QStringLiteral("95")));
}

bool IsLandline(const QString &text)
{
    // Service numbers go first because the shapes below refuse them: 400 does not begin with 0 as
    // an area code must, and 95588 is too short for a local number.
    if (IsServiceNumber(text))
        return true;
    QString number = text;
    // An area code in any brackets ([0571], 【0571】) counts as one in round ones.
    number.replace(u'[', u'(').replace(u'【', u'(').replace(u']', u')').replace(u'】', u')');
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
    // A closing bracket becomes the hyphen after the area code: (0571)88889999 turns into
    // 0571-88889999, and one split by hyphens serves both forms.
    number.remove(u'(').remove(u'（').replace(u')', u'-').replace(u'）', u'-');
    // Every number between slashes must fit by itself; empty parts, as after a trailing slash, are
    // passed over.
    const QStringList numbers = number.split(u'/', Qt::SkipEmptyParts);
    if (numbers.isEmpty())
        return false;
    for (qsizetype n = 0; n < numbers.size(); ++n) {
        QStringList groups = numbers.at(n).split(u'-');
        // A local number written in two groups (021-6123-4567): 3 or 4 digits and 4.
        if (groups.size() >= 3 && (groups.at(1).size() == 3 || groups.at(1).size() == 4) && groups.at(2).size() == 4) {
            groups[1] += groups.at(2);
            groups.removeAt(2);
        }
        bool fits = false;
        if (groups.size() == 1) {
            const QString &g = groups.first();
            // Without hyphens the length stands in for the parts: 3 + 7 digits make the least, 10,
            // and 4 + 8 the most, 12.
            fits = IsLocalNumber(g) || (g.startsWith(u'0') && g.size() >= 10 && g.size() <= 12
                                        && std::all_of(g.begin(), g.end(), IsAsciiDigit));
        } else if (groups.size() == 2 || groups.size() == 3) {
            const QString &area = groups.first();
            // The area code's length and leading 0 keep house numbers out: 37-6-1163 fails because
            // 37 has two digits and no 0.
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
