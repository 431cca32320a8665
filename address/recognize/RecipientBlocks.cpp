#include "address/recognize/RecipientBlocks.h"

#include "address/recognize/AddressLabels.h"
#include "address/recognize/AddressRecognizer.h"
#include "address/recognize/ConsigneeBlock.h"
#include "address/recognize/PhoneNumbers.h"
#include "address/recognize/RegionFinder.h"
#include "address/splitter/AddressSplitter.h"

#include <algorithm>

namespace {

// What a line or a block holds: a phone number, a region, a name, a street with its number.
struct TShape
{
    bool Phone = false, Region = false, Name = false, Street = false;

    // A recipient: a phone and a region, or a phone, a name and a street without a region.
    bool Whole() const { return Phone && (Region || (Name && Street)); }
    bool operator==(const TShape &) const = default;
};

TShape ShapeOf(const QString &text, const TRegionTables &t)
{
    TShape shape;
    const TConsigneeBlock block = ReadConsigneeBlock(text);
    shape.Phone = !block.Mobiles.isEmpty() || !block.Landline.isEmpty();
    shape.Name = !block.Name.isEmpty();
    // Regions stand in the address; a line of a name or a number alone has none.
    const QString address = TrimAddress(block.Address);
    if (address.isEmpty())
        return shape;
    // A street holds its house number; a note (放门卫) does not.
    shape.Street = std::any_of(block.Address.begin(), block.Address.end(), [](QChar c) { return c.isDigit(); });
    // Nor has a company beside its phone, without a name or a house number (杭州某某贸易有限公司
    // 0571-88886666): the city in the company's name is no address.
    if (shape.Phone && !shape.Name && !shape.Street && FindCompanyName({address}) == address)
        return shape;
    const TFoundRegions r = FindNamedRegions(NormaliseAddressText(text), t);
    shape.Region = !r.Province.isEmpty() || !r.City.isEmpty() || !r.CountyCity.isEmpty() || !r.County.isEmpty();
    return shape;
}

bool IsBlankLine(const QString &line)
{
    return TrimAddress(line).isEmpty();
}

QString OneLine(const QString &text)
{
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return TrimAddress(line.simplified());
}

// The lines, each also cut before a name label standing after a separator (收件人：张三 电话：…
// 地址：… 收件人：李四 …): two labelled blocks copied onto one line.
QStringList PiecesAtNameLabels(const QStringList &lines)
{
    constexpr QChar kMarker = QChar(0x1f), kNameMarker = QChar(0x1e);
    QStringList pieces;
    for (const QString &line : lines) {
        qsizetype from = 0;
        for (qsizetype at = 1; at < line.size(); ++at) {
            if (!IsBlockSeparator(line.at(at - 1)) || IsBlockSeparator(line.at(at)))
                continue;
            const QString marked = ReplaceAddressLabels(line.mid(at, 12), kMarker, kNameMarker);
            const auto first = std::find_if(marked.begin(), marked.end(), [](QChar c) { return !c.isSpace(); });
            if (first != marked.end() && *first == kNameMarker) {
                pieces.append(line.mid(from, at - from));
                from = at;
            }
        }
        pieces.append(line.mid(from));
    }
    return pieces;
}

// The lines with a line ending in a label (订单号：) joined to the line after it, the text it
// labels: read apart, an order number would read as a landline.
QStringList JoinLabelLines(const QStringList &lines)
{
    constexpr QChar kMarker = QChar(0x1f);
    QStringList joined;
    bool label = false;
    for (const QString &line : lines) {
        if (label)
            joined.last() += QLatin1Char('\n') + line;
        else
            joined.append(line);
        const QString marked = ReplaceAddressLabels(line, kMarker);
        const auto last = std::find_if(marked.rbegin(), marked.rend(), [](QChar c) { return !c.isSpace(); });
        label = last != marked.rend() && *last == kMarker;
    }
    return joined;
}

// The line after `from` the next block starts at, or -1 when the lines from there are one block.
// A block holds what its lines hold. With `sameStart` a block starts only at a line written like
// the first block's first line.
qsizetype NextBlockStart(const QStringList &lines, const QList<TShape> &shapes, qsizetype from, bool sameStart)
{
    auto shapeOf = [&](qsizetype begin, qsizetype end) {
        TShape shape;
        for (qsizetype i = begin; i < end; ++i) {
            shape.Phone = shape.Phone || shapes.at(i).Phone;
            shape.Region = shape.Region || shapes.at(i).Region;
            shape.Name = shape.Name || shapes.at(i).Name;
            shape.Street = shape.Street || shapes.at(i).Street;
        }
        return shape;
    };
    qsizetype firstLine = from;
    while (firstLine < lines.size() && IsBlankLine(lines.at(firstLine)))
        ++firstLine;
    QList<qsizetype> starts;
    for (qsizetype i = firstLine + 1; i < lines.size(); ++i)
        if (!IsBlankLine(lines.at(i)) && shapeOf(from, i).Whole() && shapeOf(i, lines.size()).Whole())
            starts.append(i);
    if (starts.isEmpty())
        return -1;
    // Pieces of one line: a label alone (收件人：, 电话：) holds nothing, so the piece written like
    // the first is the first that holds something, and a label alone starts nothing.
    qsizetype like = firstLine;
    if (sameStart)
        while (like < lines.size() && shapes.at(like) == TShape{})
            ++like;
    if (like == lines.size())
        return -1;
    for (qsizetype i : starts)
        if (shapes.at(i) == shapes.at(like) && (!sameStart || shapes.at(i) != TShape{}))
            return i;
    return sameStart ? -1 : starts.first();
}

// The blocks the lines make, each its lines joined; none when they make one.
QStringList CutBlocks(const QStringList &lines, const QList<TShape> &shapes, const QString &joiner, bool sameStart)
{
    QStringList parts;
    qsizetype from = 0;
    for (qsizetype next = NextBlockStart(lines, shapes, from, sameStart); next >= 0;
         next = NextBlockStart(lines, shapes, from, sameStart)) {
        parts.append(lines.mid(from, next - from).join(joiner));
        from = next;
    }
    if (!parts.isEmpty())
        parts.append(lines.mid(from).join(joiner));
    return parts;
}

} // namespace

TRecipientBlocks SplitRecipientBlocks(const QString &text, const TConsigneeBlock &whole, const TRegionTables *tables)
{
    TRecipientBlocks blocks;
    blocks.First = text;
    // Two recipients hold two phones at least: mobiles and landlines, each counted.
    if (!tables || whole.Mobiles.size() + whole.Landlines < 2)
        return blocks;
    // A semicolon parts two recipients written on one line as a line break does.
    QString broken = text;
    broken.replace(QChar(u'；'), QLatin1Char('\n')).replace(QLatin1Char(';'), QLatin1Char('\n'));
    const QStringList lines = JoinLabelLines(PiecesAtNameLabels(broken.split(QLatin1Char('\n'))));
    QList<TShape> shapes;
    for (const QString &line : lines)
        shapes.append(IsBlankLine(line) ? TShape{} : ShapeOf(line, *tables));
    QStringList parts = CutBlocks(lines, shapes, QStringLiteral("\n"), false);
    // Two recipients on the first line, whatever lines follow it (a note, the second address's
    // end): the same cut between its pieces, each with the separator after it, only before a piece
    // written like the line's first (the second name, or the second address); the lines after it go
    // with its last recipient.
    const auto firstLine = std::find_if(lines.begin(), lines.end(), [](const QString &l) { return !IsBlankLine(l); });
    if (parts.isEmpty() && firstLine != lines.end()) {
        const QString &line = *firstLine;
        QStringList pieces;
        QList<TShape> pieceShapes;
        for (qsizetype at = 0; at < line.size();) {
            qsizetype end = at;
            while (end < line.size() && !IsBlockSeparator(line.at(end)))
                ++end;
            while (end < line.size() && IsBlockSeparator(line.at(end)))
                ++end;
            pieces.append(line.mid(at, end - at));
            pieceShapes.append(IsBlankLine(pieces.last()) ? TShape{} : ShapeOf(pieces.last(), *tables));
            at = end;
        }
        parts = CutBlocks(pieces, pieceShapes, QString(), true);
        if (!parts.isEmpty())
            for (auto it = firstLine + 1; it != lines.end(); ++it)
                parts.last() += QLatin1Char('\n') + *it;
    }
    if (parts.isEmpty())
        return blocks;
    for (QString &part : parts)
        part = part.trimmed();
    blocks.First = parts.takeFirst();
    blocks.Others = parts;
    return blocks;
}

QString OtherRecipientsNotice(const TRecipientBlocks &blocks)
{
    if (blocks.Others.isEmpty())
        return QString();
    const TConsigneeBlock first = ReadConsigneeBlock(blocks.First);
    QString taken = TrimAddress(first.Name + QLatin1Char(' ') + first.Mobiles.value(0, first.Landline));
    if (taken.isEmpty())
        taken = OneLine(blocks.First);
    QString notice = QStringLiteral("文本中有%1个收件人，只填写了第1个：%2").arg(blocks.Others.size() + 1).arg(taken);
    for (const QString &other : blocks.Others)
        notice += QStringLiteral("\r\n没有填写：") + OneLine(other);
    return notice;
}

QString IdentityNumbersNotice(const QString &text, const QString &address)
{
    const QString folded = FoldAddressWidth(text);
    QStringList numbers;
    for (qsizetype at = 0; at < folded.size();) {
        qsizetype end = at;
        while (end < folded.size() && (folded.at(end).isDigit() || folded.at(end).toUpper() == u'X')
               && folded.at(end).unicode() < 0x80)
            ++end;
        if (end == at) {
            ++at;
            continue;
        }
        const QString run = folded.mid(at, end - at);
        if (IsIdentityNumber(run) && !numbers.contains(run) && !address.contains(run))
            numbers.append(run);
        at = end;
    }
    if (numbers.isEmpty())
        return QString();
    return QStringLiteral("身份证号码没有填写：") + numbers.join(QStringLiteral("，"));
}
