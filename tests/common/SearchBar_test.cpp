/*
 * Drives row filtering as a user would, through typed searches, the field menu, the export and the
 * filter dialog. The bar works on the grid and the grid on an in-memory data set, so results are
 * read back from that data set and from the grid's footer. The dialog tests leave out the bar: the
 * dialog writes conditions into the data set, and they take effect once its filter is on. Message
 * answers and the dialog hook have to be in place before the action that needs them. The last test
 * repeats the comparisons on columns copied from a query.
 */
#include "GridFixture.h"
#include "XlsReadBack.h"

#include "common/data/DataSetModel.h"
#include "common/ui/DbSearchFrm.h"
#include "common/ui/InetDbGrid.h"
#include "common/ui/InetSqlDbSearch.h"
#include "common/ui/RukButtons.h"
#include "common/ui/ScriptedMessageService.h"
#include "common/ui/SearchEdit.h"
#include "common/ui/XAdditional.h"
#include "common/ui/XStandard.h"
#include "common/ui/XWin32.h"
#include "support/ScratchDb.h"
#include "support/TempAppDir.h"
#include "common/db/FbHelpers.h"

#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class SearchBar : public ::testing::Test
{
protected:
    // The data set goes into the grid before the grid goes into the bar, so the bar finds a grid
    // that already has its fields.
    void SetUp() override
    {
        data = MakeWaybills();
        grid.SetDataSet(data.get());
        grid.SetShowFooter(true);
        bar.SetDbGrid(&grid);
    }

    // Setting the text alone does not search; the Return key starts it. A test can therefore
    // change the edit and still look at the old result.
    void Search(const QString &text)
    {
        bar.SearchEdit()->setText(text);
        QTest::keyClick(bar.SearchEdit(), Qt::Key_Return);
    }

    // Declared before the grid and the bar because members are destroyed in reverse order: both
    // are gone before the data set they work on.
    std::unique_ptr<TInetMemoryDataSet> data;
    TInetDbGrid grid;
    TInetSqlDbSearch bar;
};

TEST_F(SearchBar, FindsBySubstringAndByPinyinInitials)
{
    Search(QStringLiteral("张"));
    EXPECT_EQ(ShownNames(*data), QStringList({QStringLiteral("张三"), QStringLiteral("张伟")}));
    // Initials are matched per character: 张三 is Zhang San and 赵四 is Zhao Si, so both give ZS,
    // while 张伟 gives ZW and drops out.
    Search("zs");
    EXPECT_EQ(ShownNames(*data), QStringList({QStringLiteral("张三"), QStringLiteral("赵四")}));
    // Any text field: the city too (北京 = BJ).
    Search("bj");
    EXPECT_EQ(ShownNames(*data), QStringList({QStringLiteral("张三"), QStringLiteral("张伟")}));
    EXPECT_EQ(grid.RecordCountText(), QStringLiteral("2 条记录"));
    // The footer adds up the shown rows only, here the quantities of 张三 and 张伟.
    EXPECT_EQ(grid.FooterText("QTY"), "7");
}

TEST_F(SearchBar, SearchButtonSearchesAsEnterDoes)
{
    bar.show();
    bar.SearchEdit()->setText(QStringLiteral("王"));
    QTest::mouseClick(bar.SearchButton(), Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(ShownNames(*data), QStringList({QStringLiteral("王五")}));
}

TEST_F(SearchBar, ChosenFieldIsSearchedFromTheNextSearchOn)
{
    Search("bj");
    bar.BuildMenu();
    TInetDbMunuItem *nameItem = nullptr;
    // The entry is found by its field name, not by position or caption, so a new menu entry or
    // another wording does not break this test.
    for (QAction *action : bar.Menu()->actions())
        if (auto *item = qobject_cast<TInetDbMunuItem *>(action); item && item->FieldName == "NAME")
            nameItem = item;
    ASSERT_NE(nameItem, nullptr);
    nameItem->trigger();
    EXPECT_EQ(data->SearchFieldName(), "NAME");
    EXPECT_EQ(data->VisibleCount(), 2); // unchanged until the next search
    Search("bj");
    // 北京 stands in the city field, so with NAME chosen the same text that found two rows now finds
    // none.
    EXPECT_EQ(data->VisibleCount(), 0);
    Search("zw");
    EXPECT_EQ(ShownNames(*data), QStringList({QStringLiteral("张伟")}));
}

TEST_F(SearchBar, ClearingRestoresAllRowsAndKeepsTheCurrentRow)
{
    Search(QStringLiteral("张"));
    data->Locate("NAME", QStringLiteral("张伟"));
    // Taken while the filter is still on, to compare with the footer after clearing.
    const QString footer = grid.FooterText("QTY");
    Search("");
    EXPECT_FALSE(data->Filtered());
    EXPECT_EQ(data->VisibleCount(), 5);
    EXPECT_TRUE(data->Conditions.empty());
    EXPECT_EQ(data->FieldByName("NAME").AsString(), QStringLiteral("张伟"));
    EXPECT_EQ(grid.FooterText("QTY"), footer); // totals of the last search stay

    // Enter on an empty edit while unfiltered changes nothing.
    data->Locate("NAME", QStringLiteral("李四"));
    Search("");
    EXPECT_EQ(data->FieldByName("NAME").AsString(), QStringLiteral("李四"));
}

TEST_F(SearchBar, MenuOffersTextFieldsOnly)
{
    // Reads the menu anew at each call, since BuildMenu changes its entries between the checks. A
    // separator has no useful text and is written as "-".
    auto captions = [&] {
        QStringList texts;
        for (QAction *action : bar.Menu()->actions())
            texts << (action->isSeparator() ? "-" : action->text());
        return texts;
    };
    // Switched on before the menu is built, so that the filter entry at index 4 comes out checked.
    data->SetFiltered(true);
    bar.BuildMenu();
    const QStringList expected = {QStringLiteral("默认对[姓名]字段查找"), QStringLiteral("默认对[城市]字段查找"),
                                  QStringLiteral("全部字符类型字段"), "-", QStringLiteral("启用过滤"),
                                  QStringLiteral("高级过滤"), QStringLiteral("导出到Excel")};
    EXPECT_EQ(captions(), expected);
    EXPECT_TRUE(bar.Menu()->actions()[2]->isChecked());
    EXPECT_TRUE(bar.Menu()->actions()[4]->isChecked());
    // The flag is read when the menu is built, hence the second BuildMenu. The export entry is the
    // last of seven, so the first six keep their indexes and index 4 is still the filter switch.
    bar.BoExcel = false;
    bar.BuildMenu();
    EXPECT_EQ(captions(), expected.mid(0, 6));
    bar.Menu()->actions()[4]->trigger();
    EXPECT_FALSE(data->Filtered());
}

TEST_F(SearchBar, ExportToExcelFixesTheExtensionAndReportsCompletion)
{
    TempAppDir dir;
    TScriptedMessageService service;
    service.SaveFileNames = {dir.filePath("a.txt")};
    bar.ExportToExcel();
    EXPECT_TRUE(QFile::exists(dir.filePath("a.xls")));
    EXPECT_FALSE(QFile::exists(dir.filePath("a.txt")));
    EXPECT_EQ(service.BoxTexts(),
              QStringList({QStringLiteral("文件后缀会被替换成 .xls 或.xlsx"), QStringLiteral("执行完成!")}));

    // The replace question names the file really written; No ends quietly.
    service.Calls.clear();
    service.SaveFileNames = {dir.filePath("a.TXT")};
    // Answers are used in the order the boxes appear: OK to the note about the extension, then No
    // to the replace question. That question comes up because the first export already left a.xls
    // in the folder.
    service.BoxAnswers = {IDOK, IDNO};
    bar.ExportToExcel();
    ASSERT_EQ(service.BoxTexts().size(), 2);
    EXPECT_EQ(service.BoxTexts()[1], QStringLiteral("文件[%1]已存在，是否替换?").arg(dir.filePath("a.xls")));

    // A cancelled dialog or a failed write shows no completion.
    service.Calls.clear();
    // No new file name is queued for this call; it plays the cancelled dialog. The next one fails
    // because its folder does not exist.
    bar.ExportToExcel();
    service.SaveFileNames = {"/no/such/folder/b.xls"};
    bar.ExportToExcel();
    EXPECT_FALSE(service.BoxTexts().contains(QStringLiteral("执行完成!")));
}

TEST_F(SearchBar, AdvancedFilterAppliesTheDialogsRows)
{
    // The hook receives the dialog ready filled and works its controls in code, so no user is
    // needed. The checks inside it run during ShowAdvancedFilter.
    bar.ExecFilterDialog = [](TDbSearchFrm &dialog) {
        EXPECT_EQ(dialog.Captions.first(), QStringLiteral("姓名"));
        dialog.FC1->setCurrentIndex(dialog.Captions.indexOf(QStringLiteral("数量")));
        dialog.VS1->setCurrentIndex(0); // >
        dialog.VC1->setText("2");
        dialog.BtnSave->click();
    };
    bar.ShowAdvancedFilter();
    EXPECT_TRUE(data->Filtered());
    EXPECT_EQ(ShownNames(*data), QStringList({QStringLiteral("李四"), QStringLiteral("赵四"), QStringLiteral("张伟")}));

    // Closed by its title bar: nothing applied, the filter stays as it was.
    bar.ExecFilterDialog = [](TDbSearchFrm &dialog) { dialog.reject(); };
    bar.ShowAdvancedFilter();
    EXPECT_EQ(data->VisibleCount(), 3);
}

// The filter dialog on its own.
class FilterDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        data = MakeWaybills();
        dialog.Captions = {QStringLiteral("姓名"), QStringLiteral("城市"), QStringLiteral("数量"), QStringLiteral("单价"),
                           QStringLiteral("日期"), QStringLiteral("编号")};
        dialog.FieldNames = {"NAME", "CITY", "QTY", "PRICE", "SENT", "BIG"};
        dialog.SetDataSet(data.get());
        dialog.FillFieldCombos();
    }

    // The operator is given by its index in the list: 0 is >, 1 is >=, 2 is =, 4 is < and 5 is <=.
    // An index of -1 leaves the row without an operator.
    void SetRow(TXComboBox *field, TXComboBox *op, TXEdit *value, const QString &caption, int item,
                const QString &text)
    {
        field->setCurrentIndex(dialog.Captions.indexOf(caption));
        op->setCurrentIndex(item);
        value->setText(text);
    }

    // The filter is off while the conditions are rebuilt and goes on only if the dialog accepted
    // them. The "<refused>" marker keeps a rejected value apart from a filter that matches no row.
    QStringList Apply()
    {
        data->SetFiltered(false);
        const bool ok = dialog.ApplyConditions();
        data->SetFiltered(ok);
        return ok ? ShownNames(*data) : QStringList({"<refused>"});
    }

    std::unique_ptr<TInetMemoryDataSet> data;
    TDbSearchFrm dialog;
};

TEST_F(FilterDialog, AndOrJoins)
{
    SetRow(dialog.FC1, dialog.VS1, dialog.VC1, QStringLiteral("数量"), 1, "3");           // >= 3
    SetRow(dialog.FC2, dialog.VS2, dialog.VC2, QStringLiteral("城市"), 2, QStringLiteral("北京"));
    EXPECT_EQ(Apply(), QStringList({QStringLiteral("张伟")}));
    // This joins the second row by Or, and the first row's quantity test then no longer counts. A
    // waybill that met only QTY >= 3 would not be listed; both 北京 rows are, whatever their
    // quantity.
    dialog.VL1->setCurrentIndex(1); // Or: the Or rows alone decide
    EXPECT_EQ(Apply(), QStringList({QStringLiteral("张三"), QStringLiteral("张伟")}));
    // Money with "." and "小于(<)".
    dialog.XOk2Click();
    SetRow(dialog.FC1, dialog.VS1, dialog.VC1, QStringLiteral("单价"), 4, "12.5");
    EXPECT_EQ(Apply(), QStringList({QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("张伟")}));
    // A 64-bit field adds no condition.
    SetRow(dialog.FC1, dialog.VS1, dialog.VC1, QStringLiteral("编号"), 2, "1");
    // With no condition in the list, a filter that is on lets all five rows through.
    EXPECT_EQ(Apply().size(), 5);
}

TEST_F(FilterDialog, ValueThatIsNoNumberIsReported)
{
    TScriptedMessageService service;
    SetRow(dialog.FC1, dialog.VS1, dialog.VC1, QStringLiteral("单价"), 4, "12,5");
    dialog.BtnSave->click();
    EXPECT_FALSE(dialog.ApplyRequested);
    ASSERT_EQ(service.CallsOf("box").size(), 1);
    EXPECT_EQ(service.CallsOf("box")[0].Caption, QStringLiteral("提示"));
    EXPECT_TRUE(service.BoxTexts()[0].contains("12,5"));
    // A condition is planted by hand, so the empty list below shows that a refusal clears what was
    // there and does not merely add nothing.
    AddTextCondition(*data, "NAME", "x", "<=", false);
    EXPECT_EQ(Apply(), QStringList({"<refused>"}));
    EXPECT_TRUE(data->Conditions.empty());

    dialog.VC1->setText("12.5");
    dialog.BtnClose->click(); // "退出" applies as "查询" does
    EXPECT_TRUE(dialog.ApplyRequested);
}

TEST_F(FilterDialog, DateRowsCompareWholeDaysAndShowAPicker)
{
    dialog.FC2->setCurrentIndex(dialog.Captions.indexOf(QStringLiteral("日期")));
    // isHidden is asked instead of isVisible, because the dialog is never shown and isVisible
    // would be false for both editors.
    EXPECT_FALSE(dialog.DC2->isHidden());
    EXPECT_TRUE(dialog.VC2->isHidden());
    // The stored values are date-times, yet equality with a bare date finds both rows of that day,
    // because the time of day is left out of the comparison.
    dialog.VS2->setCurrentIndex(2); // =
    dialog.DC2->setDate(QDate(2024, 5, 1));
    EXPECT_EQ(Apply(), QStringList({QStringLiteral("张三"), QStringLiteral("李四")}));

    // Reset: no field, operator 0, joins And; the picker stays shown.
    dialog.VL2->setCurrentIndex(1);
    dialog.XOk2Click();
    EXPECT_EQ(dialog.FC2->currentIndex(), -1);
    EXPECT_EQ(dialog.VS3->currentIndex(), 0);
    EXPECT_EQ(dialog.VL2->currentIndex(), 0);
    // Clearing the field does not bring the text edit back; the editor changes when another field
    // is chosen.
    EXPECT_FALSE(dialog.DC2->isHidden());
    EXPECT_EQ(dialog.FieldTypeOf(QStringLiteral("日期")), ftDateTime);
    EXPECT_EQ(dialog.FieldTypeOf("nothing"), ftUnknown);
    EXPECT_TRUE(dialog.IsDateField(QStringLiteral("日期")));
}

TEST_F(FilterDialog, RowWithoutOperatorAddsNothingAndTextRowsMeanContains)
{
    SetRow(dialog.FC1, dialog.VS1, dialog.VC1, QStringLiteral("数量"), -1, "3");
    // Index 0 reads > for numbers, but on a text field the row searches like the bar does,
    // initials included, so "zs" finds 张三 and 赵四.
    SetRow(dialog.FC2, dialog.VS2, dialog.VC2, QStringLiteral("姓名"), 0, "zs");
    EXPECT_EQ(Apply(), QStringList({QStringLiteral("张三"), QStringLiteral("赵四")}));
    SetRow(dialog.FC2, dialog.VS2, dialog.VC2, QStringLiteral("姓名"), 0, "");
    EXPECT_TRUE(Apply().isEmpty());
}

TEST(SearchEditTest, DropButtonClickAndPrompt)
{
    TCustomDropEdit edit;
    edit.resize(200, 30);
    edit.SetHintString("prompt");
    edit.show();
    EXPECT_TRUE(edit.HintVisible());
    // The prompt has to begin left of x = 175 in the 200 wide edit.
    EXPECT_LT(edit.HintPosition().x(), 200 - 25);
    int clicks = 0;
    QObject::connect(&edit, &TCustomDropEdit::OnButtonClick, [&] { ++clicks; });
    const QPoint button = edit.ButtonRect().center();
    // Press and release are sent separately so that the pressed state can be seen in between; the
    // click is counted on release.
    QTest::mousePress(&edit, Qt::LeftButton, {}, button);
    EXPECT_TRUE(edit.ButtonPressed());
    EXPECT_TRUE(edit.ButtonTracking());
    QTest::mouseRelease(&edit, Qt::LeftButton, {}, button);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(edit.ButtonPressed());
    // Released away from the button: no click.
    QTest::mousePress(&edit, Qt::LeftButton, {}, button);
    QTest::mouseRelease(&edit, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(clicks, 1);
}

} // namespace

// Money columns as a copy of a real query makes them: NUMERIC(18,2) and NUMERIC(18,6).
TEST(FilterDialogOnQuery, MoneyColumnsCopiedFromTheDatabaseFilter)
{
    // Declared first and so destroyed last, after the query that reads from it.
    ScratchDb db;
    TFireBirdQuery query;
    // rdb$database holds exactly one row, so each select gives one record: a, b and c.
    ASSERT_TRUE(OpenQuerySql(&query, QStringLiteral(
        "select cast('a' as varchar(8)) as NAME, cast(10.5 as numeric(18,2)) as PRICE, cast(1.125 as numeric(18,6)) as RATE from rdb$database "
        "union all select 'b', cast(12.5 as numeric(18,2)), cast(2.5 as numeric(18,6)) from rdb$database "
        "union all select 'c', cast(20 as numeric(18,2)), cast(0.000001 as numeric(18,6)) from rdb$database")))
        << FbLastError.toStdString();
    TInetMemoryDataSet data;
    CopyDataSet(query, data);
    // The two scales arrive as different field types, so the cases below pass through both kinds
    // of decimal comparison.
    ASSERT_EQ(data.FieldByName("PRICE").DataType(), ftBCD);
    ASSERT_EQ(data.FieldByName("RATE").DataType(), ftFMTBcd);

    TDbSearchFrm dialog;
    dialog.Captions = {QStringLiteral("名称"), QStringLiteral("金额"), QStringLiteral("比率")};
    dialog.FieldNames = {"NAME", "PRICE", "RATE"};
    dialog.SetDataSet(&data);
    dialog.FillFieldCombos();
    // Limits sit on stored values to tell < from <=: 12.5 is the price of b, which appears for
    // index 5 but not for 4. The last case needs more than four decimals, since 0.000001 and
    // 0.00001 would both become 0 and c would be missed.
    const struct {
        const char *caption;
        int op;
        const char *value;
        QStringList shown;
    } cases[] = {
        {"金额", 4, "12.5", {"a"}},        // 小于
        {"金额", 5, "12.5", {"a", "b"}},   // 小于并等于
        {"金额", 2, "20", {"c"}},          // 等于
        {"比率", 0, "1.125", {"b"}},       // 大于
        {"比率", 4, "0.00001", {"c"}},
    };
    for (const auto &c : cases) {
        // Empties the rows first, so a case does not inherit the field or operator of the one
        // before.
        dialog.XOk2Click();
        dialog.FC1->setCurrentIndex(dialog.Captions.indexOf(QString::fromUtf8(c.caption)));
        dialog.VS1->setCurrentIndex(c.op);
        dialog.VC1->setText(c.value);
        data.SetFiltered(false);
        ASSERT_TRUE(dialog.ApplyConditions());
        // Exactly one condition proves that the column was not skipped, as a 64-bit field is;
        // without it a wrong row list would be harder to explain.
        ASSERT_EQ(data.Conditions.size(), 1u) << c.caption << c.value;
        data.SetFiltered(true);
        EXPECT_EQ(ShownNames(data), c.shown) << c.caption << c.value;
    }
}
