#include "DesignerSupport.h"

#include "../datasources/SourceFiles.h"

#include "designer/binding/BindingGroup.h"

#include "datasources/store/DataBindStore.h"

#include "common/db/FbHelpers.h"
#include "printmodel/model/QapInterfaces.h"
#include "support/ScratchDb.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

class BindingGroup : public DesignerFixture
{
protected:
    BindingGroup()
    {
        QString error;
        book = WriteOrdersXlsx(db.dir());
        csv = WriteOrdersCsv(db.dir(), false);
        EXPECT_TRUE(InsertDataBind(QStringLiteral("订单表"), book, 0, error));
        EXPECT_TRUE(InsertDataBind(QStringLiteral("淘宝"), csv, 2, error));
        EXPECT_TRUE(ReadDataBinds(rows, error));
        EXPECT_TRUE(ExecSql(QStringLiteral("insert into PP_DICTDIR (ID, INNERID, TITLE) values (901, 'DIR-A', '寄件地')")));
        Designer->LoadBindingLists();
        group = Designer->Binding;
    }
    static IQAPDataBind *bind(QWidget *control) { return DesignInterfaceOf<IQAPDataBind>(control); }

    ScratchDb db;
    QString book, csv;
    QList<TDataBindRow> rows;
    TBindingGroup *group = nullptr;
};

TEST_F(BindingGroup, AControlIsBoundToASourcesSheetAndFieldAndShownAgain)
{
    ASSERT_EQ(group->DbConnCombobox->count(), 3);
    EXPECT_EQ(group->DbConnCombobox->itemText(0), QStringLiteral("设置绑定的Excel文件"));
    EXPECT_EQ(group->Cb_DictDir->itemText(0), QStringLiteral("寄件地"));
    QWidget *a = Draw("EditBtn", {100, 100, 120, 24});
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Designer->GroupBox1->title(), QStringLiteral("数据绑定[提示:不显示绑定的数据]"));

    group->RadioButton3->click();
    EXPECT_EQ(bind(a)->GetBindKind(), 2);
    group->DbConnCombobox->setCurrentIndex(1);
    group->SourceChanged(1);
    EXPECT_EQ(group->DbTableCombobox->currentText(), QStringLiteral("ORDERS"));
    EXPECT_EQ(group->CBFieldCombobox->count(), 3);
    group->CBFieldCombobox->setCurrentIndex(2);
    group->ApplyBindingFromPanel();
    EXPECT_EQ(bind(a)->GetDataSourceName(), rows[0].InnerId);
    EXPECT_EQ(bind(a)->GetTableName(), QStringLiteral("ORDERS"));
    EXPECT_EQ(bind(a)->GetFieldName(), QStringLiteral("地址"));

    // Another sheet of the same source: fields reload, a field not among them is dropped.
    const int notes = group->DbTableCombobox->findText(QStringLiteral("NOTES"));
    group->DbTableCombobox->setCurrentIndex(notes);
    group->TableChanged(notes);
    EXPECT_EQ(group->CBFieldCombobox->count(), 1);
    EXPECT_EQ(bind(a)->GetTableName(), QStringLiteral("NOTES"));
    EXPECT_TRUE(bind(a)->GetFieldName().isEmpty());

    // A second control bound to the CSV; choosing the workbook for it moves the first one too.
    QWidget *b = Draw("EditBtn", {100, 200, 120, 24});
    group->RadioButton3->click();
    group->DbConnCombobox->setCurrentIndex(2);
    group->SourceChanged(2);
    EXPECT_EQ(group->DbTableCombobox->currentText(), CsvTableName);
    EXPECT_FALSE(group->DbTableCombobox->isEnabled());
    EXPECT_EQ(bind(b)->GetDataSourceName(), rows[1].InnerId);
    EXPECT_EQ(bind(a)->GetDataSourceName(), rows[1].InnerId);   // one template, one source

    // The first entry asks for the data-source window and changes no binding.
    bool asked = false;
    group->RequestDataSourceWindow = [&] { asked = true; };
    group->SourceChanged(0);
    EXPECT_TRUE(asked);
    EXPECT_EQ(bind(b)->GetDataSourceName(), rows[1].InnerId);

    // Selecting a bound control shows its binding.
    bind(a)->SetDataSourceName(rows[0].InnerId.toUpper());
    bind(a)->SetTableName(QStringLiteral("ORDERS"));
    bind(a)->SetFieldName(QStringLiteral("电话"));
    group->ShowControlBinding(a);
    EXPECT_TRUE(group->RadioButton3->isChecked());
    EXPECT_EQ(group->DbConnCombobox->currentIndex(), 1);
    EXPECT_EQ(group->DbTableCombobox->currentText(), QStringLiteral("ORDERS"));
    EXPECT_EQ(group->CBFieldCombobox->currentText(), QStringLiteral("电话"));
    const QString shots = QStringLiteral(QAP_BINARY_DIR "/screenshots");
    QDir().mkpath(shots);
    Designer->GroupBox1->grab().save(shots + QStringLiteral("/designer-binding.png"));

    // Unbinding clears kind, names and value.
    bind(a)->SetBoundValue(QStringLiteral("x"));
    group->UnbindClick();
    EXPECT_EQ(bind(a)->GetBindKind(), -1);
    EXPECT_EQ(bind(a)->GetDataSourceName(), QString());
    EXPECT_EQ(bind(a)->GetTableName(), QString());
    EXPECT_EQ(bind(a)->GetFieldName(), QString());
    EXPECT_EQ(bind(a)->GetBoundValue(), QString());
}

TEST_F(BindingGroup, DictionaryKindsAndTheHelpText)
{
    QWidget *a = Draw("EditBtn", {100, 100, 120, 24});
    ASSERT_NE(a, nullptr);
    group->RadioButton2->click();
    group->Cb_DictDir->setCurrentIndex(0);
    group->ApplyBindingFromPanel();
    EXPECT_EQ(bind(a)->GetBindKind(), 1);
    EXPECT_EQ(bind(a)->GetDataSourceName(), QStringLiteral("DIR-A"));

    group->RadioButton1->click();
    group->PickDictEntry = [](QString &id, QString &title) {
        id = QStringLiteral("E-1");
        title = QStringLiteral("杭州");
        return true;
    };
    group->XBitBtn2->click();
    EXPECT_EQ(bind(a)->GetBindKind(), 0);
    EXPECT_EQ(bind(a)->GetDataSourceName(), QStringLiteral("E-1"));
    EXPECT_EQ(bind(a)->GetFieldName(), QStringLiteral("杭州"));
    EXPECT_EQ(group->EdBindId->text(), QStringLiteral("杭州"));

    // A control whose category was deleted shows no category.
    bind(a)->SetBindKind(1);
    bind(a)->SetDataSourceName(QStringLiteral("GONE"));
    group->ShowControlBinding(a);
    EXPECT_TRUE(group->RadioButton2->isChecked());
    EXPECT_EQ(group->Cb_DictDir->currentIndex(), -1);

    group->BitBtn1->click();
    ASSERT_FALSE(Boxes.BoxTexts().isEmpty());
    EXPECT_EQ(Boxes.BoxTexts().last(), BindingHelpText);
}

TEST(ClearBind, TheDialogAndTheKindsItClears)
{
    TFrmClearBind d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("批量取消绑定"));
    const TClearBindChoice first = d.Choice();
    EXPECT_FALSE(first.DictEntries || first.DictCategories);
    EXPECT_TRUE(first.Serials && first.DataSources && first.Quick);
    d.XCheckBox5->setChecked(false);   // unticking the quick box leaves the others
    EXPECT_TRUE(d.XCheckBox3->isChecked() && d.XCheckBox4->isChecked());
    d.XCheckBox3->setChecked(false);
    d.XCheckBox4->setChecked(false);
    d.XCheckBox5->setChecked(true);    // ticking it ticks them
    EXPECT_TRUE(d.XCheckBox3->isChecked() && d.XCheckBox4->isChecked());

    struct
    {
        int Kind;
        TClearBindChoice Choice;
        bool Cleared;
    } cases[] = {
        {0, {true, false, false, false, false}, true},  {0, {false, true, true, true, true}, false},
        {1, {false, true, false, false, false}, true},  {2, {false, false, false, true, false}, true},
        {3, {false, false, true, false, false}, true},  {4, {false, false, false, false, true}, true},
        {4, {true, true, true, true, false}, false},    {2, {false, false, false, false, true}, true},
        {-1, {true, true, true, true, true}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BatchUnbindWanted(c.Kind, c.Choice), c.Cleared) << c.Kind;
}

TEST_F(BindingGroup, BatchUnbindingClearsTheChosenKindsOnly)
{
    QWidget *dict = Draw("EditBtn", {100, 100, 120, 24});
    QWidget *source = Draw("EditBtn", {100, 200, 120, 24});
    ASSERT_TRUE(dict && source);
    bind(dict)->SetBindKind(1);
    bind(dict)->SetDataSourceName(QStringLiteral("DIR-A"));
    bind(source)->SetBindKind(2);
    bind(source)->SetDataSourceName(rows[0].InnerId);
    group->AskClearBind = [] { return TClearBindChoice(); };   // the dialog as it opens
    Designer->ToolButton16->click();
    EXPECT_EQ(bind(dict)->GetBindKind(), 1);
    EXPECT_EQ(bind(source)->GetBindKind(), -1);
    EXPECT_TRUE(bind(source)->GetDataSourceName().isEmpty());
}

} // namespace
