#include "address/recognize/ConsigneeBlock.h"

#include "address/lists/AddressLists.h"
#include "address/recognize/AddressLabels.h"
#include "address/splitter/AddressSplitter.h"

#include <algorithm>
#include <utility>

bool IsBlockSeparator(QChar c)
{
    static const QString separators = QStringLiteral("\u3000，,；;、。|:：");
    return c.unicode() <= 0x20 || separators.contains(c);
}

namespace {

constexpr QChar kLabelMark = QChar(0x1f);

struct TPiece
{
    QString Text;
    QChar Ending;              // the separator that ended it, or none
    bool Glued = false;        // follows the previous piece without a separator (after 号)
    bool BreakBefore = false;  // a label stands before it; for 收 and 000000, they part the pieces
    bool Dropped = false;      // a lone separator, 收, or the placeholder zip 000000
    bool Taken = false;        // part of a unit
};

QList<TPiece> SplitPieces(const QString &text)
{
    QList<TPiece> pieces;
    QString current;
    bool glued = false, breakBefore = false;
    auto flush = [&](QChar ending) {
        if (!current.isEmpty()) {
            pieces.append({current, ending, glued, breakBefore});
            breakBefore = false;
        }
        current.clear();
        glued = false;
    };
    for (QChar c : text) {
        if (c == kLabelMark) {
            flush(QLatin1Char(' '));
            breakBefore = true;
        } else if (IsBlockSeparator(c)) {
            flush(c);
        } else {
            current.append(c);
            // A house number ends its piece; what follows it at once is glued to it.
            if (c == u'号') {
                flush(QChar());
                glued = true;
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

const QString kPhoneChars = QStringLiteral("0123456789+-()（）");

bool IsPhoneLike(const QString &text)
{
    return ConsistsOfChars(text, kPhoneChars + QLatin1Char('/')) && CountDigits(text) > 0;
}

// The 11 digits of a mobile written with or without its country code (86, +86, 0086, brackets
// and hyphens anywhere); empty for anything else.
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

// A landline as the splitter takes it (landline characters, longer than 6, not beginning with 1),
// holding a local number: at least 7 digits, so 5-3-2475 stays a house number.
bool IsLandline(const QString &text)
{
    return text.size() > 6 && !text.startsWith(u'1') && ConsistsOfChars(text, LandlineChars) && CountDigits(text) >= 7;
}

struct TPhone
{
    qsizetype First = 0, Last = 0;
    QStringList Mobiles;
    QString Landline;
};

// A mobile written in groups from the piece on: an optional country code, then 3, 4 and 4 digits
// (or 3 and 8), each its own piece. The last piece of it, or -1.
qsizetype GroupedMobileEnd(const QList<TPiece> &pieces, qsizetype first, QString &mobile)
{
    auto next = [&](qsizetype i) {
        return i < pieces.size() && !pieces.at(i).Glued && !pieces.at(i).BreakBefore && !pieces.at(i).Dropped
            && ConsistsOfChars(pieces.at(i).Text, QStringLiteral("0123456789-"));
    };
    qsizetype at = first;
    const QString head = KeepCharsOf(pieces.at(first).Text, AddressDigits);
    if (head == QStringLiteral("86") || head == QStringLiteral("0086")) {
        if (first + 1 >= pieces.size() || pieces.at(first + 1).Glued || pieces.at(first + 1).BreakBefore)
            return -1;
        mobile = MobileOf(pieces.at(first + 1).Text);
        if (!mobile.isEmpty())
            return first + 1;
        if (!next(first + 1))
            return -1;
        at = first + 1;
    }
    QString digits = KeepCharsOf(pieces.at(at).Text, AddressDigits);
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

// The piece before is an area code written apart from the number: 0 and two or three digits.
bool IsAreaCodeBefore(const QList<TPiece> &pieces, qsizetype i)
{
    if (i == 0 || pieces.at(i).Glued || pieces.at(i).BreakBefore || !AreaCodeOf(pieces.at(i).Text).isEmpty()
        || pieces.at(i).Text.startsWith(u'0'))
        return false;
    const TPiece &before = pieces.at(i - 1);
    return !before.Dropped && (before.Text.size() == 3 || before.Text.size() == 4) && before.Text.startsWith(u'0')
        && ConsistsOfChars(before.Text, AddressDigits);
}

// The phone pieces: mobiles (also several joined by "/") and landlines.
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
            if (const QString mobile = MobileOf(number); !mobile.isEmpty())
                phone.Mobiles.append(mobile);
            else if (!number.isEmpty())
                rest.append(number);
        }
        if (phone.Mobiles.isEmpty()) {
            // The whole piece as written, "/" and all (0571-65123456/65123457); an area code
            // written apart before it (0571 88123456) joins it with a hyphen.
            if (IsLandline(piece.Text)) {
                phone.Landline = piece.Text;
                if (IsAreaCodeBefore(pieces, i)) {
                    phone.First = i - 1;
                    phone.Landline = pieces.at(i - 1).Text + QLatin1Char('-') + piece.Text;
                }
            } else {
                QString mobile;
                const qsizetype last = GroupedMobileEnd(pieces, i, mobile);
                if (last < 0)
                    continue;
                phone.Last = last;
                phone.Mobiles.append(mobile);
                i = last;
            }
        } else if (const QString landline = rest.join(QLatin1Char('/')); IsLandline(landline)) {
            phone.Landline = landline;
        }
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

bool IsPersonName(const QList<TPiece> &pieces, qsizetype i)
{
    const TPiece &piece = pieces.at(i);
    if (piece.Glued || (i + 1 < pieces.size() && pieces.at(i + 1).Glued))
        return false;
    const QString &t = piece.Text;
    return std::all_of(t.begin(), t.end(), [](QChar c) { return c.script() == QChar::Script_Han; }) && IsNameLike(t)
        && !HoldsAddressWord(t);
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

// Marks lone separators and the pieces that only part the others (收, 000000) as dropped.
void DropSeparators(QList<TPiece> &pieces)
{
    for (TPiece &piece : pieces) {
        if (!HasLetterOrDigit(piece.Text)) {
            piece.Dropped = true;
        } else if (piece.Text == QStringLiteral("收") || piece.Text == QStringLiteral("000000")) {
            piece.Dropped = true;
            piece.BreakBefore = true;
        }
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
        if (!phone.Landline.isEmpty())
            block.Landline = phone.Landline;
        AddUnit(units, pieces, TBlockUnit::Phone, phone.First, phone.Last, phone.Mobiles, phone.Landline);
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

// The name: its own piece at either end of a run, the first one in the text; -1 for none.
qsizetype FindName(const QList<TPiece> &pieces, const QList<QList<qsizetype>> &runs)
{
    for (const QList<qsizetype> &run : runs)
        for (qsizetype i : {run.first(), run.last()})
            if (IsPersonName(pieces, i))
                return i;
    return -1;
}

// The company: the only piece of a run but for the name, no region name, picked by the splitter's
// company rule (the token counted with its separator); -1 for none.
qsizetype FindCompany(const QList<TPiece> &pieces, const QList<QList<qsizetype>> &runs, qsizetype name)
{
    QStringList candidates;
    QList<qsizetype> candidatePieces;
    for (const QList<qsizetype> &run : runs) {
        QList<qsizetype> rest = run;
        rest.removeAll(name);
        if (rest.size() != 1)
            continue;
        const qsizetype i = rest.first();
        const TPiece &piece = pieces.at(i);
        if (piece.Glued || (i + 1 < pieces.size() && pieces.at(i + 1).Glued) || NamesRegion(piece.Text))
            continue;
        candidates.append(TokenOf(piece));
        candidatePieces.append(i);
    }
    const QString token = FindCompanyName(candidates);
    return token.isEmpty() ? -1 : candidatePieces.at(candidates.indexOf(token));
}

} // namespace

TConsigneeBlock ReadConsigneeBlock(const QString &source)
{
    QString text = source;
    for (char16_t d = u'０'; d <= u'９'; ++d)
        text.replace(QChar(d), QChar(u'0' + (d - u'０')));
    QList<TPiece> pieces = SplitPieces(ReplaceAddressLabels(text, kLabelMark));
    DropSeparators(pieces);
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
        AddUnit(units, pieces, TBlockUnit::Name, name, name);
    }
    // The address: every free piece as written; the company only when something else is left.
    const qsizetype company = FindCompany(pieces, runs, name);
    QString address;
    for (qsizetype i = 0; i < pieces.size(); ++i)
        if (IsFree(pieces.at(i)) && i != company)
            address += pieces.at(i).Text;
    if (company >= 0 && !address.isEmpty()) {
        block.Company = pieces.at(company).Text;
        AddUnit(units, pieces, TBlockUnit::Company, company, company);
    } else if (company >= 0) {
        address = pieces.at(company).Text;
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
                      block.Mobiles.join(QLatin1Char('/')));
}
