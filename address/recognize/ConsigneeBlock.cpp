#include "address/recognize/ConsigneeBlock.h"

#include "address/lists/AddressLists.h"
#include "address/recognize/AddressLabels.h"
#include "address/recognize/PhoneNumbers.h"
#include "address/splitter/AddressSplitter.h"

#include <algorithm>
#include <utility>

// What parts the block: blanks and control characters, the ideographic space, commas, semicolons,
// 、, 。, | and colons. A full stop does not (No.5, 3.5号).
bool IsBlockSeparator(QChar c)
{
    static const QString separators = QStringLiteral("\u3000，,；;、。|:：");
    return c.unicode() <= 0x20 || separators.contains(c);
}

namespace {

constexpr QChar kLabelMark = QChar(0x1f);
constexpr QChar kNameMark = QChar(0x1e);      // a name label
constexpr QChar kCompanyMark = QChar(0x1d);   // a company label
constexpr QChar kOrderMark = QChar(0x1c);     // an order number's label

QChar MarkOf(TLabelKind kind)
{
    switch (kind) {
    case TLabelKind::Name: return kNameMark;
    case TLabelKind::Company: return kCompanyMark;
    case TLabelKind::Order: return kOrderMark;
    default: return kLabelMark;
    }
}

struct TPiece
{
    QString Text;
    QChar Ending;              // the separator that ended it, or none
    bool Glued = false;        // follows the previous piece without a separator (after 号)
    bool BreakBefore = false;  // a label stands before it; for dropped words and numbers, they part the pieces
    bool Dropped = false;      // a lone separator, 收, 选填, the placeholder zip 000000, an identity
                               // or a masked number
    bool Taken = false;        // part of a unit
    bool NameLabelled = false; // a name label stands before it
    bool CompanyLabelled = false;
    bool OrderLabelled = false;
    bool PhoneNote = false;    // a name in brackets right after a phone, without its brackets
    bool Phone = false;        // part of a phone, or a masked number
};

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsHan(QChar c)
{
    return c.script() == QChar::Script_Han;
}

bool IsClosingBracket(QChar c)
{
    return c == u'】' || c == u'）' || c == u')' || c == u']';
}

bool IsOpeningBracket(QChar c)
{
    return c == u'【' || c == u'（' || c == u'(' || c == u'[';
}

// A note in brackets, whole ((总部), 【放门卫】); not a street that starts with one ((21号楼)21单元).
bool IsNote(const QString &t)
{
    return t.size() >= 2 && IsOpeningBracket(t.front()) && IsClosingBracket(t.back());
}

// The text opens a bracket it does not close.
bool InBrackets(const QString &text)
{
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (IsClosingBracket(text.at(i)))
            return false;
        if (IsOpeningBracket(text.at(i)))
            return true;
    }
    return false;
}

QList<TPiece> SplitPieces(const QString &text)
{
    QList<TPiece> pieces;
    QString current;
    bool glued = false, breakBefore = false;
    QChar labelled;
    auto flush = [&](QChar ending) {
        if (!current.isEmpty()) {
            TPiece piece{current, ending, glued, breakBefore};
            piece.NameLabelled = labelled == kNameMark;
            piece.CompanyLabelled = labelled == kCompanyMark;
            piece.OrderLabelled = labelled == kOrderMark;
            pieces.append(piece);
            breakBefore = false;
            labelled = QChar();
        }
        current.clear();
        glued = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == kLabelMark || c == kNameMark || c == kCompanyMark || c == kOrderMark) {
            flush(QLatin1Char(' '));
            breakBefore = true;
            labelled = c;
        } else if (IsBlockSeparator(c)) {
            flush(c);
        } else {
            // A note or a mobile glued to a name starts a piece of its own (欧阳娜娜（放门卫）,
            // 张三13812345678), so does a note after a number (13812345678（微信同号）) and the
            // words glued after a mobile (13111111111四川省).
            const bool afterHan = !current.isEmpty() && IsHan(current.back());
            const bool afterDigit = !current.isEmpty() && IsAsciiDigit(current.back());
            if ((afterHan && (IsOpeningBracket(c) || ((IsAsciiDigit(c) || c == u'+') && MobileStartsAt(text, i))))
                || (afterDigit && c != u'[' && IsOpeningBracket(c))
                || (afterDigit && IsHan(c) && c != u'号' && !StartsWithExtensionWord(QStringView(text).mid(i))
                    && !MobileOf(current).isEmpty()))
                flush(QChar());
            current.append(c);
            // A house number ends its piece; what follows it at once is glued to it.
            if (c == u'号' && !current.endsWith(QStringLiteral("分机号")) && !InBrackets(current)) {
                flush(QChar());
                glued = true;
            } else if (IsClosingBracket(c) && !(i + 1 < text.size() && IsAsciiDigit(text.at(i + 1)))) {
                // A closing bracket parts the block ((0571)88123456 aside).
                flush(QChar());
            }
        }
    }
    flush(QChar());
    return pieces;
}

bool HasLetterOrDigit(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

struct TPhone
{
    qsizetype First = 0, Last = 0;
    QStringList Mobiles, Written;
    QString Landline;
};

// A mobile written in groups from the piece on: an optional country code (a piece of its own or
// the head of the first group: 86-135), then 3, 4 and 4 digits (or 3 and 8), each its own piece.
// The last piece of it, or -1; a country code's piece may be followed by the mobile with its
// extension.
qsizetype GroupedMobileEnd(const QList<TPiece> &pieces, qsizetype first, QString &mobile, QString &extension)
{
    auto next = [&](qsizetype i) {
        return i < pieces.size() && !pieces.at(i).Glued && !pieces.at(i).BreakBefore && !pieces.at(i).Dropped
            && ConsistsOfChars(pieces.at(i).Text, QStringLiteral("0123456789-"));
    };
    qsizetype at = first;
    const qsizetype prefix = MobilePrefixSize(pieces.at(first).Text);
    QString head = pieces.at(first).Text.mid(prefix);
    if (prefix > 0 && head.isEmpty()) {
        if (first + 1 >= pieces.size() || pieces.at(first + 1).Glued || pieces.at(first + 1).BreakBefore)
            return -1;
        if (ReadMobile(pieces.at(first + 1).Text, mobile, extension))
            return first + 1;
        if (!next(first + 1))
            return -1;
        at = first + 1;
        head = pieces.at(at).Text;
    }
    if (!ConsistsOfChars(head, QStringLiteral("0123456789-")))
        return -1;
    // The first group of two to four digits (138 1234 5678, 1381 2345 678, 13 812 345 678).
    QString digits = KeepCharsOf(head, AddressDigits);
    if (digits.size() < 2 || digits.size() > 4 || !digits.startsWith(u'1'))
        return -1;
    while (digits.size() < 11 && next(at + 1)) {
        ++at;
        digits += KeepCharsOf(pieces.at(at).Text, AddressDigits);
    }
    if (digits.size() != 11)
        return -1;
    mobile = digits;
    return at;
}

// An extension in the pieces after a mobile (转 4567, 分机号：4567, [4567]): its last piece, or -1.
qsizetype ExtensionEnd(const QList<TPiece> &pieces, qsizetype after, QString &extension)
{
    auto usable = [&](qsizetype i) {
        return i < pieces.size() && !pieces.at(i).Dropped && !pieces.at(i).BreakBefore && !pieces.at(i).Glued;
    };
    if (!usable(after + 1))
        return -1;
    const QString &text = pieces.at(after + 1).Text;
    if (StartsWithExtensionWord(text) || text.startsWith(u'[')) {
        extension = ExtensionOf(text);
        if (!extension.isEmpty())
            return after + 1;
    }
    // 分机号 ends its piece like a house number: the number is glued to it.
    if (IsExtensionWord(text) && after + 2 < pieces.size() && !pieces.at(after + 2).Dropped
        && !pieces.at(after + 2).BreakBefore && IsExtensionNumber(pieces.at(after + 2).Text)) {
        extension = pieces.at(after + 2).Text;
        return after + 2;
    }
    return -1;
}

// The piece before is an area code written apart from the number: 0 and two or three digits.
bool IsAreaCodeBefore(const QList<TPiece> &pieces, qsizetype i)
{
    if (i == 0 || pieces.at(i).Glued || pieces.at(i).BreakBefore || !IsLocalNumber(pieces.at(i).Text))
        return false;
    const TPiece &before = pieces.at(i - 1);
    return !before.Dropped && (before.Text.size() == 3 || before.Text.size() == 4) && before.Text.startsWith(u'0')
        && ConsistsOfChars(before.Text, AddressDigits);
}

// A landline written in groups from the piece on (0571 8765 4321, (0571) 8765 4321, 800 820 8820,
// +86 21 61234567): up to three phone pieces that make a landline together, joined by hyphens
// (none after a bracket), a country code before the area code written as its 0. The last piece
// of it, or -1.
qsizetype GroupedLandlineEnd(const QList<TPiece> &pieces, qsizetype first, QString &landline)
{
    constexpr qsizetype kMostGroups = 3;
    auto usable = [&](qsizetype i) {
        return i < pieces.size() && !pieces.at(i).Dropped && IsPhoneLike(pieces.at(i).Text)
            && (i == first || (!pieces.at(i).Glued && !pieces.at(i).BreakBefore));
    };
    qsizetype last = first;
    while (last + 1 < first + kMostGroups && usable(last + 1))
        ++last;
    if (!usable(first))
        return -1;
    for (; last >= first; --last) {
        QString joined = pieces.at(first).Text;
        for (qsizetype i = first + 1; i <= last; ++i) {
            if (!joined.endsWith(u')'))
                joined += u'-';
            joined += pieces.at(i).Text;
        }
        // The country code before an area code without its 0 (+86 21 61234567): the area code.
        for (const QString &code : {QStringLiteral("+86-"), QStringLiteral("0086-")})
            if (joined.size() > code.size() && joined.startsWith(code) && joined.at(code.size()) >= u'1'
                && joined.at(code.size()) <= u'9') {
                joined = u'0' + joined.mid(code.size());
                break;
            }
        if (IsLandline(joined)) {
            landline = joined;
            return last;
        }
    }
    return -1;
}

// The phone pieces: mobiles (also several joined by "/", each with its extension) and landlines.
QList<TPhone> FindPhones(const QList<TPiece> &pieces)
{
    QList<TPhone> phones;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const TPiece &piece = pieces.at(i);
        if (piece.Dropped || !IsPhoneLike(piece.Text))
            continue;
        TPhone phone;
        phone.First = phone.Last = i;
        QStringList rest;
        for (const QString &number : piece.Text.split(QLatin1Char('/'))) {
            if (QString mobile, extension; ReadMobile(number, mobile, extension)) {
                phone.Mobiles.append(mobile);
                phone.Written.append(WrittenMobile(mobile, extension));
            } else if (!number.isEmpty()) {
                rest.append(number);
            }
        }
        if (phone.Mobiles.isEmpty()) {
            // The numbers as written, "/" between them (0571-65123456/65123457), none at either
            // end (13812345678 /0571-88123456); an area code written apart before it
            // (0571 88123456) joins it with a hyphen.
            if (const QString landline = rest.join(QLatin1Char('/')); IsLandline(landline)) {
                phone.Landline = landline;
                if (IsAreaCodeBefore(pieces, i)) {
                    phone.First = i - 1;
                    phone.Landline = pieces.at(i - 1).Text + QLatin1Char('-') + landline;
                }
            } else if (const QString joined = MobileOf(rest.join(u'-')); rest.size() > 1 && !joined.isEmpty()) {
                // A mobile's groups parted by "/" (138/1234/5678).
                phone.Mobiles.append(joined);
                phone.Written.append(joined);
            } else {
                QString mobile, extension, grouped;
                if (const qsizetype last = GroupedMobileEnd(pieces, i, mobile, extension); last >= 0) {
                    phone.Last = last;
                    phone.Mobiles.append(mobile);
                    phone.Written.append(WrittenMobile(mobile, extension));
                } else if (const qsizetype end = GroupedLandlineEnd(pieces, i, grouped); end >= 0) {
                    phone.Last = end;
                    phone.Landline = grouped;
                } else {
                    continue;
                }
            }
        } else if (const QString landline = rest.join(QLatin1Char('/')); IsLandline(landline)) {
            phone.Landline = landline;
        }
        // An extension in the pieces after a mobile standing last, or after a landline without
        // one (0571-87654321 转 802): the landline keeps it as written, blanks aside.
        QString extension;
        if (!phone.Mobiles.isEmpty() && phone.Written.last() == phone.Mobiles.last()) {
            if (const qsizetype end = ExtensionEnd(pieces, phone.Last, extension); end >= 0) {
                phone.Last = end;
                phone.Written.last() = WrittenMobile(phone.Mobiles.last(), extension);
            }
        } else if (phone.Mobiles.isEmpty() && !phone.Landline.isEmpty() && IsLandline(phone.Landline + u'-' + u'1')) {
            if (const qsizetype end = ExtensionEnd(pieces, phone.Last, extension); end >= 0) {
                const QString &word = pieces.at(phone.Last + 1).Text;
                phone.Landline += word.startsWith(u'[') ? u'-' + extension
                                                        : end > phone.Last + 1 ? word + extension : word;
                phone.Last = end;
            }
        }
        i = phone.Last;
        phones.append(phone);
    }
    return phones;
}

// Six digits standing as their own piece, 000000 aside.
bool IsZipPiece(const QList<TPiece> &pieces, qsizetype i)
{
    const QString &t = pieces.at(i).Text;
    return !pieces.at(i).Glued && !(i + 1 < pieces.size() && pieces.at(i + 1).Glued) && t.size() == 6
        && ConsistsOfChars(t, AddressDigits);
}

// The text is a region name (上城区, 鹿城区) or holds one with its suffix (浙江省, 杭州市学院路,
// 宜宾县柏溪镇): an address piece, no company.
bool NamesRegion(const QString &text)
{
    constexpr qsizetype kLongestName = 8;
    const QString core = RemoveChars(text, QStringLiteral("省市区县州镇乡"));
    if (ProvinceList().Contains(text) || ProvinceList().Contains(core) || CityList().Contains(core)
        || CountyList().Contains(core))
        return true;
    for (qsizetype at = 1; at < text.size(); ++at) {
        if (!QStringLiteral("省市区县").contains(text.at(at)))
            continue;
        for (qsizetype size = 2; size <= std::min(at, kLongestName); ++size) {
            const QString name = text.mid(at - size, size);
            if (ProvinceList().Contains(name) || ProvinceList().Contains(name + text.at(at)) || CityList().Contains(name)
                || CountyList().Contains(name))
                return true;
        }
    }
    return false;
}

// Words of addresses that no name holds after its surname (碧桂园, 凤凰网吧, 富达公寓).
bool HoldsAddressWord(const QString &name)
{
    static const QString chars = QStringLiteral("路街道巷弄村组楼层室栋幢座园苑寓院馆店厦场站吧厂");
    const QString given = name.mid(1);
    return std::any_of(given.begin(), given.end(), [](QChar c) { return chars.contains(c); })
        || name.contains(QStringLiteral("单元")) || name.contains(QStringLiteral("公司"));
}

// A region piece standing apart: a county with its 县, 中国, a province with a wrong suffix (广西省),
// a district named after the built-in lists were made (柯桥).
bool IsRegionPiece(const QString &t)
{
    static const QStringList newerDistricts{
        QStringLiteral("柯桥"), QStringLiteral("梁溪"), QStringLiteral("新吴"), QStringLiteral("清江浦"),
        QStringLiteral("浑南"), QStringLiteral("郫都"), QStringLiteral("云州"), QStringLiteral("平城"),
        QStringLiteral("云冈"), QStringLiteral("钱塘"), QStringLiteral("临平"), QStringLiteral("坪山"),
        QStringLiteral("光明"), QStringLiteral("姑苏")};
    const QString core = RemoveChars(t, QStringLiteral("区县"));
    return t == QStringLiteral("中国") || CountyList().Contains(core) || newerDistricts.contains(core)
        || ProvinceList().Contains(RemoveChars(t, QStringLiteral("省市")));
}

// Parts of Han joined by middle dots: one name (阿卜杜拉·买买提, 阿依古丽•卡德尔).
bool IsDottedName(const QString &t)
{
    constexpr qsizetype kLongestName = 20;
    if (t.size() > kLongestName || !std::any_of(t.begin(), t.end(), IsNameDot))
        return false;
    bool partStarted = false;
    for (QChar c : t) {
        if (IsNameDot(c)) {
            if (!partStarted)
                return false;
            partStarted = false;
        } else if (IsHan(c)) {
            partStarted = true;
        } else {
            return false;
        }
    }
    return partStarted;
}

// The shape of a name: a surname of the list and one to three characters, no place name, or Han
// parts joined by middle dots. Address words (楼, 园 ...) make no name unless the caller allows them.
bool HasNameShape(const QString &t, bool addressWordsAllowed = false)
{
    if (IsDottedName(t))
        return true;
    return std::all_of(t.begin(), t.end(), IsHan) && IsNameLike(t) && (addressWordsAllowed || !HoldsAddressWord(t))
        && !IsRegionPiece(t);
}

bool IsPersonName(const QList<TPiece> &pieces, qsizetype i, bool addressWordsAllowed = false)
{
    const TPiece &piece = pieces.at(i);
    if (piece.Glued || (i + 1 < pieces.size() && pieces.at(i + 1).Glued))
        return false;
    return HasNameShape(piece.Text, addressWordsAllowed);
}

// What a name label labels is the name, a region's name (沈阳), Latin letters (NUA王小明) or a
// long name with middle dots included, but no number and no address.
bool IsLabelledName(const TPiece &piece)
{
    constexpr qsizetype kLongestName = 12;
    const QString &t = piece.Text;
    return piece.NameLabelled && (t.size() <= kLongestName || IsDottedName(t)) && CountDigits(t) == 0
        && !(t.size() > 4 && NamesRegion(t));
}

// The units found so far, each with its first piece.
using TUnits = QList<std::pair<qsizetype, TBlockUnit>>;

void AddUnit(TUnits &units, QList<TPiece> &pieces, TBlockUnit::TKind kind, qsizetype first, qsizetype last,
             const QStringList &mobiles = {}, const QString &landline = {})
{
    TBlockUnit unit;
    unit.Kind = kind;
    unit.Mobiles = mobiles;
    unit.Landline = landline;
    QStringList texts;
    for (qsizetype i = first; i <= last; ++i) {
        texts.append(pieces.at(i).Text);
        pieces[i].Taken = true;
    }
    unit.Text = texts.join(QLatin1Char(' '));
    units.append({first, unit});
}

bool IsFree(const TPiece &piece)
{
    return !piece.Dropped && !piece.Taken;
}

// The piece as the splitter's token: with the separator that ended it.
QString TokenOf(const TPiece &piece)
{
    return piece.Ending.isNull() ? piece.Text : piece.Text + piece.Ending;
}

// A header above the block: the name of what follows, in brackets or between pictures
// (【收货信息】, 【收件人信息】, ★收货信息★).
bool IsHeader(const QString &t)
{
    constexpr qsizetype kLongestHeader = 8;
    const QString inner = IsNote(t) ? t.mid(1, t.size() - 2) : t;
    return inner.size() > 2 && inner.size() <= kLongestHeader && inner.endsWith(u"信息")
        && std::all_of(inner.begin(), inner.end(), IsHan);
}

// An order number: what an order label labels (no Han in it), or more digits than any phone or
// identity number has; never a mobile.
bool IsOrderNumber(const TPiece &piece)
{
    constexpr qsizetype kLongestPhone = 12;
    const QString &t = piece.Text;
    if (piece.OrderLabelled)
        return CountDigits(t) > 0 && std::none_of(t.begin(), t.end(), IsHan);
    return t.size() > kLongestPhone && ConsistsOfChars(t, AddressDigits) && MobileOf(t).isEmpty()
        && !IsIdentityNumber(t);
}

// Marks lone separators and the pieces that only part the others as dropped: 收, 选填 left by
// the form, 000000, identity numbers and masked numbers (no number to call; they part the
// block like a phone).
void DropSeparators(QList<TPiece> &pieces)
{
    static const QStringList partingWords{QStringLiteral("收"),    QStringLiteral("000000"), QStringLiteral("选填"),
                                          QStringLiteral("(选填)"), QStringLiteral("必填"),   QStringLiteral("(必填)"),
                                          QStringLiteral("或"),    QStringLiteral("或者")};
    for (TPiece &piece : pieces) {
        // A number in brackets is the number ((310051)).
        if (const QString &t = piece.Text; t.size() > 2 && t.front() == u'(' && t.back() == u')'
                                           && ConsistsOfChars(t.mid(1, t.size() - 2), AddressDigits)) {
            piece.Text = t.mid(1, t.size() - 2);
            piece.Glued = false;
        }
        if (!HasLetterOrDigit(piece.Text) || IsHeader(piece.Text)) {
            piece.Dropped = true;
        } else if (partingWords.contains(piece.Text) || IsIdentityNumber(piece.Text) || IsOrderNumber(piece)) {
            piece.Dropped = true;
            piece.BreakBefore = true;
        } else if (IsMaskedNumber(piece.Text)) {
            piece.Dropped = piece.BreakBefore = piece.Phone = true;
        }
    }
}

// The pieces of a phone no field takes (a masked one, a second landline): no part of the
// address, parting the block as a masked number does.
void DropPhonePieces(QList<TPiece> &pieces, qsizetype first, qsizetype last)
{
    for (qsizetype p = first; p <= last; ++p)
        pieces[p].Dropped = pieces[p].Phone = true;
    pieces[first].BreakBefore = true;
}

// A masked mobile written in groups (138 **** 5678, +86 138 **** 5678): its pieces dropped.
void DropGroupedMasked(QList<TPiece> &pieces)
{
    for (qsizetype i = 1; i + 1 < pieces.size(); ++i) {
        const QString &stars = pieces.at(i).Text;
        if (stars.size() < 3 || stars.count(u'*') != stars.size())
            continue;
        const QString &head = pieces.at(i - 1).Text, &tail = pieces.at(i + 1).Text;
        if (head.size() != 3 || !head.startsWith(u'1') || !ConsistsOfChars(head, AddressDigits) || tail.size() != 4
            || !ConsistsOfChars(tail, AddressDigits) || pieces.at(i - 1).Dropped || pieces.at(i + 1).Dropped)
            continue;
        qsizetype first = i - 1;
        if (first > 0 && MobilePrefixSize(pieces.at(first - 1).Text) == pieces.at(first - 1).Text.size())
            --first;
        DropPhonePieces(pieces, first, i + 1);
        i += 1;
    }
}

// The extension written apart after a masked number goes with it (137****0000 转 1234).
void DropMaskedExtensions(QList<TPiece> &pieces)
{
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (!pieces.at(i).Dropped || !pieces.at(i).Phone)
            continue;
        QString extension;
        for (qsizetype p = i + 1, end = ExtensionEnd(pieces, i, extension); p <= end; ++p)
            pieces[p].Dropped = pieces[p].Phone = true;
    }
}

// 收 written after a name is no part of it (张三收, 100号唐娜明收, 12-302唐娜明收): the name
// stands apart and 收 parts it from what follows. A name glued after a house number (its digits,
// 室, 栋 ...) splits off the piece.
void SplitReceiveMark(QList<TPiece> &pieces)
{
    // Where the name before 收 starts in the stem, or -1.
    auto nameStart = [](const QString &stem) -> qsizetype {
        if (HasNameShape(stem))
            return 0;
        // The longest name of two to four characters after a house number (12-302, 5幢302室).
        constexpr qsizetype kLongestName = 4;
        static const QString houseEnds = QStringLiteral("号室栋幢楼座层户");
        for (qsizetype size = std::min(kLongestName, stem.size() - 1); size >= 2; --size) {
            const QChar before = stem.at(stem.size() - size - 1);
            if ((IsAsciiDigit(before) || houseEnds.contains(before)) && HasNameShape(stem.right(size)))
                return stem.size() - size;
        }
        return -1;
    };
    // 收 written apart after the name (100号唐娜明 收) is read as if glued to it.
    for (qsizetype i = 1; i < pieces.size(); ++i)
        if (pieces.at(i).Text == QStringLiteral("收") && !pieces.at(i - 1).Dropped
            && pieces.at(i - 1).Text.size() >= 2 && nameStart(pieces.at(i - 1).Text) >= 0) {
            pieces[i - 1].Text += u'收';
            pieces[i - 1].Ending = pieces.at(i).Ending;
            pieces.removeAt(i);
        }
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        TPiece &piece = pieces[i];
        if (piece.Dropped || piece.Text.size() < 3 || !piece.Text.endsWith(u'收'))
            continue;
        const QString stem = piece.Text.chopped(1);
        const qsizetype start = nameStart(stem);
        if (start < 0)
            continue;
        TPiece mark{QStringLiteral("收"), piece.Ending};
        mark.Dropped = mark.BreakBefore = true;
        TPiece name{stem.mid(start), QChar()};
        pieces.insert(i + 1, mark);
        if (start > 0) {
            pieces[i].Text = stem.left(start);
            pieces[i].Ending = QChar();
            pieces.insert(i + 1, name);
            ++i;
        } else {
            pieces[i].Text = stem;
            pieces[i].Ending = QChar();
            pieces[i].Glued = false;
        }
    }
}

// A note in brackets right after a phone is about the number (（微信同号）) and dropped, unless it
// has a name's shape: then it may be the name (13812345678（张伟）) and loses its brackets.
void ReadPhoneNotes(QList<TPiece> &pieces)
{
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        TPiece &note = pieces[i + 1];
        const QString &t = note.Text;
        if (!pieces.at(i).Phone || !pieces.at(i).Ending.isNull() || note.Taken || note.Dropped || t.size() < 3
            || !IsNote(t))
            continue;
        if (const QString inner = t.mid(1, t.size() - 2); HasNameShape(inner)) {
            note.Text = inner;
            note.PhoneNote = true;
        } else {
            note.Dropped = note.BreakBefore = true;
        }
    }
}

// Phones: every mobile; the longest landline, the first of equally long ones. The other landlines
// are no part of the address: they part the block as a masked number does.
void TakePhones(QList<TPiece> &pieces, TConsigneeBlock &block, TUnits &units)
{
    const QList<TPhone> phones = FindPhones(pieces);
    qsizetype landline = -1;
    for (qsizetype i = 0; i < phones.size(); ++i)
        if (phones.at(i).Landline.size() > (landline < 0 ? 0 : phones.at(landline).Landline.size()))
            landline = i;
    for (qsizetype i = 0; i < phones.size(); ++i) {
        TPhone phone = phones.at(i);
        if (!phone.Landline.isEmpty())
            ++block.Landlines;
        if (i != landline)
            phone.Landline.clear();
        if (phone.Mobiles.isEmpty() && phone.Landline.isEmpty()) {
            DropPhonePieces(pieces, phone.First, phone.Last);
            continue;
        }
        block.Mobiles += phone.Mobiles;
        block.Written += phone.Written;
        if (!phone.Landline.isEmpty())
            block.Landline = phone.Landline;
        AddUnit(units, pieces, TBlockUnit::Phone, phone.First, phone.Last, phone.Mobiles, phone.Landline);
        units.last().second.Written = phone.Written;
        for (qsizetype p = phone.First; p <= phone.Last; ++p)
            pieces[p].Phone = true;
    }
}

// Runs: the free pieces between labels, units, 收 or 000000, and the start of the address (the
// first piece naming a province, the company's aside); a lone separator parts nothing.
QList<QList<qsizetype>> FindRuns(const QList<TPiece> &pieces)
{
    // As the splitter starts the address: not at the company's token (浙江某某有限公司).
    QStringList tokens;
    for (const TPiece &piece : pieces)
        if (IsFree(piece))
            tokens.append(TokenOf(piece));
    const QString company = FindCompanyName(tokens);
    QList<QList<qsizetype>> runs;
    bool started = false;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (!IsFree(pieces.at(i)))
            continue;
        bool opens = runs.isEmpty() || pieces.at(i).BreakBefore;
        if (!started && TokenOf(pieces.at(i)) != company && IsProvinceName(pieces.at(i).Text)) {
            started = true;
            opens = true;
        }
        for (qsizetype j = runs.isEmpty() ? 0 : runs.last().last() + 1; j < i && !opens; ++j)
            opens = !pieces.at(j).Dropped || pieces.at(j).BreakBefore;
        if (opens)
            runs.append(QList<qsizetype>());
        runs.last().append(i);
    }
    return runs;
}

// The piece stands beside a phone, lone separators aside.
bool BesidePhone(const QList<TPiece> &pieces, qsizetype i)
{
    for (const int step : {-1, 1}) {
        qsizetype j = i + step;
        while (j >= 0 && j < pieces.size() && pieces.at(j).Dropped && !pieces.at(j).Phone && !pieces.at(j).BreakBefore)
            j += step;
        if (j >= 0 && j < pieces.size() && pieces.at(j).Phone)
            return true;
    }
    return false;
}

// The name: what a name label labels; else its own piece at either end of a run, one beside a
// phone first, then the first one in the text; else a piece of a name's shape with an address word
// in it (花满楼) heading the text; else a name noted after a phone; -1 for none.
qsizetype FindName(const QList<TPiece> &pieces, const QList<QList<qsizetype>> &runs)
{
    for (const QList<qsizetype> &run : runs)
        for (qsizetype i : run)
            if (IsLabelledName(pieces.at(i)))
                return i;
    qsizetype first = -1;
    for (const QList<qsizetype> &run : runs)
        for (qsizetype i : {run.first(), run.last()})
            if (!pieces.at(i).PhoneNote && IsPersonName(pieces, i)) {
                if (BesidePhone(pieces, i))
                    return i;
                if (first < 0)
                    first = i;
            }
    if (first >= 0 || runs.isEmpty())
        return first;
    if (const qsizetype head = runs.first().first(); IsPersonName(pieces, head, true))
        return head;
    // A name in brackets after a phone (13812345678（张伟）).
    for (qsizetype i = 0; i < pieces.size(); ++i)
        if (pieces.at(i).PhoneNote && IsFree(pieces.at(i)) && HasNameShape(pieces.at(i).Text))
            return i;
    return -1;
}

// Without a name found: a name glued before a province's or a city's name (13812345678张三浙江省...,
// 欧阳娜娜杭州市...) at the head of the text or beside a phone stands apart. The piece split, or -1.
qsizetype SplitGluedName(QList<TPiece> &pieces)
{
    constexpr qsizetype kLongestName = 4;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (!IsFree(pieces.at(i)))
            continue;
        const bool head = std::none_of(pieces.begin(), pieces.begin() + i, [](const TPiece &p) { return IsFree(p); });
        if (pieces.at(i).Glued || (!head && !BesidePhone(pieces, i)))
            continue;
        const QString t = pieces.at(i).Text;
        auto regionAt = [](const QString &text) {
            return ProvinceList().Contains(text.left(2)) || ProvinceList().Contains(text.left(3))
                || CityList().Contains(text.left(2)) || CityList().Contains(text.left(3));
        };
        // A piece that starts with a region has no name before it (安徽省马鞍山市: no 安徽省马).
        if (regionAt(t))
            continue;
        for (qsizetype size = 2; size <= kLongestName && size + 2 <= t.size(); ++size) {
            const QString rest = t.mid(size);
            if (!regionAt(rest) || !HasNameShape(t.left(size)))
                continue;
            TPiece name = pieces.at(i);
            name.Text = t.left(size);
            name.Ending = QChar();
            pieces[i].Text = rest;
            pieces[i].BreakBefore = false;
            pieces.insert(i, name);
            return i;
        }
    }
    return -1;
}

// A street's words: a company word beside them (城南街道, 润泽大院3幢, 五显镇王显邮政局) makes no
// company; a registered company (…有限公司) stays one.
bool HoldsStreetWord(const QString &text)
{
    static const QString chars = QStringLiteral("路街道巷弄号村镇乡组栋幢楼室");
    return !text.contains(QStringLiteral("公司"))
        && (std::any_of(text.begin(), text.end(), [](QChar c) { return chars.contains(c); })
            || text.contains(QStringLiteral("单元")) || text.contains(QStringLiteral("小区")));
}

// The text is made of region names only, each with or without its suffix (浙江省温州市苍南县).
bool IsRegionsOnly(const QString &text)
{
    constexpr qsizetype kLongestName = 8;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = -1;
        // A name of one character only before its suffix (漳县).
        for (qsizetype size = std::min(kLongestName, text.size() - at); size >= 1 && end < 0; --size) {
            const QString name = text.mid(at, size);
            if (size == 1 && (at + 1 >= text.size() || !QStringLiteral("省市区县州").contains(text.at(at + 1))))
                break;
            if (ProvinceList().Contains(name) || CityList().Contains(name) || CountyList().Contains(name))
                end = at + size;
        }
        if (end < 0)
            return false;
        if (end < text.size() && QStringLiteral("省市区县州").contains(text.at(end)))
            ++end;
        at = end;
    }
    return !text.isEmpty();
}

// What is left for the address holds a street: more than notes in brackets and region names.
bool HoldsStreet(const QString &address)
{
    QString rest;
    int depth = 0;
    for (QChar c : address) {
        if (IsOpeningBracket(c))
            ++depth;
        else if (IsClosingBracket(c))
            depth = std::max(0, depth - 1);
        else if (depth == 0 && c.unicode() > 0x20)
            rest.append(c);
    }
    return !rest.isEmpty() && !IsRegionsOnly(rest);
}

// The company: the only piece of a run but for the name, no region name, picked by the splitter's
// company rule (the token counted with its separator); -1 for none.
qsizetype FindCompany(const QList<TPiece> &pieces, const QList<QList<qsizetype>> &runs, qsizetype name)
{
    QStringList candidates;
    QList<qsizetype> candidatePieces;
    for (const QList<qsizetype> &run : runs) {
        // A note in brackets ((总部), (放物业服务中心)) stays in the address and counts for nothing.
        QList<qsizetype> rest = run;
        rest.removeIf(
            [&](qsizetype i) { return i == name || !IsFree(pieces.at(i)) || IsNote(pieces.at(i).Text); });
        if (rest.size() != 1)
            continue;
        const qsizetype i = rest.first();
        const TPiece &piece = pieces.at(i);
        if (piece.Glued || (i + 1 < pieces.size() && pieces.at(i + 1).Glued) || NamesRegion(piece.Text)
            || HoldsStreetWord(piece.Text))
            continue;
        candidates.append(TokenOf(piece));
        candidatePieces.append(i);
    }
    const QString token = FindCompanyName(candidates);
    return token.isEmpty() ? -1 : candidatePieces.at(candidates.indexOf(token));
}

} // namespace

bool IsNameDot(QChar c)
{
    return QStringView(u"·•‧・･∙⋅").contains(c);
}

namespace {

// A picture or symbol a chat or an order share writes as a label or between fields: the
// symbols (★ ● ▶ ☎ ✉, emoji), the arrows and other signs beyond ASCII and Latin-1, and what
// joins or varies them (the joiner, variation selectors, skin tones); never a middle dot.
bool IsPicture(char32_t code)
{
    if (code == 0x200d || (code >= 0xfe00 && code <= 0xfe0f) || code == 0x20e3 || (code >= 0xe0020 && code <= 0xe007f))
        return true;
    switch (QChar::category(code)) {
    case QChar::Symbol_Other:
    case QChar::Symbol_Modifier: return code >= 0x80;
    case QChar::Symbol_Math: return code >= 0x2000 && !IsNameDot(QChar(char16_t(code)));
    default: return false;
    }
}

} // namespace

QString FoldAddressWidth(const QString &source)
{
    static const QString wide = QStringLiteral("－＋（）［］：＃"), narrow = QStringLiteral("-+()[]:#");
    QString text = source;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar &c = text[i];
        if (c >= u'０' && c <= u'９') {
            c = QChar(u'0' + (c.unicode() - u'０'));
        } else if (const qsizetype at = wide.indexOf(c); at >= 0) {
            c = narrow.at(at);
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            if (IsPicture(QChar::surrogateToUcs4(c, text.at(i + 1))))
                text[i] = text[i + 1] = QLatin1Char(' ');
            ++i;
        } else if (!c.isSurrogate() && IsPicture(c.unicode())) {
            c = QLatin1Char(' ');
        }
    }
    return text;
}

namespace {

bool IsAsciiLetterOrDigit(QChar c)
{
    return IsAsciiDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsBlank(QChar c)
{
    return c.unicode() <= 0x20 || c == u'\u3000';
}

// Latin letters and what a company's name puts between them (Peach, Co., A&B).
bool IsLatinWord(const QString &text)
{
    return std::any_of(text.begin(), text.end(), IsAsciiLetterOrDigit)
        && std::all_of(text.begin(), text.end(),
                       [](QChar c) { return (IsAsciiLetterOrDigit(c) && !IsAsciiDigit(c)) || QStringView(u".&'-").contains(c); });
}

// The address: the free pieces but the company's, as written; a blank between two numbers or
// words of Latin letters stays one blank (幸福小区3 502).
QString JoinAddress(const QList<TPiece> &pieces, qsizetype company, qsizetype companyLast)
{
    QString address;
    const TPiece *previous = nullptr;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const TPiece &piece = pieces.at(i);
        if (!IsFree(piece) || (i >= company && i <= companyLast))
            continue;
        if (previous && IsBlank(previous->Ending) && IsAsciiLetterOrDigit(previous->Text.back())
            && IsAsciiLetterOrDigit(piece.Text.front()))
            address += QLatin1Char(' ');
        address += piece.Text;
        previous = &piece;
    }
    return address;
}

} // namespace

TConsigneeBlock ReadConsigneeBlock(const QString &source)
{
    QList<TPiece> pieces = SplitPieces(ReplaceAddressLabels(FoldAddressWidth(source), MarkOf));
    DropSeparators(pieces);
    DropGroupedMasked(pieces);
    DropMaskedExtensions(pieces);
    SplitReceiveMark(pieces);
    TConsigneeBlock block;
    TUnits units;
    TakePhones(pieces, block, units);
    ReadPhoneNotes(pieces);
    // The zip code: the last piece of six digits standing alone.
    for (qsizetype i = pieces.size() - 1; i >= 0; --i)
        if (IsFree(pieces.at(i)) && IsZipPiece(pieces, i)) {
            block.Zip = pieces.at(i).Text;
            AddUnit(units, pieces, TBlockUnit::Zip, i, i);
            break;
        }
    QList<QList<qsizetype>> runs = FindRuns(pieces);
    qsizetype name = FindName(pieces, runs);
    if (const qsizetype split = name < 0 ? SplitGluedName(pieces) : -1; split >= 0) {
        for (auto &[first, unit] : units)
            first += first >= split ? 1 : 0;
        runs = FindRuns(pieces);
        name = FindName(pieces, runs);
    }
    for (qsizetype i = 0; i < pieces.size(); ++i)
        if (pieces.at(i).PhoneNote && i != name)
            pieces[i].Dropped = true;
    if (name >= 0) {
        block.Name = pieces.at(name).Text;
        block.NameLabelled = pieces.at(name).NameLabelled;
        AddUnit(units, pieces, TBlockUnit::Name, name, name);
    }
    // The address: every free piece as written; the company (what a company label labels, else
    // the company rule's piece) only when a street is left, never when only region names or
    // notes would be.
    // A labelled company of Latin words takes them all (Company: Peach Island Ltd).
    qsizetype company = -1, companyLast = -1;
    for (qsizetype i = 0; i < pieces.size() && company < 0; ++i)
        if (IsFree(pieces.at(i)) && pieces.at(i).CompanyLabelled)
            company = companyLast = i;
    while (company >= 0 && IsLatinWord(pieces.at(companyLast).Text) && companyLast + 1 < pieces.size()
           && IsFree(pieces.at(companyLast + 1)) && !pieces.at(companyLast + 1).BreakBefore
           && IsLatinWord(pieces.at(companyLast + 1).Text))
        ++companyLast;
    if (company < 0)
        company = companyLast = FindCompany(pieces, runs, name);
    QString address = JoinAddress(pieces, company, companyLast);
    if (company >= 0 && HoldsStreet(address)) {
        AddUnit(units, pieces, TBlockUnit::Company, company, companyLast);
        block.Company = units.last().second.Text;
    } else if (company >= 0) {
        address = JoinAddress(pieces, -1, -1);
    }
    block.Address = TrimAddress(address);
    std::stable_sort(units.begin(), units.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[first, unit] : units)
        block.Units.append(unit);
    return block;
}

QString BlockPhones(const TConsigneeBlock &block, bool dropAreaCode)
{
    return JoinPhones(dropAreaCode ? DropAreaCode(block.Landline) : block.Landline,
                      block.Written.join(QLatin1Char('/')));
}
