#include "business/goods/GoodsCaptions.h"

#include "common/base/AppConstants.h"
#include "common/db/SettingsStore.h"

const QList<TGoodsCaption> &GoodsCaptions()
{
    static const QList<TGoodsCaption> captions = {
        {10000, QStringLiteral("GOODSNAME"), QStringLiteral("商品名称")},
        {10001, QStringLiteral("PRICEF"), QStringLiteral("价格")},
        {10002, QStringLiteral("SELLBARCODE"), QStringLiteral("条码")},
        {10003, QStringLiteral("GOODSSN1"), QStringLiteral("批次号")},
        {10004, QStringLiteral("GOODSSN2"), QStringLiteral("生产批号")},
        {10005, QStringLiteral("UNIT"), QStringLiteral("数量单位")},
        {10006, QString(), QStringLiteral("生产日期")},
        {10007, QString(), QStringLiteral("批准文号")},
        {10008, QStringLiteral("MODELNAME1"), QStringLiteral("型号1(品牌)")},
        {10009, QStringLiteral("MODELNAME2"), QStringLiteral("型号2")},
        {10010, QStringLiteral("MODELNAME3"), QStringLiteral("型号3")},
        {10011, QStringLiteral("MODELNAME4"), QStringLiteral("型号4")},
        {10012, QStringLiteral("MODELNAME5"), QStringLiteral("型号5(只允许输入整数)")},
        {10013, QString(), QStringLiteral("备注***")},
    };
    return captions;
}

int GoodsCaptionSettingId(int number)
{
    return AppId * 100000 + number;
}

QString GoodsCaptionText(int number, const QString &def)
{
    return ReadConfigText(GoodsCaptionSettingId(number), def);
}
