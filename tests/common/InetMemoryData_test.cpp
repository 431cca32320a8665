#include "DataSetSamples.h"

#include "common/data/InetMemoryData.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

QStringList Filter(TInetMemoryDataSet &ds, const std::function<void(TCustomInetMemoryData &)> &add)
{
    ClearConditions(ds);
    add(ds);
    ds.SetFiltered(true);
    return VisibleNames(ds);
}

} // namespace

TEST(InetMemoryData, TextConditionsMatchBySubstringOrPinyinInitials)
{
    TInetMemoryDataSet ds;
    FillPeople(ds);
    const QString name = QStringLiteral("NAME");
    struct Row {
        QString text;
        QStringList names;
    } rows[] = {
        {QStringLiteral("张"), {"张三", "张三丰"}},
        {QStringLiteral("zs"), {"张三", "张三丰"}},  // upper-cased for the initials
        {QStringLiteral("ZSF"), {"张三丰"}},
        {QStringLiteral("ls"), {"李四"}},
        {QStringLiteral("ali"), {"Alice"}},        // not a substring, but ALI is in the initials ALICE
        {QStringLiteral("三丰"), {"张三丰"}},
        {QStringLiteral("zz"), {}},
        {QStringLiteral(""), {}},                  // the empty text matches nothing
    };
    for (const Row &r : rows) {
        EXPECT_EQ(Filter(ds, [&](auto &d) { AddTextCondition(d, name, r.text, QStringLiteral("<="), false); }),
                  r.names)
            << r.text.toStdString();
    }
    // Whatever operator is given, a text condition means "contains".
    EXPECT_EQ(Filter(ds, [&](auto &d) { AddTextCondition(d, name, QStringLiteral("zs"), QStringLiteral(">"), false); }),
              QStringList({"张三", "张三丰"}));
    EXPECT_EQ(ds.AcceptedCount, 2);
}

TEST(InetMemoryData, NumberAndDateConditionsByOperator)
{
    TInetMemoryDataSet ds;
    FillPeople(ds);
    const QDateTime may1(QDate(2024, 5, 1), QTime(12, 0));
    struct Row {
        std::function<void(TCustomInetMemoryData &)> add;
        QStringList names;
        const char *what;
    } rows[] = {
        {[](auto &d) { AddIntCondition(d, "ID", 3, ">", false); }, {"Alice", "张三丰"}, "id >"},
        {[](auto &d) { AddIntCondition(d, "ID", 3, ">=", false); }, {"王五", "Alice", "张三丰"}, "id >="},
        {[](auto &d) { AddIntCondition(d, "ID", 3, "=", false); }, {"王五"}, "id ="},
        {[](auto &d) { AddIntCondition(d, "ID", 3, "<", false); }, {"张三", "李四"}, "id <"},
        {[](auto &d) { AddIntCondition(d, "ID", 3, "<=", false); }, {"张三", "李四", "王五"}, "id <="},
        {[](auto &d) { AddIntCondition(d, "ID", 3, "<>", false); }, {"张三", "李四", "Alice", "张三丰"}, "id <>"},
        {[](auto &d) { AddFloatCondition(d, "RATE", 1.5, "=", false); }, {"张三"}, "rate ="},
        {[](auto &d) { AddFloatCondition(d, "MONEY", 3.75, "<=", false); }, {"李四", "王五", "Alice"}, "money"},
        // Whole days: 23:59 and midnight of May 1 both hold, midnight of May 2 does not.
        {[&](auto &d) { AddDateTimeCondition(d, "BORN", may1, "=", false); }, {"张三", "张三丰"}, "day ="},
        {[&](auto &d) { AddDateTimeCondition(d, "BORN", may1, ">", false); }, {"李四"}, "day >"},
        {[&](auto &d) { AddDateTimeCondition(d, "BORN", may1, "<>", false); }, {"李四", "王五", "Alice"}, "day <>"},
        // A text read as a number fails the condition instead of stopping the filter.
        {[](auto &d) { AddIntCondition(d, "NAME", 0, "<>", false); }, {}, "text as int"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(Filter(ds, r.add), r.names) << r.what;
}

TEST(InetMemoryData, ConditionListRules)
{
    TInetMemoryDataSet ds;
    FillPeople(ds);
    // An operator that is none of the six adds nothing.
    for (const char *op : {"", "=>", "==", "like"})
        AddIntCondition(ds, QStringLiteral("ID"), 1, QString::fromLatin1(op), false);
    EXPECT_TRUE(ds.Conditions.empty());

    // A second condition on the same field replaces the first in its place.
    AddIntCondition(ds, QStringLiteral("ID"), 1, QStringLiteral(">"), false);
    AddTextCondition(ds, QStringLiteral("NAME"), QStringLiteral("张"), QStringLiteral("="), false);
    AddIntCondition(ds, QStringLiteral("ID"), 4, QStringLiteral("<"), false);
    ASSERT_EQ(ds.Conditions.size(), 2u);
    EXPECT_EQ(ds.Conditions[0].FieldName, QStringLiteral("ID"));
    EXPECT_EQ(ds.Conditions[0].Operator, 3);
    EXPECT_EQ(ds.Conditions[0].ValueSize, 4u);
    EXPECT_EQ(ds.Conditions[1].ValueSize, 2u);  // UTF-16 bytes of the text
    ds.SetFiltered(true);
    EXPECT_EQ(VisibleNames(ds), QStringList({"张三"}));

    // With an Or condition, the Or conditions alone decide.
    EXPECT_EQ(Filter(ds, [](auto &d) {
                  AddIntCondition(d, "ID", 1, "=", false);
                  AddTextCondition(d, "NAME", "ls", "<=", true);
              }),
              QStringList({"李四"}));
    EXPECT_EQ(Filter(ds, [](auto &d) {
                  AddTextCondition(d, "NAME", "ls", "<=", true);
                  AddIntCondition(d, "ID", 5, "=", true);
              }),
              QStringList({"李四", "张三丰"}));
    // An And condition on a field the data set lacks rejects every row.
    EXPECT_EQ(Filter(ds, [](auto &d) { AddIntCondition(d, "MISSING", 1, ">", false); }), QStringList());

    // Conditions added while filtered take effect without switching the filter again.
    ClearConditions(ds);
    EXPECT_EQ(ds.VisibleCount(), 5);
    AddTextCondition(ds, QStringLiteral("NAME"), QStringLiteral("ww"), QStringLiteral("<="), false);
    EXPECT_EQ(VisibleNames(ds), QStringList({"王五"}));
    ds.SetFiltered(false);
    EXPECT_EQ(ds.VisibleCount(), 5);
}

TEST(InetMemoryData, FilterCountsAndEvents)
{
    TInetMemoryDataSet ds;
    int passes = 0;
    ds.OnFilter = [&](TDataSet &) { ++passes; };
    FillPeople(ds);
    AddTextCondition(ds, QStringLiteral("NAME"), QStringLiteral("张"), QStringLiteral("<="), false);
    EXPECT_EQ(passes, 0);  // nothing judged while unfiltered
    ds.SetFiltered(true);
    EXPECT_EQ(ds.AcceptedCount, 2);
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(ds.RecordCount(), 5);
    ds.Refresh();
    EXPECT_EQ(ds.AcceptedCount, 2);  // a new pass counts afresh
    ClearConditions(ds);
    EXPECT_EQ(ds.AcceptedCount, 0);
    ds.Close();
    ds.Open();
    EXPECT_EQ(ds.AcceptedCount, 0);
}

TEST(InetMemoryData, SearchFieldNameAndFieldExists)
{
    TInetMemoryDataSet ds;
    ds.SetSearchFieldName(QStringLiteral("NAME"));
    EXPECT_EQ(ds.SearchFieldName(), QString());  // no such field yet
    EXPECT_FALSE(FieldExists(ds, QStringLiteral("NAME")));
    FillPeople(ds);
    EXPECT_EQ(ds.SearchFieldName(), QStringLiteral("NAME"));
    ds.SetSearchFieldName(QStringLiteral("name"));
    EXPECT_EQ(ds.SearchFieldName(), QString());  // exact name only
    EXPECT_TRUE(FieldExists(ds, QStringLiteral(" name ")));
    EXPECT_FALSE(FieldExists(ds, QStringLiteral("NAM")));
}

TEST(InetMemoryData, SortsTextByPinyinInitials)
{
    TInetMemoryDataSet ds;
    ds.AddFieldDef(QStringLiteral("NAME"), ftWideString, 20);
    ds.Open();
    for (const char *name : {"张三", "王伟", "李四", "bob", "Amy", "汪伟"})
        ds.AppendRecord({QString::fromUtf8(name)});
    ds.AppendRecord({QVariant()});

    TFieldInfoExt info = GetSortInfo(ds, QStringLiteral("NAME"));
    EXPECT_FALSE(info.Present || info.Active);
    info.Active = true;
    SetSortInfo(ds, QStringLiteral("NAME"), info);
    ApplySort(ds);
    // AMY < BOB < LS < WW (two of them, in load order) < ZS; null first.
    EXPECT_EQ(VisibleNames(ds), QStringList({"", "Amy", "bob", "李四", "王伟", "汪伟", "张三"}));

    info = GetSortInfo(ds, QStringLiteral("NAME"));
    EXPECT_TRUE(info.Present && info.Active && !info.Descending);
    info.Descending = true;
    SetSortInfo(ds, QStringLiteral("NAME"), info);
    ApplySort(ds);
    EXPECT_EQ(VisibleNames(ds).first(), QStringLiteral("张三"));

    // Another field becomes the sort field and the first forgets its direction.
    SetSortInfo(ds, QStringLiteral("OTHER"), TFieldInfoExt());
    EXPECT_FALSE(GetSortInfo(ds, QStringLiteral("NAME")).Active);
    EXPECT_FALSE(GetSortInfo(ds, QStringLiteral("NAME")).Descending);
    EXPECT_EQ(ds.SortInfos.size(), 2u);

    // A reload keeps the sort state but not the order.
    ds.EmptyTable();
    ds.AppendRecord({QStringLiteral("张三")});
    ds.AppendRecord({QStringLiteral("李四")});
    EXPECT_EQ(VisibleNames(ds), QStringList({"张三", "李四"}));
}

TEST(InetMemoryData, CopyDataSetFromAnotherDataSet)
{
    TInetMemoryDataSet source;
    FillPeople(source);
    AddTextCondition(source, QStringLiteral("NAME"), QStringLiteral("zs"), QStringLiteral("<="), false);
    source.SetFiltered(true);
    source.Last();

    TInetMemoryDataSet dest;
    int opened = 0;
    dest.AfterOpen = [&](TDataSet &) { ++opened; };
    CopyDataSet(source, dest, {QStringLiteral("PICK"), QStringLiteral("NOTE")}, {ftInteger, ftWideString});
    ASSERT_TRUE(dest.Active());
    EXPECT_EQ(opened, 1);
    ASSERT_EQ(dest.FieldCount(), 8);
    EXPECT_EQ(dest.Fields(0)->FieldName(), QStringLiteral("PICK"));
    EXPECT_EQ(dest.Fields(0)->Size(), 0);
    EXPECT_EQ(dest.Fields(1)->Size(), 128);
    EXPECT_EQ(dest.FieldByName(QStringLiteral("MONEY")).DataType(), ftBCD);
    EXPECT_EQ(VisibleNames(dest), QStringList({"张三", "张三丰"}));  // the rows the source shows
    EXPECT_EQ(dest.RecNo(), 1);
    EXPECT_TRUE(dest.Fields(0)->IsNull());
    EXPECT_EQ(dest.FieldByName(QStringLiteral("MONEY")).AsCurrency(), 125000);
    EXPECT_EQ(source.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("张三丰"));  // still on its row

    // A second copy into the same object replaces structure and rows; conditions stay.
    AddIntCondition(dest, QStringLiteral("ID"), 1, QStringLiteral(">"), false);
    CopyDataSet(source, dest, {}, {}, true);
    EXPECT_EQ(dest.FieldCount(), 6);
    EXPECT_TRUE(dest.Active() && dest.IsEmpty());
    EXPECT_EQ(dest.Conditions.size(), 1u);

    source.Close();
    CopyDataSet(source, dest);
    EXPECT_FALSE(dest.Active());
    EXPECT_EQ(dest.FieldCount(), 0);
}

TEST(InetMemoryData, CopyCapsWideTextsOfWideSources)
{
    for (const int total : {25600, 25601}) {
        TDataSet source;
        source.AddFieldDef(QStringLiteral("A"), ftWideString, 1000);
        source.AddFieldDef(QStringLiteral("B"), ftWideString, total - 1000);
        source.Open();
        const QString longText(600, QLatin1Char('x'));
        source.AppendRecord({longText, QStringLiteral("b")});
        TInetMemoryDataSet dest;
        CopyDataSet(source, dest);
        const bool capped = total > 25600;
        EXPECT_EQ(dest.Fields(0)->Size(), capped ? 512 : 1000) << total;
        EXPECT_EQ(dest.Fields(1)->Size(), capped ? 512 : total - 1000) << total;
        // The size is the field's; the text itself is kept whole.
        EXPECT_EQ(dest.Fields(0)->AsString(), longText);
    }
}

TEST(InetMemoryData, CopyDataSetFromQuery)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copy"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("create table t (id integer, name text, amount real)")));
        ASSERT_TRUE(q.exec(QStringLiteral("insert into t values (1, '张三', 1.5), (2, '李四', null), (3, 'bob', 2)")));

        QSqlQuery source(db);
        ASSERT_TRUE(source.exec(QStringLiteral("select id, name, amount from t order by id")));
        source.next();
        source.next();  // on row 2
        TInetMemoryDataSet dest;
        CopyDataSet(source, dest, {QStringLiteral("X")}, {ftInteger});
        ASSERT_EQ(dest.FieldCount(), 4);
        EXPECT_EQ(dest.RecordCount(), 3);
        EXPECT_EQ(VisibleNames(dest), QStringList({"张三", "李四", "bob"}));
        EXPECT_EQ(source.at(), 1);  // back on its row
        dest.SetRecNo(2);
        EXPECT_TRUE(dest.FieldByName(QStringLiteral("AMOUNT")).IsNull());
        AddTextCondition(dest, QStringLiteral("NAME"), QStringLiteral("zs"), QStringLiteral("<="), false);
        dest.SetFiltered(true);
        EXPECT_EQ(VisibleNames(dest), QStringList({"张三"}));

        // A forward-only query is copied from where it stands.
        QSqlQuery forward(db);
        forward.setForwardOnly(true);
        ASSERT_TRUE(forward.exec(QStringLiteral("select name from t order by id")));
        TInetMemoryDataSet rest;
        CopyDataSet(forward, rest);
        EXPECT_EQ(VisibleNames(rest), QStringList({"张三", "李四", "bob"}));

        // A query that is not open leaves the destination closed and without fields.
        QSqlQuery closed(db);
        CopyDataSet(closed, rest);
        EXPECT_FALSE(rest.Active());
        EXPECT_EQ(rest.FieldCount(), 0);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("copy"));
}
