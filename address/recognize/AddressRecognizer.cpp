#include "address/recognize/AddressRecognizer.h"

#include "address/lists/AddressLists.h"
#include "address/recognize/RegionFinder.h"
#include "address/recognize/RegionQueries.h"
#include "address/splitter/AddressSplitter.h"

#include "printmodel/controls/ZipCodeEdit.h"
#include "printmodel/model/ControlRegistry.h"

#include <utility>

namespace {

constexpr int kCompany = 1, kRecipient = 2, kCity = 3, kAddress = 4, kAreaCode = 5, kLandline = 6,
              kMobile = 7, kPhones = 14, kProvince = 33, kCityOnly = 34, kCounty = 35, kTown = 79;

// Labels of the marketplace copy forms, longest first so that 详细地址 goes before 地址; the
// zip labels also without a colon.
const QStringList &FormLabels()
{
    static const QStringList labels = [] {
        QStringList words{QStringLiteral("手机号码"), QStringLiteral("联系电话"), QStringLiteral("邮政编码"),
                          QStringLiteral("所在地区"), QStringLiteral("详细地址"), QStringLiteral("收货人"),
                          QStringLiteral("收件人"), QStringLiteral("姓名"), QStringLiteral("手机"),
                          QStringLiteral("电话"), QStringLiteral("地址"), QStringLiteral("邮编")};
        QStringList withColons;
        for (const QString &word : words)
            withColons << word + QStringLiteral("：") << word + QStringLiteral(":");
        // A zip label separates without its colon too (邮编518057).
        withColons << QStringLiteral("邮政编码") << QStringLiteral("邮编");
        return withColons;
    }();
    return labels;
}

} // namespace

QString NormaliseAddressText(const QString &text)
{
    QString s = text;
    // Form labels, tabs, 、 and the ideographic space part the text like a blank.
    for (const QString &label : FormLabels())
        s.replace(label, QStringLiteral(" "));
    for (QChar c : {QChar(u'\t'), QChar(u'、'), QChar(u'\u3000')})
        s.replace(c, QLatin1Char(' '));
    s.replace(QStringLiteral("号"), QStringLiteral("号 "));
    for (char16_t d = u'０'; d <= u'９'; ++d)
        s.replace(QChar(d), QChar(u'0' + (d - u'０')));
    // Commas part the text like a blank, so no comma is left in a token.
    s.replace(QChar(u'，'), QLatin1Char(' '));
    s.replace(QLatin1Char(','), QLatin1Char(' '));
    return s;
}

QString CityCheckMessage(const QStringList &entries)
{
    if (entries.size() < 2)
        return QString();
    return QStringLiteral("地址可能有错误:\r\n\r\n地址中包含2个以上\"市\" \r\n[") + entries.join(QLatin1Char(','))
        + QStringLiteral("]\r\n\r\n\r\n请您检测地址是否正确...");
}

TAddressParts AnalyseAddress(const QString &text)
{
    TAddressParts p;
    p.Normalised = NormaliseAddressText(text);
    p.Tokens = SplitAddressTokens(p.Normalised);
    p.Town = ExtractTownPart(p.Normalised);
    const TRegionTables *tables = RegionTables();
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

bool AddressFieldValue(const TAddressParts &p, int storeFlag, const QString &recipientSoFar, QString &value)
{
    switch (storeFlag) {
    case kCompany: value = FindCompanyName(p.Tokens); break;
    case kRecipient: value = FindRecipientName(p.Tokens); break;
    case kCity:
    case kCityOnly: value = p.City; break;
    case kAddress:
        value = TrimAddress(ExtractAddressText(p.Tokens, recipientSoFar));
        if (value.isEmpty())
            value = FindCompanyName(p.Tokens);
        break;
    case kAreaCode: value = ExtractAreaCode(p.Tokens); break;
    case kLandline: value = FindLandline(p.Tokens); break;
    case kMobile: value = FindMobile(p.Tokens); break;
    case kPhones: value = BuildPhoneText(p.Tokens, true); break;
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
    const QString zip = TrimAddress(FindZipCode(parts.Tokens));
    QStringList placed;
    QString recipient, address;
    QList<std::pair<IQAPRunData *, QString>> addressFields;   // each address field and its value
    for (int i = 0; i < controls.Count(); ++i) {
        QWidget *control = controls.Control(i);
        if (!control)
            break;
        if (auto *zipEdit = qobject_cast<TPCustomZipCodeEdit *>(control)) {
            if (zipEdit->AsAddrPaser) {
                zipEdit->SetZipCodeStr(zip);
                placed.append(zip);
                continue;
            }
        }
        IQAPRunData *runData = nullptr;
        const int flag = StoreFlagOf(control, &runData);
        QString value;
        if (flag == 0 || !AddressFieldValue(parts, flag, recipient, value))
            continue;
        runData->SetRunText(value);
        if (flag == kRecipient)
            recipient = value;
        if (flag == kAddress) {
            addressFields.append({runData, value});
            const QString extracted = TrimAddress(ExtractAddressText(parts.Tokens, recipient));
            placed.append(extracted);
            if (!extracted.isEmpty())
                address = extracted;
        }
        if (flag != kTown)
            placed.append(value);
    }

    // Placed parts compare stripped like the tokens, so 0571-65123456 matches its token; a
    // landline counts as placed when its number without the area code was written anywhere.
    QStringList strippedPlaced;
    for (const QString &value : placed)
        strippedPlaced.append(StripAddressPunctuation(value));
    const QString placedText = placed.join(QLatin1Char('\n')) + QLatin1Char('\n') + strippedPlaced.join(QLatin1Char('\n'));
    const QString strippedAddress = StripAddressPunctuation(address);
    const QString landline = StripAddressPunctuation(FindLandline(parts.Tokens));
    QString localNumber = landline;
    if (const QString area = ExtractAreaCode(parts.Tokens); !area.isEmpty() && localNumber.startsWith(area))
        localNumber.remove(0, area.size());
    const bool landlinePlaced = !localNumber.isEmpty() && placedText.contains(localNumber);
    QStringList leftovers;
    for (const QString &token : parts.Tokens) {
        const QString stripped = StripAddressPunctuation(token);
        // A token of separators alone (。 ; .) is no part of the address.
        if (ConsistsOfChars(stripped, AddressSeparators) || placedText.contains(stripped)
            || strippedAddress.contains(stripped) || (landlinePlaced && stripped == landline))
            continue;
        leftovers.append(stripped);
    }
    // The leftovers follow what each address field was given, two blanks before each.
    if (!leftovers.isEmpty())
        for (const auto &[runData, value] : addressFields)
            runData->SetRunText(value.isEmpty() ? leftovers.join(QStringLiteral("  "))
                                                : value + QStringLiteral("  ") + leftovers.join(QStringLiteral("  ")));
    return CityCheckMessage(parts.CityCheck);
}
