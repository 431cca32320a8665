/*
 * Checks the Qt table model that puts a data set in front of item views, and the helper that
 * writes a grid row as text. The first test keeps one model attached while fields are hidden, rows
 * filtered, sorted and edited, and at last the data set is destroyed; the model must follow
 * without being told. Its steps build on each other, so their order matters. The current row is
 * kept in step in both directions.
 */
#include "DataSetSamples.h"

#include "common/data/DataSetHelpers.h"
#include "common/data/DataSetModel.h"
#include "common/data/InetMemoryData.h"

#include <QSignalSpy>
#include <QTableView>
#include <gtest/gtest.h>

#include <memory>

TEST(DataSetModel, ShowsVisibleFieldsAndFollowsTheDataSet)
{
    // Held by pointer so that the data set can be destroyed while the model still exists.
    auto ds = std::make_unique<TInetMemoryDataSet>();
    FillPeople(*ds);
    DataSetModel model;
    model.setDataSet(ds.get());
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.columnCount(), 6);

    ds->FieldByName(QStringLiteral("ID")).SetVisible(false);
    ds->FieldByName(QStringLiteral("NAME")).SetDisplayLabel(QStringLiteral("名称"));
    // Hiding a field takes its column away at once, so ID goes, NAME becomes column 0 and 5 of the
    // 6 columns remain.
    ASSERT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("名称"));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, DataSetModel::FieldNameRole).toString(), QStringLiteral("NAME"));
    // The lookup ignores case: the field is named MONEY.
    const int money = model.columnOfField(QStringLiteral("money"));
    ASSERT_GE(money, 0);
    EXPECT_EQ(model.data(model.index(1, money)).toString(), QStringLiteral("3.75"));
    // Two views of one cell: the display text is 3.75, while the value role hands out the stored
    // count of 1/10000, 37500.
    EXPECT_EQ(model.data(model.index(1, money), DataSetModel::FieldValueRole).toLongLong(), 37500);
    EXPECT_EQ(model.data(model.index(1, money), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
              Qt::AlignRight);
    EXPECT_EQ(model.data(model.index(3, money)).toString(), QString());  // null
    EXPECT_EQ(model.data(model.index(0, model.columnOfField("BORN"))).toString(), QStringLiteral("2024-05-01 23:59:00"));

    // Filtering and sorting reach the model through the data set's link.
    AddTextCondition(*ds, QStringLiteral("NAME"), QStringLiteral("zs"), QStringLiteral("<="), false);
    ds->SetFiltered(true);
    // The initials ZS fit 张三 and also 张三丰, whose initials are ZSF.
    EXPECT_EQ(model.rowCount(), 2);
    ds->SetFiltered(false);
    model.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("张三丰"));  // ZSF first
    EXPECT_TRUE(GetSortInfo(*ds, QStringLiteral("NAME")).Descending);

    // The current row both ways.
    QSignalSpy moved(&model, &DataSetModel::currentRowChanged);
    model.setCurrentRow(3);
    // Model rows count from 0 and RecNo from 1, so row 3 is record 4.
    EXPECT_EQ(ds->RecNo(), 4);
    ds->Next();
    ASSERT_FALSE(moved.isEmpty());
    // Moving the data set itself has to raise the signal too, with the new row, 4, as its
    // argument.
    EXPECT_EQ(moved.last().first().toInt(), 4);
    EXPECT_EQ(model.currentRow(), 4);

    // The row being edited shows its buffer.
    ds->Edit();
    ds->FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("改"));
    // The new text shows before it is posted. Row 4 is the current one, so its cell comes from the
    // edit buffer; Cancel then drops the change.
    EXPECT_EQ(model.data(model.index(4, 0)).toString(), QStringLiteral("改"));
    ds->Cancel();

    // The model must notice that the data set is gone and report itself as empty instead of using
    // the dead pointer.
    ds.reset();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
    EXPECT_EQ(model.fieldAt(0), nullptr);
}

TEST(DataSetModel, GridRowToTextListsShownColumnsOfTheCurrentRow)
{
    TInetMemoryDataSet ds;
    ds.AddFieldDef(QStringLiteral("NAME"), ftWideString, 20);
    ds.AddFieldDef(QStringLiteral("PHONE"), ftWideString, 20);
    ds.Open();
    // The blanks around the name here, and after its label below, check that both are trimmed in
    // the text.
    ds.AppendRecord({QStringLiteral(" 张三 "), QStringLiteral("138")});
    ds.FieldByName(QStringLiteral("NAME")).SetDisplayLabel(QStringLiteral("名称 "));
    ds.FieldByName(QStringLiteral("PHONE")).SetDisplayLabel(QStringLiteral("电话"));
    DataSetModel model;
    model.setDataSet(&ds);
    QTableView grid;
    grid.setModel(&model);
    grid.setColumnHidden(1, true);

    QString text = QStringLiteral("head\r\n");
    // The text is appended to what is already there, hence the kept "head" line. The hidden PHONE
    // column is left out.
    GridRowToText(&grid, 0, text);
    EXPECT_EQ(text, QStringLiteral("head\r\n名称 [张三]\r\n"));
    grid.setColumnHidden(1, false);
    text.clear();
    // The number is a column position, not a row: with 1 the name column is skipped, and with 2,
    // past the last column, nothing is written.
    GridRowToText(&grid, 1, text);
    EXPECT_EQ(text, QStringLiteral("电话 [138]\r\n"));
    text.clear();
    GridRowToText(&grid, 2, text);
    EXPECT_TRUE(text.isEmpty());
    ds.Close();
    GridRowToText(&grid, 0, text);
    EXPECT_TRUE(text.isEmpty());
}
