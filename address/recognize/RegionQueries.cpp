#include "address/recognize/RegionQueries.h"

#include "common/base/Log.h"
#include "common/db/FbHelpers.h"

namespace {

// One line per failure, not one per recognition of a batch.
void LogQueryFailure(const QString &what)
{
    static QString last;
    if (FbLastError == last)
        return;
    last = FbLastError;
    LogError(what + FbLastError);
}

const QString kCountySql = QStringLiteral(
    "select a.name as N1, a.nameex as N2, a.PARAID as CID from COUNTY a right join "
    "(select c.* from CITY c right join PROVINCE d on c.Paraid = d.id where %1) b on a.Paraid = b.id "
    "order by b.id, a.id");

std::optional<QList<TCountyRow>> ReadCounties(const QString &condition, const TSqlParams &params)
{
    TScopedQuery query;
    if (!OpenQuerySql(query.Query, kCountySql.arg(condition), params)) {
        LogQueryFailure(QStringLiteral("区县查询失败: "));
        return std::nullopt;
    }
    QList<TCountyRow> rows;
    rows.reserve(query->RecordCount());
    for (query->First(); !query->Eof(); query->Next())
        rows.append({query->FieldAsString(QStringLiteral("N1")).trimmed(),
                     query->FieldAsString(QStringLiteral("N2")).trimmed(), query->FieldAsInteger(QStringLiteral("CID"))});
    return rows;
}

std::optional<QList<TRegionRow>> ReadRegions(const QString &sql, const TSqlParams &params)
{
    TScopedQuery query;
    if (!OpenQuerySql(query.Query, sql, params)) {
        LogQueryFailure(QStringLiteral("地区查询失败: "));
        return std::nullopt;
    }
    QList<TRegionRow> rows;
    for (query->First(); !query->Eof(); query->Next())
        rows.append({query->FieldAsInteger(QStringLiteral("ID")), query->FieldAsString(QStringLiteral("NAME")).trimmed(),
                     query->FieldAsString(QStringLiteral("SHORTPINYIN")).trimmed()});
    return rows;
}

} // namespace

std::optional<QList<TCountyRow>> QueryProvinceCounties(const QString &province)
{
    return ReadCounties(QStringLiteral("d.NAME like :P"), {{"P", QStringLiteral("%") + province + QStringLiteral("%")}});
}

std::optional<QList<TCountyRow>> QueryCountiesOfProvince(int provinceId)
{
    return ReadCounties(QStringLiteral("d.ID = :P"), {{"P", provinceId}});
}

std::optional<QList<TRegionRow>> QueryProvinces()
{
    return ReadRegions(QStringLiteral("select ID, NAME, SHORTPINYIN from PROVINCE order by ID"), {});
}

std::optional<QList<TRegionRow>> QueryCities(int provinceId)
{
    if (provinceId == 0)
        return ReadRegions(QStringLiteral("select ID, NAME, SHORTPINYIN from CITY order by ID"), {});
    return ReadRegions(QStringLiteral("select ID, NAME, SHORTPINYIN from CITY where PARAID = :P order by ID"),
                       {{"P", provinceId}});
}
