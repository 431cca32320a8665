// Blocks in the forms clerks copy from marketplace orders and chats, through the address panel's
// recognise command on a page with every recipient field: the mobile behind its country code,
// labels and separators out of every field, house numbers as written, the name wherever it stands.
#include "RecipientPage.h"

class AddressMarketplaceForms : public RecipientPageFixture
{
};

TEST_F(AddressMarketplaceForms, EveryFieldOfTheCopiedForms)
{
    const TExpectedFields cases[] = {
        // The marketplace's own copy form: the mobile behind 86-, 付 a surname (柯桥区 is younger
        // than the region rows, so no county).
        {"付悦宇，86-15218093169，浙江省 绍兴市 柯桥区 黄社楼路银座国际8栋1241室 ，312000", "", "付悦宇", "15218093169",
         "", "", "15218093169", "浙江", "绍兴", "", "", "浙江省绍兴市柯桥区黄社楼路银座国际8栋1241室", "312000"},
        // Country codes and groups; a mobile after the address is no part of it.
        {"张伟 +86 138 1234 5678 浙江省杭州市西湖区文三路100号", "", "张伟", "13812345678", "", "", "13812345678",
         "浙江", "杭州", "西湖", "", "浙江省杭州市西湖区文三路100号", ""},
        {"张伟 0086 13812345678 浙江省杭州市西湖区文三路100号", "", "张伟", "13812345678", "", "", "13812345678",
         "浙江", "杭州", "西湖", "", "浙江省杭州市西湖区文三路100号", ""},
        {"张伟 浙江省杭州市西湖区文三路100号 138-1234-5678", "", "张伟", "13812345678", "", "", "13812345678", "浙江",
         "杭州", "西湖", "", "浙江省杭州市西湖区文三路100号", ""},
        // Labels with notes, a blank before the colon, 联系方式 and 收 after the name.
        {"收货人(必填)：张伟\n手机号 ：13812345678\n收货地址（选填）: 浙江省杭州市西湖区文三路100号\n邮政编码：310000", "",
         "张伟", "13812345678", "", "", "13812345678", "浙江", "杭州", "西湖", "", "浙江省杭州市西湖区文三路100号",
         "310000"},
        {"张伟 收 联系方式：13812345678 详细地址：浙江省杭州市西湖区文三路100号", "", "张伟", "13812345678", "", "",
         "13812345678", "浙江", "杭州", "西湖", "", "浙江省杭州市西湖区文三路100号", ""},
        // One label word before another.
        {"收件人姓名：张伟 收件人手机：13812345678 收件人地址：浙江省杭州市西湖区文三路100号", "", "张伟", "13812345678",
         "", "", "13812345678", "浙江", "杭州", "西湖", "", "浙江省杭州市西湖区文三路100号", ""},
        // Separators of every kind; none at the end of a field, none beside the zip.
        {"周九;13900001111；江苏省南京市鼓楼区中山路1号、210000。", "", "周九", "13900001111", "", "", "13900001111",
         "江苏", "南京", "鼓楼", "", "江苏省南京市鼓楼区中山路1号", "210000"},
        {"周九|13900001111|江苏省南京市鼓楼区中山路1号。", "", "周九", "13900001111", "", "", "13900001111", "江苏",
         "南京", "鼓楼", "", "江苏省南京市鼓楼区中山路1号", ""},
        {"孙七；13700003333；浙江省；佛堂镇朝阳路5号", "", "孙七", "13700003333", "", "", "13700003333", "浙江", "", "",
         "佛堂", "浙江省佛堂镇朝阳路5号", ""},
        // The name after the address.
        {"新疆维吾尔自治区乌鲁木齐市天山区解放北路1号 何平 13109876543", "", "何平", "13109876543", "", "",
         "13109876543", "新疆", "乌鲁木齐", "天山", "", "新疆维吾尔自治区乌鲁木齐市天山区解放北路1号", ""},
        {"浙江省杭州市西湖区文三路100号，张伟，13812345678", "", "张伟", "13812345678", "", "", "13812345678", "浙江",
         "杭州", "西湖", "", "浙江省杭州市西湖区文三路100号", ""},
        // Two mobiles: both in the phones text, neither in the address; the later is the mobile.
        {"张伟 13812345678/13912345678 浙江省杭州市西湖区文三路100号", "", "张伟", "13912345678", "", "",
         "13812345678/13912345678", "浙江", "杭州", "西湖", "", "浙江省杭州市西湖区文三路100号", ""},
        {"张伟 浙江省杭州市西湖区文三路100号 13812345678 13912345678", "", "张伟", "13912345678", "", "",
         "13812345678/13912345678", "浙江", "杭州", "西湖", "", "浙江省杭州市西湖区文三路100号", ""},
        // No province: house numbers as written; address pieces glued to a number are no name.
        {"赵六，13600002222，杭州市西湖区文三路15-4100", "", "赵六", "13600002222", "", "", "13600002222", "", "杭州",
         "西湖", "", "杭州市西湖区文三路15-4100", ""},
        {"赵六 13600002222 杭州市西湖区 学院路5-6-976", "", "赵六", "13600002222", "", "", "13600002222", "", "杭州",
         "西湖", "", "杭州市西湖区学院路5-6-976", ""},
        {"13600002222 杭州市西湖区文三路185号楼二单元(东门)", "", "", "13600002222", "", "", "13600002222", "", "杭州",
         "西湖", "", "杭州市西湖区文三路185号楼二单元(东门)", ""},
        {"13600002222 杭州市西湖区文三路 碧桂园 3幢#2-301", "", "", "13600002222", "", "", "13600002222", "", "杭州",
         "西湖", "", "杭州市西湖区文三路碧桂园3幢#2-301", ""},
        {"杭州市西湖区文三路8号 凤凰网吧 13600002222", "", "", "13600002222", "", "", "13600002222", "", "杭州", "西湖",
         "", "杭州市西湖区文三路8号凤凰网吧", ""},
        {"13600002222 杭州市西湖区文三路8号 富达公寓 楼78层", "", "", "13600002222", "", "", "13600002222", "", "杭州",
         "西湖", "", "杭州市西湖区文三路8号富达公寓楼78层", ""},
        // No region or street piece in the company field; a company apart from the address stays.
        {"张伟 13812345678 浙江省杭州市 上城区 解放路5号", "", "张伟", "13812345678", "", "", "13812345678", "浙江",
         "杭州", "上城", "", "浙江省杭州市上城区解放路5号", ""},
        {"王五 13812345678 北京市朝阳区 SOHO现代城2号 1203室", "", "王五", "13812345678", "", "", "13812345678",
         "北京", "北京", "朝阳", "", "北京市朝阳区SOHO现代城2号1203室", ""},
        {"杭州某某贸易有限公司 张三 0571-65123456 杭州市西湖区文三路15-4100", "杭州某某贸易有限公司", "张三", "", "0571",
         "0571-65123456", "65123456", "", "杭州", "西湖", "", "杭州市西湖区文三路15-4100", ""},
        {"浙江某某贸易有限公司，张三，浙江省杭州市西湖区文三路100号，0571 88889999", "浙江某某贸易有限公司", "张三", "",
         "0571", "0571-88889999", "88889999", "浙江", "杭州", "西湖", "", "浙江省杭州市西湖区文三路100号", ""},
        // 000000 and digits glued to a word are no zip code.
        {"张伟，13812345678，浙江省杭州市西湖区文三路100号，000000", "", "张伟", "13812345678", "", "", "13812345678",
         "浙江", "杭州", "西湖", "", "浙江省杭州市西湖区文三路100号", ""},
        {"张伟 13812345678 浙江省杭州市西湖区文三路100号房号210000", "", "张伟", "13812345678", "", "", "13812345678",
         "浙江", "杭州", "西湖", "", "浙江省杭州市西湖区文三路100号房号210000", ""},
        {"张伟 13812345678 浙江省杭州市西湖区文三路5栋861202", "", "张伟", "13812345678", "", "", "13812345678", "浙江",
         "杭州", "西湖", "", "浙江省杭州市西湖区文三路5栋861202", ""},
    };
    for (const TExpectedFields &c : cases) {
        SCOPED_TRACE(c.Text);
        ExpectFields(QString::fromUtf8(c.Text), c);
    }
}

// Without an area-code field the phones text keeps the whole landline, so a courier in another
// city can call it.
TEST_F(AddressMarketplaceForms, LandlineKeepsItsAreaCodeWithoutAnAreaCodeField)
{
    TQAPEdit *phones = Field(14);
    TQAPEdit *address = Field(4);
    ClickRecognise(QStringLiteral("张伟 0571-88889999 13812345678 浙江省杭州市西湖区文三路100号"));
    EXPECT_EQ(phones->text(), QStringLiteral("0571-88889999/13812345678"));
    // The name has no field: it follows the address.
    EXPECT_EQ(address->text(), QStringLiteral("浙江省杭州市西湖区文三路100号  张伟"));

    page = std::make_unique<QWidget>();
    TQAPEdit *phonesWithArea = Field(14);
    TQAPEdit *area = Field(5);
    ClickRecognise(QStringLiteral("张伟 0571-88889999 浙江省杭州市西湖区文三路100号"));
    EXPECT_EQ(area->text(), QStringLiteral("0571"));
    EXPECT_EQ(phonesWithArea->text(), QStringLiteral("88889999"));

    // An area code written apart from the number is the landline's, not the address's.
    page = std::make_unique<QWidget>();
    TQAPEdit *landline = Field(6);
    TQAPEdit *phonesApart = Field(14);
    TQAPEdit *addressApart = Field(4);
    ClickRecognise(QStringLiteral("收货人: 李四 电话: 0571 88889999 地址: 浙江省杭州市西湖区学院路5号"));
    EXPECT_EQ(landline->text(), QStringLiteral("0571-88889999"));
    EXPECT_EQ(phonesApart->text(), QStringLiteral("0571-88889999"));
    EXPECT_EQ(addressApart->text(), QStringLiteral("浙江省杭州市西湖区学院路5号  李四"));
}

// A separator standing alone between the pasted parts reaches no field, also where the parts the
// page has no field for follow the address.
TEST_F(AddressMarketplaceForms, LoneSeparatorBetweenThePartsIsNeverInTheAddress)
{
    for (const char *separator : {"。", ".", "-", "~", "·", "，。"}) {
        const QString text = QStringLiteral("张三 %1 13812345678 浙江省杭州市西湖区文三路100号 %1").arg(QString::fromUtf8(separator));
        SCOPED_TRACE(text.toStdString());
        ExpectFields(text, {"", "", "张三", "13812345678", "", "", "13812345678", "浙江", "杭州", "西湖", "",
                            "浙江省杭州市西湖区文三路100号", ""});
        page = std::make_unique<QWidget>();
        TQAPEdit *address = Field(4);
        ClickRecognise(text);
        EXPECT_EQ(address->text(), QStringLiteral("浙江省杭州市西湖区文三路100号  张三  13812345678"));
    }
}
