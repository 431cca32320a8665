#include "address/recognize/RegionFinder.h"

#include "address/recognize/RegionQueries.h"

#include <algorithm>
#include <utility>

namespace {

const QString kSuffixChars = QStringLiteral("省市区县州盟旗");

struct TMatch
{
    qsizetype At = -1, End = -1;
    bool Ambiguous = false;
    const void *Row = nullptr;

    bool Found() const { return At >= 0 && !Ambiguous; }
};

bool IsHan(QChar c)
{
    return c.script() == QChar::Script_Han;
}

// A name may start here: at the start of the searched part, after a separator or an
// administrative suffix (浙江省|杭州市|西湖区), or after 中国.
bool BoundaryBefore(const QString &text, qsizetype at, qsizetype start)
{
    if (at <= start)
        return true;
    const QChar before = text.at(at - 1);
    if (!IsHan(before) || kSuffixChars.contains(before))
        return true;
    return at >= 2 && QStringView(text).mid(at - 2, 2) == u"中国";
}

// A name ends here when a separator or the end of the text follows.
bool BoundaryAfter(const QString &text, qsizetype end)
{
    return end >= text.size() || !IsHan(text.at(end));
}

// Skips separators from the position.
qsizetype SkipSeparators(const QString &text, qsizetype at)
{
    while (at < text.size() && !IsHan(text.at(at)))
        ++at;
    return at;
}

bool StartsWithAt(const QString &text, qsizetype at, const QString &word)
{
    return !word.isEmpty() && QStringView(text).mid(at).startsWith(word);
}

bool IsPlaceholderCounty(const TCountyRow &row)
{
    return row.Name.isEmpty() || row.Name == QStringLiteral("市辖区");
}

QString FullCountyName(const TCountyRow &row)
{
    return row.Name + row.Suffix;
}

// The short name a county may go by: none for one character or for a banner or an
// unsuffixed row. A county named like its city goes by its full name only (宜宾县, not 宜宾).
QString ShortCountyName(const TCountyRow &row)
{
    return row.Name.size() < 2 || row.Suffix.isEmpty() ? QString() : row.Name;
}

const TRegionRow *CityRow(const TRegionTables &t, int cityId)
{
    for (const TRegionRow &city : t.Cities)
        if (city.Id == cityId)
            return &city;
    return nullptr;
}

QString CityShortName(const TRegionTables &t, int cityId)
{
    const TRegionRow *city = CityRow(t, cityId);
    return city ? city->ShortName : QString();
}

// The counties of the given cities.
QList<const TCountyRow *> CountiesOf(const TRegionTables &t, const QList<const TRegionRow *> &cities)
{
    QList<const TCountyRow *> rows;
    for (const TRegionRow *city : cities) {
        const auto it = t.CountiesOfCity.constFind(city->Id);
        if (it == t.CountiesOfCity.constEnd())
            continue;
        for (const TCountyRow &row : *it)
            if (!IsPlaceholderCounty(row))
                rows.append(&row);
    }
    return rows;
}

QList<const TRegionRow *> CitiesOf(const TRegionTables &t, int provinceId)
{
    QList<const TRegionRow *> rows;
    for (const TRegionRow &city : t.Cities)
        if (provinceId == 0 || city.ParentId == provinceId)
            rows.append(&city);
    return rows;
}

// Some city or county of the list starts at the position.
bool ChildStartsAt(const QString &text, qsizetype at, const QList<const TRegionRow *> &cities,
                   const QList<const TCountyRow *> &counties)
{
    for (const TRegionRow *city : cities)
        if (city->ShortName.size() >= 2 && StartsWithAt(text, at, city->ShortName))
            return true;
    for (const TCountyRow *county : counties)
        if (StartsWithAt(text, at, FullCountyName(*county))
            || (county->Name.size() >= 2 && StartsWithAt(text, at, county->Name)))
            return true;
    return false;
}

// Keeps the earlier match; at the same place the longer one; two different regions at the same
// place and length make it ambiguous.
void Keep(TMatch &best, const TMatch &m)
{
    if (m.At < 0)
        return;
    if (best.At < 0 || m.At < best.At || (m.At == best.At && m.End > best.End)) {
        best = m;
    } else if (m.At == best.At && m.End == best.End && m.Row != best.Row) {
        best.Ambiguous = true;
    }
}

// The short name also names a region of another province (海南: 海南区 of 乌海, 海南藏族自治州
// of 青海), so standing alone it decides nothing.
bool NamesRegionElsewhere(const TRegionTables &t, const QString &shortName, int provinceId)
{
    const auto it = t.ProvincesOfName.constFind(shortName);
    if (it == t.ProvincesOfName.constEnd())
        return false;
    for (int id : *it)
        if (id != provinceId)
            return true;
    return false;
}

TMatch FindProvince(const QString &text, const TRegionTables &t)
{
    TMatch best;
    for (const TRegionRow &p : t.Provinces) {
        if (p.ShortName.isEmpty())
            continue;
        const QString full = p.Name;
        QList<const TRegionRow *> cities;
        QList<const TCountyRow *> counties;
        bool childrenRead = false;
        for (qsizetype at = text.indexOf(p.ShortName); at >= 0; at = text.indexOf(p.ShortName, at + 1)) {
            if (best.At >= 0 && at > best.At)
                break;
            if (StartsWithAt(text, at, full)) {
                Keep(best, {at, at + full.size(), false, &p});
                break;
            }
            const qsizetype end = at + p.ShortName.size();
            if (!BoundaryBefore(text, at, 0))
                continue;
            bool stands = StartsWithAt(text, end, QStringLiteral("省")) || StartsWithAt(text, end, QStringLiteral("自治区"));
            if (!stands) {
                if (!childrenRead) {
                    cities = CitiesOf(t, p.Id);
                    counties = CountiesOf(t, cities);
                    childrenRead = true;
                }
                stands = ChildStartsAt(text, SkipSeparators(text, end), cities, counties)
                    || (BoundaryAfter(text, end) && !NamesRegionElsewhere(t, p.ShortName, p.Id));
            }
            if (stands) {
                qsizetype matchEnd = end;
                for (const QString &suffix : {QStringLiteral("省"), QStringLiteral("自治区")})
                    if (StartsWithAt(text, end, suffix))
                        matchEnd = end + suffix.size();
                Keep(best, {at, matchEnd, false, &p});
                break;
            }
        }
    }
    return best;
}

// Words a short region name begins when glued to them: the region's own suffix (朝阳区 of 北京,
// 吉林省), a street, a building or a village named after it (南京路, 中山北路, 兴平三路, 朝阳大街,
// 中山大学, 朝阳村).
bool PlaceWordAt(const QString &text, qsizetype at)
{
    static const QString single = QStringLiteral("路街道巷弄里村镇乡桥湾");
    static const QStringList words = {
        QStringLiteral("大道"), QStringLiteral("大街"), QStringLiteral("大学"), QStringLiteral("学院"),
        QStringLiteral("中学"), QStringLiteral("小学"), QStringLiteral("医院"), QStringLiteral("公园"),
        QStringLiteral("广场"), QStringLiteral("大厦"), QStringLiteral("宾馆"), QStringLiteral("饭店"),
        QStringLiteral("酒店"), QStringLiteral("银行"), QStringLiteral("机场"), QStringLiteral("花园"),
        QStringLiteral("小区"), QStringLiteral("新村"), QStringLiteral("社区"), QStringLiteral("市场")};
    if (at >= text.size())
        return false;
    const QChar c = text.at(at);
    if (kSuffixChars.contains(c) || single.contains(c))
        return true;
    // 东路, 北街, 中路, 三路.
    if (QStringLiteral("东南西北中一二三四五六七八九十").contains(c) && at + 1 < text.size() && single.contains(text.at(at + 1)))
        return true;
    for (const QString &word : words)
        if (StartsWithAt(text, at, word))
            return true;
    return false;
}

// Another city starts at the position (a town or street named like a county elsewhere, 湖滨路,
// 新华街, is no other region).
bool OtherCityAt(const QString &text, qsizetype at, const TRegionRow &city, const TRegionTables &t)
{
    for (qsizetype index : t.CitiesByFirstChar.value(text.at(at))) {
        const TRegionRow &other = t.Cities.at(index);
        if (other.Id != city.Id && other.ShortName.size() >= 2 && StartsWithAt(text, at, other.ShortName))
            return true;
    }
    return false;
}

// A short name glued to what follows stands for its region where what follows is a name of its
// own: a town, a street (杭州乔司, 宁波彩虹南路, 义乌后张), a district newer than the tables (绍兴柯桥).
// Not where it begins a word (PlaceWordAt), nor before a single character (黄山林, a person's
// name), nor before another city; and only at the start of the searched part or after a
// separator, not after a region's suffix (区中山大学).
bool GluedNameStands(const QString &text, qsizetype at, qsizetype start, qsizetype end, const TRegionRow &city,
                     const TRegionTables &t)
{
    if (at > start && IsHan(text.at(at - 1)) && !(at >= 2 && QStringView(text).mid(at - 2, 2) == u"中国"))
        return false;
    if (end + 1 >= text.size() || !IsHan(text.at(end)) || !IsHan(text.at(end + 1)))
        return false;
    // The name written twice (镇江镇江) stands whatever its second writing begins.
    if (StartsWithAt(text, end, text.mid(at, end - at)))
        return true;
    return !PlaceWordAt(text, end) && !OtherCityAt(text, end, city, t);
}

// The written forms of a city: 杭州市, 凉山彝族自治州, 凉山州.
QStringList FullCityNames(const TRegionRow &city)
{
    if (city.ShortName == city.Name)
        return {city.Name + QStringLiteral("市")};
    QStringList names{city.Name};
    if (city.Name.endsWith(QStringLiteral("自治州")))
        names.append(city.ShortName + QStringLiteral("州"));
    return names;
}

// The city stands at the position: its full name, or its short name of two characters or more
// followed by one of its counties, or standing alone when it names no region elsewhere, or (when
// asked) glued to a name of its own. End of the name, or -1.
qsizetype CityStandsAt(const QString &text, qsizetype at, qsizetype start, const TRegionRow &city,
                       const QStringList &fullNames, const TRegionTables &t, bool glued)
{
    if (!BoundaryBefore(text, at, start))
        return -1;
    qsizetype end = -1;
    for (const QString &full : fullNames)
        if (StartsWithAt(text, at, full) && at + full.size() > end)
            end = at + full.size();
    if (end >= 0)
        return end;
    const qsizetype shortEnd = at + city.ShortName.size();
    if (city.ShortName.size() >= 2
        && (ChildStartsAt(text, SkipSeparators(text, shortEnd), {}, CountiesOf(t, {&city}))
            || (BoundaryAfter(text, shortEnd) && !NamesRegionElsewhere(t, city.ShortName, city.ParentId))
            || (glued && GluedNameStands(text, at, start, shortEnd, city, t))))
        return shortEnd;
    return -1;
}

// The city's name written again right after it (金华金华义乌, 金华 金华市) belongs to it; a
// county named like its city (朝阳市朝阳县, 哈密地区哈密市) does not.
qsizetype PastRepeatedCity(const QString &text, qsizetype end, const TRegionRow &city, const QStringList &fullNames)
{
    const qsizetype at = SkipSeparators(text, end);
    for (const QString &full : fullNames)
        if (StartsWithAt(text, at, full))
            return at + full.size();
    const qsizetype shortEnd = at + city.ShortName.size();
    if (city.ShortName.size() >= 2 && StartsWithAt(text, at, city.ShortName)
        && (shortEnd >= text.size() || !kSuffixChars.contains(text.at(shortEnd))))
        return shortEnd;
    return end;
}

TMatch FindCity(const QString &text, qsizetype start, const QList<const TRegionRow *> &cities, const TRegionTables &t,
                bool glued)
{
    TMatch best;
    for (const TRegionRow *city : cities) {
        qsizetype at = city->ShortName.isEmpty() ? -1 : text.indexOf(city->ShortName, start);
        if (at < 0)
            continue;
        const QStringList fullNames = FullCityNames(*city);
        for (; at >= 0; at = text.indexOf(city->ShortName, at + 1)) {
            if (best.At >= 0 && at > best.At)
                break;
            if (const qsizetype end = CityStandsAt(text, at, start, *city, fullNames, t, glued); end >= 0) {
                Keep(best, {at, PastRepeatedCity(text, end, *city, fullNames), false, city});
                break;
            }
        }
    }
    return best;
}

// A municipality stands as a city where its name stands as the province's.
bool MunicipalityStandsAt(const QString &text, qsizetype at, const TRegionRow &p, const TRegionTables &t)
{
    if (!BoundaryBefore(text, at, 0))
        return false;
    const qsizetype end = at + p.ShortName.size();
    return StartsWithAt(text, at, p.Name)
        || ChildStartsAt(text, SkipSeparators(text, end), {}, CountiesOf(t, CitiesOf(t, p.Id)))
        || (BoundaryAfter(text, end) && !NamesRegionElsewhere(t, p.ShortName, p.Id));
}

// A municipality's cities are the placeholders of its districts and counties.
bool IsMunicipality(const TRegionTables &t, int provinceId)
{
    bool any = false;
    for (const TRegionRow &city : t.Cities) {
        if (city.ParentId != provinceId)
            continue;
        if (!city.ShortName.isEmpty())
            return false;
        any = true;
    }
    return any;
}

// A county-level city goes by its short name as a city does (义乌后张, 浙江义乌 稠城街道): after the
// start of the searched part, a separator or a suffix, standing alone or glued to a name of its
// own. End of the name, or -1.
qsizetype CountyCityStandsAt(const QString &text, qsizetype at, qsizetype start, const TCountyRow &county,
                             const TRegionTables &t)
{
    const TRegionRow *city = CityRow(t, county.CityId);
    if (!city || !BoundaryBefore(text, at, start))
        return -1;
    const qsizetype end = at + county.Name.size();
    if ((BoundaryAfter(text, end) && !NamesRegionElsewhere(t, county.Name, city->ParentId))
        || GluedNameStands(text, at, start, end, *city, t))
        return end;
    return -1;
}

TMatch FindCounty(const QString &text, qsizetype start, const QList<const TCountyRow *> &counties,
                  const TRegionTables &t, bool shortNamesAllowed, bool afterCity)
{
    TMatch full, bare, countyCity;
    const qsizetype first = SkipSeparators(text, start);
    for (const TCountyRow *county : counties) {
        const QString name = FullCountyName(*county);
        for (qsizetype at = text.indexOf(name, start); at >= 0; at = text.indexOf(name, at + 1)) {
            if (full.At >= 0 && at > full.At)
                break;
            // The same full name for two counties (鼓楼区) decides nothing.
            if (BoundaryBefore(text, at, start)) {
                Keep(full, {at, at + name.size(), false, county});
                break;
            }
        }
        const QString shortName = shortNamesAllowed ? ShortCountyName(*county) : QString();
        // Right after its own city the short name needs no separator after it (宁德福鼎太姥山镇).
        const bool stands = afterCity || BoundaryAfter(text, first + shortName.size());
        if (!shortName.isEmpty() && StartsWithAt(text, first, shortName) && stands
            && shortName != CityShortName(t, county->CityId))
            Keep(bare, {first, first + shortName.size(), false, county});
        if (afterCity || county->Suffix != QStringLiteral("市") || county->Name.size() < 2)
            continue;
        const qsizetype named = text.indexOf(county->Name, start);
        if (named >= 0 && county->Name != CityShortName(t, county->CityId))
            for (qsizetype at = named; at >= 0; at = text.indexOf(county->Name, at + 1)) {
                if (countyCity.At >= 0 && at > countyCity.At)
                    break;
                if (const qsizetype end = CountyCityStandsAt(text, at, start, *county, t); end >= 0) {
                    Keep(countyCity, {at, end, false, county});
                    break;
                }
            }
    }
    if (full.At >= 0)
        return full;
    return bare.At >= 0 ? bare : countyCity;
}

// A municipality's short name glued to a town or a street of its own (上海张江, 北京望京): the
// earliest that stands by the glued rule.
TMatch FindGluedMunicipality(const QString &text, const TRegionTables &t)
{
    TMatch best;
    for (const TRegionRow &p : t.Provinces) {
        if (p.ShortName.size() < 2 || !text.contains(p.ShortName) || !IsMunicipality(t, p.Id))
            continue;
        for (qsizetype at = text.indexOf(p.ShortName); at >= 0; at = text.indexOf(p.ShortName, at + 1)) {
            if (best.At >= 0 && at > best.At)
                break;
            if (GluedNameStands(text, at, 0, at + p.ShortName.size(), p, t)) {
                Keep(best, {at, at + p.ShortName.size(), false, &p});
                break;
            }
        }
    }
    return best;
}

} // namespace

QStringList FindStandingCities(const QString &text, const TRegionTables &t)
{
    QList<std::pair<qsizetype, QString>> found;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const auto it = t.CitiesByFirstChar.constFind(text.at(at));
        if (it == t.CitiesByFirstChar.constEnd())
            continue;
        for (qsizetype index : *it) {
            const TRegionRow &city = t.Cities.at(index);
            if (StartsWithAt(text, at, city.ShortName) && CityStandsAt(text, at, 0, city, FullCityNames(city), t, false) >= 0)
                found.append({at, city.ShortName});
        }
    }
    for (const TRegionRow &p : t.Provinces) {
        if (p.ShortName.isEmpty() || !text.contains(p.ShortName) || !IsMunicipality(t, p.Id))
            continue;
        for (qsizetype at = text.indexOf(p.ShortName); at >= 0; at = text.indexOf(p.ShortName, at + 1))
            if (MunicipalityStandsAt(text, at, p, t)) {
                found.append({at, p.ShortName});
                break;
            }
    }
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList names;
    for (const auto &[at, name] : found)
        if (!names.contains(name))
            names.append(name);
    return names;
}

TFoundRegions FindNamedRegions(const QString &text, const TRegionTables &t)
{
    TFoundRegions found;
    TMatch province = FindProvince(text, t);
    // Without a province the city is looked for among all; a name glued to what follows counts
    // only where no city stands by the stricter rule (温州商会 杭州市西湖区…), and a municipality's
    // glued name only then and before any city glued.
    TMatch city;
    const bool withoutProvince = province.At < 0;
    if (withoutProvince) {
        const QList<const TRegionRow *> all = CitiesOf(t, 0);
        city = FindCity(text, 0, all, t, false);
        if (city.At < 0) {
            city = FindCity(text, 0, all, t, true);
            if (const TMatch m = FindGluedMunicipality(text, t); m.Found() && (city.At < 0 || m.At < city.At)) {
                province = m;
                city = TMatch();
            }
        }
    }
    const TRegionRow *provinceRow = province.Found() ? static_cast<const TRegionRow *>(province.Row) : nullptr;
    qsizetype after = 0;
    QList<const TRegionRow *> cities = CitiesOf(t, provinceRow ? provinceRow->Id : 0);
    const TRegionRow *cityRow = nullptr;
    if (provinceRow) {
        found.Province = provinceRow->ShortName;
        after = province.End;
    }
    if (provinceRow && IsMunicipality(t, provinceRow->Id)) {
        found.City = provinceRow->ShortName;
    } else {
        if (!withoutProvince) {
            city = FindCity(text, after, cities, t, false);
            if (city.At < 0)
                city = FindCity(text, after, cities, t, true);
        }
        if (city.Found()) {
            cityRow = static_cast<const TRegionRow *>(city.Row);
            found.City = cityRow->Name;
            after = city.End;
        }
    }
    if (!t.CountiesRead)
        return found;
    QList<const TCountyRow *> counties;
    if (cityRow)
        counties = CountiesOf(t, {cityRow});
    else
        counties = CountiesOf(t, cities);
    const TMatch county = FindCounty(text, after, counties, t, provinceRow || cityRow, cityRow != nullptr);
    if (county.Found()) {
        const auto *row = static_cast<const TCountyRow *>(county.Row);
        if (row->Suffix == QStringLiteral("市"))
            found.CountyCity = row->Name;
        else
            found.County = row->Name;
    }
    return found;
}
