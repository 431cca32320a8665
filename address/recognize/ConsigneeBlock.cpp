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
constexpr QChar kNameMark = QChar(0x1e);   // a name label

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

QList<TPiece> SplitPieces(const QString &text)
{
    QList<TPiece> pieces;
    QString current;
    bool glued = false, breakBefore = false, nameLabelled = false;
    auto flush = [&](QChar ending) {
        if (!current.isEmpty()) {
            TPiece piece{current, ending, glued, breakBefore};
            piece.NameLabelled = nameLabelled;
            pieces.append(piece);
            breakBefore = nameLabelled = false;
        }
        current.clear();
        glued = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == kLabelMark || c == kNameMark) {
            flush(QLatin1Char(' '));
            breakBefore = true;
            nameLabelled = c == kNameMark;
        } else if (IsBlockSeparator(c)) {
            flush(c);
        } else {
            // A note or a mobile glued to a name starts a piece of its own (欧阳娜娜（放门卫）,
            // 张三13812345678).
            if (!current.isEmpty() && IsHan(current.back())
                && (IsOpeningBracket(c) || ((IsAsciiDigit(c) || c == u'+') && MobileStartsAt(text, i))))
                flush(QChar());
            current.append(c);
            // A house number ends its piece; what follows it at once is glued to it.
            if (c == u'号' && !current.endsWith(QStringLiteral("分机号"))) {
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
    QString head = pieces.at(first).Text;
    bool countryCode = true;
    if (head.startsWith(QStringLiteral("+86")))
        head = head.mid(3);
    else if (head.startsWith(QStringLiteral("0086")))
        head = head.mid(4);
    else if (head == QStringLiteral("86") || head.startsWith(QStringLiteral("86-")))
        head = head.mid(2);
    else
        countryCode = false;
    while (countryCode && head.startsWith(u'-'))
        head = head.mid(1);
    if (countryCode && head.isEmpty()) {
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
    QString digits = KeepCharsOf(head, AddressDigits);
    if (digits.size() != 3 || !digits.startsWith(u'1'))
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
            } else {
                QString mobile, extension;
                const qsizetype last = GroupedMobileEnd(pieces, i, mobile, extension);
                if (last < 0)
                    continue;
                phone.Last = last;
                phone.Mobiles.append(mobile);
                phone.Written.append(WrittenMobile(mobile, extension));
            }
        } else if (const QString landline = rest.join(QLatin1Char('/')); IsLandline(landline)) {
            phone.Landline = landline;
        }
        // An extension in the pieces after a mobile standing last.
        if (!phone.Mobiles.isEmpty() && phone.Written.last() == phone.Mobiles.last()) {
            QString extension;
            if (const qsizetype end = ExtensionEnd(pieces, phone.Last, extension); end >= 0) {
                phone.Last = end;
                phone.Written.last() = WrittenMobile(phone.Mobiles.last(), extension);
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

bool IsPersonName(const QList<TPiece> &pieces, qsizetype i)
{
    const TPiece &piece = pieces.at(i);
    if (piece.Glued || (i + 1 < pieces.size() && pieces.at(i + 1).Glued))
        return false;
    const QString &t = piece.Text;
    return std::all_of(t.begin(), t.end(), IsHan) && IsNameLike(t) && !HoldsAddressWord(t) && !IsRegionPiece(t);
}

// What a name label labels is the name, a region's name (沈阳) or Latin letters (NUA王小明)
// included, but no number and no address.
bool IsLabelledName(const TPiece &piece)
{
    constexpr qsizetype kLongestName = 12;
    const QString &t = piece.Text;
    return piece.NameLabelled && t.size() <= kLongestName && CountDigits(t) == 0 && !(t.size() > 4 && NamesRegion(t));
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

// Marks lone separators and the pieces that only part the others as dropped: 收, 选填 left by
// the form, 000000, identity numbers and masked numbers (no number to call; they part the
// block like a phone).
void DropSeparators(QList<TPiece> &pieces)
{
    static const QStringList partingWords{QStringLiteral("收"), QStringLiteral("000000"), QStringLiteral("选填"),
                                          QStringLiteral("(选填)"), QStringLiteral("必填"), QStringLiteral("(必填)")};
    for (TPiece &piece : pieces) {
        if (!HasLetterOrDigit(piece.Text)) {
            piece.Dropped = true;
        } else if (partingWords.contains(piece.Text) || IsIdentityNumber(piece.Text)) {
            piece.Dropped = true;
            piece.BreakBefore = true;
        } else if (IsMaskedNumber(piece.Text)) {
            piece.Dropped = piece.BreakBefore = piece.Phone = true;
        }
    }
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
        static const QStringList countryCodes{QStringLiteral("+86"), QStringLiteral("86"), QStringLiteral("0086")};
        if (first > 0 && countryCodes.contains(pieces.at(first - 1).Text))
            --first;
        for (qsizetype p = first; p <= i + 1; ++p)
            pieces[p].Dropped = pieces[p].Phone = true;
        pieces[first].BreakBefore = true;
        i += 1;
    }
}

// Phones: every mobile; the longest landline, the first of equally long ones.
void TakePhones(QList<TPiece> &pieces, TConsigneeBlock &block, TUnits &units)
{
    const QList<TPhone> phones = FindPhones(pieces);
    qsizetype landline = -1;
    for (qsizetype i = 0; i < phones.size(); ++i)
        if (phones.at(i).Landline.size() > (landline < 0 ? 0 : phones.at(landline).Landline.size()))
            landline = i;
    for (qsizetype i = 0; i < phones.size(); ++i) {
        TPhone phone = phones.at(i);
        if (i != landline)
            phone.Landline.clear();
        if (phone.Mobiles.isEmpty() && phone.Landline.isEmpty())
            continue;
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
// phone first, then the first one in the text; -1 for none.
qsizetype FindName(const QList<TPiece> &pieces, const QList<QList<qsizetype>> &runs)
{
    for (const QList<qsizetype> &run : runs)
        for (qsizetype i : run)
            if (IsLabelledName(pieces.at(i)))
                return i;
    qsizetype first = -1;
    for (const QList<qsizetype> &run : runs)
        for (qsizetype i : {run.first(), run.last()})
            if (IsPersonName(pieces, i)) {
                if (BesidePhone(pieces, i))
                    return i;
                if (first < 0)
                    first = i;
            }
    return first;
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

// The company: the only piece of a run but for the name, no region name, picked by the splitter's
// company rule (the token counted with its separator); -1 for none.
qsizetype FindCompany(const QList<TPiece> &pieces, const QList<QList<qsizetype>> &runs, qsizetype name)
{
    QStringList candidates;
    QList<qsizetype> candidatePieces;
    for (const QList<qsizetype> &run : runs) {
        // A note in brackets ((总部), (放物业服务中心)) stays in the address and counts for nothing.
        QList<qsizetype> rest = run;
        rest.removeIf([&](qsizetype i) { return i == name || IsOpeningBracket(pieces.at(i).Text.front()); });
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

QString FoldAddressWidth(const QString &source)
{
    static const QString wide = QStringLiteral("－＋（）［］：＃"), narrow = QStringLiteral("-+()[]:#");
    QString text = source;
    for (QChar &c : text) {
        if (c >= u'０' && c <= u'９')
            c = QChar(u'0' + (c.unicode() - u'０'));
        else if (const qsizetype at = wide.indexOf(c); at >= 0)
            c = narrow.at(at);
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

// The address: the free pieces but the company, as written; a blank between two numbers or
// words of Latin letters stays one blank (幸福小区3 502).
QString JoinAddress(const QList<TPiece> &pieces, qsizetype company)
{
    QString address;
    const TPiece *previous = nullptr;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const TPiece &piece = pieces.at(i);
        if (!IsFree(piece) || i == company)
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
    QList<TPiece> pieces = SplitPieces(ReplaceAddressLabels(FoldAddressWidth(source), kLabelMark, kNameMark));
    DropSeparators(pieces);
    DropGroupedMasked(pieces);
    TConsigneeBlock block;
    TUnits units;
    TakePhones(pieces, block, units);
    // The zip code: the last piece of six digits standing alone.
    for (qsizetype i = pieces.size() - 1; i >= 0; --i)
        if (IsFree(pieces.at(i)) && IsZipPiece(pieces, i)) {
            block.Zip = pieces.at(i).Text;
            AddUnit(units, pieces, TBlockUnit::Zip, i, i);
            break;
        }
    const QList<QList<qsizetype>> runs = FindRuns(pieces);
    const qsizetype name = FindName(pieces, runs);
    if (name >= 0) {
        block.Name = pieces.at(name).Text;
        block.NameLabelled = pieces.at(name).NameLabelled;
        AddUnit(units, pieces, TBlockUnit::Name, name, name);
    }
    // The address: every free piece as written; the company only when a street is left, never
    // when only region names would be.
    qsizetype company = FindCompany(pieces, runs, name);
    QString address = JoinAddress(pieces, company);
    if (company >= 0 && !address.isEmpty() && !IsRegionsOnly(address)) {
        block.Company = pieces.at(company).Text;
        AddUnit(units, pieces, TBlockUnit::Company, company, company);
    } else if (company >= 0) {
        address = JoinAddress(pieces, -1);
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
