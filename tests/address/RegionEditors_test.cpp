#include "AddressFixture.h"

#include "address/recognize/RegionEditors.h"

#include "common/ui/SingleTableEditFrm.h"
#include "common/data/InetMemoryData.h"

#include <QLineEdit>

class RegionEditors : public AddressFixture
{
};

TEST_F(RegionEditors, ThreeTablesWithTheirFieldsAndMasterLists)
{
    const struct { TRegionTable Table; const char *Name, *Word, *Generator; int Width; bool Master; } cases[] = {
        {TRegionTable::Province, "PROVINCE", "省", "GEN_PP_PROVINCE", 750, false},
        {TRegionTable::City, "CITY", "市", "GEN_PP_CITY", 950, true},
        {TRegionTable::County, "COUNTY", "县区", "GEN_PP_COUNTY", 950, true},
    };
    for (const auto &c : cases) {
        TSingleTable_Edit_Frm editor;
        SetUpRegionEditor(editor, c.Table);
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(editor.SelectTable, QString::fromUtf8(c.Name));
        EXPECT_EQ(editor.GeneratorName, QString::fromUtf8(c.Generator));
        EXPECT_EQ(editor.FormWidth, c.Width);
        EXPECT_EQ(editor.ShowRootList, c.Master);
        EXPECT_FALSE(editor.FilterByAppId);
        QStringList names, captions;
        for (const auto &f : editor.Fields()) {
            names << f->FieldName;
            captions << f->Caption;
        }
        EXPECT_EQ(names, QStringList({"NAME", "id", "PINYIN", "SHORTPINYIN", "code"}));
        EXPECT_EQ(captions.first(), QString::fromUtf8(c.Word) + QString(15, QLatin1Char(' ')));
        EXPECT_EQ(captions.mid(1), QStringList({"编号", "拼音编码", "简写名称", "编码"}));
        ASSERT_TRUE(editor.MainData() && editor.MainData()->Active());
    }
    // Only the county editor, with its 3,131 rows, shows the wait box.
    QStringList waits;
    for (const auto &call : boxes.CallsOf(QStringLiteral("wait")))
        waits << call.Text;
    EXPECT_EQ(waits, QStringList{QStringLiteral("请等待 ，数据读取中")});
    EXPECT_FALSE(boxes.WaitShown);
}

TEST_F(RegionEditors, NewCityTakesTheGeneratorKeyAndTheChosenProvince)
{
    TSingleTable_Edit_Frm editor;
    SetUpRegionEditor(editor, TRegionTable::City);
    ASSERT_TRUE(editor.RootData()->Active());
    editor.RootData()->Next();   // 天津市
    editor.BtnNewClick();
    auto *name = qobject_cast<QLineEdit *>(editor.Editor(0));
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("新城"));
    editor.BtnSaveClick();
    EXPECT_TRUE(boxes.BoxTexts().isEmpty()) << boxes.BoxTexts().join("|").toStdString();
    TScopedQuery q;
    ASSERT_TRUE(OpenQuerySql(q.Query, QStringLiteral("select ID, PARAID from CITY where NAME = '新城'")));
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldAsInteger(QStringLiteral("ID")), 346);
    EXPECT_EQ(q->FieldAsInteger(QStringLiteral("PARAID")), 2);
}
