// Blocks with privacy numbers, masked numbers, identity numbers, notes and English labels, through
// the address panel's recognise command on a page with every recipient field: the mobile with its
// extension kept as one phone, nothing of a number left in the address, the street never in the
// company, the name whole.
#include "RecipientPage.h"

#include <QRegularExpression>

class AddressPhoneForms : public RecipientPageFixture
{
};

#define STREET "浙江省杭州市西湖区文三路100号"
#define REGIONS "浙江", "杭州", "西湖", ""

TEST_F(AddressPhoneForms, EveryFieldOfThePastedForms)
{
    const TExpectedFields cases[] = {
        // A mobile in groups after its country code.
        {"手机号码：86-135 0013 5001 收货人：张伟 地址：" STREET, "", "张伟", "13500135001", "", "", "13500135001",
         REGIONS, STREET, ""},
        {"张伟 +86-138 1234 5678 " STREET, "", "张伟", "13812345678", "", "", "13812345678", REGIONS, STREET, ""},
        // A privacy number's extension stays with its mobile, in one written form.
        {"张伟 13812345678-4567 " STREET, "", "张伟", "13812345678", "", "", "13812345678-4567", REGIONS, STREET, ""},
        {"13812345678[4567] 张伟 " STREET, "", "张伟", "13812345678", "", "", "13812345678-4567", REGIONS, STREET, ""},
        {"张伟 13812345678 [4567] " STREET, "", "张伟", "13812345678", "", "", "13812345678-4567", REGIONS, STREET, ""},
        {"张伟 138 1234 5678 转 4567 " STREET, "", "张伟", "13812345678", "", "", "13812345678-4567", REGIONS, STREET,
         ""},
        {"张伟，13812345678转4567，" STREET, "", "张伟", "13812345678", "", "", "13812345678-4567", REGIONS, STREET, ""},
        {"张伟 13812345678 分机号4567 " STREET, "", "张伟", "13812345678", "", "", "13812345678-4567", REGIONS, STREET,
         ""},
        {"张伟 13812345678-123456 " STREET, "", "张伟", "13812345678", "", "", "13812345678-123456", REGIONS, STREET,
         ""},
        {STREET " 张伟 +86 13812345678 分机号：4567", "", "张伟", "13812345678", "", "", "13812345678-4567", REGIONS,
         STREET, ""},
        {"张伟 13812345678 分机号：4567 地址：" STREET, "", "张伟", "13812345678", "", "", "13812345678-4567", REGIONS,
         STREET, ""},
        {STREET "，13812345678分机4567，张伟", "", "张伟", "13812345678", "", "", "13812345678-4567", REGIONS, STREET,
         ""},
        // Masked numbers: out of the address, no mobile, no phone.
        {"张伟 138****5678 " STREET, "", "张伟", "", "", "", "", REGIONS, STREET, ""},
        {STREET " 张伟 +86-138****5678", "", "张伟", "", "", "", "", REGIONS, STREET, ""},
        {"张伟 138****5678-4567 " STREET, "", "张伟", "", "", "", "", REGIONS, STREET, ""},
        {"张伟 86-138****5678 " STREET, "", "张伟", "", "", "", "", REGIONS, STREET, ""},
        {"张伟 +86 138 **** 5678 " STREET, "", "张伟", "", "", "", "", REGIONS, STREET, ""},
        {"张伟 0086 138 **** 5678 " STREET, "", "张伟", "", "", "", "", REGIONS, STREET, ""},
        {STREET " 张伟 86 138 **** 5678", "", "张伟", "", "", "", "", REGIONS, STREET, ""},
        {"收货人：张伟 手机：138 **** 5678 地址：" STREET, "", "张伟", "", "", "", "", REGIONS, STREET, ""},
        {"张伟 / 138 **** 5678 / " STREET, "", "张伟", "", "", "", "", REGIONS, STREET, ""},
        // A name glued to its mobile.
        {"张三13812345678 " STREET, "", "张三", "13812345678", "", "", "13812345678", REGIONS, STREET, ""},
        {"张三008613812345678 " STREET, "", "张三", "13812345678", "", "", "13812345678", REGIONS, STREET, ""},
        {"张三+8613812345678 " STREET, "", "张三", "13812345678", "", "", "13812345678", REGIONS, STREET, ""},
        {"欧阳娜娜13812345678-4567 " STREET, "", "欧阳娜娜", "13812345678", "", "", "13812345678-4567", REGIONS, STREET,
         ""},
        // The street is never the company: the only piece besides the regions, or a company word
        // inside a street.
        {"收货人：张伟\n手机号码：13812345678\n所在地区：浙江省温州市苍南县\n详细地址：五显镇王显邮政局", "", "张伟",
         "13812345678", "", "", "13812345678", "浙江", "温州", "苍南", "五显", "浙江省温州市苍南县五显镇王显邮政局", ""},
        {"收货人：张伟\n手机号码：13812345678\n所在地区：浙江省 温州市 苍南县\n详细地址：消防中队", "", "张伟", "13812345678",
         "", "", "13812345678", "浙江", "温州", "苍南", "", "浙江省温州市苍南县消防中队", ""},
        // A county of one character before its suffix (漳县) is a region name too.
        {"收货人：于芳\n手机：13435804048\n所在地区：甘肃省 定西市 漳县\n详细地址：润泽大院幸福里7-1060", "", "于芳",
         "13435804048", "", "", "13435804048", "甘肃", "定西", "漳", "", "甘肃省定西市漳县润泽大院幸福里7-1060", ""},
        {"收货人：张伟 手机：13812345678 所在地区：浙江省 温州市 苍南县 灵溪镇\n详细地址：城南街道润泽大院3幢", "",
         "张伟", "13812345678", "", "", "13812345678", "浙江", "温州", "苍南", "灵溪",
         "浙江省温州市苍南县灵溪镇城南街道润泽大院3幢", ""},
        // A note glued to the name leaves it whole and stays in the address.
        {"【备注：周末不收货】张伟 13812345678 " STREET, "", "张伟", "13812345678", "", "", "13812345678", REGIONS,
         "【备注周末不收货】" STREET, ""},
        {"欧阳娜娜（放门卫） 13812345678 " STREET, "", "欧阳娜娜", "13812345678", "", "", "13812345678", REGIONS,
         "(放门卫)" STREET, ""},
        {"欧阳娜娜（放物业服务中心） 13812345678 " STREET, "", "欧阳娜娜", "13812345678", "", "", "13812345678", REGIONS,
         "(放物业服务中心)" STREET, ""},
        {"杭州某某贸易有限公司(总部) 张三 13812345678 " STREET, "杭州某某贸易有限公司", "张三", "13812345678", "", "",
         "13812345678", REGIONS, "(总部)" STREET, ""},
        // English labels of shop exports.
        {"Name: 张伟 Tel: 13812345678 Address: " STREET " Zip: 310000", "", "张伟", "13812345678", "", "",
         "13812345678", REGIONS, STREET, "310000"},
        {"consignee:张伟 MOBILE 13812345678 address " STREET " postcode310000", "", "张伟", "13812345678", "", "",
         "13812345678", REGIONS, STREET, "310000"},
        {"Receiver张伟 Phone:13812345678 " STREET, "", "张伟", "13812345678", "", "", "13812345678", REGIONS, STREET,
         ""},
        // What a name label labels is the name: a city's name, Latin letters.
        {"收货人：沈阳\n手机：13812345678\n地址：四川省成都市武侯区人民南路4号", "", "沈阳", "13812345678", "", "",
         "13812345678", "四川", "成都", "武侯", "", "四川省成都市武侯区人民南路4号", ""},
        {"Consignee Name: 沈阳 Mobile: 13812345678 Address: 四川省成都市武侯区人民南路4号", "", "沈阳", "13812345678", "",
         "", "13812345678", "四川", "成都", "武侯", "", "四川省成都市武侯区人民南路4号", ""},
        {"收货人：NUA王小明 13812345678 " STREET, "", "NUA王小明", "13812345678", "", "", "13812345678", REGIONS,
         STREET, ""},
        // The name last: the piece beside the phone, never a region piece at the head.
        {"中国 " STREET " 张伟 13812345678", "", "张伟", "13812345678", "", "", "13812345678", REGIONS, "中国" STREET,
         ""},
        {"海盐县 武原街道海滨路5号 张伟 13812345678", "", "张伟", "13812345678", "", "", "13812345678", "", "", "海盐", "",
         "海盐县武原街道海滨路5号", ""},
        {"广西省 南宁市 青秀区 民族大道1号 张伟 13812345678", "", "张伟", "13812345678", "", "", "13812345678", "广西",
         "南宁", "青秀", "", "广西省南宁市青秀区民族大道1号", ""},
        {"华舍 蜀风路5号 张伟 13812345678", "", "张伟", "13812345678", "", "", "13812345678", "", "", "", "", "华舍蜀风路5号",
         ""},
        {"华舍 蜀风路5号 13812345678 张伟", "", "张伟", "13812345678", "", "", "13812345678", "", "", "", "", "华舍蜀风路5号",
         ""},
        // Region names after a label that is no name label are no name.
        {"所在地区：浙江省 杭州市 西湖区 详细地址：文三路100号 收货人：张伟 手机号码：13812345678", "", "张伟", "13812345678", "",
         "", "13812345678", REGIONS, STREET, ""},
        {"柯桥 华舍街道蜀风路5号 张伟 邮编 312000", "", "张伟", "", "", "", "", "", "", "", "", "柯桥华舍街道蜀风路5号",
         "312000"},
        {"海盐县 武原街道海滨路5号 张伟", "", "张伟", "", "", "", "", "", "", "海盐", "", "海盐县武原街道海滨路5号", ""},
        {"柯桥 华舍街道蜀风路5号 张伟 13812345678", "", "张伟", "13812345678", "", "", "13812345678", "", "", "", "",
         "柯桥华舍街道蜀风路5号", ""},
        // An identity number is no phone and stays out of the address.
        {"张伟 13812345678 " STREET " 身份证号: 110101192007207351", "", "张伟", "13812345678", "", "", "13812345678",
         REGIONS, STREET, ""},
        {"张伟 13812345678 " STREET " 身份证110101192007207351", "", "张伟", "13812345678", "", "", "13812345678",
         REGIONS, STREET, ""},
        {"11010119900307803X 张伟 13812345678 " STREET, "", "张伟", "13812345678", "", "", "13812345678", REGIONS,
         STREET, ""},
        // A county-level city by its name alone after its city.
        {"张伟 13812345678 福建宁德福鼎太姥山镇秦屿村5号", "", "张伟", "13812345678", "", "", "13812345678", "福建",
         "福鼎", "", "", "福建宁德福鼎太姥山镇秦屿村5号", ""},
        {"张伟 13812345678 浙江温州乐清城南街道长虹路5号", "", "张伟", "13812345678", "", "", "13812345678", "浙江",
         "乐清", "", "", "浙江温州乐清城南街道长虹路5号", ""},
        {"张伟 13812345678 浙江杭州西湖文三路100号", "", "张伟", "13812345678", "", "", "13812345678", REGIONS,
         "浙江杭州西湖文三路100号", ""},
        // House numbers standing alone are no landline; a blank between numbers stays.
        {"张伟 13812345678 浙江省杭州市西湖区文三路 37-6-1163", "", "张伟", "13812345678", "", "", "13812345678",
         REGIONS, "浙江省杭州市西湖区文三路37-6-1163", ""},
        {"张伟 13812345678 浙江省杭州市西湖区文三路 6--983--105", "", "张伟", "13812345678", "", "", "13812345678",
         REGIONS, "浙江省杭州市西湖区文三路6--983--105", ""},
        {"张伟 13812345678 浙江省杭州市西湖区幸福小区 3 502", "", "张伟", "13812345678", "", "", "13812345678", REGIONS,
         "浙江省杭州市西湖区幸福小区3 502", ""},
        // 邮编 inside a word is no label; 选填 left by the form is no part of the address.
        {"张伟 13812345678 浙江省杭州市西湖区 邮编大厦5楼", "", "张伟", "13812345678", "", "", "13812345678", REGIONS,
         "浙江省杭州市西湖区邮编大厦5楼", ""},
        {"收货人：张伟 手机号(选填)13812345678 邮编：选填 地址：" STREET, "", "张伟", "13812345678", "", "", "13812345678",
         REGIONS, STREET, ""},
        // Full-width punctuation is folded as the digits are.
        {"张伟 １３８－１２３４－５６７８ 浙江省杭州市西湖区文三路１００号（东门）＃２", "", "张伟", "13812345678", "", "",
         "13812345678", REGIONS, STREET "(东门)#2", ""},
        {"张伟 ＋８６ １３８１２３４５６７８［４５６７］ 地址：" STREET, "", "张伟", "13812345678", "", "",
         "13812345678-4567", REGIONS, STREET, ""},
        {"张伟 １３８１２３４５６７９ " STREET, "", "张伟", "13812345679", "", "", "13812345679", REGIONS, STREET, ""},
        // Surnames.
        {"禤小明 13812345678 " STREET, "", "禤小明", "13812345678", "", "", "13812345678", REGIONS, STREET, ""},
        {"甯静 13812345678 " STREET, "", "甯静", "13812345678", "", "", "13812345678", REGIONS, STREET, ""},
        // Landlines: a three-digit area code written apart, a four-digit one written whole, seven
        // digits without an area code.
        {"张伟 057188889999 " STREET, "", "张伟", "", "", "057188889999", "057188889999", REGIONS, STREET, ""},
        {"张伟 010 88123456 北京市朝阳区建国路88号", "", "张伟", "", "010", "010-88123456", "88123456", "北京", "北京",
         "朝阳", "", "北京市朝阳区建国路88号", ""},
        // A landline's extension stays with it.
        {"杭州某某贸易有限公司 张三 0571-88889999-123 杭州市西湖区文三路15-4100", "杭州某某贸易有限公司", "张三", "", "0571",
         "0571-88889999-123", "88889999-123", "", "杭州", "西湖", "", "杭州市西湖区文三路15-4100", ""},
        {"收件人：王五 电话：0571-88889999转8001 地址：" STREET, "", "王五", "", "0571", "0571-88889999转8001",
         "88889999转8001", REGIONS, STREET, ""},
        {"张伟 8812345 13812345678 " STREET, "", "张伟", "13812345678", "", "8812345", "8812345/13812345678", REGIONS,
         STREET, ""},
        // A mobile and a landline in one number, "/" between them, in either order.
        {"张伟 13812345678/0571-88123456 " STREET, "", "张伟", "13812345678", "0571", "0571-88123456",
         "88123456/13812345678", REGIONS, STREET, ""},
        {"张伟 0571-88123456/13812345678 " STREET, "", "张伟", "13812345678", "0571", "0571-88123456",
         "88123456/13812345678", REGIONS, STREET, ""},
        // A "/" standing apart beside the landline is a separator, not the landline's.
        {"张伟 13812345678 /0571-88123456 " STREET, "", "张伟", "13812345678", "0571", "0571-88123456",
         "88123456/13812345678", REGIONS, STREET, ""},
        {"张伟 0571-88123456/ 13812345678 " STREET, "", "张伟", "13812345678", "0571", "0571-88123456",
         "88123456/13812345678", REGIONS, STREET, ""},
        // A zip first; a phone label right before +86.
        {"310000 张伟 13812345678 " STREET, "", "张伟", "13812345678", "", "", "13812345678", REGIONS, STREET,
         "310000"},
        {"手机+8613812345678 张伟 " STREET, "", "张伟", "13812345678", "", "", "13812345678", REGIONS, STREET, ""},
        // +86 written apart, the mobile ending the text.
        {STREET " 张伟 +86 13812345678", "", "张伟", "13812345678", "", "", "13812345678", REGIONS, STREET, ""},
    };
    for (const TExpectedFields &c : cases) {
        SCOPED_TRACE(c.Text);
        boxes.Calls.clear();
        ExpectFields(QString::fromUtf8(c.Text), c);
        // No city warning: each text names one city (a labelled name is no city). An identity
        // number, which no field takes, is named in the box.
        const bool identity = QString::fromUtf8(c.Text).contains(QRegularExpression(QStringLiteral("\\d{17}[\\dX]")));
        EXPECT_EQ(CallKinds(), identity ? (QStringList{QStringLiteral("wait"), QStringLiteral("hidewait"), QStringLiteral("box")})
                                        : (QStringList{QStringLiteral("wait"), QStringLiteral("hidewait")}));
    }
}

// Without a phones field, the mobile the mobile field shows does not follow the address again, and
// no "/" is left of it.
TEST_F(AddressPhoneForms, MobileInItsFieldIsNoLeftover)
{
    TQAPEdit *mobile = Field(7);
    TQAPEdit *address = Field(4);
    Field(2);
    ClickRecognise(QStringLiteral("张伟 13812345678/13912345678 " STREET));
    EXPECT_EQ(mobile->text(), QStringLiteral("13912345678"));
    EXPECT_EQ(address->text(), QStringLiteral(STREET "  13812345678"));

    page = std::make_unique<QWidget>();
    TQAPEdit *mobileApart = Field(7);
    TQAPEdit *addressApart = Field(4);
    Field(2);
    ClickRecognise(QStringLiteral("张伟 13812345678 13912345678 " STREET));
    EXPECT_EQ(mobileApart->text(), QStringLiteral("13912345678"));
    EXPECT_EQ(addressApart->text(), QStringLiteral(STREET "  13812345678"));

    // A mobile with its extension follows the address whole when only the mobile field holds it.
    page = std::make_unique<QWidget>();
    TQAPEdit *mobileExt = Field(7);
    TQAPEdit *addressExt = Field(4);
    Field(2);
    ClickRecognise(QStringLiteral("张伟 13812345678 转 4567 " STREET));
    EXPECT_EQ(mobileExt->text(), QStringLiteral("13812345678"));
    EXPECT_EQ(addressExt->text(), QStringLiteral(STREET "  13812345678-4567"));
}
