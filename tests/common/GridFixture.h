/*
 * Builds an open in-memory data set of five fixed rows and lists the names that a data set shows.
 * The columns are matched by position in three places, so the field definitions, the labels and
 * the values appended per row have to keep one order. ShownNames goes from visible to physical
 * rows, so the list follows what the set shows, not how it was loaded.
 */
#pragma once

#include "common/data/InetMemoryData.h"

#include <QDateTime>
#include <memory>

// A small list of waybills: text, integer, money, float, date and 64-bit columns.
inline std::unique_ptr<TInetMemoryDataSet> MakeWaybills()
{
    auto data = std::make_unique<TInetMemoryDataSet>();
    data->AddFieldDef("NAME", ftWideString, 20);
    data->AddFieldDef("CITY", ftString, 20);
    data->AddFieldDef("QTY", ftInteger);
    data->AddFieldDef("PRICE", ftCurrency);
    data->AddFieldDef("WEIGHT", ftFloat);
    data->AddFieldDef("SENT", ftDateTime);
    data->AddFieldDef("BIG", ftLargeint);
    data->CreateFields();
    const char *labels[] = {"姓名", "城市", "数量", "单价", "重量", "日期", "编号"};
    // The loop runs to the field count, so labels needs an entry for each field defined above.
    for (int i = 0; i < data->FieldCount(); ++i)
        data->Fields(i)->SetDisplayLabel(QString::fromUtf8(labels[i]));
    data->Open();
    struct Row
    {
        const char *name, *city;
        int qty;
        double price, weight;
        const char *sent;
        qint64 big;
    };
    const Row rows[] = {
        {"张三", "北京", 2, 1.5, 0.5, "2024-05-01T08:00:00", 5000000000LL},
        {"李四", "上海", 3, 2.25, 1.25, "2024-05-01T23:59:00", 1},
        {"王五", "广州", 1, 12.5, 2, "2024-05-02T00:00:00", 2},
        {"赵四", "深圳", 4, 20, 0.25, "2024-05-03T10:00:00", 3},
        {"张伟", "北京", 5, 8, 3, "2024-04-30T12:00:00", 4},
    };
    for (const Row &r : rows)
        data->AppendRecord({QString::fromUtf8(r.name), QString::fromUtf8(r.city), r.qty, r.price,
                            r.weight, QDateTime::fromString(r.sent, Qt::ISODate), r.big});
    data->First();
    return data;
}

// The names of the rows a data set shows now, in order.
inline QStringList ShownNames(TDataSet &data)
{
    QStringList names;
    // The set has to have a NAME field.
    const TField *name = data.FindField("NAME");
    for (int i = 0; i < data.VisibleCount(); ++i)
        names << data.CellValue(name->Index(), data.PhysicalRow(i)).toString();
    return names;
}
