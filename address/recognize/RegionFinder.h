#pragma once

#include <QString>
#include <QStringList>

struct TRegionTables;

// The regions an address text names, each left empty when the text does not decide it.
struct TFoundRegions
{
    QString Province;     // short name (浙江, 内蒙古)
    QString City;         // stored city name (杭州, 凉山彝族自治州); a municipality's own name
    QString CountyCity;   // county-level city (义乌)
    QString County;       // county or district without its suffix (西湖, 宜宾)
};

// Looks for the province, city and county the text names, as whole names only:
// - province: the one whose name stands earliest; a short name counts only where a separator,
//   the end, one of its cities or counties follows it (not 江西路, 四川北路); a municipality's
//   also glued to a name of its own (上海张江) where no province or city stands otherwise;
// - city: among the province's cities (all cities without a province), after the province,
//   not inside a longer word (马鞍山, 朝阳村, 北京路); a short name also glued to a town or a
//   street of its own (杭州乔司, 绍兴柯桥 of a district newer than the rows), not to a street or
//   building word, a single character or another city, and only where no city stands by the
//   rules before (温州商会 杭州市…); the city written twice counts once;
// - county: among the city's counties, else the province's, after the city; its full name first,
//   its short name (two characters or more, not its city's name) only right after the city
//   (宁德福鼎), or standing alone right after the province; without province and city only a
//   full name that names one county. A county-level city's short name stands as a city's does
//   (义乌后张, 浙江义乌 稠城街道).
// A name that fits more than one region gives nothing.
TFoundRegions FindNamedRegions(const QString &text, const TRegionTables &tables);

// The short names of the cities that stand as cities anywhere in the text, by the rule that
// finds the city above (a municipality where it stands as its province), in the order they
// stand: 北京市朝阳区 and 南京市鼓楼区中山路 name one city each, 广州市天河区 深圳市南山区 two. A
// short name glued to what follows does not count here: after the address it is mostly a shop's
// or a note's word (…人民路5号 杭州商会), and the check would warn of a second city.
QStringList FindStandingCities(const QString &text, const TRegionTables &t);
