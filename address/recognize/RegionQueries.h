#pragma once

#include <QList>
#include <QString>

#include <optional>

// Reads of the region tables for recognition and the routing mark; every value is bound.

struct TCountyRow
{
    QString Name;     // NAME, empty for NULL
    QString Suffix;   // NAMEEX: 市, 区 or 县
    int CityId = 0;
};

struct TRegionRow
{
    int Id = 0;
    QString Name;
    QString ShortPinyin;
};

// The county rows of the provinces whose name contains the text (every province for an empty
// one), ordered by city and county id; nullopt (logged) when the query fails.
std::optional<QList<TCountyRow>> QueryProvinceCounties(const QString &province);
// The same for one province by its key.
std::optional<QList<TCountyRow>> QueryCountiesOfProvince(int provinceId);
// Province rows, or the city rows of one province (all cities for 0), in id order; nullopt
// (logged) when the query fails.
std::optional<QList<TRegionRow>> QueryProvinces();
std::optional<QList<TRegionRow>> QueryCities(int provinceId);
