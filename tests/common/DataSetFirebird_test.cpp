/*
 * Runs the in-memory data set on rows from a real Firebird table instead of hand-made ones. A
 * scratch database is created, filled and queried, and CopyDataSet moves the result into memory,
 * where types, values, filters, sorting and search are checked. The scratch database must exist
 * before the table is made or a connection is asked for. It is declared first in both tests, so it
 * also outlives the query and the copy.
 */
#include "DataSetSamples.h"

#include "common/data/InetMemoryData.h"
#include "common/db/FbHelpers.h"
#include "support/ScratchDb.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// A table of every column kind the lists use, filled with a few rows.
void MakeGoods()
{
    // ASSERT macros return from the function they stand in without a value, so this helper has to
    // be void.
    ASSERT_TRUE(ExecSql(QStringLiteral(
        "create table T_GOODS (ID bigint, QTY integer, SMALL smallint, NAME varchar(40), "
        "CODE char(6), PRICE numeric(18,4), RATE double precision, MADE date, SOLD timestamp, "
        "NOTE blob sub_type 1, PIC blob sub_type 0)")))
        << FbLastError.toStdString();
    // The rows are picked for their edges: the last minute of a day and the first of the next, a
    // tiny price, a negative one, a zero rate, and nulls in number, date and blob columns.
    const QStringList rows = {
        "(1, 10, 1, '张三', 'A1', 12.3456, 1.5, '2024-05-01', '2024-05-01 23:59:00', '备注', 'xyz')",
        "(2, 20, 2, '李四', 'B2', 0.0007, 2.25, '2024-05-02', '2024-05-02 00:00:00', null, null)",
        "(3, null, 3, '王五', 'C3', -5.5, null, null, null, 'n', null)",
        "(4, 40, 4, 'Zoe', 'D4', 100, 0, '2023-01-01', '2023-01-01 08:00:00', null, null)",
    };
    for (const QString &row : rows) {
        ASSERT_TRUE(ExecSql(QStringLiteral("insert into T_GOODS values ") + row)) << FbLastError.toStdString();
    }
}

} // namespace

TEST(DataSetFirebird, CopiedQueryKeepsTypesAndMoney)
{
    ScratchDb db;
    MakeGoods();
    QSqlQuery query(FbConnect());
    ASSERT_TRUE(query.exec(QStringLiteral("select * from T_GOODS order by ID")));

    TInetMemoryDataSet ds;
    CopyDataSet(query, ds);
    ASSERT_TRUE(ds.Active());
    ASSERT_EQ(ds.RecordCount(), 4);
    struct Column {
        // Size is the length for text columns and the number of decimals for PRICE; the other
        // types report 0. The blob sub type decides between memo (1) and binary (0).
        const char *name;
        TFieldType type;
        int size;
    } columns[] = {
        {"ID", ftLargeint, 0},  {"QTY", ftInteger, 0},    {"SMALL", ftSmallint, 0},
        {"NAME", ftWideString, 40}, {"CODE", ftWideString, 6}, {"PRICE", ftBCD, 4},
        {"RATE", ftFloat, 0},   {"MADE", ftDate, 0},      {"SOLD", ftDateTime, 0},
        {"NOTE", ftWideMemo, 0}, {"PIC", ftBlob, 0},
    };
    for (const Column &c : columns) {
        const TField *field = ds.FindField(QString::fromLatin1(c.name));
        ASSERT_NE(field, nullptr) << c.name;
        EXPECT_EQ(field->DataType(), c.type) << c.name;
        EXPECT_EQ(field->Size(), c.size) << c.name;
    }

    // AsCurrency counts in units of 1/10000, so 12.3456 reads as 123456 and, two rows on, -5.5 as
    // -55000.
    EXPECT_EQ(ds.FieldByName("PRICE").AsCurrency(), 123456);
    EXPECT_EQ(ds.FieldByName("NOTE").AsString(), QStringLiteral("备注"));
    EXPECT_EQ(ds.FieldByName("PIC").AsBytes(), QByteArray("xyz"));
    EXPECT_EQ(ds.FieldByName("SOLD").AsDateTime(), QDateTime(QDate(2024, 5, 1), QTime(23, 59)));
    ds.Next();
    // 0.0007 comes back as a double just below 7/10000: rounded, not cut to 6.
    EXPECT_EQ(ds.FieldByName("PRICE").AsCurrency(), 7);
    EXPECT_TRUE(ds.FieldByName("NOTE").IsNull());
    ds.Next();
    EXPECT_EQ(ds.FieldByName("PRICE").AsCurrency(), -55000);
    // A null must stay null through the copy and not turn into 0.
    EXPECT_TRUE(ds.FieldByName("QTY").IsNull());
    EXPECT_EQ(ds.FieldByName("ID").AsLargeInt(), 3);
}

TEST(DataSetFirebird, CopiedListFiltersSortsAndLocates)
{
    ScratchDb db;
    MakeGoods();
    QSqlQuery query(FbConnect());
    // A forward-only query can be read once from start to end, so this also shows that CopyDataSet
    // never steps back.
    query.setForwardOnly(true);
    ASSERT_TRUE(query.exec(QStringLiteral("select ID, NAME, PRICE, SOLD from T_GOODS order by ID")));
    TInetMemoryDataSet ds;
    CopyDataSet(query, ds);

    AddTextCondition(ds, QStringLiteral("NAME"), QStringLiteral("zs"), QStringLiteral("<="), true);
    // The last argument, true, joins the conditions with "or". 张三 passes by its pinyin initials ZS
    // and Zoe by ID 4; neither row meets both. The ID is a number but is compared as text.
    AddTextCondition(ds, QStringLiteral("ID"), QStringLiteral("4"), QStringLiteral("<="), true);
    ds.SetFiltered(true);
    EXPECT_EQ(VisibleNames(ds), QStringList({"张三", "Zoe"}));

    // Old conditions stay on the data set until cleared and would otherwise mix with the new ones.
    ClearConditions(ds);
    // With false, both conditions must hold. The price drops 王五 (-5.5) and the date drops Zoe
    // (2023). 李四 sits exactly on the lower price limit, so a rounding slip in 0.0007 would lose
    // the row.
    AddFloatCondition(ds, QStringLiteral("PRICE"), 0.0007, QStringLiteral(">="), false);
    AddDateTimeCondition(ds, QStringLiteral("SOLD"), QDateTime(QDate(2024, 5, 1), QTime(0, 0)),
                         QStringLiteral(">="), false);
    EXPECT_EQ(VisibleNames(ds), QStringList({"张三", "李四"}));
    ds.SetFiltered(false);

    // Sorting takes three steps: read the field's sort info, change it and store it back, then
    // ApplySort, which does the reordering.
    TFieldInfoExt info = GetSortInfo(ds, QStringLiteral("NAME"));
    info.Active = true;
    SetSortInfo(ds, QStringLiteral("NAME"), info);
    ApplySort(ds);
    EXPECT_EQ(VisibleNames(ds), QStringList({"李四", "王五", "Zoe", "张三"}));  // LS WW ZOE ZS

    ASSERT_TRUE(ds.Locate(QStringLiteral("ID"), 3));
    EXPECT_EQ(ds.FieldByName("NAME").AsString(), QStringLiteral("王五"));
    // RecNo follows the sorted order, where 王五 is second, not the copied order, where it was
    // third.
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_FALSE(ds.Locate(QStringLiteral("ID"), 99));
}
