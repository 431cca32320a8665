/*
 * Turns one general table editor into the editor of provinces, cities or counties. The switch
 * picks what differs by table; the code after it hands over the table, key and generator, then the
 * parent list, then the columns. The editor is built only once all of this is set, with a wait
 * message around it for counties.
 */
#include "address/recognize/RegionEditors.h"

#include "common/ui/MessageService.h"
#include "common/ui/SingleTableEditFrm.h"

void SetUpRegionEditor(TSingleTable_Edit_Frm &editor, TRegionTable table)
{
    QString name, generator, word, title;
    int width = 950;
    // The four texts start empty, so a new table value needs a case that sets all of them; width
    // keeps 950 unless a case changes it.
    switch (table) {
    case TRegionTable::Province:
        name = QStringLiteral("PROVINCE");
        generator = QStringLiteral("GEN_PP_PROVINCE");
        word = QStringLiteral("省");
        title = QStringLiteral("编辑此数据，将影响淘宝地址识别及大头笔");
        width = 750;
        break;
    case TRegionTable::City:
        name = QStringLiteral("CITY");
        generator = QStringLiteral("GEN_PP_CITY");
        word = QStringLiteral("市");
        title = QStringLiteral("编辑此数据，将影响淘宝地址识别");
        break;
    case TRegionTable::County:
        name = QStringLiteral("COUNTY");
        generator = QStringLiteral("GEN_PP_COUNTY");
        word = QStringLiteral("县区");
        title = QStringLiteral("编辑此数据，将影响淘宝地址识别");
        break;
    }
    editor.SetTableName(name);
    editor.KeyField = QStringLiteral("ID");
    editor.GeneratorName = generator;
    editor.FilterByAppId = false;
    editor.SetTitle(title, Qt::red, 16, false);
    editor.SetFormWidth(width);
    // Provinces have no parent list; cities hang on a province and counties on a city, both
    // through PARAID.
    if (table == TRegionTable::Province) {
        editor.SetShowRootList(false);
    } else {
        editor.SetShowRootList(true);
        // For counties a parent row is a city with its province's name in front, so 浙江 and 杭州 give
        // 浙江杭州; the quoted alias is the column RootNameField names.
        editor.RootSql = table == TRegionTable::City
            ? QStringLiteral("select * from PROVINCE order by id")
            : QStringLiteral("select a.name||b.name as \"name\", b.id from PROVINCE a left join CITY  b on a.id = b.PARAID order by a.id");
        editor.RootKeyField = QStringLiteral("id");
        editor.RootLinkField = QStringLiteral("PARAID");
        editor.RootNameField = QStringLiteral("name");
        editor.RootCaption = QStringLiteral(" 省 ");
    }
    editor.AddField(QStringLiteral("NAME"), word + QString(15, QLatin1Char(' ')), word, 1, 32, false, false);
    editor.AddField(QStringLiteral("id"), QStringLiteral("编号"), QString(), 3, 16, true, false);
    editor.AddField(QStringLiteral("PINYIN"), QStringLiteral("拼音编码"), QString(), 1, 16, false, false);
    editor.AddField(QStringLiteral("SHORTPINYIN"), QStringLiteral("简写名称"), QString(), 1, 16, false, false);
    editor.AddField(QStringLiteral("code"), QStringLiteral("编码"), QString(), 1, 16, false, false);
    // The county editor reads over 3,000 rows.
    if (table == TRegionTable::County)
        ShowWait(QStringLiteral("请等待 ，数据读取中"));
    editor.BuildEditors();
    if (table == TRegionTable::County)
        HideWait();
}
