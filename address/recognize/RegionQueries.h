#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The region tables as recognition and the routing mark read them. The rows are read once,
// in one transaction, and kept until ResetRegionCache (the region editors call it when they
// close); a failed read is logged and tried again at the next call.

struct TCountyRow
{
    QString Name;     // NAME, empty for NULL
    QString Suffix;   // NAMEEX: 市, 区 or 县
    int CityId = 0;
};

struct TRegionRow
{
    int Id = 0;
    int ParentId = 0;
    QString Name;
    QString ShortPinyin;
    QString ShortName;   // the name without its administrative suffix; empty for a placeholder
};

// All rows read, for the recognition's own look-ups. Counties are those of each city.
struct TRegionTables
{
    QList<TRegionRow> Provinces, Cities;   // id order
    QHash<int, QList<TCountyRow>> CountiesOfCity;   // county id order
    bool CountiesRead = false;   // false when the county rows could not be read
    // The provinces a short name may stand for: as a province's, a city's or a county's name
    // (海南: 海南省, 海南藏族自治州 of 青海, 海南区 of 乌海).
    QHash<QString, QSet<int>> ProvincesOfName;
    // Indexes into Cities by the first character of their short name.
    QHash<QChar, QList<qsizetype>> CitiesByFirstChar;
};

// The county rows of the provinces whose name contains the text (every province for an empty
// one), ordered by city and county id; nullopt when the tables cannot be read.
std::optional<QList<TCountyRow>> QueryProvinceCounties(const QString &province);
// The same for one province by its key.
std::optional<QList<TCountyRow>> QueryCountiesOfProvince(int provinceId);
// Province rows, or the city rows of one province (all cities for 0), in id order.
std::optional<QList<TRegionRow>> QueryProvinces();
std::optional<QList<TRegionRow>> QueryCities(int provinceId);

// Fills the look-ups of the tables (ProvincesOfName, CitiesByFirstChar) from their rows.
void IndexRegionTables(TRegionTables &tables);

// The rows read; nullptr when the province and city rows cannot be read. A failed county read
// leaves CountiesRead false and is tried again at the next call.
const TRegionTables *RegionTables();

// Forgets the rows read, so the next call reads the tables again.
void ResetRegionCache();
