#pragma once

#include <QString>

// Short names of the region rows, as the routing mark prints them.

// True for the rows that group a municipality's districts or a province's directly
// administered counties (辖区, 县, 市辖区, 省直辖县级行政区划, 自治区直辖县级行政区划).
bool IsRegionPlaceholder(const QString &name);
// The stored name without its administrative suffix (省, 市, 自治区 or 自治州 with the
// nationality part, 特别行政区, 地区, 盟): 凉山彝族自治州 gives 凉山; empty for a placeholder.
QString RegionShortName(const QString &name);
// Upper-case pinyin initials of the short name, with the common reading of polyphonic
// characters (重庆 CQ, 长沙 CS, 厦门 XM); empty for a placeholder.
QString RegionShortPinyin(const QString &name);
