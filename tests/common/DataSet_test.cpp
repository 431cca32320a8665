/*
 * Tests TDataSet and its fields through their public calls, and the two functions that turn
 * currency amounts into text and back. Tests that need data make their own TDataSet and let
 * FillPeople load five people with the IDs 1 to 5, so row numbers and IDs agree until a test
 * sorts, filters or edits. Fields are read at the cursor, which makes a check on a value also a
 * check on where the cursor stands.
 */
#include "DataSetSamples.h"

#include <gtest/gtest.h>

namespace {

int CurrentId(TDataSet &ds)
{
    return ds.FieldByName(QStringLiteral("ID")).AsInteger();
}

struct EventLog : TDataLink
{
    QList<TDataEvent> events;
    void DataEvent(TDataEvent event) override { events << event; }
};

} // namespace

TEST(DataSet, CursorWalksVisibleRows)
{
    TDataSet ds;
    FillPeople(ds);
    QList<int> ids;
    for (ds.First(); !ds.Eof(); ds.Next())
        ids << CurrentId(ds);
    EXPECT_EQ(ids, QList<int>({1, 2, 3, 4, 5}));
    EXPECT_EQ(ds.RecNo(), 5);  // Next at the last row sets Eof and stays

    ds.Last();
    EXPECT_TRUE(ds.Eof());
    ds.Prior();
    EXPECT_EQ(CurrentId(ds), 4);
    EXPECT_FALSE(ds.Eof());
    // From row 4 only three rows lie above, so the result is the distance really moved, -3, and
    // the shortfall sets Bof.
    EXPECT_EQ(ds.MoveBy(-10), -3);
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(ds.RecNo(), 1);
    ds.SetRecNo(3);
    EXPECT_EQ(CurrentId(ds), 3);

    ds.EmptyTable();
    EXPECT_TRUE(ds.Eof() && ds.Bof() && ds.IsEmpty());
    EXPECT_EQ(ds.RecNo(), 0);
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("NAME")).IsNull());
}

TEST(DataSet, EditAppendInsertDeleteAndCancel)
{
    TDataSet ds;
    FillPeople(ds);
    TField &name = ds.FieldByName(QStringLiteral("NAME"));
    EXPECT_THROW(name.SetAsString(QStringLiteral("x")), EDatabaseError);  // browse state

    ds.SetRecNo(2);
    ds.Edit();
    name.SetAsString(QStringLiteral("李四四"));
    EXPECT_EQ(VisibleNames(ds)[1], QStringLiteral("李四"));  // not stored before Post
    ds.Post();
    EXPECT_EQ(VisibleNames(ds)[1], QStringLiteral("李四四"));

    ds.Edit();
    name.SetAsString(QStringLiteral("gone"));
    ds.Cancel();
    EXPECT_EQ(name.AsString(), QStringLiteral("李四四"));

    ds.SetRecNo(2);
    // Insert puts the new row at the cursor and pushes the old row 2 down: the IDs run 1, 9, 2, 3,
    // 4, 5, and the Append below makes ID 10 the seventh row.
    ds.Insert();
    ds.FieldByName(QStringLiteral("ID")).SetAsInteger(9);
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(CurrentId(ds), 9);

    ds.Append();
    ds.FieldByName(QStringLiteral("ID")).SetAsInteger(10);
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 7);

    ds.SetRecNo(2);
    ds.Delete();
    EXPECT_EQ(CurrentId(ds), 2);  // the next row takes its place
    ds.Last();
    ds.Delete();
    EXPECT_EQ(CurrentId(ds), 5);  // deleting the last row steps back
    EXPECT_EQ(ds.RecordCount(), 5);
}

TEST(DataSet, RequiredFieldAndWrongValuesAreRefused)
{
    TDataSet ds;
    ds.AddFieldDef(QStringLiteral("ID"), ftInteger, 0, true);
    ds.AddFieldDef(QStringLiteral("TEXT"), ftWideString, 10);
    EXPECT_THROW(ds.AddFieldDef(QStringLiteral("id"), ftInteger), EDatabaseError);
    ds.Open();
    EXPECT_THROW(ds.AddFieldDef(QStringLiteral("LATE"), ftInteger), EDatabaseError);
    ds.Append();
    // The required ID is still null. The refused Post leaves the new row open, which is why the
    // later Post needs no second Append.
    EXPECT_THROW(ds.Post(), EDatabaseError);
    EXPECT_THROW(ds.FieldByName(QStringLiteral("ID")).SetAsString(QStringLiteral("abc")), EDatabaseError);
    EXPECT_THROW(ds.FieldByName(QStringLiteral("NOPE")), EDatabaseError);
    EXPECT_EQ(ds.FindField(QStringLiteral("nope")), nullptr);
    // Field names ignore case, and blanks around a number are accepted: 42 is stored.
    ds.FieldByName(QStringLiteral("id")).SetAsString(QStringLiteral(" 42 "));
    ds.FieldByName(QStringLiteral("TEXT")).SetAsString(QStringLiteral("abc"));
    ds.Post();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).AsInteger(), 42);
    EXPECT_THROW(ds.FieldByName(QStringLiteral("TEXT")).AsInteger(), EDatabaseError);
}

TEST(DataSet, BookmarksFollowTheRowThroughSortFilterAndDelete)
{
    TDataSet ds;
    FillPeople(ds);
    ds.SetRecNo(3);
    const TBookmark wang = ds.GetBookmark();
    ds.SortOnField(QStringLiteral("RATE"), false, true);
    EXPECT_EQ(CurrentId(ds), 3);  // the sort keeps the current row
    EXPECT_EQ(ds.RecNo(), 5);     // lowest rate last
    // Moves away from the marked row, so GotoBookmark has to find it and can't pass by standing
    // still.
    ds.First();
    ASSERT_TRUE(ds.GotoBookmark(wang));
    EXPECT_EQ(CurrentId(ds), 3);

    ds.OnFilterRecord = [](TDataSet &d, bool &accept) {
        accept = d.FieldByName(QStringLiteral("ID")).AsInteger() != 3;
    };
    ds.SetFiltered(true);
    EXPECT_EQ(ds.VisibleCount(), 4);
    // A bookmark on a row the filter hides doesn't count as valid, and a failed GotoBookmark must
    // leave the cursor alone. With the filter off the same bookmark works again.
    EXPECT_FALSE(ds.BookmarkValid(wang));
    ds.SetRecNo(2);
    const int before = CurrentId(ds);
    EXPECT_FALSE(ds.GotoBookmark(wang));
    EXPECT_EQ(CurrentId(ds), before);

    ds.SetFiltered(false);
    ASSERT_TRUE(ds.GotoBookmark(wang));
    ds.Delete();
    EXPECT_FALSE(ds.BookmarkValid(wang));
    EXPECT_FALSE(ds.GotoBookmark(InvalidBookmark));
}

TEST(DataSet, SortsNumbersWithNullsFirst)
{
    TDataSet ds;
    FillPeople(ds);
    ds.SortOnField(QStringLiteral("MONEY"), false, false);
    EXPECT_EQ(VisibleNames(ds), QStringList({"Alice", "王五", "李四", "张三", "张三丰"}));
    ds.SortOnField(QStringLiteral("MONEY"), false, true);
    EXPECT_EQ(VisibleNames(ds), QStringList({"张三丰", "张三", "李四", "王五", "Alice"}));
}

TEST(DataSet, LocateByKey)
{
    TDataSet ds;
    FillPeople(ds);
    // Several fields are parted by semicolons and take a list of values, each of which must match:
    // 张三 with ID 5 fails because 张三 has ID 1. The partial key 张三 would also fit 张三丰, but the first
    // row wins. A text that is no number finds nothing in ID instead of throwing, and a null value
    // finds the row whose PHONE is null.
    struct Row {
        QString fields;
        QVariant values;
        int options;
        int id;  // 0: not found
    } rows[] = {
        {"NAME", QStringLiteral("李四"), 0, 2},
        {"name", QStringLiteral("alice"), 0, 0},
        {"NAME", QStringLiteral("alice"), loCaseInsensitive, 4},
        {"NAME", QStringLiteral("张三"), loPartialKey, 1},
        {"NAME;ID", QVariantList{QStringLiteral("张三"), 5}, 0, 0},
        {"NAME;ID", QVariantList{QStringLiteral("张三丰"), 5}, 0, 5},
        {"MONEY", 3.75, 0, 2},
        {"MONEY", QStringLiteral("100"), 0, 5},
        {"ID", QStringLiteral("abc"), 0, 0},
        {"PHONE", QVariant(), 0, 4},
        {"BORN", QDateTime(QDate(2024, 5, 2), QTime(0, 0)), 0, 2},
    };
    for (const Row &r : rows) {
        // Starts from row 3, an ID none of the cases expects, so a failed Locate shows by the
        // cursor staying there.
        ds.SetRecNo(3);
        const bool found = ds.Locate(r.fields, r.values, r.options);
        EXPECT_EQ(found, r.id != 0) << r.fields.toStdString();
        EXPECT_EQ(CurrentId(ds), r.id ? r.id : 3) << r.fields.toStdString();
    }
}

TEST(DataSet, EventsAndLinks)
{
    TDataSet ds;
    QStringList calls;
    ds.AfterOpen = [&](TDataSet &) { calls << "open"; };
    ds.AfterScroll = [&](TDataSet &) { calls << "scroll"; };
    ds.AfterInsert = [&](TDataSet &) { calls << "insert"; };
    ds.BeforePost = [&](TDataSet &) { calls << "before post"; };
    ds.AfterPost = [&](TDataSet &) { calls << "post"; };
    ds.AfterClose = [&](TDataSet &) { calls << "close"; };
    ds.AddFieldDef(QStringLiteral("ID"), ftInteger);
    ds.Open();
    ds.Append();
    ds.Fields(0)->SetAsInteger(1);
    ds.Post();
    ds.Next();  // reaches Eof: scrolls
    ds.Next();  // already at Eof: nothing
    ds.First();
    ds.Close();
    EXPECT_EQ(calls, QStringList({"open", "insert", "before post", "post", "scroll", "scroll", "close"}));

    EventLog link;
    link.SetDataSet(&ds);
    ds.Open();
    // Drops what attaching and Open sent, so the list holds just what follows.
    link.events.clear();
    ds.DisableControls();
    ds.AppendRecord({1});
    ds.AppendRecord({2});
    ds.First();
    EXPECT_TRUE(link.events.isEmpty());
    ds.EnableControls();
    EXPECT_EQ(link.events, QList<TDataEvent>({deDataSetChange}));

    {
        TDataSet other;
        // other is destroyed at the end of this block with the link still attached; it must tell
        // the link and detach it, or the link would keep a dangling pointer.
        link.SetDataSet(&other);
    }
    EXPECT_EQ(link.events.last(), deDataSetDestroyed);
    EXPECT_EQ(link.DataSet(), nullptr);
}

TEST(DataSet, MoneyFieldsKeepTenThousandths)
{
    TDataSet ds;
    FillPeople(ds);
    TField &money = ds.FieldByName(QStringLiteral("MONEY"));
    EXPECT_EQ(money.AsCurrency(), 125000);
    EXPECT_EQ(money.AsString(), QStringLiteral("12.5"));
    EXPECT_DOUBLE_EQ(money.AsFloat(), 12.5);
    ds.Edit();
    money.SetAsFloat(0.0007);  // 6.9999... when scaled: rounded, not cut
    EXPECT_EQ(money.AsCurrency(), 7);
    money.SetAsString(QStringLiteral("-1.23456"));
    // -1.23456 is -12345.6 ten-thousandths and rounds to -12346.
    EXPECT_EQ(money.AsCurrency(), -12346);
    money.SetAsCurrency(30000);
    EXPECT_EQ(money.AsString(), QStringLiteral("3"));
    // Takes whole units, so 2 becomes 20000, whereas SetAsCurrency takes ten-thousandths and 30000
    // reads as 3.
    money.SetAsLargeInt(2);
    EXPECT_EQ(money.AsCurrency(), 20000);
    ds.Post();
}

TEST(FieldValue, CurrencyTexts)
{
    // units counts ten-thousandths. A fifth decimal is rounded half away from zero: 0.12345 is
    // 1234.5 and gives 1235, -2.00005 is -20000.5 and gives -20001. The largest amount accepted is
    // INT64_MAX with the point set before the last four digits; one unit more is refused rather
    // than wrapped.
    struct Row {
        const char *text;
        bool ok;
        qint64 units;
    } rows[] = {
        {"12.5", true, 125000},      {"-0.0001", true, -1},     {"3", true, 30000},
        {" 0.12345 ", true, 1235},   {"0.12344", true, 1234},   {"-2.00005", true, -20001},
        {".5", true, 5000},          {"1,5", false, 0},         {"", false, 0},
        {"abc", false, 0},           {"1e3", false, 0},         {"922337203685477.5807", true, INT64_MAX},
        {"922337203685477.5808", false, 0},
        {"-922337203685477.5808", true, INT64_MIN},
    };
    for (const Row &r : rows) {
        qint64 units = 0;
        EXPECT_EQ(TextToCurrency(QString::fromUtf8(r.text), units), r.ok) << r.text;
        if (r.ok) {
            EXPECT_EQ(units, r.units) << r.text;
        }
    }
    EXPECT_EQ(CurrencyToText(-12346), QStringLiteral("-1.2346"));
    // INT64_MIN has no positive counterpart in 64 bits, so a conversion that simply negates first
    // would overflow here.
    EXPECT_EQ(CurrencyToText(INT64_MIN), QStringLiteral("-922337203685477.5808"));
    EXPECT_EQ(CurrencyToText(0), QStringLiteral("0"));
}
