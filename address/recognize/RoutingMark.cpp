#include "address/recognize/RoutingMark.h"

#include "waybill/settings/RegionNames.h"
#include "address/recognize/RegionQueries.h"
#include "address/splitter/AddressSplitter.h"

#include "printmodel/controls/QapAreaEdit.h"
#include "printmodel/model/ControlRegistry.h"

namespace {

// A stored name matches the name the text gave, full or short.
bool NameMatches(const TRegionRow &row, const QString &name)
{
    return !name.isEmpty() && (row.Name == name || RegionShortName(row.Name) == name);
}

QString CodeOf(const TRegionRow *row, const QString &name)
{
    return row && !row->ShortPinyin.trimmed().isEmpty() ? row->ShortPinyin.trimmed() : name;
}

// The text after the city's name as written (杭州市, 凉山彝族自治州, 杭州); the rest when the
// text does not hold it.
QString TextAfterCity(const QString &text, const TRegionRow &city, const QString &fallback)
{
    const QString shortName = RegionShortName(city.Name);
    for (const QString &written : {city.Name + QStringLiteral("市"), city.Name, shortName}) {
        const qsizetype at = written.isEmpty() ? -1 : text.indexOf(written);
        if (at >= 0)
            return text.mid(at + written.size());
    }
    return fallback;
}

} // namespace

std::optional<QString> BuildRoutingMark(const QString &text, bool showTown)
{
    const QStringList tokens = SplitAddressTokens(text);
    QString province = FindProvinceInText(text);

    // Province code: the row whose full or short name is the one found.
    std::optional<TRegionRow> provinceRow;
    if (!TrimAddress(province).isEmpty()) {
        if (const auto rows = QueryProvinces())
            for (const TRegionRow &row : *rows)
                if (NameMatches(row, province.trimmed())) {
                    provinceRow = row;
                    break;
                }
    }
    const QString provinceCode = CodeOf(provinceRow ? &*provinceRow : nullptr, province);
    province = RemoveChars(province, QStringLiteral("省市"));

    QString city = FindCityOrCounty(tokens);
    QString rest = text;
    if (!province.isEmpty())
        rest.remove(province);
    if (province.trimmed() == city.trimmed() || IsRegionPlaceholder(city))
        city.clear();

    // The city among the province's own cities, so that a city name of another province
    // (朝阳 in 吉林省长春市朝阳区) does not take its place.
    std::optional<TRegionRow> cityRow;
    if (!city.isEmpty() || provinceRow) {
        if (const auto rows = QueryCities(provinceRow ? provinceRow->Id : 0)) {
            for (const TRegionRow &row : *rows)
                if (!IsRegionPlaceholder(row.Name) && NameMatches(row, city)) {
                    cityRow = row;
                    break;
                }
            if (!cityRow && provinceRow) {
                qsizetype best = -1;
                for (const TRegionRow &row : *rows) {
                    const QString shortName = RegionShortName(row.Name);
                    const qsizetype at = shortName.size() >= 2 ? rest.indexOf(shortName) : -1;
                    if (at >= 0 && (best < 0 || at < best)) {
                        best = at;
                        cityRow = row;
                    }
                }
                city = cityRow ? RegionShortName(cityRow->Name) : QString();
                if (city == province)
                    cityRow.reset(), city.clear();
            }
        }
    }
    QString cityPart;
    if (!city.isEmpty()) {
        const QString cityCode = CodeOf(cityRow ? &*cityRow : nullptr, city);
        rest.remove(city);
        if (!cityCode.trimmed().isEmpty())
            cityPart = QStringLiteral(".") + cityCode;
    }

    QString countyCity, county;
    if (!province.trimmed().isEmpty()) {
        const auto rows = provinceRow ? QueryCountiesOfProvince(provinceRow->Id) : QueryProvinceCounties(province);
        if (!rows)
            return std::nullopt;
        for (const TCountyRow &row : *rows)
            if (row.Suffix == QStringLiteral("市") && !row.Name.isEmpty() && text.contains(row.Name)) {
                countyCity = row.Name;
                rest.remove(countyCity);
                break;
            }
        if (showTown) {
            // The county is looked for after the city's name, so that 长沙县 of 长沙市 is found.
            const QString area = cityRow ? TextAfterCity(text, *cityRow, rest) : rest;
            qsizetype best = -1;
            for (const TCountyRow &row : *rows) {
                if (cityRow && row.CityId != cityRow->Id)
                    continue;
                if (row.Name.isEmpty() || (row.Suffix != QStringLiteral("区") && row.Suffix != QStringLiteral("县")))
                    continue;
                const qsizetype at = area.indexOf(row.Name);
                if (at >= 0 && (best < 0 || at < best)) {
                    best = at;
                    county = row.Name.size() == 1 ? row.Name + row.Suffix : row.Name;
                }
            }
        }
    }
    if (!countyCity.trimmed().isEmpty())
        cityPart = QStringLiteral(".") + countyCity;
    if (!county.trimmed().isEmpty())
        cityPart += QStringLiteral(".") + county;
    return provinceCode + cityPart;
}

void FillRoutingMark(const QString &addressText, bool routingMarkOn, TControlList &controls)
{
    if (!routingMarkOn)
        return;
    for (int i = 0; i < controls.Count(); ++i) {
        auto *area = qobject_cast<TPCostomAreaEdit *>(controls.Control(i));
        if (!area)
            continue;
        if (const auto mark = BuildRoutingMark(addressText, area->ShowTown))
            area->SetValidText(*mark);
    }
}
