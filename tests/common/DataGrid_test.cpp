/*
 * Drives the database grid, its footer totals, its Excel export and the tree view against
 * in-memory data sets. Most cases share a fixture with five waybill rows; they change the data set
 * or the grid's settings and then read back texts, sort state or the exported sheet. Sorting and
 * filtering act on the data set and the grid follows. Footer totals are kept from the last
 * UpdateFooter, so a test must call it after a change. Closed and empty data sets are tried as
 * well, since painting must survive them.
 */
#include "GridFixture.h"
#include "XlsReadBack.h"

#include "common/data/DataSetModel.h"
#include "common/ui/InetDbGrid.h"
#include "common/ui/ScriptedMessageService.h"
#include "support/TempAppDir.h"

#include <QFile>
#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The data set is declared before the grid, so it is destroyed after it and the grid never
// outlives the rows it shows.
class DataGrid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        data = MakeWaybills();
        grid.resize(700, 300);
        grid.SetDataSet(data.get());
    }

    std::unique_ptr<TInetMemoryDataSet> data;
    TInetDbGrid grid;
};

TEST_F(DataGrid, RecordCountTextFilteredAndNot)
{
    EXPECT_EQ(grid.RecordCountText(), QStringLiteral("5 条记录"));
    AddTextCondition(*data, "CITY", QStringLiteral("北京"), "<=", false);
    // A condition has no effect on the count until filtering is switched on.
    data->SetFiltered(true);
    EXPECT_EQ(grid.RecordCountText(), QStringLiteral("2 条记录"));
    // The search box and the count text exclude each other, so the text is empty while the search
    // is shown.
    grid.SetShowSearch(true);
    EXPECT_EQ(grid.RecordCountText(), "");
    grid.SetShowSearch(false);
    data->Close();
    EXPECT_EQ(grid.RecordCountText(), "");

    // A data set that is no in-memory data set: no count, no sort.
    TDataSet plain;
    plain.AddFieldDef("A", ftInteger);
    plain.Open();
    plain.AppendRecord({2});
    plain.AppendRecord({1});
    TInetDbGrid other;
    other.SetDataSet(&plain);
    EXPECT_EQ(other.RecordCountText(), "");
    // The click must leave the order alone: 2 was appended first and is still first, where a sort
    // would have put 1 there.
    other.TitleClick(0);
    plain.First();
    EXPECT_EQ(plain.Fields(0)->AsInteger(), 2);
}

TEST_F(DataGrid, TitleClicksCycleTheSortAndKeepTheCurrentRow)
{
    // The header needs a laid-out window before a click position can be worked out from its
    // sections.
    grid.show();
    data->Locate("NAME", QStringLiteral("王五"));
    const int nameColumn = grid.Model()->columnOfField("NAME");
    // Chinese names sort by their pinyin, so 李 (L) comes before 王 (W) and 张 and 赵 (Z).
    const QStringList ascending = {QStringLiteral("李四"), QStringLiteral("王五"), QStringLiteral("张三"),
                                   QStringLiteral("张伟"), QStringLiteral("赵四")};
    QHeaderView *header = grid.horizontalHeader();
    const QPoint title(header->sectionViewportPosition(nameColumn) + 5, 5);

    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    EXPECT_EQ(ShownNames(*data).first(), ascending.first());
    EXPECT_FALSE(GetSortInfo(*data, "NAME").Descending);
    // Sorting moves the rows but not the selection: the record located before the click is still
    // current.
    EXPECT_EQ(data->FieldByName("NAME").AsString(), QStringLiteral("王五"));

    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    EXPECT_TRUE(GetSortInfo(*data, "NAME").Descending);
    EXPECT_EQ(ShownNames(*data).last(), ascending.first());

    // The third click goes back to ascending; there is no unsorted step in the cycle.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    EXPECT_FALSE(GetSortInfo(*data, "NAME").Descending);

    // Another column sorts ascending and the first one is no longer the sort field.
    grid.TitleClick(grid.Model()->columnOfField("QTY"));
    EXPECT_TRUE(GetSortInfo(*data, "QTY").Active);
    EXPECT_FALSE(GetSortInfo(*data, "NAME").Active);
    // 王五 has the lowest QTY, 1, so that row leads the ascending order.
    EXPECT_EQ(ShownNames(*data).first(), QStringLiteral("王五"));
}

TEST_F(DataGrid, FooterTotalsOfMoneyFloatIntegerAndFactor)
{
    grid.SetShowFooter(true);
    // Names the field QTY is multiplied by, row by row. The blanks around PRICE check that the
    // name is trimmed.
    grid.OnGetCalcHelpField = [](const QString &field) { return field == "QTY" ? QString(" PRICE ") : QString(); };
    // The help text goes in front of the total, as in "kg 7". A text of blanks alone adds nothing,
    // which is why PRICE shows a bare number.
    grid.OnGetFooterHelpString = [](const QString &field) { return field == "WEIGHT" ? QString("kg ") : QString("  "); };
    grid.BoShowFooter = [](const QString &field) { return field != "BIG"; };
    grid.UpdateFooter();
    EXPECT_EQ(grid.FooterText("PRICE"), "44.25");
    EXPECT_EQ(grid.FooterText(" weight "), "kg 7");
    // Sum of the products, not the product of the sums.
    EXPECT_EQ(grid.FooterText("QTY"), QString::number(2 * 1.5 + 3 * 2.25 + 1 * 12.5 + 4 * 20 + 5 * 8));
    // A null text means no total at all: BIG is refused by BoShowFooter, and NAME is a text
    // column.
    EXPECT_TRUE(grid.FooterText("BIG").isNull());
    EXPECT_TRUE(grid.FooterText("NAME").isNull());

    // Only the accepted rows count; nothing changes until the next UpdateFooter.
    AddTextCondition(*data, "NAME", QStringLiteral("张"), "<=", false);
    data->SetFiltered(true);
    EXPECT_EQ(grid.FooterText("PRICE"), "44.25");
    grid.OnGetCalcHelpField = nullptr;
    grid.UpdateFooter();
    // The two rows kept by the filter have prices 1.5 and 8 and quantities 2 and 5. With the
    // factor callback gone, QTY is a plain sum again.
    EXPECT_EQ(grid.FooterText("PRICE"), "9.5");
    EXPECT_EQ(grid.FooterText("QTY"), "7");

    EXPECT_EQ(grid.GetFooterRect().height(), 33);
    grid.SetShowFooter(false);
    EXPECT_TRUE(grid.GetFooterRect().isEmpty());
}

TEST(GridFooter, IntegerFactorExampleAndLargeSums)
{
    TInetMemoryDataSet data;
    data.AddFieldDef("N", ftInteger);
    data.AddFieldDef("F", ftInteger);
    data.AddFieldDef("L", ftLargeint);
    data.Open();
    // One value of 3000000000 is already above the 32-bit limit of 2147483647, so the total needs
    // 64-bit integers.
    data.AppendRecord({2, 10, qint64(3000000000)});
    data.AppendRecord({3, 20, qint64(3000000000)});
    const auto items = ComputeFooterItems(data, {nullptr, [](const QString &f) { return f == "N" ? "F" : ""; }, nullptr});
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].FooterStr, "80"); // 2 x 10 + 3 x 20
    EXPECT_EQ(items[1].FooterStr, "30");
    EXPECT_EQ(items[2].FooterStr, "6000000000");
}

TEST_F(DataGrid, BadInputShowsWhatItCan)
{
    grid.SetShowFooter(true);
    // A numeric column holding text (a raw load does not check).
    QVariant row[] = {QString("x"), QString("y"), QString("abc"), qint64(10000), 1.0, QVariant(), qint64(1)};
    data->AppendRawRow(row);
    data->Refresh();
    grid.UpdateFooter();
    // The text in QTY blanks that total only; PRICE still counts the new row, 44.25 + 1 = 45.25.
    EXPECT_EQ(grid.FooterText("QTY"), "");
    EXPECT_EQ(grid.FooterText("PRICE"), "45.25");
    grid.show();
    EXPECT_FALSE(grid.grab().isNull());

    data->EmptyTable();
    grid.UpdateFooter();
    // An open data set without rows totals to "0", unlike a closed one, which has no footer items.
    EXPECT_EQ(grid.FooterText("PRICE"), "0");
    EXPECT_EQ(grid.RecordCountText(), QStringLiteral("0 条记录"));
    EXPECT_FALSE(grid.grab().isNull());

    data->Close();
    grid.UpdateFooter();
    EXPECT_TRUE(grid.FooterItems().isEmpty());
    grid.TitleClick(0);
    EXPECT_FALSE(grid.grab().isNull());
}

TEST_F(DataGrid, WheelScrollsButKeepsTheCurrentRecord)
{
    grid.show();
    data->Locate("NAME", QStringLiteral("李四"));
    // A delta of -120 is one wheel notch downwards. It may move the view, but not the data set's
    // cursor.
    QWheelEvent wheel(QPointF(100, 100), grid.mapToGlobal(QPointF(100, 100)), {}, {0, -120},
                      Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.viewport(), &wheel);
    EXPECT_EQ(data->FieldByName("NAME").AsString(), QStringLiteral("李四"));
}

TEST_F(DataGrid, ExportWritesVisibleColumnsWithoutGaps)
{
    TempAppDir dir;
    // A hidden column between two shown ones must not leave an empty column in the sheet, so 姓名
    // and 数量 stand side by side.
    grid.setColumnHidden(grid.Model()->columnOfField("CITY"), true);
    for (const char *f : {"PRICE", "WEIGHT", "SENT", "BIG"})
        grid.setColumnHidden(grid.Model()->columnOfField(f), true);
    // Quantities below 3 belong to two rows, 2 and 1, so the export also has to follow the filter.
    AddIntCondition(*data, "QTY", 3, "<", false);
    data->SetFiltered(true);
    const QString path = dir.filePath("out.xls");
    ASSERT_TRUE(ExportGridToXls(&grid, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const TXlsSheet sheet = ReadXlsSheet(file.readAll());
    ASSERT_TRUE(sheet.Error.isEmpty()) << sheet.Error.toStdString();
    const QList<QStringList> expected = {{QStringLiteral("姓名"), QStringLiteral("数量")},
                                         {QStringLiteral("张三"), "2"},
                                         {QStringLiteral("王五"), "1"}};
    EXPECT_EQ(sheet.Cells, expected);

    data->Close();
    // Exporting a closed data set still succeeds and replaces the old sheet with one that has no
    // cells, not even titles.
    ASSERT_TRUE(ExportGridToXls(&grid, path));
    // QFile refuses to open while it is already open, so it is closed before the new content is
    // read.
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(ReadXlsSheet(file.readAll()).Cells, QList<QStringList>());
}

TEST_F(DataGrid, ExportWithoutAFileNameAsksAndReports)
{
    TScriptedMessageService service;
    // A name of blanks counts as none: one save dialog is asked for, and since it yields no name,
    // a message box follows.
    EXPECT_FALSE(ExportGridToXls(&grid, "  "));
    ASSERT_EQ(service.CallsOf("save").size(), 1);
    EXPECT_EQ(service.CallsOf("save")[0].Caption, QStringLiteral("导出为Excel文件"));
    ASSERT_EQ(service.CallsOf("box").size(), 1);
    EXPECT_EQ(service.CallsOf("box")[0].Text, QStringLiteral("请确定要导出的文件名"));
    EXPECT_EQ(service.CallsOf("box")[0].Caption, QStringLiteral("Excel导出"));

    // A path that cannot be written is reported with a second message box and a false result, not
    // an exception.
    EXPECT_FALSE(ExportGridToXls(&grid, "/no/such/folder/x.xls"));
    EXPECT_EQ(service.CallsOf("box").size(), 2);
}

TEST(DataTree, NodesUnderTheirParents)
{
    TInetMemoryDataSet data;
    data.AddFieldDef("ID", ftInteger);
    data.AddFieldDef("PID", ftInteger);
    data.AddFieldDef("NAME", ftWideString, 10);
    data.Open();
    data.AppendRecord({1, 0, "root"});
    data.AppendRecord({2, 1, "child"});
    data.AppendRecord({3, 2, "grandchild"});
    // Rows 4 and 5 name each other as parent. Rebuild has to cut this ring at one point, or
    // neither node would hang under the tree.
    data.AppendRecord({4, 5, "loop a"});
    data.AppendRecord({5, 4, "loop b"});
    TInetDBTreeView tree;
    tree.DataSet = &data;
    tree.KeyField = "ID";
    tree.ParentField = "PID";
    tree.ListField = "NAME";
    tree.Rebuild();
    ASSERT_NE(tree.FindNode(3), nullptr);
    EXPECT_EQ(tree.FindNode(3)->parent(), tree.FindNode(2));
    EXPECT_EQ(tree.FindNode(2)->parent(), tree.FindNode(1));
    EXPECT_EQ(tree.FindNode(1)->parent(), nullptr);
    EXPECT_EQ(tree.topLevelItemCount(), 2); // root, and the loop broken once
    data.Close();
    tree.Rebuild();
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}

} // namespace
