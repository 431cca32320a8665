#include "mainwindow/prices/PriceLists.h"

#include "mainwindow/prices/Freight.h"

#include "common/base/AppConstants.h"
#include "common/ui/DbEditInfo.h"
#include "common/ui/SingleTableEditFrm.h"

#include <QPushButton>

namespace {

enum : quint8 { fkText = 1, fkInteger = 3, fkMoney = 7 };

void layout(TSingleTable_Edit_Frm &e, int index, int minWidth, bool newRow)
{
    TDbEditInfo info;
    e.GetFieldInfo(index, info);
    info.MinWidth = minWidth;
    info.NewRow = newRow;
    e.SetFieldInfo(index, info);
}

void common(TSingleTable_Edit_Frm &e, const char *table, const char *generator)
{
    e.SetTableName(QString::fromLatin1(table));
    e.KeyField = QStringLiteral("ID");
    e.GeneratorName = QString::fromLatin1(generator);
    e.FilterByAppId = true;
    e.AppIdValue = AppId;
}

} // namespace

void SetUpCourierNameEditor(TSingleTable_Edit_Frm &e)
{
    common(e, "PP_Ext_LetterPriceName", "GEN_PP_LETTERPRICENAME");
    e.SetTitle(QStringLiteral("快递名称分类，如中通 ，圆通 "), Qt::red, 16, false);
    e.SetFormWidth(750);
    e.AddField(QStringLiteral("id"), QStringLiteral("编号"), QString(), fkInteger, 16, true, false);
    e.AddField(QStringLiteral("PriceName"), QStringLiteral("快递名称"), QStringLiteral("快递名称"), fkText, 20, false, false);
    const int inner = e.AddField(QStringLiteral("InnerID"), QStringLiteral("识别码"), QStringLiteral("识别码"), fkText, 60, true, true);
    layout(e, inner, 260, false);
    const int length = e.AddField(QStringLiteral("iValue1"), QStringLiteral("单号长度"), QStringLiteral("条码批量录入做判断用"),
                                  fkInteger, 16, false, false);
    layout(e, length, 0, true);
}

void SetUpPriceLevelEditor(TSingleTable_Edit_Frm &e)
{
    common(e, "PP_Ext_LetterPriceNameDetail", "GEN_PP_LETTERPRICENAMEDETAIL");
    e.RootSql = QStringLiteral("select * from PP_Ext_LetterPriceName order by id");
    e.RootKeyField = QStringLiteral("id");
    e.RootLinkField = QStringLiteral("RootID");
    e.RootCaption = QStringLiteral(" 价格分类 ");
    e.RootNameField = QStringLiteral("PriceName");
    e.SetShowRootList(true);
    e.SetTitle(QStringLiteral("价格分类，如中通价格，圆通价格"), Qt::red, 16, false);
    e.SetFormWidth(950);
    e.AddField(QStringLiteral("PriceName"), QStringLiteral("价格名称"), QStringLiteral("价格名称"), fkText, 20, false, false);
    const int inner = e.AddField(QStringLiteral("InnerID"), QStringLiteral("识别码"), QStringLiteral("识别码"), fkText, 20, true, true);
    layout(e, inner, 260, false);
    e.AddField(QStringLiteral("id"), QStringLiteral("编号"), QString(), fkInteger, 16, true, false);
}

void SetUpPriceListEditor(TSingleTable_Edit_Frm &e, bool pickMode)
{
    common(e, "PP_Ext_LetterPriceList", "GEN_PP_LETTERPRICELIST");
    // The picker keeps the application filter of the freight calculation, so a picked line is
    // one the calculation finds.
    e.RootSql = QStringLiteral(
        "select d.id, coalesce(n.PriceName, '') || '-' || coalesce(d.PriceName, '') as PriceName "
        "from PP_Ext_LetterPriceNameDetail d left join PP_Ext_LetterPriceName n on n.id = d.RootID "
        "order by n.id, d.id");
    e.RootKeyField = QStringLiteral("id");
    e.RootLinkField = QStringLiteral("RootID");
    e.RootCaption = QStringLiteral(" 价格分类 ");
    e.RootNameField = QStringLiteral("PriceName");
    e.SetShowRootList(true);
    if (pickMode) {
        e.SetPickMode(true);
        e.PickKeyField = QStringLiteral("id");
        e.SetTitle(QStringLiteral("选择价格列表"), Qt::red, 16, true);
        e.SetFormWidth(1024);
        QObject::connect(e.BtnSave, &QPushButton::clicked, &e, [&e] { e.MainGridDoubleClick(); });
    } else {
        e.SetTitle(QStringLiteral("详细的价格列表，价格和重量均精确到2位小数，超过会四舍五入"), Qt::red, 16, true);
        e.SetFormWidth(950);
    }
    const int id = e.AddField(QStringLiteral("id"), QStringLiteral("编号"), QString(), fkInteger, 16, true, false);
    layout(e, id, 0, true);
    const int area = e.AddField(QStringLiteral("AREAID"), QStringLiteral("地区"), QString(), fkInteger, 16, false, false);
    QString captions;
    TSingleTable_Edit_Frm::AppendFieldCaption(captions, QStringLiteral("ID"), QStringLiteral("编号"), captions);
    TSingleTable_Edit_Frm::AppendFieldCaption(captions, QStringLiteral("NAME"), QStringLiteral("城市"), captions);
    TSingleTable_Edit_Frm::AppendFieldCaption(captions, QStringLiteral("CODE"), QStringLiteral("地区码"), captions);
    e.SetFieldLookup(area, QStringLiteral("select ID, NAME, PINYIN, CODE, SHORTPINYIN from PROVINCE"), QStringLiteral("id"),
                     QStringLiteral("name"), captions, QStringLiteral("prv"), QStringLiteral("AREANAME"),
                     QStringLiteral("AREAID"), 350);
    layout(e, area, 100, true);
    const int bw = e.AddField(QStringLiteral("BaseWeight"), QStringLiteral("首重(公斤)"), QStringLiteral("首重(公斤)"), fkMoney, 20, false, false);
    layout(e, bw, 0, true);
    e.AddField(QStringLiteral("BasePrice"), QStringLiteral("首重价格(元)"), QStringLiteral("首重价格(元)"), fkMoney, 20, false, false);
    const int aw = e.AddField(QStringLiteral("addWeight"), QStringLiteral("续重(公斤)"), QStringLiteral("续重(公斤)"), fkMoney, 20, false, false);
    layout(e, aw, 0, true);
    e.AddField(QStringLiteral("AddPrice"), QStringLiteral("续重价格(元)"), QStringLiteral("续重价格(元)"), fkMoney, 20, false, false);
    const int inner = e.AddField(QStringLiteral("InnerID"), QStringLiteral("识别码"), QStringLiteral("识别码"), fkText, 20, true, true);
    layout(e, inner, 260, true);
}

TPricePicker::TPricePicker()
{
    ShowEditor = [](TSingleTable_Edit_Frm &editor) { editor.exec(); };
}

bool TPricePicker::PickPriceAndCalculate()
{
    qint64 picked = 0;
    {
        TSingleTable_Edit_Frm editor;
        SetUpPriceListEditor(editor, true);
        editor.BuildEditors();
        ShowEditor(editor);
        if (editor.PickResult != 6)
            return false;
        picked = editor.PickedId;
    }
    return CalculateFreight(picked);
}
