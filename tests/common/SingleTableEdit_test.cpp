/*
 * Runs the single-table editor against a scratch database and checks that what goes in through its
 * edit controls is what the table holds. A fixture creates the tables, MakeEditor describes the
 * fields and builds the controls, and the tests press the form's buttons and then read the table
 * with a query of their own. The current row of the master list decides which rows are shown and
 * which group a new row joins. Message boxes go to a scripted service that records them and gives
 * queued answers. Further tests cover the generated SQL, the search bar, label layout and the
 * splitters.
 */
#include "common/data/DataSetModel.h"
#include "common/data/InetMemoryData.h"
#include "common/db/FbHelpers.h"
#include "common/ui/InetDbGrid.h"
#include "common/ui/InetSqlCombobox.h"
#include "common/ui/InetSqlDbSearch.h"
#include "common/ui/NumEdit.h"
#include "common/ui/SearchEdit.h"
#include "common/ui/ScriptedMessageService.h"
#include "common/ui/SingleTableEditFrm.h"
#include "common/ui/XStandard.h"
#include "support/ScratchDb.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// An editor moves right to the next column start or wraps to x = 30 one row down, 35 pixels lower.
// The samples 349 and 350 mark the edge: the first still goes to 360, the second wraps. A forced
// new row wraps from any of the columns, here from 100.
TEST(SingleTableEditLayout, EditorPositionsAndLabelWidths)
{
    const QList<std::array<int, 4>> advances = {
        // x, newRow, expected x, expected y (from y = 15)
        {155, 0, 160, 15}, {285, 0, 360, 15}, {349, 0, 360, 15}, {350, 0, 30, 50}, {100, 1, 30, 50}};
    for (const auto &c : advances) {
        // Both values are changed in place, so each sample starts again from y = 15.
        int x = c[0], y = 15;
        AdvanceEditorPosition(x, y, c[1] != 0);
        EXPECT_EQ(x, c[2]) << c[0];
        EXPECT_EQ(y, c[3]) << c[0];
    }
    // The added width is not constant: these samples gain 20, 30 and 3 pixels.
    EXPECT_EQ(EditLabelWidth(30), 50);
    EXPECT_EQ(EditLabelWidth(220), 250);
    EXPECT_EQ(EditLabelWidth(260), 263);
}

namespace {

class TableEditorTest : public ::testing::Test
{
protected:
    // Statements run one at a time and in this order, as the inserts need their tables. A failed
    // assertion here ends the setup and the test body is not run.
    void SetUp() override
    {
        for (const char *sql : {
                 "create table T_GRP (ID integer not null primary key, GNAME varchar(40))",
                 "create table T_CITY (CID integer not null primary key, CNAME varchar(20))",
                 "create table T_ITEM (ID bigint not null primary key, GRP_ID integer, APPID integer, "
                 "NAME varchar(600), BIG bigint, PRICE numeric(18,4), CITY_ID integer, UIDTEXT varchar(40), "
                 "ACTIVE smallint)",
                 "create generator GEN_T_ITEM",
                 "insert into T_GRP values (1, 'A')", "insert into T_GRP values (2, 'B')",
                 "insert into T_CITY values (1, '北京')", "insert into T_CITY values (2, '上海')"})
            ASSERT_TRUE(ExecSql(QString::fromUtf8(sql))) << FbLastError.toStdString();
    }

    // Builds an editor for T_ITEM with T_GRP as its master list. Everything is set before
    // BuildEditors, which creates the controls from the field list and leaves the data open. The
    // caller owns the form.
    std::unique_ptr<TSingleTable_Edit_Frm> MakeEditor(bool pick = false)
    {
        std::unique_ptr<TSingleTable_Edit_Frm> e(NewSingleTableEditor());
        if (pick)
            e->SetPickMode(true);
        e->SetShowRootList(true);
        // Sorted by ID so that group 1 is the current master row in a new editor; the tests rely
        // on it.
        e->RootSql = "select ID, GNAME from T_GRP order by ID";
        e->RootKeyField = "ID";
        // The column of T_ITEM that holds the master key. It filters the rows and is filled in on
        // insert, so no field is added for it.
        e->RootLinkField = "GRP_ID";
        e->RootNameField = "GNAME";
        e->RootCaption = QStringLiteral("组");
        e->SetTableName("T_ITEM");
        e->KeyField = "ID";
        e->GeneratorName = "GEN_T_ITEM";
        e->FilterByAppId = true;
        e->PickKeyField = "ID";
        e->AddField("ID", QStringLiteral("编号"), "", 25, 0, true, false);
        // AddField returns the position in the field list: ID is 0, NAME 1, BIG 2, PRICE 3,
        // CITY_ID 4, UIDTEXT 5 and ACTIVE 6. The same numbers appear in the parameter names of the
        // insert.
        name = e->AddField("NAME", QStringLiteral("名称"), "", 1, 512, false, false);
        big = e->AddField("BIG", QStringLiteral("大数"), "", 25, 0, false, false);
        price = e->AddField("PRICE", QStringLiteral("价格"), "", 7, 0, false, false);
        city = e->AddField("CITY_ID", QStringLiteral("城市"), "", 3, 0, false, false);
        QString captions;
        TSingleTable_Edit_Frm::AppendFieldCaption("", " cname ", QStringLiteral("城市名"), captions);
        // Ties the stored code to a readable name: the select looks up CNAME where CID equals
        // CITY_ID and returns it as CITY_NAME, which the grid shows in place of the code.
        e->SetFieldLookup(city, "select CID, CNAME from T_CITY", "CID", "CNAME", captions, "c", "CITY_NAME",
                          "CITY_ID", 200);
        e->AddField("UIDTEXT", "UID", "", 1, 40, false, true);
        active = e->AddField("ACTIVE", QStringLiteral("启用"), "", 5, 0, false, false);
        e->BuildEditors();
        return e;
    }

    // The cast gives null if the control is of another class, and the tests use the result
    // directly, so T has to match the field's editor.
    template <typename T> T *Ed(TSingleTable_Edit_Frm &e, int index)
    {
        return qobject_cast<T *>(e.Editor(index));
    }

    ScratchDb db;
    TScriptedMessageService messages;
    // Set by MakeEditor and valid only after it. A second editor adds its fields in the same
    // order, so the numbers hold for both forms.
    int name = 0, big = 0, price = 0, city = 0, active = 0;
};

} // namespace

TEST_F(TableEditorTest, AddEditDeleteAndPickRoundTripValues)
{
    auto e = MakeEditor();
    ASSERT_TRUE(e->MainData() && e->MainData()->Active());
    EXPECT_TRUE(e->MainData()->IsEmpty());
    EXPECT_EQ(e->Editor(5), nullptr);  // database-made value: no editor

    // Fills NAME to its limit of 512: 3 characters times 170 are 510, plus 2. In UTF-8 that is
    // 1532 bytes, so a limit counted in bytes would cut the text.
    const QString text = QString(QStringLiteral("收件人")).repeated(170) + "ab";  // 512 characters
    ASSERT_EQ(text.size(), 512);
    const qint64 bigValue = 9007199254740993LL;  // 2^53 + 1: no double holds it
    e->BtnNewClick();
    Ed<QLineEdit>(*e, name)->setText(text);
    Ed<TIntEdit>(*e, big)->setText(QString::number(bigValue));
    Ed<TFloatEdit>(*e, price)->setText("1234.5678");
    Ed<TInetSqlDbCombobox>(*e, city)->SetCodeValue("2");
    Ed<QCheckBox>(*e, active)->setChecked(true);
    e->BtnSaveClick();
    EXPECT_TRUE(messages.BoxTexts().isEmpty()) << messages.BoxTexts().join("|").toStdString();
    EXPECT_EQ(e->EditState, 4);
    ASSERT_EQ(e->MainData()->VisibleCount(), 1);
    EXPECT_EQ(e->MainData()->FieldByName("CITY_NAME").AsString(), QStringLiteral("上海"));
    // The code column is left out of the grid, and the looked-up name stands there instead.
    EXPECT_EQ(e->MainDbGrid->Model()->columnOfField("CITY_ID"), -1);
    EXPECT_GE(e->MainDbGrid->Model()->columnOfField("CITY_NAME"), 0);

    // A query separate from the form's data, so the checks see what was stored and not what the
    // editor still remembers.
    TScopedQuery q;
    ASSERT_TRUE(OpenQuerySql(q.Query, "select * from T_ITEM"));
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldAsString("NAME"), text);
    // Through a double this would come back as 9007199254740992.
    EXPECT_EQ(q->FieldAsInt64("BIG"), bigValue);
    // Money is read as a whole number of ten-thousandths: 1234.5678 gives 12345678, and 0.0001
    // further down gives 1.
    EXPECT_EQ(q->FieldAsMoney("PRICE"), 12345678);
    EXPECT_EQ(q->FieldAsInt64("CITY_ID"), 2);
    // No control was filled for the next two values: the group comes from the current master row
    // and APPID from the application filter.
    EXPECT_EQ(q->FieldAsInt64("GRP_ID"), 1);
    EXPECT_EQ(q->FieldAsInt64("APPID"), 2);
    EXPECT_EQ(q->FieldAsInt64("ACTIVE"), 1);
    EXPECT_EQ(q->FieldAsString("UIDTEXT").size(), 36);
    const qint64 id = q->FieldAsInt64("ID");

    // Editors read back exactly what was stored; an edit in a comma-decimal locale.
    EXPECT_EQ(Ed<QLineEdit>(*e, name)->text(), text);
    EXPECT_EQ(Ed<TIntEdit>(*e, big)->text(), QString::number(bigValue));
    EXPECT_EQ(Ed<TInetSqlDbCombobox>(*e, city)->text(), QStringLiteral("上海"));
    // A default-constructed QLocale holds the current default, kept here to be put back. No
    // assertion that could leave the test stands before the restore, so later tests do not inherit
    // the German setting.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German));
    e->BtnEditClick();
    Ed<TFloatEdit>(*e, price)->setText("0.0001");
    Ed<TInetSqlDbCombobox>(*e, city)->SetCodeValue("1");
    e->BtnSaveClick();
    QLocale::setDefault(previous);
    EXPECT_TRUE(messages.BoxTexts().isEmpty()) << messages.BoxTexts().join("|").toStdString();
    ASSERT_TRUE(OpenQuerySql(q.Query, "select * from T_ITEM"));
    EXPECT_EQ(q->FieldAsMoney("PRICE"), 1);
    EXPECT_EQ(q->FieldAsInt64("CITY_ID"), 1);
    EXPECT_EQ(q->FieldAsString("NAME"), text);
    EXPECT_EQ(q->FieldAsInt64("BIG"), bigValue);
    EXPECT_EQ(q->FieldAsInt64("ID"), id);

    // The other master row has its own rows.
    e->RootData()->Next();
    // Moving the master row reloads the detail rows; group 2 has none yet.
    EXPECT_TRUE(e->MainData()->IsEmpty());
    e->BtnNewClick();
    Ed<QLineEdit>(*e, name)->setText("second");
    e->BtnSaveClick();
    ASSERT_TRUE(OpenQuerySql(q.Query, "select GRP_ID from T_ITEM where NAME = 'second'"));
    EXPECT_EQ(q->FieldAsInt64("GRP_ID"), 2);
    e->RootData()->First();
    ASSERT_EQ(e->MainData()->VisibleCount(), 1);

    // Picking returns the key.
    auto picker = MakeEditor(true);
    // The picker is a second form on the same database. It opens on group 1, whose only row is the
    // one saved above, so a double click returns that id.
    EXPECT_EQ(picker->PickResult, 0);
    picker->MainGridDoubleClick();
    EXPECT_EQ(picker->PickResult, 6);
    EXPECT_EQ(picker->PickedId, id);

    // Delete after the question; No (the default) keeps the row.
    const qsizetype asked = messages.CallsOf("box").size();
    e->BtnDelClick();
    EXPECT_FALSE(e->MainData()->IsEmpty());
    // Queued only now: the first delete found no answer and fell to the default button, which is
    // No.
    messages.BoxAnswers << IDYES;
    e->BtnDelClick();
    EXPECT_TRUE(e->MainData()->IsEmpty());
    const auto boxes = messages.CallsOf("box").mid(asked);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[1].Caption, QStringLiteral("提示:"));
    EXPECT_EQ(boxes[1].Text, QStringLiteral("确定要删除?"));
    EXPECT_EQ(boxes[1].Flags, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_TOPMOST);
    ASSERT_TRUE(OpenQuerySql(q.Query, "select count(*) as N from T_ITEM"));
    // The row "second" of group 2 remains, so the delete took only the current row.
    EXPECT_EQ(q->FieldAsInt64("N"), 1);
}

TEST_F(TableEditorTest, UnreadableOrInvalidValuesStopTheSave)
{
    auto e = MakeEditor();
    e->BtnNewClick();
    Ed<QLineEdit>(*e, name)->setText("x");
    Ed<TIntEdit>(*e, big)->setText("12x");
    e->BtnSaveClick();
    ASSERT_EQ(messages.BoxTexts().size(), 1);
    // The message names the field by its caption, so the user can tell which value could not be
    // read.
    EXPECT_TRUE(messages.BoxTexts()[0].contains(QStringLiteral("新建失败!\r\n[大数]")))
        << messages.BoxTexts()[0].toStdString() << Ed<TIntEdit>(*e, big)->text().toStdString();

    TDbEditInfo info;
    e->GetFieldInfo(name, info);
    EXPECT_TRUE(info.Found);
    // A validator may refuse by throwing. The text of the exception then appears in the field's
    // label behind a star and the caption.
    info.OnValidate = [](TDbEditInfo &) -> bool { throw std::runtime_error("too short"); };
    // The changed description has to be handed back before the validator takes part in a save.
    e->SetFieldInfo(name, info);
    e->BtnNewClick();
    Ed<QLineEdit>(*e, name)->setText("y");
    e->BtnSaveClick();
    // One box more than before, as the count includes the one from the unreadable number.
    EXPECT_EQ(messages.BoxTexts().size(), 2);
    EXPECT_EQ(e->FieldLabel(name)->text(), QStringLiteral("*名称:too short"));
    EXPECT_TRUE(e->MainData()->IsEmpty());
    TScopedQuery q;
    ASSERT_TRUE(OpenQuerySql(q.Query, "select count(*) as N from T_ITEM"));
    EXPECT_EQ(q->FieldAsInt64("N"), 0);
}

TEST_F(TableEditorTest, StatementsKeepTheirShape)
{
    auto e = MakeEditor();
    // Compared character by character, blanks included. Only NAME is trimmed, UIDTEXT is not read
    // at all, and 2 and 1 are the application id and the key of the current master row.
    EXPECT_EQ(e->BuildSelectSql(),
              "select abc.ID , trim(abc.NAME) as \"NAME\" , abc.BIG , abc.PRICE , abc.CITY_ID ,( select CNAME "
              "from (select CID, CNAME from T_CITY)  c where abc.CITY_ID=c.CID) as \"CITY_NAME\" , abc.ACTIVE  "
              "from T_ITEM  abc  where abc.appid = 2 and GRP_ID = 1 order by  abc.ID  ;");
    const TSqlStatement insert = e->BuildInsertSql();
    // Parameters carry the field positions, so V5 is absent: position 5 is UIDTEXT, which the
    // database fills itself, as it does ID through the generator.
    EXPECT_EQ(insert.Sql, "Insert Into T_ITEM (appid, ID, NAME, BIG, PRICE, CITY_ID, UIDTEXT, ACTIVE, GRP_ID) "
                          "values (:APPID, Gen_Id(GEN_T_ITEM, 1), :V1, :V2, :V3, :V4, "
                          "UUID_TO_CHAR(GEN_UUID()), :V6, :ROOTKEY);");
}

TEST_F(TableEditorTest, SearchBarFiltersTheGridAndExportProposesTheTitle)
{
    // Inserted before the editor is made, because it reads its rows while being built. Group 1 and
    // APPID 2 are needed for the rows to be shown.
    for (const char *sql : {"insert into T_ITEM (ID, GRP_ID, APPID, NAME) values (101, 1, 2, '张三')",
                            "insert into T_ITEM (ID, GRP_ID, APPID, NAME) values (102, 1, 2, '李四')",
                            "insert into T_ITEM (ID, GRP_ID, APPID, NAME, CITY_ID) values (103, 1, 2, '张伟', 1)"})
        ASSERT_TRUE(ExecSql(QString::fromUtf8(sql))) << FbLastError.toStdString();
    auto e = MakeEditor();
    TInetSqlDbSearch *bar = e->InetSqlDbSearch1;
    EXPECT_EQ(bar->DbGrid(), e->MainDbGrid);
    EXPECT_FALSE(bar->BoExcel);
    // Walks the filtered rows and leaves the cursor at the end. The data set is asked for at each
    // call, as a save opens the rows afresh.
    auto names = [&] {
        QStringList shown;
        TInetDataSet *data = e->MainData();
        for (data->First(); !data->Eof(); data->Next())
            shown << data->FieldByName("NAME").AsString();
        return shown;
    };
    auto search = [&](const QString &text) {
        bar->SearchEdit()->setText(text);
        QTest::keyClick(bar->SearchEdit(), Qt::Key_Return);
    };
    search("zs");
    // Only one hit here, since 赵四 with the same initials is added further down.
    EXPECT_EQ(names(), QStringList{QStringLiteral("张三")});
    search(QStringLiteral("张"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("张三"), QStringLiteral("张伟")}));
    search("bj");  // the looked-up city name is searched too
    EXPECT_EQ(names(), QStringList{QStringLiteral("张伟")});
    search("");
    EXPECT_EQ(names().size(), 3);
    // Rows opened afresh after a save are searched through the same bar.
    e->BtnNewClick();
    // The new row draws its key from the unused generator and gets 1, below 101, which is why 赵四
    // comes before 张三 in the last search.
    Ed<QLineEdit>(*e, name)->setText(QStringLiteral("赵四"));
    e->BtnSaveClick();
    EXPECT_TRUE(messages.BoxTexts().isEmpty()) << messages.BoxTexts().join("|").toStdString();
    EXPECT_EQ(names().size(), 4);
    search("zs");
    EXPECT_EQ(names(), (QStringList{QStringLiteral("赵四"), QStringLiteral("张三")}));  // by key

    EXPECT_EQ(e->ExcelExportBtn->text(), QStringLiteral("导出到Excel"));
    EXPECT_TRUE(e->ExcelExportBtn->isHidden());
    e->SetExcelExport(true);
    EXPECT_FALSE(e->ExcelExportBtn->isHidden());
    e->SetTitle(QStringLiteral("收件人地址簿"), Qt::black, 12, false);
    // Both answers are queued before the click, as the dialogs are answered while click() runs.
    // The recorded call then shows the proposed type and the form's title as file name.
    messages.SelectAnswers << 0;
    messages.SaveFileNames << "";
    e->ExcelExportBtn->click();
    ASSERT_EQ(messages.CallsOf("save").size(), 1);
    EXPECT_EQ(messages.CallsOf("save")[0].Items, (QStringList{"xls", QStringLiteral("收件人地址簿")}));
}

namespace {
// Sends one mouse event straight to the widget, in its own coordinates. Delivery is immediate, so
// the effect can be checked on the next line.
void Mouse(QWidget *w, QEvent::Type type, QPoint at)
{
    // Qt wants the state after the event: the left button counts as held for a press and during a
    // move, but no longer on release. A move also names no button as its cause.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}
} // namespace

// The master list and the edit panel: the bars resize them and their buttons fold them.
TEST(SingleTableEditLayout, SplittersResizeAndFold)
{
    std::unique_ptr<TSingleTable_Edit_Frm> e(NewSingleTableEditor());
    e->SetShowRootList(true);
    e->show();
    // Lets the layout settle, so the sizes below are the real starting sizes.
    QCoreApplication::processEvents();
    TJvNetscapeSplitter *left = e->JvNetscapeSplitter1;
    TJvNetscapeSplitter *bottom = e->JvNetscapeSplitter2;
    ASSERT_EQ(e->Leftpanel->width(), 185);
    ASSERT_EQ(e->EditPanel->height(), 226);

    // Dragging outside the button: the list grows with the bar, the edit panel grows upward.
    Mouse(left, QEvent::MouseButtonPress, {4, 5});
    Mouse(left, QEvent::MouseMove, {44, 5});
    Mouse(left, QEvent::MouseButtonRelease, {44, 5});
    // The bar was pulled from x = 4 to 44, so the 40 pixels are added to 185.
    EXPECT_EQ(e->Leftpanel->width(), 225);
    Mouse(bottom, QEvent::MouseButtonPress, {5, 4});
    Mouse(bottom, QEvent::MouseMove, {5, -46});
    Mouse(bottom, QEvent::MouseButtonRelease, {5, -46});
    // From y = 4 to -46 is 50 pixels upward, and the panel below the bar grows from 226 by as
    // much.
    EXPECT_EQ(e->EditPanel->height(), 276);
    // Never below the least size.
    Mouse(left, QEvent::MouseButtonPress, {4, 5});
    // Unlimited, this pull of 404 pixels would take the width of 225 below zero.
    Mouse(left, QEvent::MouseMove, {-400, 5});
    Mouse(left, QEvent::MouseButtonRelease, {-400, 5});
    EXPECT_EQ(e->Leftpanel->width(), left->MinSize);

    // The button folds and unfolds, keeping the size.
    const QPoint button = bottom->ButtonRect().center();
    // Press and release on the same spot, without a move, fold the panel instead of dragging the
    // bar.
    Mouse(bottom, QEvent::MouseButtonPress, button);
    Mouse(bottom, QEvent::MouseButtonRelease, button);
    EXPECT_TRUE(e->EditPanel->isHidden());
    EXPECT_TRUE(bottom->Maximized());
    Mouse(bottom, QEvent::MouseButtonPress, button);
    Mouse(bottom, QEvent::MouseButtonRelease, button);
    EXPECT_FALSE(e->EditPanel->isHidden());
    EXPECT_EQ(e->EditPanel->height(), 276);

    // A folded master list comes back with the list switched on again.
    left->SetMaximized(true);
    // Switching the list off and on again has to undo the fold too, or the list would be on but
    // stay out of sight.
    e->SetShowRootList(false);
    e->SetShowRootList(true);
    EXPECT_FALSE(e->Leftpanel->isHidden());
    QCoreApplication::processEvents();
    // Leaves a picture of the form in the build folder to look at; no check depends on it.
    e->grab().save(QStringLiteral(QAP_BINARY_DIR "/table_editor_splitters.png"));
}
