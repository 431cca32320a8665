#include "address/recognize/AddressLabels.h"

#include <QList>

#include <algorithm>

namespace {

struct TLabel
{
    QString Word;
    bool Phone = false, Zip = false, Name = false, Latin = false, Identity = false;
};

// Longest first, so that 收货地址 goes before 地址 and 手机号码 before 手机.
const QList<TLabel> &Labels()
{
    static const QList<TLabel> labels = [] {
        QList<TLabel> list;
        for (const char16_t *word : {u"收货人", u"收件人", u"姓名", u"联系人"})
            list.append({QString::fromUtf16(word), false, false, true});
        for (const char16_t *word : {u"地址", u"收货地址", u"详细地址", u"所在地区"})
            list.append({QString::fromUtf16(word)});
        for (const char16_t *word : {u"身份证", u"身份证号", u"身份证号码"})
            list.append({QString::fromUtf16(word), false, false, false, false, true});
        for (const char16_t *word : {u"手机", u"手机号", u"手机号码", u"电话", u"联系电话", u"联系方式"})
            list.append({QString::fromUtf16(word), true});
        for (const char16_t *word : {u"邮编", u"邮政编码"})
            list.append({QString::fromUtf16(word), false, true});
        for (const char *word : {"Name", "Consignee", "Receiver"})
            list.append({QString::fromLatin1(word), false, false, true, true});
        list.append({QStringLiteral("Address"), false, false, false, true});
        for (const char *word : {"Tel", "Phone", "Mobile"})
            list.append({QString::fromLatin1(word), true, false, false, true});
        for (const char *word : {"Zip", "Postcode"})
            list.append({QString::fromLatin1(word), false, true, false, true});
        std::stable_sort(list.begin(), list.end(), [](const TLabel &a, const TLabel &b) { return a.Word.size() > b.Word.size(); });
        return list;
    }();
    return labels;
}

bool IsBlank(QChar c)
{
    return c.unicode() <= 0x20 || c == u'\u3000';
}

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

qsizetype SkipBlanks(const QString &text, qsizetype at)
{
    while (at < text.size() && IsBlank(text.at(at)))
        ++at;
    return at;
}

// The end of the label starting at the position, or -1. A label word is one with a label right
// after it (收件人手机：), one level deep.
qsizetype LabelEndAt(const QString &text, qsizetype at, const TLabel **found, bool inner = false)
{
    constexpr qsizetype kLongestNote = 12;
    for (const TLabel &label : Labels()) {
        if (!QStringView(text).mid(at).startsWith(label.Word, label.Latin ? Qt::CaseInsensitive : Qt::CaseSensitive))
            continue;
        const qsizetype wordEnd = at + label.Word.size();
        // An English label is a word of its own (not Tel in Hotel or Telford).
        if (label.Latin
            && ((at > 0 && IsAsciiLetter(text.at(at - 1))) || (wordEnd < text.size() && IsAsciiLetter(text.at(wordEnd)))))
            continue;
        *found = &label;
        qsizetype end = SkipBlanks(text, wordEnd);
        if (end < text.size() && (text.at(end) == u'(' || text.at(end) == u'（')) {
            for (qsizetype close = end + 1; close < text.size() && close <= end + kLongestNote; ++close)
                if (text.at(close) == u')' || text.at(close) == u'）') {
                    end = SkipBlanks(text, close + 1);
                    break;
                }
        }
        if (end < text.size() && (text.at(end) == u':' || text.at(end) == u'：'))
            return end + 1;
        // Without a colon: a zip or identity label only before a number (not 邮编大厦), a phone
        // label right before its number, an English label before anything but a letter.
        const bool numberFollows = end < text.size() && (IsAsciiDigit(text.at(end)) || text.at(end) == u'+');
        if ((label.Zip || label.Phone || label.Identity) && numberFollows)
            return end;
        if (label.Latin && !label.Zip)
            return end;
        if (!inner) {
            const TLabel *next = nullptr;
            if (const qsizetype nextEnd = LabelEndAt(text, wordEnd, &next, true); nextEnd > wordEnd) {
                *found = next;
                return nextEnd;
            }
        }
    }
    return -1;
}

} // namespace

QString ReplaceAddressLabels(const QString &text, QChar marker, QChar nameMarker)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype at = 0; at < text.size();) {
        const TLabel *label = nullptr;
        const qsizetype end = LabelEndAt(text, at, &label);
        if (end > at) {
            out.append(label && label->Name ? nameMarker : marker);
            at = end;
        } else {
            out.append(text.at(at++));
        }
    }
    return out;
}
