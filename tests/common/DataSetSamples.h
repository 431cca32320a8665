/*
 * Supplies sample data and a small reader shared by data set tests. FillPeople defines the fields,
 * opens the data set and appends five rows, so it needs one that is still closed and has no
 * fields. VisibleNames then shows which rows a filter lets through and in what order.
 */
#pragma once

#include "common/data/DataSet.h"

#include <QDateTime>
#include <QStringList>

// A small people list: ID, NAME (text), PHONE (text), MONEY (1/10000), BORN (date-time), RATE.
inline void FillPeople(TDataSet &ds)
{
    ds.AddFieldDef(QStringLiteral("ID"), ftInteger);
    ds.AddFieldDef(QStringLiteral("NAME"), ftWideString, 20);
    ds.AddFieldDef(QStringLiteral("PHONE"), ftWideString, 20);
    ds.AddFieldDef(QStringLiteral("MONEY"), ftBCD, 4);
    ds.AddFieldDef(QStringLiteral("BORN"), ftDateTime);
    ds.AddFieldDef(QStringLiteral("RATE"), ftFloat);
    ds.Open();
    const auto at = [](int y, int m, int d, int h, int mi) {
        return QVariant(QDateTime(QDate(y, m, d), QTime(h, mi)));
    };
    // MONEY is given in whole units and converted on storing, so the 3.75 in the next row is kept
    // as 37500.
    ds.AppendRecord({1, QStringLiteral("张三"), QStringLiteral("13800001111"), 12.5, at(2024, 5, 1, 23, 59), 1.5});
    ds.AppendRecord({2, QStringLiteral("李四"), QStringLiteral("13900002222"), 3.75, at(2024, 5, 2, 0, 0), 2.0});
    ds.AppendRecord({3, QStringLiteral("王五"), QStringLiteral("021-555"), 0.0, at(2024, 4, 30, 10, 0), -1.0});
    // The nulls here let tests check empty cells.
    ds.AppendRecord({4, QStringLiteral("Alice"), QVariant(), QVariant(), QVariant(), 0.25});
    ds.AppendRecord({5, QStringLiteral("张三丰"), QStringLiteral("13800003333"), 100.0, at(2024, 5, 1, 0, 0), 3.0});
    // Appending leaves the cursor on the last row, so it is put back for callers that start
    // reading at once.
    ds.First();
}

// The NAME column of the visible rows, in order.
inline QStringList VisibleNames(TDataSet &ds)
{
    QStringList names;
    const int field = ds.FieldByName(QStringLiteral("NAME")).Index();
    // Cells are read by row number, so the cursor does not move. PhysicalRow turns a position in
    // the filtered, sorted view into the stored row.
    for (int r = 0; r < ds.VisibleCount(); ++r)
        names << ds.CellValue(field, ds.PhysicalRow(r)).toString();
    return names;
}
