/*
 * Keeps the province, city and county rows of the database in memory and answers region queries
 * from that copy. The queries go through Tables(), which reads and indexes the rows when the cache
 * holds no full copy. A failed province or city read gives no tables; a failed county read gives
 * tables without counties, and the next call reads everything again. A returned pointer ends with
 * the next such read or ResetRegionCache, so it must not be stored.
 */
#include "address/recognize/RegionQueries.h"

#include "waybill/settings/RegionNames.h"

#include "common/base/Log.h"
#include "common/db/FbHelpers.h"

#include <QHash>

#include <memory>

namespace {

std::unique_ptr<TRegionTables> &Cache()
{
    static std::unique_ptr<TRegionTables> cache;
    return cache;
}

// One line per failure, not one per recognition of a batch.
void LogReadFailure()
{
    static QString last;
    // Only the last error text is remembered: the failures A, A, B, A log three lines.
    if (FbLastError == last)
        return;
    last = FbLastError;
    LogError(QStringLiteral("省市县数据读取失败: ") + FbLastError);
}

bool ReadRegions(TFireBirdQuery *query, const QString &sql, QList<TRegionRow> &rows)
{
    if (!OpenQuerySql(query, sql))
        return false;
    for (query->First(); !query->Eof(); query->Next())
        rows.append({query->FieldAsInteger(QStringLiteral("ID")), query->FieldAsInteger(QStringLiteral("PARAID")),
                     query->FieldAsString(QStringLiteral("NAME")).trimmed(),
                     query->FieldAsString(QStringLiteral("SHORTPINYIN")).trimmed(), QString()});
    for (TRegionRow &row : rows)
        row.ShortName = RegionShortName(row.Name);
    return true;
}

const TRegionTables *Tables()
{
    if (Cache() && Cache()->CountiesRead)
        return Cache().get();
    auto tables = std::make_unique<TRegionTables>();
    TScopedQuery query;
    // The constant 0 as PARAID lets provinces go through the same reader as cities.
    bool ok = ReadRegions(query.Query, QStringLiteral("select ID, 0 as PARAID, NAME, SHORTPINYIN from PROVINCE order by ID"),
                          tables->Provinces)
        && ReadRegions(query.Query, QStringLiteral("select ID, PARAID, NAME, SHORTPINYIN from CITY order by ID"),
                       tables->Cities);
    if (!ok) {
        LogReadFailure();
        Cache().reset();
        return nullptr;
    }
    // Provinces and cities stay usable when the county rows cannot be read.
    tables->CountiesRead = OpenQuerySql(query.Query, QStringLiteral("select PARAID, NAME, NAMEEX from COUNTY order by PARAID, ID"));
    if (tables->CountiesRead) {
        for (query->First(); !query->Eof(); query->Next())
            tables->CountiesOfCity[query->FieldAsInteger(QStringLiteral("PARAID"))].append(
                {query->FieldAsString(QStringLiteral("NAME")).trimmed(),
                 query->FieldAsString(QStringLiteral("NAMEEX")).trimmed(), query->FieldAsInteger(QStringLiteral("PARAID"))});
    } else {
        LogReadFailure();
    }
    // The indexes hold positions in Cities, so they are built once the lists are complete and
    // before the tables enter the cache.
    IndexRegionTables(*tables);
    Cache() = std::move(tables);
    return Cache().get();
}

// The counties of the cities of the provinces that pass the test, city by city in id order.
template <typename Test>
std::optional<QList<TCountyRow>> CountiesOf(Test provinceMatches)
{
    const TRegionTables *t = Tables();
    // No value means the rows could not be read; an empty list means that no province passed the
    // test or none of its cities has counties.
    if (!t || !t->CountiesRead)
        return std::nullopt;
    QList<int> provinces;
    for (const TRegionRow &p : t->Provinces)
        if (provinceMatches(p))
            provinces.append(p.Id);
    QList<TCountyRow> rows;
    for (const TRegionRow &c : t->Cities)
        if (provinces.contains(c.ParentId))
            rows += t->CountiesOfCity.value(c.Id);
    return rows;
}

} // namespace

std::optional<QList<TCountyRow>> QueryProvinceCounties(const QString &province)
{
    // Part of the stored name is enough, so 浙江 finds 浙江省; an empty string is contained in every
    // name and takes all provinces.
    return CountiesOf([&](const TRegionRow &p) { return p.Name.contains(province); });
}

std::optional<QList<TCountyRow>> QueryCountiesOfProvince(int provinceId)
{
    return CountiesOf([&](const TRegionRow &p) { return p.Id == provinceId; });
}

std::optional<QList<TRegionRow>> QueryProvinces()
{
    const TRegionTables *t = Tables();
    if (!t)
        return std::nullopt;
    return t->Provinces;
}

std::optional<QList<TRegionRow>> QueryCities(int provinceId)
{
    const TRegionTables *t = Tables();
    if (!t)
        return std::nullopt;
    if (provinceId == 0)
        return t->Cities;
    QList<TRegionRow> rows;
    for (const TRegionRow &c : t->Cities)
        if (c.ParentId == provinceId)
            rows.append(c);
    return rows;
}

// Must run again after a change to the rows or their short names; clearing first keeps old
// positions and ids out.
void IndexRegionTables(TRegionTables &tables)
{
    tables.CitiesByFirstChar.clear();
    tables.ProvincesOfName.clear();
    for (qsizetype i = 0; i < tables.Cities.size(); ++i)
        if (const QString &name = tables.Cities.at(i).ShortName; !name.isEmpty())
            tables.CitiesByFirstChar[name.front()].append(i);
    QHash<int, int> provinceOfCity;
    for (const TRegionRow &p : tables.Provinces)
        tables.ProvincesOfName[p.ShortName].insert(p.Id);
    for (const TRegionRow &c : tables.Cities) {
        provinceOfCity.insert(c.Id, c.ParentId);
        // A name used in several provinces collects all their ids: a city in province 2 and a
        // county of the same name in province 7 give {2, 7}, so the name alone does not decide the
        // province.
        tables.ProvincesOfName[c.ShortName].insert(c.ParentId);
    }
    // A county row holds only its city's id, so the province comes from provinceOfCity, which
    // gives 0 for a city without a row.
    for (auto it = tables.CountiesOfCity.constBegin(); it != tables.CountiesOfCity.constEnd(); ++it)
        for (const TCountyRow &county : it.value())
            tables.ProvincesOfName[county.Name].insert(provinceOfCity.value(it.key()));
    // Rows without a short name all fall under the empty key, which names no region.
    tables.ProvincesOfName.remove(QString());
}

const TRegionTables *RegionTables()
{
    return Tables();
}

void ResetRegionCache()
{
    Cache().reset();
}
