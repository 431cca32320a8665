#include "address/recognize/AddressRecognizer.h"

#include "address/lists/AddressLists.h"
#include "address/recognize/RegionQueries.h"
#include "address/splitter/AddressSplitter.h"

#include "common/ui/MessageService.h"
#include "printmodel/controls/ZipCodeEdit.h"
#include "printmodel/model/ControlRegistry.h"

namespace {

constexpr int kCompany = 1, kRecipient = 2, kCity = 3, kAddress = 4, kAreaCode = 5, kLandline = 6,
              kMobile = 7, kPhones = 14, kProvince = 33, kCityOnly = 34, kCounty = 35, kTown = 79;

// The text contains the name (an empty name never counts).
bool Holds(const QString &text, const QString &name)
{
    return !name.isEmpty() && text.contains(name);
}

} // namespace

QString NormaliseAddressText(const QString &text)
{
    QString s = text;
    s.replace(QStringLiteral("号"), QStringLiteral("号 "));
    for (char16_t d = u'０'; d <= u'９'; ++d)
        s.replace(QChar(d), QChar(u'0' + (d - u'０')));
    s.replace(QStringLiteral("，"), QStringLiteral(" ,"));
    s.replace(QStringLiteral(","), QStringLiteral(" ,"));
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
    for (const QString &token : p.Tokens)
        for (const QString &city : CityList().Items())
            if (city != QStringLiteral("县") && token.contains(city) && !p.CityCheck.contains(city))
                p.CityCheck.append(city);
    p.Province = RemoveChars(FindProvinceInText(p.Normalised), QStringLiteral("省市"));
    p.Town = ExtractTownPart(p.Normalised);
    QString rest = p.Normalised;
    if (!p.Province.isEmpty())
        rest.remove(p.Province);
    const auto rows = QueryProvinceCounties(p.Province);
    p.CountiesRead = rows.has_value();
    if (rows) {
        for (const TCountyRow &row : *rows)
            if (row.Suffix == QStringLiteral("市") && Holds(rest, row.Name)) {
                p.CountyCity = row.Name;
                break;
            }
        for (const TCountyRow &row : *rows)
            if ((row.Suffix == QStringLiteral("县") || row.Suffix == QStringLiteral("区")) && Holds(rest, row.Name)) {
                p.County = row.Name;
                break;
            }
    }
    p.City = TrimAddress(p.CountyCity).isEmpty() ? FindCityOrCounty(p.Tokens) : p.CountyCity;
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

void RecognizeAddressText(const QString &text, TControlList &controls)
{
    const TAddressParts parts = AnalyseAddress(text);
    const QString warning = CityCheckMessage(parts.CityCheck);
    if (!warning.isEmpty())
        AppMessageBox(nullptr, warning, QStringLiteral("提示"), MB_OK | MB_ICONWARNING);

    const QString zip = TrimAddress(FindZipCode(parts.Tokens));
    QStringList placed;
    QString recipient, address;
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
            const QString extracted = TrimAddress(ExtractAddressText(parts.Tokens, recipient));
            placed.append(extracted);
            if (!extracted.isEmpty())
                address = extracted;
        }
        if (flag != kTown)
            placed.append(value);
    }

    const QString placedText = placed.join(QLatin1Char('\n'));
    const QString strippedAddress = StripAddressPunctuation(address);
    QString leftovers;
    for (const QString &token : parts.Tokens) {
        const QString stripped = StripAddressPunctuation(token);
        if (stripped.isEmpty() || placedText.contains(stripped) || strippedAddress.contains(stripped))
            continue;
        leftovers += QStringLiteral("  ") + stripped;
    }
    if (TrimAddress(leftovers).isEmpty())
        return;
    for (int i = 0; i < controls.Count(); ++i) {
        QWidget *control = controls.Control(i);
        if (!control)
            break;
        IQAPRunData *runData = nullptr;
        if (StoreFlagOf(control, &runData) == kAddress)
            runData->SetRunText(address + leftovers);
    }
}
