#include "address/recognize/RecipientBlocks.h"

#include "address/recognize/AddressRecognizer.h"
#include "address/recognize/ConsigneeBlock.h"
#include "address/recognize/PhoneNumbers.h"
#include "address/recognize/RegionFinder.h"
#include "address/splitter/AddressSplitter.h"

namespace {

// What a line or a block holds: a phone number, a region.
struct TShape
{
    bool Phone = false, Region = false;

    bool Whole() const { return Phone && Region; }
    bool operator==(const TShape &) const = default;
};

TShape ShapeOf(const QString &text, const TRegionTables &t)
{
    TShape shape;
    const TConsigneeBlock block = ReadConsigneeBlock(text);
    shape.Phone = !block.Mobiles.isEmpty() || !block.Landline.isEmpty();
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

// The line the second block starts at, or -1 for one block.
qsizetype SecondBlockStart(const QStringList &lines, const TRegionTables &t)
{
    qsizetype firstLine = 0;
    while (firstLine < lines.size() && IsBlankLine(lines.at(firstLine)))
        ++firstLine;
    QList<qsizetype> starts;
    for (qsizetype i = firstLine + 1; i < lines.size(); ++i) {
        if (IsBlankLine(lines.at(i)))
            continue;
        if (ShapeOf(lines.mid(0, i).join(QLatin1Char('\n')), t).Whole()
            && ShapeOf(lines.mid(i).join(QLatin1Char('\n')), t).Whole())
            starts.append(i);
    }
    if (starts.isEmpty())
        return -1;
    const TShape firstShape = ShapeOf(lines.at(firstLine), t);
    for (qsizetype i : starts)
        if (ShapeOf(lines.at(i), t) == firstShape)
            return i;
    return starts.first();
}

} // namespace

TRecipientBlocks SplitRecipientBlocks(const QString &text, const TRegionTables *tables)
{
    TRecipientBlocks blocks;
    blocks.First = text;
    if (!tables || !text.contains(QLatin1Char('\n')))
        return blocks;
    // Two recipients hold two phones at least.
    const TConsigneeBlock whole = ReadConsigneeBlock(text);
    if (whole.Mobiles.size() + (whole.Landline.isEmpty() ? 0 : 1) < 2)
        return blocks;
    QStringList lines = text.split(QLatin1Char('\n'));
    const qsizetype start = SecondBlockStart(lines, *tables);
    if (start < 0)
        return blocks;
    blocks.First = lines.mid(0, start).join(QLatin1Char('\n'));
    const TRecipientBlocks rest = SplitRecipientBlocks(lines.mid(start).join(QLatin1Char('\n')), tables);
    blocks.Others = QStringList{rest.First} + rest.Others;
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
        notice += QStringLiteral("\n没有填写：") + OneLine(other);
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
