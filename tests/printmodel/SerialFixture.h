#pragma once

// Segment rules and dictionary rows for the tests of the serial-number controls.

#include "printmodel/controls/SerialRule.h"

#include "common/db/FbHelpers.h"

#include <QString>

#include <gtest/gtest.h>

inline TSerialRule CounterRule(const QString &name, int counter, int width)
{
    TSerialRule r;
    r.SetKind(skCounter);
    r.SetName(name);
    r.SetCounter(counter);
    r.SetWidth(width);
    return r;
}

inline TSerialRule BillRule(const QString &name, int counter, int books)
{
    TSerialRule r = CounterRule(name, counter, 4);
    r.SetHasRange(true);
    r.SetBillMode(true);
    r.SetMaxValue(books);
    return r;
}

inline TSerialRule DateRule(uint8_t kind, int lastDateIdx, int affectedCounter)
{
    TSerialRule r;
    r.SetKind(kind);
    r.SetName(QStringLiteral("日期"));
    r.SetLastDateIdx(lastDateIdx);
    r.SetAffectedCounter(affectedCounter);
    return r;
}

inline TSerialRule TypedRule(const QString &name, int value, int minValue, int maxValue, int idx)
{
    TSerialRule r;
    r.SetKind(skTyped);
    r.SetName(name);
    r.SetValue(value);
    r.SetMinValue(minValue);
    r.SetMaxValue(maxValue);
    r.SetLastValueIdx(idx);
    return r;
}

inline TSerialRule DictRule(const QString &name, const QString &dir, int entryId)
{
    TSerialRule r;
    r.SetKind(skDict);
    r.SetName(name);
    r.SetDictDir(dir);
    r.SetValue(entryId);
    return r;
}

// A dictionary category and its entries (id, title, data).
inline void AddDictionary(const QString &dir, const QString &title,
                          const QList<std::tuple<int, QString, QString>> &entries)
{
    ASSERT_TRUE(ExecSql(QStringLiteral("insert into PP_DICTDIR (ID, TITLE, INNERID) values "
                                       "(Gen_Id(GEN_PP_DICTDIR_ID, 1), :Title, :Dir)"),
                        {{QStringLiteral("Title"), title}, {QStringLiteral("Dir"), dir}}))
        << FbLastError.toStdString();
    for (const auto &[id, entryTitle, data] : entries)
        ASSERT_TRUE(ExecSql(QStringLiteral("insert into PP_DICTDETAIL (ID, INNERID, TITLE, DICTDATA, DIRID) "
                                           "values (:Id, :Inner, :Title, :Data, :Dir)"),
                            {{QStringLiteral("Id"), id},
                             {QStringLiteral("Inner"), QStringLiteral("E%1").arg(id)},
                             {QStringLiteral("Title"), entryTitle},
                             {QStringLiteral("Data"), data},
                             {QStringLiteral("Dir"), dir + QStringLiteral("  ")}}))
            << FbLastError.toStdString();
}
