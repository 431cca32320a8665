/*
 * Drives a combo box whose popup offers rows of a data set in a searchable grid or a tree, and
 * checks what ends up in its code and text. Rows go in through LoadFromDataSet; one is chosen by
 * accepting the current row or by setting a code, and the outcome is read back from the combo and
 * the popup's widgets. The fixture supplies one loaded combo and a change counter, while tests
 * about the order of loading, settings and first opening make their own combos. The popup
 * placement function and a small id picker form are tested without the fixture.
 */
#include "common/data/DataSetModel.h"
#include "common/data/InetMemoryData.h"
#include "common/ui/InetDbGrid.h"
#include "common/ui/InetSqlCombobox.h"
#include "common/ui/PngButton.h"
#include "common/ui/InetSqlDbSearch.h"
#include "common/ui/MyLinkEx.h"
#include "common/ui/Pictures.h"
#include "common/ui/QuickSelectFrm.h"
#include "common/ui/ScriptedMessageService.h"
#include "common/ui/SearchEdit.h"
#include "common/ui/XStandard.h"
#include "support/ScratchDb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class LookupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        source.AddFieldDef("SID", ftLargeint);
        source.AddFieldDef("NAME", ftString, 20);
        source.AddFieldDef("NOTE", ftString, 20);
        source.Open();
        source.AppendRecord({QVariant(qint64(11)), QStringLiteral("北京"), "n1"});
        source.AppendRecord({QVariant(qint64(12)), QStringLiteral("南京"), "n2"});
        source.AppendRecord({QVariant(qint64(13)), QStringLiteral("上海"), "n3"});
        // The blanks are deliberate: the first test expects the name back without them.
        combo.SetNameField(" NAME ");
        // Hooked up before the load, so a change reported by loading would be counted too.
        // SetCodeValueMatchesExactlyAndReportsEveryMatch expects 1 after its first code, so
        // loading must report none.
        combo.OnChange = [this](TInetSqlDbCombobox *) { ++changes; };
        combo.LoadFromDataSet(source);
    }
    // Types into the popup's search bar and presses Enter.
    void Search(const QString &text)
    {
        combo.DbSearch->SearchEdit()->setText(text);
        QTest::keyClick(combo.DbSearch->SearchEdit(), Qt::Key_Return);
    }
    QStringList ShownNames()
    {
        QStringList names;
        // Reads through the grid's model, not the data set, so the result is what the popup lists.
        DataSetModel *model = combo.DbGrid->Model();
        // A field without a column gives -1 here, so NAME must not be among the hidden fields.
        const int column = model->columnOfField("NAME");
        for (int r = 0; r < model->rowCount(); ++r)
            names << model->data(model->index(r, column)).toString();
        return names;
    }
    // Members are destroyed in reverse order, so source outlives the combo loaded from it.
    TInetMemoryDataSet source;
    TInetSqlDbCombobox combo;
    int changes = 0;
};

} // namespace

TEST_F(LookupTest, SearchBarFiltersByInitialsAndSubstring)
{
    EXPECT_EQ(combo.NameField(), "NAME");
    ASSERT_NE(combo.DbSearch, nullptr);
    EXPECT_EQ(combo.DbSearch->DbGrid(), combo.DbGrid);
    EXPECT_EQ(combo.DbSearch->parentWidget(), combo.TopPanel);
    EXPECT_FALSE(combo.DbSearch->BoExcel);
    EXPECT_EQ(WidgetTag(combo.DbSearch), 1);
    EXPECT_EQ(ShownNames().size(), 3);
    // Every text field is searched, the note too.
    const QList<QPair<QString, QStringList>> cases = {
        {"bj", {QStringLiteral("北京")}},
        {"J", {QStringLiteral("北京"), QStringLiteral("南京")}},
        {QStringLiteral("京"), {QStringLiteral("北京"), QStringLiteral("南京")}},
        {"SH", {QStringLiteral("上海")}},
        {"n3", {QStringLiteral("上海")}},
        {"x", {}},
        {"", {QStringLiteral("北京"), QStringLiteral("南京"), QStringLiteral("上海")}}};
    // The cases share one combo, so each search has to replace the last filter instead of
    // narrowing it: the empty text must bring back three rows after "x" left none. "J" is found in
    // the initials BJ and NJ but not in SH.
    for (const auto &[typed, expected] : cases) {
        Search(typed);
        EXPECT_EQ(ShownNames(), expected) << typed.toStdString();
    }
    // Rows loaded afresh are searched through the same bar.
    combo.LoadFromDataSet(source);
    // The second load has to replace the rows; had it appended them, 南京 would be listed twice.
    Search("nj");
    EXPECT_EQ(ShownNames(), QStringList{QStringLiteral("南京")});
}

TEST_F(LookupTest, SearchBarFollowsTheLoadingPanelAndTheEditWidth)
{
    // The edit's width and the popup's width differ so that the 123 below shows which one the bar
    // follows.
    combo.resize(123, 24);
    combo.SetPopupWidth(300);
    EXPECT_EQ(combo.DbSearch->width(), 123);
    EXPECT_EQ(combo.DbSearch->height(), 33);

    // Opening the popup clears the text left from the last search.
    combo.DbSearch->SearchEdit()->setText("bj");
    combo.DropDown();
    EXPECT_EQ(combo.DbSearch->SearchEdit()->text(), "");
    EXPECT_TRUE(combo.DbSearch->isVisible());
    combo.CloseUp();

    // Data not yet there: the placeholder stands in for the bar and the grid.
    TInetSqlDbCombobox waiting;
    waiting.DropDown();
    EXPECT_TRUE(waiting.LoadingPanel->isVisible());
    EXPECT_TRUE(waiting.DbSearch->isHidden());
    EXPECT_TRUE(waiting.DbGrid->isHidden());
    // Loading while the popup is open has to swap the placeholder for the bar and the grid at
    // once, without another drop-down.
    waiting.LoadFromDataSet(source);
    EXPECT_FALSE(waiting.DbSearch->isHidden());
    EXPECT_FALSE(waiting.DbGrid->isHidden());
    EXPECT_FALSE(waiting.LoadingPanel->isVisible());
    waiting.CloseUp();

    combo.SetShowDbSearch(false);
    // The popup is closed here, so isVisible would be false whatever the setting. isHidden tells
    // whether the widget itself was hidden, regardless of its parents.
    EXPECT_TRUE(combo.DbSearch->isHidden());
    EXPECT_TRUE(combo.TopPanel->isHidden());
    // A load brings the bar out of hiding when it replaces the placeholder, as above; with the bar
    // switched off it must leave it hidden.
    combo.LoadFromDataSet(source);
    EXPECT_TRUE(combo.DbSearch->isHidden());
    combo.SetShowDbSearch(true);
    EXPECT_FALSE(combo.DbSearch->isHidden());
    EXPECT_FALSE(combo.TopPanel->isHidden());
}

TEST_F(LookupTest, ChoosingARowSetsCodeAndText)
{
    int selected = 0;
    combo.OnSelectData = [&](TInetSqlDbCombobox *) { ++selected; };
    Search("nj");
    // Model rows count from 0 within the filtered list. The search leaves 南京 alone, so row 0 is
    // the second row loaded, the one with code 12.
    combo.DbGrid->Model()->setCurrentRow(0);
    combo.AcceptCurrentRow();
    EXPECT_EQ(combo.GetCodeValue(), "12");
    EXPECT_EQ(combo.text(), QStringLiteral("南京"));
    // Field names are looked up without regard to case: the field is defined as SID.
    EXPECT_EQ(combo.GetFieldAsInt64("sid"), 12);
    EXPECT_EQ(combo.GetFieldAsString("NOTE"), "n2");
    EXPECT_EQ(selected, 1);
    EXPECT_FALSE(combo.Dropped());
    EXPECT_THROW(combo.GetFieldAsString("NOPE"), EDatabaseError);
}

TEST_F(LookupTest, MissingFieldAtAcceptClearsAndReports)
{
    TScriptedMessageService messages;
    // Gives the combo a code and a text first, so that the empty values below prove that they were
    // cleared.
    combo.SetCodeValue("11");
    // The rows have no TITLE field, and that is what makes the accept fail.
    combo.SetNameField("TITLE");
    combo.AcceptCurrentRow();
    EXPECT_EQ(combo.GetCodeValue(), "");
    EXPECT_EQ(combo.text(), "");
    ASSERT_EQ(messages.CallsOf("box").size(), 1);
    // The message names both fields. SID is set nowhere in these tests, so it is the combo's own
    // default for the code field.
    EXPECT_TRUE(messages.CallsOf("box")[0].Text.startsWith(QStringLiteral("字段[SID]或字段[TITLE]未找到")));
    EXPECT_EQ(messages.CallsOf("box")[0].Caption, QStringLiteral("选则无效"));
}

TEST_F(LookupTest, SetCodeValueMatchesExactlyAndReportsEveryMatch)
{
    TInetMemoryDataSet *data = combo.MemoryData();
    combo.SetCodeValue("13");
    EXPECT_EQ(combo.text(), QStringLiteral("上海"));
    // A match also moves the data set to its row, counted from 1: code 13 is in the third row.
    EXPECT_EQ(data->RecNo(), 3);
    EXPECT_EQ(changes, 1);
    // The same name again still reports a change, once.
    combo.SetCodeValue("13");
    EXPECT_EQ(changes, 2);
    // No row carries the value: the text goes, the position stays.
    data->SetRecNo(2);
    // "1" begins the codes 11, 12 and 13, so a match by prefix would find a row. The code is kept
    // although nothing carries it.
    combo.SetCodeValue("1");
    EXPECT_EQ(combo.text(), "");
    EXPECT_EQ(combo.GetCodeValue(), "1");
    EXPECT_EQ(data->RecNo(), 2);
    // Blanks count in a code, unlike in the name field: a trimmed " 12" would have found 南京.
    combo.SetCodeValue(" 12");
    EXPECT_EQ(combo.text(), "");
}

TEST_F(LookupTest, NewLinkAddsARow)
{
    combo.SetShowNewBtn(true);
    // The combo does not make the row itself: the handler gets the data set and appends to it,
    // with values in the field order SID, NAME, NOTE.
    combo.OnAddRecord = [](TInetSqlDbCombobox *, TDataSet &data) {
        data.AppendRecord({QVariant(qint64(14)), QStringLiteral("广州"), ""});
    };
    combo.DropDown();
    EXPECT_TRUE(combo.Dropped());
    combo.NewLblClick();
    EXPECT_FALSE(combo.Dropped());
    // The three rows loaded by SetUp and the one from the handler; the grid shows it without a new
    // load.
    EXPECT_EQ(ShownNames().size(), 4);
    combo.SetCodeValue("14");
    EXPECT_EQ(combo.text(), QStringLiteral("广州"));
    combo.CancelClick();
    EXPECT_EQ(combo.GetCodeValue(), "");
    EXPECT_EQ(combo.text(), "");
}

TEST_F(LookupTest, ColumnsFollowTheEventAndHiddenCount)
{
    TInetSqlDbCombobox other;
    // Takes the column from the first of the three fields, SID, which leaves the two columns
    // counted below.
    other.HideFieldCount = 1;
    other.OnDbGridShowColumns = [](TInetSqlDbCombobox *, TField *field, int &width, QString &caption) {
        if (field->FieldName() == "NAME") {
            caption = "   ";
            width = 77;
        } else {
            // Zero does not hide a column: NOTE still counts as one below and gets a width above
            // 0.
            width = 0;
        }
    };
    other.LoadFromDataSet(source);
    DataSetModel *model = other.DbGrid->Model();
    ASSERT_EQ(model->columnCount(), 2);
    EXPECT_EQ(model->columnOfField("SID"), -1);
    // A caption of blanks is cut down to one blank, not replaced by the field's name.
    EXPECT_EQ(model->headerData(model->columnOfField("NAME"), Qt::Horizontal).toString(), " ");
    EXPECT_EQ(other.DbGrid->columnWidth(model->columnOfField("NAME")), 77);
    EXPECT_GT(other.DbGrid->columnWidth(model->columnOfField("NOTE")), 0);
}

// Rows loaded before the layout handler and the widths: the first drop-down shows the layout,
// and a popup without a width of its own is as wide as its columns.
TEST_F(LookupTest, ColumnsLaidOutAtTheFirstDropDownWhateverTheOrder)
{
    TInetSqlDbCombobox late;
    // Narrower than the columns, so the popup cannot pass the width check below by taking the
    // edit's width.
    late.resize(100, 24);
    late.LoadFromDataSet(source);
    late.OnDbGridShowColumns = [](TInetSqlDbCombobox *, TField *field, int &width, QString &caption) {
        const QString name = field->FieldName().trimmed().toUpper();
        caption = name == "SID" ? QStringLiteral("序号") : name == "NAME" ? QStringLiteral("名称") : QStringLiteral("备注");
        width = name == "SID" ? 30 : 200;
    };
    late.DropDown();
    ASSERT_TRUE(late.Dropped());
    DataSetModel *model = late.DbGrid->Model();
    QStringList titles;
    QList<int> widths;
    for (int c = 0; c < model->columnCount(); ++c) {
        titles << model->headerData(c, Qt::Horizontal).toString();
        widths << late.DbGrid->columnWidth(c);
    }
    EXPECT_EQ(titles, (QStringList{QStringLiteral("序号"), QStringLiteral("名称"), QStringLiteral("备注")}));
    EXPECT_EQ(widths, (QList<int>{30, 200, 200}));
    // The three columns need 30 + 200 + 200 = 430; the popup may be wider, for instance for its
    // frame.
    EXPECT_GE(late.PopupForm->width(), 430);
    late.CloseUp();

    // A width of its own stays.
    late.SetPopupWidth(300);
    // The columns still need 430, so a result of 300 shows that the width that was set wins over
    // them.
    late.DropDown();
    EXPECT_EQ(late.PopupForm->width(), 300);
    late.CloseUp();
}

TEST(Lookup, OnTheDesignPanelItHasNoData)
{
    TXPanel panel;
    // The tag on the parent is what sets the two combos of this test apart: 1 marks a design page,
    // and the untagged panel further down gives a normal combo.
    SetWidgetTag(&panel, 1);
    // Owned by the panel, which deletes it as its Qt parent.
    auto *combo = new TInetSqlDbCombobox(&panel);
    EXPECT_TRUE(combo->IsDesignPage());
    EXPECT_EQ(combo->MemoryData(), nullptr);
    EXPECT_EQ(combo->DbSearch, nullptr);
    EXPECT_EQ(combo->PopupForm, nullptr);   // made when first needed
    EXPECT_FALSE(combo->GetUseDefaultDb());
    combo->SetShowDbSearch(false);
    // With no popup to hold it the caption is dropped, and the getter returns an empty text.
    combo->SetNewLblCaption("x");
    EXPECT_EQ(combo->NewLblCaption(), "");
    TInetMemoryDataSet source;
    // Loading and setting a code have to pass quietly without a data set, while asking for a
    // field's value throws.
    combo->LoadFromDataSet(source);
    combo->SetCodeValue("1");
    EXPECT_EQ(combo->text(), "");
    EXPECT_THROW(combo->GetFieldAsInt64("SID"), EDatabaseError);

    TXPanel plain;
    TInetSqlDbCombobox normal(&plain);
    EXPECT_FALSE(normal.IsDesignPage());
    EXPECT_NE(normal.MemoryData(), nullptr);
}

namespace {

// The popup's parts as a user would meet them: shown or not, captions, tree binding.
struct TPopupState
{
    bool searchHidden, topHidden, okHidden, newHidden, gridHidden, treeHidden;
    QString loadingText;
    QColor newColor;
    QString treeKey, treeParent, treeList;
    bool treeBound;
    unsigned popupHeight;
    // The default comparison covers every member, so a member added above is compared without
    // further work.
    bool operator==(const TPopupState &) const = default;
};

TPopupState StateOf(TInetSqlDbCombobox &c)
{
    // The values are matched to the members of TPopupState by position, so both lists must keep
    // the same order. The cast is unchecked: the loading panel has to be a QLabel.
    return {c.DbSearch->isHidden(), c.TopPanel->isHidden(), c.OkBtn->isHidden(),
            c.NewLbl->isHidden(), c.DbGrid->isHidden(), c.DbTree->isHidden(),
            static_cast<QLabel *>(c.LoadingPanel.get())->text(),
            c.NewLbl->palette().color(QPalette::WindowText), c.DbTree->KeyField,
            c.DbTree->ParentField, c.DbTree->ListField, c.DbTree->DataSet == c.MemoryData(),
            c.PopupHeight()};
}

} // namespace

TEST(Lookup, SettingsGivenBeforeThePopupIsMadeAreApplied)
{
    // The same settings given before and after the popup content is made.
    const std::vector<std::function<void(TInetSqlDbCombobox &)>> settings = {
        [](TInetSqlDbCombobox &c) {
            c.SetShowDbSearch(false);
            c.SetShowOkBtn(false);
            c.SetShowNewBtn(true);
            c.SetNewLblHighlight(true);
            c.SetDBTreeMasterField("id");
            c.SetDBTreeDetailField("PARAID");
            c.SetDBTreeItemField("name");
            c.SetShowTreeView(true);
        },
        [](TInetSqlDbCombobox &c) {
            // Switches options on and off again, so that a combo without popup content has to
            // remember the last value and not merely that a setter was called.
            c.SetShowTreeView(true);
            c.SetShowTreeView(false);
            c.SetNewLblHighlight(true);
            c.SetNewLblHighlight(false);
            c.SetShowOkBtn(true);
            c.SetShowNewBtn(true);
            c.SetShowNewBtn(false);
            c.SetDBTreeItemField("name");
        },
        [](TInetSqlDbCombobox &) {},
    };
    for (size_t i = 0; i < settings.size(); ++i) {
        TInetSqlDbCombobox early;
        EXPECT_FALSE(early.PopupContentBuilt());
        settings[i](early);
        // The setters must store their values without making the popup content; otherwise early
        // and late would go the same way and the comparison would prove nothing.
        EXPECT_FALSE(early.PopupContentBuilt()) << i;

        TInetSqlDbCombobox late;
        late.EnsurePopupContent();
        settings[i](late);
        // early gets no EnsurePopupContent, so reading its parts in StateOf has to make the
        // content with the stored settings applied. Neither combo has rows, so just the settings
        // can make a difference.
        EXPECT_TRUE(StateOf(early) == StateOf(late)) << i;
    }

    // A drop-down makes the content and shows the placeholder until data comes.
    TInetSqlDbCombobox dropped;
    dropped.SetShowDbSearch(false);
    dropped.DropDown();
    EXPECT_TRUE(dropped.PopupContentBuilt());
    EXPECT_TRUE(dropped.LoadingPanel->isVisible());
    EXPECT_TRUE(dropped.TopPanel->isHidden());
    TInetMemoryDataSet rows;
    rows.AddFieldDef("SID", ftLargeint);
    rows.Open();
    // The set is open but has no rows, and that still counts as data: the placeholder gives way to
    // an empty grid.
    dropped.LoadFromDataSet(rows);
    EXPECT_TRUE(dropped.TopPanel->isHidden());
    EXPECT_TRUE(dropped.DbGrid->isVisible());
    dropped.CloseUp();
}

TEST(Lookup, PopupPlacement)
{
    const QRect screen(0, 0, 1000, 800);
    const QSize edit(100, 20);
    const QSize popup(300, 260);
    struct Case
    {
        // The edit's top left corner on the screen. The popup starts from its lower edge, y = 100
        // + 20 in the first case.
        QPoint origin;
        // True lines up the left edges, false the right ones: 300 + 100 - 300 = 100 in the third
        // case.
        bool popupLeft;
        // Raises a popup below the edit by 2, from 120 to 118.
        bool edit3D;
        QRect expected;
    };
    const QList<Case> cases = {
        {{100, 100}, true, true, QRect(98, 118, 300, 260)},    // below, 2 up and left
        {{100, 100}, true, false, QRect(98, 120, 300, 260)},   // flat edit: no lift
        {{300, 100}, false, true, QRect(100, 118, 300, 260)},  // right edges aligned
        {{100, 600}, true, true, QRect(98, 338, 300, 260)},    // no room below: above
        {{900, 100}, true, true, QRect(698, 118, 300, 260)},   // pushed back onto the screen
        // Never past an edge: the right edges aligned at the left, 2 left at the left edge.
        {{100, 100}, false, true, QRect(0, 118, 300, 260)},
        {{0, 100}, true, true, QRect(0, 118, 300, 260)},
    };
    // Two cases traced: with the edit at y 600, 618 + 260 = 878 passes the screen's 800, so the
    // popup goes above, at 600 - 260 - 2 = 338. With the edit at x 900 it is pushed back to 1000 -
    // 300 = 700, and the shift of 2 to the left still applies, giving 698.
    for (const Case &c : cases)
        EXPECT_EQ(PlacePopupRect(c.origin, edit, popup, screen, c.popupLeft, c.edit3D), c.expected);
    // A second screen to the right; a popup wider than the screen takes its width.
    EXPECT_EQ(PlacePopupRect({1900, 100}, edit, popup, QRect(1000, 0, 1000, 800), true, true), QRect(1698, 118, 300, 260));
    // The width is cut from 1200 to 1000, which leaves x = 0 as the one place where it fits; the
    // shift of 2 must not push it off the screen.
    EXPECT_EQ(PlacePopupRect({900, 100}, edit, {1200, 260}, screen, true, true), QRect(0, 118, 1000, 260));
    // No room below nor above: at the top edge.
    EXPECT_EQ(PlacePopupRect({100, 700}, edit, {300, 760}, screen, true, true), QRect(98, 0, 300, 760));
}

TEST(QuickSelect, ComparesIdsAsSixtyFourBitNumbers)
{
    ScratchDb db;
    // rdb$database is Firebird's system table with a single row, so each select adds one row to
    // the list.
    const QString sql =
        "select cast(5000000000 as bigint) as id, ' 甲 ' as PriceName from rdb$database union all "
        "select cast(705032704 as bigint), '乙' from rdb$database union all "
        "select cast(-1 as bigint), '丙' from rdb$database";
    TDbQuickSelectFrm form;
    // 5000000000 - 4294967296 = 705032704, so the first two ids have the same low 32 bits.
    // Compared as 32-bit numbers, the first row would be chosen instead of the second.
    form.Fill(sql, "PriceName", "id", 705032704);
    ASSERT_EQ(form.DbUiList->count(), 3);
    // The blanks around the name in the query are trimmed.
    EXPECT_EQ(form.DbUiList->itemText(0), QStringLiteral("甲"));
    EXPECT_EQ(form.DbUiList->currentIndex(), 1);
    EXPECT_EQ(form.Result().Id, 705032704);
    form.DbUiList->setCurrentIndex(0);
    form.XCheckBox1->setChecked(true);
    EXPECT_EQ(form.Result().Id, 5000000000LL);
    EXPECT_TRUE(form.Result().Checked);

    form.Fill(sql, "PriceName", "id", 42);
    // The row 丙 has -1 as its real id, the same value that stands for no choice, so the index is
    // checked as well.
    EXPECT_EQ(form.DbUiList->currentIndex(), -1);
    EXPECT_EQ(form.Result().Id, -1);
}

// The region tree: one picture per level from the icon field, replaceable by the caller.
TEST(Lookup, TreeNodesShowTheirLevelPicture)
{
    TInetMemoryDataSet regions;
    regions.AddFieldDef("id", ftLargeint);
    regions.AddFieldDef("name", ftWideString, 20);
    regions.AddFieldDef("PARAID", ftLargeint);
    regions.AddFieldDef("itype", ftInteger);
    regions.Open();
    // No row has the id -1, so this one becomes a root. The last value is the level, used as an
    // index into the pictures.
    regions.AppendRecord({qint64(100001), QStringLiteral("北京市"), qint64(-1), 0});
    regions.AppendRecord({qint64(10001), QStringLiteral("市辖区"), qint64(100001), 1});
    regions.AppendRecord({qint64(1), QStringLiteral("东城区"), qint64(10001), 2});
    // Level 7 lies beyond the three pictures, so the node must stay without an icon and cause no
    // failure.
    regions.AppendRecord({qint64(2), QStringLiteral("无级别"), qint64(10001), 7});

    TInetSqlDbCombobox area;
    area.SetDBTreeItemField("name");
    area.SetDBTreeMasterField("id");
    area.SetDBTreeDetailField("PARAID");
    area.SetDBTreeIconField("itype");
    area.SetShowTreeView(true);
    area.LoadFromDataSet(regions);
    // No pictures have been given yet, so these three are the combo's own.
    ASSERT_EQ(area.GetDBTreeImages().size(), 3);
    const QList<QIcon> levels = TreeLevelPictures();
    for (int level = 0; level < 3; ++level) {
        // The keys of the first three rows, from the root down: level 0 is 100001, level 1 is
        // 10001, level 2 is 1.
        TInetDbTreeNode *node = area.DbTree->FindNode(QVariant(level == 0 ? qint64(100001) : level == 1 ? qint64(10001) : qint64(1)));
        ASSERT_TRUE(node) << level;
        EXPECT_EQ(node->icon(0).pixmap(16).toImage(), levels[level].pixmap(16).toImage()) << level;
    }
    EXPECT_TRUE(area.DbTree->FindNode(QVariant(qint64(2)))->icon(0).isNull());

    // The caller's own pictures replace them.
    QPixmap red(16, 16);
    red.fill(Qt::red);
    area.SetDBTreeImages({QIcon(red)});
    // Rebuilds the nodes so that they take their icons from the new list.
    area.DbTree->Rebuild();
    EXPECT_EQ(area.DbTree->FindNode(QVariant(qint64(100001)))->icon(0).pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::red));
    // The new list has one picture, for level 0. Level 1 gets none, so the list replaces the old
    // one as a whole.
    EXPECT_TRUE(area.DbTree->FindNode(QVariant(qint64(10001)))->icon(0).isNull());
}

// The popup grid: blue title gradient, its cell hook forwarded; the OK button changes its
// picture under the mouse.
TEST_F(LookupTest, PopupGridLookAndOkButtonPictures)
{
    int drawn = 0;
    QStringList fields;
    combo.OnDBGridDrawColumnCell = [&](QPainter &canvas, const QRect &rect, int, TField *field, bool) {
        ++drawn;
        // The hook may be called without a field, hence the check.
        if (field && !fields.contains(field->FieldName()))
            fields << field->FieldName();
        // The offsets leave a square of 3 by 3 pixels just inside the cell's top left corner,
        // whatever the cell's size.
        canvas.fillRect(rect.adjusted(1, 1, -rect.width() + 4, -rect.height() + 4), Qt::magenta);
    };
    combo.SetPopupWidth(320);
    combo.DropDown();
    QCoreApplication::processEvents();
    // Grabbing paints the popup into the image, and the hook runs as its cells are drawn.
    const QImage shot = combo.PopupForm->grab().toImage();
    shot.save(QStringLiteral(QAP_BINARY_DIR "/lookup_popup.png"));
    EXPECT_GT(drawn, 0);
    EXPECT_TRUE(fields.contains("NAME"));
    EXPECT_EQ(combo.DbGrid->TitleGradientStart, QColor(120, 167, 231));
    EXPECT_EQ(combo.DbGrid->TitleGradientEnd, QColor(66, 132, 221));
    // The title row is blue.
    const QHeaderView *header = combo.DbGrid->horizontalHeader();
    // A point 3 pixels into the first column at half the title's height, carried over to the
    // popup's coordinates because the image is of the whole popup.
    const QPoint inTitle = header->mapTo(combo.PopupForm, QPoint(header->sectionViewportPosition(0) + 3, header->height() / 2));
    const QColor title = shot.pixelColor(inTitle);
    // Blue exceeds red by 111 at the start of the gradient (231 - 120) and by 155 at its end (221
    // - 66). A margin of 60 therefore holds anywhere along it, while a grey title would give 0.
    EXPECT_GT(title.blue(), title.red() + 60) << title.name().toStdString();
    EXPECT_EQ(combo.DbGrid->horizontalHeader()->font().pointSize(), 11);
    EXPECT_EQ(combo.DbGrid->font().pointSize(), 10);

    TPNGButton *ok = combo.OkBtn;
    EXPECT_EQ(ok->Caption(), QStringLiteral("确定"));
    EXPECT_EQ(ok->ButtonLayout(), pbsImageLeft);
    EXPECT_EQ(ok->CurrentImage(), QtPicture("ok1_small").toImage());
    // Sent straight to the button, so the test does not depend on where the real mouse pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(ok, &enter);
    EXPECT_EQ(ok->CurrentImage(), QtPicture("ok2_small").toImage());
    ok->click();   // accepts the current row
    EXPECT_FALSE(combo.Dropped());
    // Nothing has moved the position since SetUp loaded the rows, so the first row is accepted.
    EXPECT_EQ(combo.text(), QStringLiteral("北京"));
    // The hook refers to drawn and fields, which end with this function, while the combo belongs
    // to the fixture and lives on. A later repaint must not reach them.
    combo.OnDBGridDrawColumnCell = nullptr;
}
