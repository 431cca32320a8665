#include "address/recognize/AddressLabels.h"

#include <QList>

#include <algorithm>

namespace {

struct TLabel
{
    QString Word;
    TLabelKind Kind = TLabelKind::Field;
    bool Latin = false;
};

// Longest first, so that 收货地址 goes before 地址 and 手机号码 before 手机.
const QList<TLabel> &Labels()
{
    static const QList<TLabel> labels = [] {
        QList<TLabel> list;
        auto add = [&](TLabelKind kind, std::initializer_list<const char16_t *> words) {
            for (const char16_t *word : words)
                list.append({QString::fromUtf16(word), kind});
        };
        auto addLatin = [&](TLabelKind kind, std::initializer_list<const char *> words) {
            for (const char *word : words)
                list.append({QString::fromLatin1(word), kind, true});
        };
        add(TLabelKind::Name, {u"收货人", u"收件人", u"姓名", u"联系人"});
        add(TLabelKind::Field, {u"地址", u"收货地址", u"收件地址", u"详细地址", u"所在地区", u"所在地", u"省市区"});
        add(TLabelKind::Identity, {u"身份证", u"身份证号", u"身份证号码"});
        add(TLabelKind::Phone, {u"手机", u"手机号", u"手机号码", u"电话", u"电话号码", u"联系电话", u"联系方式"});
        add(TLabelKind::Zip, {u"邮编", u"邮政编码"});
        add(TLabelKind::Company, {u"公司", u"单位", u"单位名称", u"公司名称"});
        add(TLabelKind::Order, {u"订单号", u"订单编号", u"单号"});
        addLatin(TLabelKind::Name, {"Name", "Consignee", "Receiver"});
        addLatin(TLabelKind::Field, {"Address"});
        addLatin(TLabelKind::Phone, {"Tel", "Phone", "Mobile"});
        addLatin(TLabelKind::Zip, {"Zip", "Postcode"});
        addLatin(TLabelKind::Company, {"Company"});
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

// What parts a label from its text without a colon: blanks, commas, 、.
bool IsLabelSeparator(QChar c)
{
    return IsBlank(c) || c == u',' || c == u'，' || c == u'、';
}

// A label word stands apart at the position: at the start, or after anything but a letter (after
// 号 too: 100号收件人黄蓉).
bool StandsApart(const QString &text, qsizetype at)
{
    return at == 0 || !text.at(at - 1).isLetter() || text.at(at - 1) == u'号';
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
        // A header's word (【收件人信息】) is no label.
        if (QStringView(text).mid(wordEnd).startsWith(u"信息"))
            continue;
        *found = &label;
        // A bracketed note after the word (手机号(必填)：) goes with the label; an area code in
        // brackets (电话(0571)88889999) is no note.
        qsizetype colon = SkipBlanks(text, wordEnd);
        if (colon < text.size() && (text.at(colon) == u'(' || text.at(colon) == u'（')) {
            for (qsizetype close = colon + 1; close < text.size() && close <= colon + kLongestNote; ++close) {
                if (IsAsciiDigit(text.at(close)))
                    break;
                if (text.at(close) == u')' || text.at(close) == u'）') {
                    colon = SkipBlanks(text, close + 1);
                    break;
                }
            }
        }
        if (colon < text.size() && (text.at(colon) == u':' || text.at(colon) == u'：'))
            return colon + 1;
        // A label word right before another label (收件人姓名 张三, 联系人电话：).
        if (!inner) {
            const TLabel *next = nullptr;
            if (const qsizetype nextEnd = LabelEndAt(text, wordEnd, &next, true); nextEnd > wordEnd) {
                *found = next;
                return nextEnd;
            }
        }
        // Without a colon. A phone, zip or identity label right before its number, an order label
        // before its number or letters, wherever it stands (李娜电话13812345678); only there (not
        // 邮编大厦, 电话亭).
        qsizetype value = colon;
        while (value < text.size() && IsLabelSeparator(text.at(value)))
            ++value;
        const QChar first = value < text.size() ? text.at(value) : QChar();
        const TLabelKind kind = label.Kind;
        const bool numberFollows = IsAsciiDigit(first) || first == u'+' || first == u'(' || first == u'（';
        // An English label is a word of its own: before anything (a zip label before a number).
        if (label.Latin) {
            if (kind != TLabelKind::Zip || numberFollows)
                return value;
            continue;
        }
        if (kind == TLabelKind::Phone || kind == TLabelKind::Zip || kind == TLabelKind::Identity) {
            if (numberFollows)
                return value;
            continue;
        }
        if (kind == TLabelKind::Order) {
            if (IsAsciiDigit(first) || IsAsciiLetter(first))
                return value;
            continue;
        }
        // A name, address or company label standing apart (or inside a label run), before a
        // separator, its text or the end; a company label only before a separator or the end (not
        // 单位宿舍).
        if ((inner || StandsApart(text, at)) && (kind != TLabelKind::Company || value > wordEnd || value == text.size()))
            return value;
    }
    return -1;
}

} // namespace

qsizetype LabelWordSizeAt(QStringView text)
{
    for (const TLabel &label : Labels())
        if (text.startsWith(label.Word, label.Latin ? Qt::CaseInsensitive : Qt::CaseSensitive))
            return label.Word.size();
    return 0;
}

QString ReplaceAddressLabels(const QString &text, const std::function<QChar(TLabelKind)> &markOf)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype at = 0; at < text.size();) {
        const TLabel *label = nullptr;
        const qsizetype end = LabelEndAt(text, at, &label);
        if (end > at) {
            out.append(markOf(label->Kind));
            at = end;
        } else {
            out.append(text.at(at++));
        }
    }
    return out;
}

QString ReplaceAddressLabels(const QString &text, QChar marker, QChar nameMarker)
{
    return ReplaceAddressLabels(text, [&](TLabelKind kind) { return kind == TLabelKind::Name ? nameMarker : marker; });
}
