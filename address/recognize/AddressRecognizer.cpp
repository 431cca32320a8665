#include "address/recognize/AddressRecognizer.h"

#include "address/lists/AddressLists.h"
#include "address/recognize/AddressLabels.h"
#include "address/recognize/ConsigneeBlock.h"
#include "address/recognize/RecipientBlocks.h"
#include "address/recognize/RegionFinder.h"
#include "address/recognize/RegionQueries.h"
#include "address/recognize/SenderPart.h"
#include "address/splitter/AddressSplitter.h"

#include "printmodel/controls/ZipCodeEdit.h"
#include "printmodel/model/ControlRegistry.h"

#include <QSet>

#include <utility>

namespace {

constexpr int kCompany = 1, kRecipient = 2, kCity = 3, kAddress = 4, kAreaCode = 5, kLandline = 6,
              kMobile = 7, kPhones = 14, kProvince = 33, kCityOnly = 34, kCounty = 35, kTown = 79;

} // namespace

namespace {

bool IsHanChar(QChar c)
{
    return c.script() == QChar::Script_Han;
}

// A name glued before what follows (张三杭州乔司…, 欧阳娜娜杭州市…) is no part of a region's name: a
// blank parts it from the text after it where it stands first.
QString PartGluedName(QString s, const QString &name)
{
    if (name.isEmpty())
        return s;
    for (qsizetype at = s.indexOf(name); at >= 0; at = s.indexOf(name, at + 1)) {
        if (at > 0 && IsHanChar(s.at(at - 1)))
            continue;
        const qsizetype end = at + name.size();
        if (end < s.size() && IsHanChar(s.at(end)))
            s.insert(end, QLatin1Char(' '));
        break;
    }
    return s;
}

} // namespace

QString NormaliseAddressText(const QString &text, const QString &name, bool nameLabelled)
{
    const QString labelledName = nameLabelled ? name : QString();
    // A name label's name is no region (收货人：沈阳): it goes with its label.
    constexpr QChar kNameMark = QChar(0x1e);
    QString s = ReplaceAddressLabels(FoldAddressWidth(text), QLatin1Char(' '), kNameMark);
    for (qsizetype at = s.indexOf(kNameMark); at >= 0; at = s.indexOf(kNameMark, at + 1)) {
        s[at] = QLatin1Char(' ');
        qsizetype start = at + 1;
        while (start < s.size() && s.at(start).unicode() <= 0x20 && s.at(start) != kNameMark)
            ++start;
        const qsizetype end = start + labelledName.size();
        if (!labelledName.isEmpty() && QStringView(s).mid(start).startsWith(labelledName)
            && (end == s.size() || !s.at(end).isLetterOrNumber()))
            s.replace(start, labelledName.size(), QString(labelledName.size(), QLatin1Char(' ')));
    }
    // Tabs, 、, semicolons, 。, | and the ideographic space part the text like a blank.
    for (QChar c : {QChar(u'\t'), QChar(u'、'), QChar(u'\u3000'), QChar(u'；'), QChar(u';'), QChar(u'。'), QChar(u'|')})
        s.replace(c, QLatin1Char(' '));
    s.replace(QStringLiteral("号"), QStringLiteral("号 "));
    // Commas part the text like a blank, so no comma is left in a token.
    s.replace(QChar(u'，'), QLatin1Char(' '));
    s.replace(QLatin1Char(','), QLatin1Char(' '));
    return nameLabelled ? s : PartGluedName(s, name);
}

QString CityCheckMessage(const QStringList &entries)
{
    if (entries.size() < 2)
        return QString();
    return QStringLiteral("地址可能有错误:\r\n\r\n地址中包含2个以上\"市\" \r\n[") + entries.join(QLatin1Char(','))
        + QStringLiteral("]\r\n\r\n\r\n请您检测地址是否正确...");
}

QString RecognitionMessage(const TAddressParts &parts)
{
    QStringList texts = parts.Notices;
    if (const QString cities = CityCheckMessage(parts.CityCheck); !cities.isEmpty())
        texts.prepend(cities);
    return texts.join(QStringLiteral("\r\n\r\n"));
}

TAddressParts AnalyseAddress(const QString &text)
{
    return AnalyseAddress(text, RegionTables());
}

TAddressParts AnalyseAddress(const QString &text, const TRegionTables *tables)
{
    TAddressParts p;
    // Only the recipient's part fills the recipient fields, regions included, and of two
    // recipients only the first; a picture before a label parts it like a blank.
    const QString whole = CutSenderPart(FoldAddressWidth(text)).Recipient;
    p.Block = ReadConsigneeBlock(whole);
    const TRecipientBlocks blocks = SplitRecipientBlocks(whole, p.Block, tables);
    const QString &recipient = blocks.First;
    if (!blocks.Others.isEmpty())
        p.Block = ReadConsigneeBlock(recipient);
    for (const QString &notice : {OtherRecipientsNotice(blocks), IdentityNumbersNotice(recipient, p.Block.Address)})
        if (!notice.isEmpty())
            p.Notices.append(notice);
    p.Normalised = NormaliseAddressText(recipient, p.Block.Name, p.Block.NameLabelled);
    p.Town = ExtractTownPart(p.Normalised);
    p.CountiesRead = tables && tables->CountiesRead;
    if (!tables)
        return p;
    p.CityCheck = FindStandingCities(p.Normalised, *tables);
    const TFoundRegions found = FindNamedRegions(p.Normalised, *tables);
    p.Province = found.Province;
    p.CountyCity = found.CountyCity;
    p.County = found.County;
    p.City = found.CountyCity.isEmpty() ? found.City : found.CountyCity;
    return p;
}

bool AddressFieldValue(const TAddressParts &p, int storeFlag, bool areaCodeField, QString &value)
{
    const TConsigneeBlock &b = p.Block;
    switch (storeFlag) {
    case kCompany: value = b.Company; break;
    case kRecipient: value = b.Name; break;
    case kCity:
    case kCityOnly: value = p.City; break;
    case kAddress: value = b.Address; break;
    case kAreaCode: value = AreaCodeOf(b.Landline); break;
    case kLandline: value = b.Landline; break;
    case kMobile: value = b.Mobiles.value(b.Mobiles.size() - 1); break;
    case kPhones: value = BlockPhones(b, areaCodeField); break;
    case kProvince: value = p.Province; break;
    case kCounty: value = p.County; break;
    case kTown: value = p.Town; break;
    default: return false;
    }
    value = TrimAddress(value);
    return true;
}

namespace {

// Writes the text into the control when it is a field with a store number; the number, or 0.
int StoreFlagOf(QWidget *control, IQAPRunData **runData)
{
    IQAPElment *element = ElementOf(control);
    if (!element || !element->GetDesign())
        return 0;
    IQAPDBStore *store = QapQuery<IQAPDBStore>(element->GetDesign());
    *runData = QapQuery<IQAPRunData>(element->GetDesign());
    if (!store || !*runData)
        return 0;
    const int flag = store->GetDbStoreFlag();
    return flag == -1 ? 0 : flag;
}

} // namespace

QString RecognizeAddressText(const QString &text, TControlList &controls)
{
    const TAddressParts parts = AnalyseAddress(text);
    const TConsigneeBlock &block = parts.Block;
    // The fields of the page up to the first control that is no visual control.
    struct TField
    {
        QWidget *Control;
        IQAPRunData *RunData;
        int Flag;
    };
    QList<TField> fields;
    QSet<int> flags;
    for (int i = 0; i < controls.Count(); ++i) {
        QWidget *control = controls.Control(i);
        if (!control)
            break;
        IQAPRunData *runData = nullptr;
        const int flag = StoreFlagOf(control, &runData);
        fields.append({control, runData, flag});
        flags.insert(flag);
    }
    bool zipPlaced = false;
    QList<IQAPRunData *> addressFields;
    for (const auto &[control, runData, flag] : fields) {
        if (auto *zipEdit = qobject_cast<TPCustomZipCodeEdit *>(control); zipEdit && zipEdit->AsAddrPaser) {
            zipEdit->SetZipCodeStr(block.Zip);
            zipPlaced = true;
            continue;
        }
        QString value;
        if (flag == 0 || !AddressFieldValue(parts, flag, flags.contains(kAreaCode), value))
            continue;
        runData->SetRunText(value);
        if (flag == kAddress)
            addressFields.append(runData);
    }

    // What the page has no field for follows the address as written, two blanks before each:
    // the name, a phone number, the zip code, the company. Labels and separators never do.
    const QString mobile = block.Mobiles.value(block.Mobiles.size() - 1);
    auto placed = [&](const TBlockUnit &unit) {
        switch (unit.Kind) {
        case TBlockUnit::Name: return flags.contains(kRecipient);
        case TBlockUnit::Zip: return zipPlaced;
        case TBlockUnit::Company: return flags.contains(kCompany);
        case TBlockUnit::Phone: break;
        }
        if (flags.contains(kPhones))
            return true;
        const bool landlinePlaced = unit.Landline.isEmpty() || flags.contains(kLandline);
        const bool mobilesPlaced = unit.Mobiles.isEmpty()
            || (flags.contains(kMobile) && unit.Mobiles.size() == 1 && unit.Mobiles.first() == mobile
                && unit.Written.value(0) == mobile);
        return landlinePlaced && mobilesPlaced;
    };
    // Of a phone piece partly placed, the numbers that are not (the mobile field shows one of two
    // mobiles, or a mobile without its extension).
    auto unplaced = [&](const TBlockUnit &unit) {
        QStringList numbers;
        if (!unit.Landline.isEmpty() && !flags.contains(kLandline))
            numbers.append(unit.Landline);
        for (qsizetype i = 0; i < unit.Mobiles.size(); ++i)
            if (!flags.contains(kMobile) || unit.Mobiles.at(i) != mobile || unit.Written.value(i) != mobile)
                numbers.append(unit.Written.value(i));
        const bool nonePlaced = numbers.size() == unit.Mobiles.size() + (unit.Landline.isEmpty() ? 0 : 1)
            && unit.Written == unit.Mobiles;
        return nonePlaced ? unit.Text : numbers.join(QLatin1Char('/'));
    };
    QStringList leftovers;
    for (const TBlockUnit &unit : block.Units)
        if (!placed(unit))
            leftovers.append(unit.Kind == TBlockUnit::Phone ? unplaced(unit) : unit.Text);
    if (!leftovers.isEmpty())
        for (IQAPRunData *runData : addressFields)
            runData->SetRunText(block.Address.isEmpty() ? leftovers.join(QStringLiteral("  "))
                                                        : block.Address + QStringLiteral("  ") + leftovers.join(QStringLiteral("  ")));
    return RecognitionMessage(parts);
}
