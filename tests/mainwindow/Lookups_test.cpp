#include "PageSupport.h"

#include "mainwindow/lookups/RunLookups.h"

#include "common/data/InetMemoryData.h"
#include "common/db/FbHelpers.h"
#include "common/ui/InetDbGrid.h"
#include "common/ui/MessageService.h"
#include "common/ui/MyLinkEx.h"
#include "common/ui/QtMessageService.h"
#include "common/ui/SingleTableEditFrm.h"
#include "printmodel/controls/QapAreaEdit.h"
#include "printmodel/controls/QapEdit.h"
#include "printmodel/job/PrintItem.h"
#include "waybill/settings/ProgramSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <functional>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

class Lookups : public TemplateFixture
{
protected:
    Lookups()
    {
        lookups.Install(manager->Hooks);
        // Recipients 1 (older) and 2 (newer), one withdrawn; senders 11 and 12.
        addRow(1, 0, 0, "2024-01-01 10:00:00",
               {{1, "甲公司"}, {2, "张三"}, {4, "文三路1号"}, {6, "0571-1234"}, {7, "13800000001"}, {14, ""}});
        addRow(2, 0, 0, "2024-02-01 10:00:00", {{1, "乙公司"}, {2, "李四"}, {14, "0571-9999"}});
        addRow(3, 0, 1, "2024-03-01 10:00:00", {{1, "撤销"}});
        addRow(11, 2, 0, "2024-01-05 10:00:00", {{16, "王寄"}, {18, "010-1"}, {20, "寄公司"}});
        addRow(12, 2, 0, "2024-01-06 10:00:00", {{16, "赵寄"}, {18, "010-2"}});
    }
    void addRow(qint64 id, int type, int status, const char *when, const QList<QPair<int, const char *>> &values)
    {
        QStringList columns{QStringLiteral("ID"), QStringLiteral("ITYPE"), QStringLiteral("STATUS"), QStringLiteral("CREATEDATETIME")};
        QStringList marks{QStringLiteral(":id"), QStringLiteral(":t"), QStringLiteral(":s"), QStringLiteral(":w")};
        TSqlParams params{{QStringLiteral("id"), id},
                          {QStringLiteral("t"), type},
                          {QStringLiteral("s"), status},
                          {QStringLiteral("w"), QDateTime::fromString(QString::fromLatin1(when), QStringLiteral("yyyy-MM-dd HH:mm:ss"))}};
        for (const auto &[column, value] : values) {
            columns << QStringLiteral("VALUE_%1").arg(column);
            marks << QStringLiteral(":v%1").arg(column);
            params << qMakePair(QStringLiteral("v%1").arg(column), QVariant(QString::fromUtf8(value)));
        }
        ASSERT_TRUE(ExecSql(QStringLiteral("insert into PP_EXT_LETTER (%1) values (%2)")
                                .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                            params))
            << FbLastError.toStdString();
    }
    static QList<qint64> ids(TInetSqlDbCombobox *drop)
    {
        QList<qint64> out;
        TInetMemoryDataSet *rows = drop->MemoryData();
        for (rows->First(); !rows->Eof(); rows->Next())
            out << drop->GetFieldAsInt64(QStringLiteral("id"));
        return out;
    }
    static void pick(TInetSqlDbCombobox *drop, qint64 id)
    {
        ASSERT_TRUE(drop->MemoryData()->Locate(QStringLiteral("id"), id));
        drop->AcceptCurrentRow();
    }
    TRunLookups lookups;
};

const QList<TPageControl> kPage{
    {"TQAPEdit", "R_COMPANY", 1}, {"TQAPEdit", "R_NAME", 2},      {"TQAPEdit", "R_ADDRESS", 4},
    {"TQAPEdit", "R_LANDLINE", 6}, {"TQAPEdit", "R_MOBILE", 7},   {"TQAPEdit", "R_PHONE", 14},
    {"TQAPEdit", "S_NAME", 101},  {"TQAPEdit", "S_PHONE", 103},   {"TQAPEdit", "S_COMPANY", 105},
    {"TQAPEdit", "GOODS", 8},     {"TQapAreaEdit", "AREA", 3},
};

TEST_F(Lookups, RecipientAndSenderListsComeNewestFirstAndFillTheirFields)
{
    ASSERT_TRUE(OpenMadePage(*manager, kPage));
    auto *name = Control<TQAPEdit>("R_NAME");
    ASSERT_NE(name, nullptr);
    lookups.DropDownLookup(name);
    EXPECT_EQ(ids(name), (QList<qint64>{2, 1}));
    EXPECT_EQ(name->NameField(), QStringLiteral("Value_1"));
    EXPECT_EQ(name->PopupWidth(), 800u);
    EXPECT_EQ(name->NewLblCaption(), QStringLiteral("编辑"));
    EXPECT_TRUE(name->NewLblHighlight());

    // Recipient 1 has no phone text: the phone field gets landline, a blank and mobile.
    pick(name, 1);
    EXPECT_EQ(Control<TQAPEdit>("R_COMPANY")->text(), QStringLiteral("甲公司"));
    EXPECT_EQ(name->text(), QStringLiteral("张三"));
    EXPECT_EQ(Control<TQAPEdit>("R_ADDRESS")->text(), QStringLiteral("文三路1号"));
    EXPECT_EQ(Control<TQAPEdit>("R_LANDLINE")->text(), QStringLiteral("0571-1234"));
    EXPECT_EQ(Control<TQAPEdit>("R_MOBILE")->text(), QStringLiteral("13800000001"));
    EXPECT_EQ(Control<TQAPEdit>("R_PHONE")->text(), QStringLiteral("0571-1234 13800000001"));
    EXPECT_TRUE(Control<TQAPEdit>("S_NAME")->text().isEmpty());
    // Recipient 2 has only a phone text: landline and mobile get it.
    lookups.DropDownLookup(name);
    pick(name, 2);
    EXPECT_EQ(Control<TQAPEdit>("R_LANDLINE")->text(), QStringLiteral("0571-9999"));
    EXPECT_EQ(Control<TQAPEdit>("R_MOBILE")->text(), QStringLiteral("0571-9999"));
    EXPECT_EQ(Control<TQAPEdit>("R_PHONE")->text(), QStringLiteral("0571-9999"));
    EXPECT_EQ(Control<TQAPEdit>("R_ADDRESS")->text(), QString());

    // Senders (store number 101 is column 16): their own list and fields only.
    auto *sender = Control<TQAPEdit>("S_PHONE");
    lookups.DropDownLookup(sender);
    EXPECT_EQ(ids(sender), (QList<qint64>{12, 11}));
    EXPECT_EQ(sender->NameField(), QStringLiteral("Value_16"));
    pick(sender, 11);
    EXPECT_EQ(Control<TQAPEdit>("S_NAME")->text(), QStringLiteral("王寄"));
    EXPECT_EQ(Control<TQAPEdit>("S_PHONE")->text(), QStringLiteral("010-1"));
    EXPECT_EQ(Control<TQAPEdit>("S_COMPANY")->text(), QStringLiteral("寄公司"));
    EXPECT_EQ(Control<TQAPEdit>("R_NAME")->text(), QStringLiteral("李四"));

    // A field of neither book gets no list.
    auto *goods = Control<TQAPEdit>("GOODS");
    lookups.DropDownLookup(goods);
    EXPECT_FALSE(goods->GetShowRightBtn());
    EXPECT_TRUE(goods->MemoryData() == nullptr || goods->MemoryData()->RecordCount() == 0);
}

// A book row typed in full width fills a phone field with a number format (整数) with its digits.
TEST_F(Lookups, AFullWidthNumberFromTheBookFillsANumberFormatPhoneFieldWithItsDigits)
{
    addRow(4, 0, 0, "2024-04-01 10:00:00", {{2, "王五"}, {7, "１３８１２３４５６７９"}});
    ASSERT_TRUE(OpenMadePage(*manager, kPage));
    auto *mobile = Control<TQAPEdit>("R_MOBILE");
    ASSERT_NE(mobile, nullptr);
    mobile->EditDesign()->SetBoOnlyNum(true);
    auto *name = Control<TQAPEdit>("R_NAME");
    lookups.DropDownLookup(name);
    pick(name, 4);
    EXPECT_EQ(name->text(), QStringLiteral("王五"));
    EXPECT_EQ(mobile->text().toStdString(), "13812345679");
}

// The sender-name field itself (store number 101) drops down the sender book, not the recipients'.
TEST_F(Lookups, SenderNameFieldDropsDownTheSenderBook)
{
    ASSERT_TRUE(OpenMadePage(*manager, kPage));
    auto *name = Control<TQAPEdit>("S_NAME");
    ASSERT_NE(name, nullptr);
    lookups.DropDownLookup(name);
    EXPECT_EQ(ids(name), (QList<qint64>{12, 11}));
    EXPECT_EQ(name->NameField(), QStringLiteral("Value_16"));
    EXPECT_EQ(name->NewLblCaption(), QStringLiteral("编辑"));
    pick(name, 12);
    EXPECT_EQ(name->text(), QStringLiteral("赵寄"));
    EXPECT_EQ(Control<TQAPEdit>("S_PHONE")->text(), QStringLiteral("010-2"));
    EXPECT_TRUE(Control<TQAPEdit>("R_NAME")->text().isEmpty());
}

TEST_F(Lookups, APickedRowThatIsGoneChangesNothing)
{
    ASSERT_TRUE(OpenMadePage(*manager, kPage));
    auto *name = Control<TQAPEdit>("R_NAME");
    lookups.DropDownLookup(name);
    Control<TQAPEdit>("R_COMPANY")->setText(QStringLiteral("typed"));
    Control<TQAPEdit>("R_PHONE")->setText(QStringLiteral("555"));
    ASSERT_TRUE(ExecSql(QStringLiteral("delete from PP_EXT_LETTER where id = 1")));
    pick(name, 1);   // still in the list, gone from the table
    EXPECT_EQ(Control<TQAPEdit>("R_COMPANY")->text(), QStringLiteral("typed"));
    EXPECT_EQ(Control<TQAPEdit>("R_PHONE")->text(), QStringLiteral("555"));
    EXPECT_TRUE(Control<TQAPEdit>("R_ADDRESS")->text().isEmpty());
    EXPECT_FALSE(FillRecipientRecord(1));
    // A code that is no integer reaches no SQL.
    name->SetCodeValue(QStringLiteral("1 or 1=1"));
    lookups.LoadRecipientRecord(name);
    EXPECT_EQ(Control<TQAPEdit>("R_PHONE")->text(), QStringLiteral("555"));
}

TEST(CityFullName, PutsBackTheDroppedSuffixOnly)
{
    const QList<QPair<QString, QString>> cases{
        {QStringLiteral("杭州"), QStringLiteral("杭州市")},           {QStringLiteral("杭州市"), QStringLiteral("杭州市")},
        {QStringLiteral("恩施土家族苗族自治州"), QStringLiteral("恩施土家族苗族自治州")},
        {QStringLiteral("阿克苏地区"), QStringLiteral("阿克苏地区")}, {QStringLiteral("锡林郭勒盟"), QStringLiteral("锡林郭勒盟")},
        {QStringLiteral("辖区"), QStringLiteral("辖区")},             {QString(), QString()},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(CityFullName(in), out) << in.toStdString();
}

TEST_F(Lookups, RegionPicksWriteTheWholePath)
{
    ASSERT_TRUE(OpenMadePage(*manager, kPage));
    TInetMemoryDataSet tree;
    ASSERT_TRUE(LoadRegionTreeData(tree));
    lookups.RegionTree = [&]() -> TDataSet * { return &tree; };
    auto *area = Control<TQapAreaEdit>("AREA");
    ASSERT_NE(area, nullptr);
    lookups.DropDownLookup(area);
    ASSERT_GT(area->MemoryData()->RecordCount(), 3000);
    ASSERT_TRUE(bool(area->OnSelectData));

    TScopedQuery q;
    ASSERT_TRUE(OpenQuerySql(q.Query, QStringLiteral("select c.ID from COUNTY c join CITY t on t.ID = c.PARAID "
                                                     "where c.NAME = '西湖' and c.NAMEEX = '区' and t.NAME = '杭州'")));
    ASSERT_EQ(q->RecordCount(), 1);
    const qint64 county = q->FieldAsInt64(QStringLiteral("ID"));
    TScopedQuery city;
    ASSERT_TRUE(OpenQuerySql(city.Query, QStringLiteral("select ID from CITY where NAME = '杭州'")));
    TScopedQuery province;
    ASSERT_TRUE(OpenQuerySql(province.Query, QStringLiteral("select ID from PROVINCE where NAME = '浙江省'")));
    // A region of the placeholder levels of the list (辖区, 县, 省直辖县级行政区划) without them.
    auto countyId = [](const char *province, const char *city, const char *name) {
        TScopedQuery c;
        const bool found = OpenQuerySql(c.Query, QStringLiteral("select c.ID from COUNTY c join CITY t on t.ID = c.PARAID "
                                                                "join PROVINCE p on p.ID = t.PARAID where p.NAME = :p "
                                                                "and t.NAME = :t and c.NAME = :c"),
                                        {{QStringLiteral("p"), QString::fromUtf8(province)},
                                         {QStringLiteral("t"), QString::fromUtf8(city)},
                                         {QStringLiteral("c"), QString::fromUtf8(name)}})
                           && c->RecordCount() == 1;
        EXPECT_TRUE(found) << name;
        return found ? c->FieldAsInt64(QStringLiteral("ID")) : qint64(-1);
    };
    TScopedQuery placeholder;
    ASSERT_TRUE(OpenQuerySql(placeholder.Query, QStringLiteral("select t.ID from CITY t join PROVINCE p on p.ID = t.PARAID "
                                                               "where p.NAME = '北京市' and t.NAME = '辖区'")));
    const qint64 beijingDistricts = placeholder->FieldAsInt64(QStringLiteral("ID"));
    const qint64 xicheng = countyId("北京市", "辖区", "西城");
    const QList<QPair<qint64, QString>> picks{
        {county, QStringLiteral("浙江省.杭州市.西湖区")},
        {10000 + city->FieldAsInt64(QStringLiteral("ID")), QStringLiteral("浙江省.杭州市")},
        {100000 + province->FieldAsInt64(QStringLiteral("ID")), QStringLiteral("浙江省")},
        {xicheng, QStringLiteral("北京市.西城区")},
        {countyId("北京市", "县", "密云"), QStringLiteral("北京市.密云县")},
        {10000 + beijingDistricts, QStringLiteral("北京市")},
        {countyId("河南省", "省直辖县级行政区划", "济源"), QStringLiteral("河南省.济源市")},
    };
    for (const auto &[id, expected] : picks) {
        area->clear();
        ASSERT_TRUE(area->MemoryData()->Locate(QStringLiteral("id"), id));
        area->AcceptCurrentRow();
        EXPECT_EQ(area->text(), expected);
    }

    // 北京市 → 辖区 → 西城区 double-clicked in the drop-down tree, and printed so.
    box.show();
    QApplication::setActiveWindow(&box);
    area->clear();
    area->DropDown();
    TInetDbTreeNode *node = area->DbTree->FindNode(QVariant(xicheng));
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(area->DbTree->isVisible());
    for (QTreeWidgetItem *up = node->parent(); up; up = up->parent())
        up->setExpanded(true);
    area->DbTree->scrollToItem(node);
    const QPoint at = area->DbTree->visualItemRect(node).center();
    // A double click as the mouse gives it: press, release, the second press, release.
    QTest::mousePress(area->DbTree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(area->DbTree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(area->DbTree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(area->DbTree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(area->text(), QStringLiteral("北京市.西城区"));
    const auto item = area->GetPrintData()->GetItem(0);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(GetPrintItemText(*item).contains(QStringLiteral("北京市.西城区")));
}

TEST_F(Lookups, AddressBooksOpenInTheTableEditor)
{
    QStringList seen;
    lookups.ShowEditor = [&](TSingleTable_Edit_Frm &editor) {
        seen << editor.MainData()->Fields(0)->FieldName();
        QList<qint64> keys;
        for (editor.MainData()->First(); !editor.MainData()->Eof(); editor.MainData()->Next())
            keys << editor.MainData()->Fields(0)->AsLargeInt();
        seen << QString::number(keys.size()) + QLatin1Char(':') + QString::number(keys.value(0));
        EXPECT_FALSE(editor.BtnNew->isVisible());
        EXPECT_EQ(editor.FormWidth, seen.size() == 2 ? 1050 : 850);
    };
    lookups.EditRecipientBook();
    lookups.EditSenderBook();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("ID"), QStringLiteral("2:2"), QStringLiteral("ID"), QStringLiteral("2:12")}));
}

TEST_F(Lookups, CellButtonsPickEditOrCopyDictionaryValues)
{
    ASSERT_TRUE(ExecSql(QStringLiteral("insert into PP_DICTDIR (ID, INNERID, TITLE) values (901, 'DIR-A', '寄件地')")));
    ASSERT_TRUE(ExecSql(QStringLiteral("insert into PP_DICTDETAIL (ID, INNERID, TITLE, DICTDATA, DIRID) values "
                                       "(902, 'E-1', '杭州', '310000', 'DIR-A')")));
    const QList<TControlBinding> bindings{
        {QStringLiteral("ZIP_CATEGORY"), 1, QStringLiteral("DIR-A"), QString(), QString()},
        {QStringLiteral("ZIP_ENTRY"), 0, QStringLiteral("E-1"), QString(), QString()},
        {QStringLiteral("ZIP_FREE"), 0, QString(), QString(), QString()},
    };
    ASSERT_TRUE(OpenMadePage(*manager,
                             {{"TQAPZipCodeEdit", "ZIP_CATEGORY", 15}, {"TQAPZipCodeEdit", "ZIP_ENTRY", 15},
                              {"TQAPZipCodeEdit", "ZIP_FREE", 15}},
                             bindings));
    auto bound = [](const char *id) { return DesignInterfaceOf<IQAPDataBind>(Control(id)); };

    lookups.ShowDictFinds = [] {};   // the picker closes on its first entry
    lookups.CellButtonClick(Control("ZIP_CATEGORY"));
    EXPECT_EQ(bound("ZIP_CATEGORY")->GetBoundValue(), QStringLiteral("310000"));

    boxes.InputAnswers << TInputAnswer{true, QStringLiteral(" 311100 ")};
    lookups.CellButtonClick(Control("ZIP_ENTRY"));
    EXPECT_EQ(boxes.CallsOf(QStringLiteral("input")).last().Request.DefaultText, QStringLiteral("310000"));
    EXPECT_EQ(bound("ZIP_ENTRY")->GetBoundValue(), QStringLiteral("311100"));
    TScopedQuery q;
    ASSERT_TRUE(OpenQuerySql(q.Query, QStringLiteral("select DictData from PP_DictDetail where id = 902")));
    EXPECT_EQ(q->FieldAsString(QStringLiteral("DictData")).trimmed(), QStringLiteral("311100"));

    bound("ZIP_FREE")->SetBoundValue(QStringLiteral("100080"));
    lookups.CellButtonClick(Control("ZIP_FREE"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("100080"));
    EXPECT_EQ(boxes.BoxTexts().last(), QStringLiteral("数据已经拷贝到剪贴板"));
}

} // namespace

namespace {

struct TShownColumn
{
    QString Title;
    int Width;
    bool operator==(const TShownColumn &o) const { return Title == o.Title && Width == o.Width; }
};

std::ostream &operator<<(std::ostream &out, const TShownColumn &c)
{
    return out << c.Title.toStdString() << ':' << c.Width;
}

// Opens an edit's drop-down with a click on its drop button.
void clickDropButton(TInetSqlCustomCombobox *edit)
{
    const QPoint at = edit->ButtonRect().center();
    QTest::mousePress(edit, Qt::LeftButton, {}, at);
    QTest::mouseRelease(edit, Qt::LeftButton, {}, at);
}

// The titles and widths of the shown grid's columns, as a person sees them.
std::vector<TShownColumn> shownColumns(TInetSqlDbCombobox *drop)
{
    std::vector<TShownColumn> out;
    TInetDbGrid *grid = drop->DbGrid;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            out.push_back({grid->model()->headerData(c, Qt::Horizontal).toString(), grid->columnWidth(c)});
    return out;
}

} // namespace

// Every recipient field of the run panel (store numbers 1 to 7 and 14) drops down the recipient
// book at a click on its button, and a pick fills the recipient's fields.
TEST_F(Lookups, EveryRecipientFieldDropsDownTheRecipientBook)
{
    ASSERT_TRUE(OpenMadePage(*manager, kPage));
    box.show();
    for (const char *id : {"R_COMPANY", "R_NAME", "R_ADDRESS", "R_LANDLINE", "R_MOBILE", "R_PHONE"}) {
        SCOPED_TRACE(id);
        for (const char *other : {"R_COMPANY", "R_NAME", "R_MOBILE"})
            Control<TQAPEdit>(other)->clear();
        auto *edit = Control<TQAPEdit>(id);
        ASSERT_NE(edit, nullptr);
        box.ensureWidgetVisible(edit);
        clickDropButton(edit);
        ASSERT_TRUE(edit->Dropped());
        EXPECT_EQ(ids(edit), (QList<qint64>{2, 1}));
        pick(edit, 1);
        EXPECT_FALSE(edit->Dropped());
        EXPECT_EQ(Control<TQAPEdit>("R_COMPANY")->text(), QStringLiteral("甲公司"));
        EXPECT_EQ(Control<TQAPEdit>("R_NAME")->text(), QStringLiteral("张三"));
        EXPECT_EQ(Control<TQAPEdit>("R_MOBILE")->text(), QStringLiteral("13800000001"));
    }
}

TEST_F(Lookups, SampleDropDownsShowTheirTitlesAndWidthsFromTheFirstOpening)
{
    ASSERT_TRUE(ExecSql(QStringLiteral("insert into PP_DICTDIR (ID, INNERID, TITLE) values (901, 'DIR-G', '货物')")));
    ASSERT_TRUE(ExecSql(QStringLiteral("insert into PP_DICTDETAIL (ID, INNERID, TITLE, DICTDATA, DIRID) values "
                                       "(902, 'E-1', '文件', '合同文件', 'DIR-G')")));
    // The sample's goods field bound to a dictionary category.
    {
        TScopedQuery q;
        ASSERT_TRUE(OpenQuerySql(q.Query, QStringLiteral("select CUSTOMDATA from PP_CUSTOMDATA where INNERID = :id"),
                                 {{QStringLiteral("id"), SampleTemplateId}}));
        ASSERT_EQ(q->RecordCount(), 1);
        TTemplateHeader header = ReadTemplateHeader(Base64DecodeTextSafe(q->FieldAsString(QStringLiteral("CUSTOMDATA"))));
        header.Bindings << TControlBinding{QStringLiteral("SAMPLE_GOODS"), 1, QStringLiteral("DIR-G"), QString(), QString()};
        ASSERT_TRUE(ExecSql(QStringLiteral("update PP_CUSTOMDATA set CUSTOMDATA = :h where INNERID = :id"),
                            {{QStringLiteral("h"), Base64EncodeTextSafe(BuildTemplateHeader(header))},
                             {QStringLiteral("id"), SampleTemplateId}}));
    }
    manager->LoadTemplateTree();
    ASSERT_NE(CurrentPage, nullptr);
    box.show();

    const QString shots = QStringLiteral(QAP_BINARY_DIR "/screenshots");
    QDir().mkpath(shots);
    struct TCase
    {
        const char *Id;
        std::vector<TShownColumn> Columns;
        int Rows;
        const char *Shot;
    };
    const TCase cases[] = {
        {"SAMPLE_RECIPIENT_NAME",
         {{u"编号"_s, 38}, {u"收件公司/单位"_s, 100}, {u"收件人"_s, 80}, {u"城市"_s, 50}, {u"地址"_s, 260}, {u"区号"_s, 30}},
         2,
         "recipient"},
        {"SAMPLE_SENDER_NAME",
         {{u"编号"_s, 50},
          {u"寄件人名称"_s, 100},
          {u"寄件人城市"_s, 130},
          {u"寄件人电话"_s, 130},
          {u"地址"_s, 180},
          {u"寄件人公司/单位"_s, 180}},
         2,
         "sender"},
        {"SAMPLE_GOODS", {{u"序号"_s, 50}, {u"字典标题"_s, 130}, {u"字典数据"_s, 180}}, 1, "dictionary"},
    };
    for (const TCase &c : cases) {
        auto *edit = Control<TQAPEdit>(c.Id);
        ASSERT_NE(edit, nullptr) << c.Id;
        ASSERT_TRUE(edit->ShowButton()) << c.Id;
        EXPECT_FALSE(edit->PopupContentBuilt()) << c.Id;   // made on first use, not at the open
        clickDropButton(edit);
        ASSERT_TRUE(edit->Dropped()) << c.Id;
        ASSERT_TRUE(edit->PopupForm->isVisible()) << c.Id;
        ASSERT_TRUE(edit->DbGrid->isVisible()) << c.Id;
        EXPECT_EQ(shownColumns(edit), c.Columns) << c.Id;
        EXPECT_EQ(edit->DbGrid->model()->rowCount(), c.Rows) << c.Id;
        int total = 0;
        for (const TShownColumn &column : c.Columns)
            total += column.Width;
        EXPECT_GE(edit->DbGrid->viewport()->width(), total) << c.Id;
        EXPECT_TRUE(edit->PopupForm->grab().save(shots + QStringLiteral("/dropdown-%1.png").arg(QLatin1String(c.Shot))));
        edit->CloseUp();
    }
}

namespace {

// The screen as a person sees it: every shown window at its place, pop-ups above their window,
// dialogs above them and windows kept on top last.
QImage ScreenShot()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QImage shot(screen.size(), QImage::Format_RGB32);
    shot.fill(QColor(40, 60, 90));
    QPainter painter(&shot);
    auto layer = [](const QWidget *w) {
        if (w->windowFlags() & Qt::WindowStaysOnTopHint)
            return 3;
        return w->windowType() == Qt::Dialog ? 2 : w->windowType() == Qt::Tool ? 1 : 0;
    };
    for (int level = 0; level < 4; ++level)
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && layer(w) == level)
                painter.drawPixmap(w->geometry().topLeft() - screen.topLeft(), w->grab());
    return shot;
}

// 编辑 of the recipient drop-down opens the address book with the drop-down closed; a box that
// opens over an open drop-down closes it too. The drop-down is never kept above other windows and
// stays inside the screen.
TEST_F(Lookups, RecipientDropDownStepsAsideForTheAddressBookAndBoxes)
{
    manager->LoadTemplateTree();
    ASSERT_NE(CurrentPage, nullptr);
    box.resize(1000, 560);
    box.show();
    auto *edit = Control<TQAPEdit>("SAMPLE_RECIPIENT_NAME");
    ASSERT_NE(edit, nullptr);
    box.ensureWidgetVisible(edit);
    const QString shots = QStringLiteral(QAP_BINARY_DIR "/screenshots");
    QDir().mkpath(shots);

    clickDropButton(edit);
    ASSERT_TRUE(edit->Dropped());
    TInetSqlPopupForm *popup = edit->PopupForm;
    ASSERT_TRUE(popup->isVisible());
    EXPECT_FALSE(popup->windowFlags() & Qt::WindowStaysOnTopHint);
    const QRect free = edit->screen()->availableGeometry();
    EXPECT_TRUE(free.contains(popup->geometry()))
        << popup->geometry().x() << "," << popup->geometry().y() << " " << popup->width() << "x" << popup->height();
    ASSERT_TRUE(edit->NewLbl->isVisible());
    EXPECT_EQ(edit->NewLbl->text(), QStringLiteral("编辑"));

    bool editorSeen = false;
    QTimer::singleShot(0, [&] {
        auto *editor = qobject_cast<TSingleTable_Edit_Frm *>(QApplication::activeModalWidget());
        if (!editor) {
            ADD_FAILURE() << "no address book";
            return;
        }
        editorSeen = true;
        EXPECT_FALSE(popup->isVisible()) << "the drop-down stays over the address book";
        EXPECT_FALSE(edit->Dropped());
        EXPECT_TRUE(ScreenShot().save(shots + QStringLiteral("/dropdown-under-address-book.png")));
        editor->reject();
    });
    QTest::mouseClick(edit->NewLbl, Qt::LeftButton, {}, edit->NewLbl->rect().center());
    EXPECT_TRUE(editorSeen);
    EXPECT_FALSE(edit->Dropped());

    // A real box over the open drop-down.
    clickDropButton(edit);
    ASSERT_TRUE(edit->Dropped());
    TQtMessageService real;
    IMessageService *scripted = SetMessageService(&real);
    bool boxSeen = false;
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            ADD_FAILURE() << "no box";
            return;
        }
        boxSeen = true;
        EXPECT_FALSE(popup->isVisible()) << "the drop-down stays over the box";
        EXPECT_TRUE(ScreenShot().save(shots + QStringLiteral("/dropdown-under-box.png")));
        modal->close();
    });
    AppMessageBox(nullptr, QStringLiteral("执行完成!"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    SetMessageService(scripted);
    EXPECT_TRUE(boxSeen);
    EXPECT_FALSE(edit->Dropped());

    // Windows that are no box: a modal one that is no widget (a native file dialog) closes it by
    // blocking it; a plain window, neither dialog nor modal (a record window), by showing over it.
    QWindow native;
    native.setModality(Qt::ApplicationModal);
    native.resize(300, 200);
    QWidget plain;
    plain.resize(300, 200);
    const std::pair<const char *, std::function<void(bool)>> windows[] = {
        {"native modal window", [&](bool shown) { native.setVisible(shown); }},
        {"plain window", [&](bool shown) { plain.setVisible(shown); }},
    };
    for (const auto &[name, show] : windows) {
        clickDropButton(edit);
        ASSERT_TRUE(edit->Dropped()) << name;
        show(true);
        QApplication::processEvents();
        EXPECT_FALSE(popup->isVisible()) << name;
        EXPECT_FALSE(edit->Dropped()) << name;
        show(false);
    }
}

} // namespace
