// Texts as customers send them in chats and shops paste them from order pages, through the
// address panel's recognise command on a page with every recipient field and a zip box marked
// for the parser: the fields, the zip boxes, and the boxes and wait window the user sees.
#include "RecipientPage.h"

class AddressChatForms : public RecipientPageFixture
{
};

// Each text with "|" where the separator goes; blanks, "，" and "," must give the same fields.
TEST_F(AddressChatForms, BlanksAndCommasGiveTheSameFields)
{
    const TExpectedFields cases[] = {
        // With a province; the zip standing alone, labelled with and without a colon, absent.
        {"周九|13900001111|江苏省南京市鼓楼区中山路1号 210000", "", "周九", "13900001111", "", "", "13900001111",
         "江苏", "南京", "鼓楼", "", "江苏省南京市鼓楼区中山路1号", "210000"},
        {"周九|13900001111|江苏省南京市鼓楼区中山路1号|邮编：210000", "", "周九", "13900001111", "", "",
         "13900001111", "江苏", "南京", "鼓楼", "", "江苏省南京市鼓楼区中山路1号", "210000"},
        {"周九|13900001111|江苏省南京市鼓楼区中山路1号|邮编210000", "", "周九", "13900001111", "", "",
         "13900001111", "江苏", "南京", "鼓楼", "", "江苏省南京市鼓楼区中山路1号", "210000"},
        {"周九|13900001111|江苏省南京市鼓楼区中山路1号|邮政编码:210000", "", "周九", "13900001111", "", "",
         "13900001111", "江苏", "南京", "鼓楼", "", "江苏省南京市鼓楼区中山路1号", "210000"},
        {"钱二|13500004444|北京市朝阳区建国路88号", "", "钱二", "13500004444", "", "", "13500004444", "北京", "北京",
         "朝阳", "", "北京市朝阳区建国路88号", ""},
        {"李四|13900001234|吉林省长春市朝阳区人民大街5号|130000", "", "李四", "13900001234", "", "", "13900001234",
         "吉林", "长春", "朝阳", "", "吉林省长春市朝阳区人民大街5号", "130000"},
        {"王小明|13912345678|浙江省金华市义乌市佛堂镇朝阳路5号", "", "王小明", "13912345678", "", "", "13912345678",
         "浙江", "义乌", "", "义乌市佛堂", "浙江省金华市义乌市佛堂镇朝阳路5号", ""},
        // A company, a landline and a mobile.
        {"杭州某某贸易有限公司|张三|0571-65123456|13812345678|浙江省杭州市西湖区文三路100号|310000",
         "杭州某某贸易有限公司", "张三", "13812345678", "0571", "0571-65123456", "65123456/13812345678", "浙江",
         "杭州", "西湖", "", "浙江省杭州市西湖区文三路100号", "310000"},
        // A company first with only region names after it stays in the address.
        {"杭州某某贸易有限公司|张三|13812345678|浙江省杭州市西湖区", "", "张三", "13812345678", "", "", "13812345678",
         "浙江", "杭州", "西湖", "", "杭州某某贸易有限公司浙江省杭州市西湖区", ""},
        // Without a province: the address is what the text gives, never lost, no blank first; a
        // company word inside it (学院) makes no company of the address.
        {"赵六|13600002222|杭州市学院路", "", "赵六", "13600002222", "", "", "13600002222", "", "杭州",
         "", "", "杭州市学院路", ""},
        {"赵六|13600002222|杭州市西湖区文三路100号|310000", "", "赵六", "13600002222", "", "", "13600002222", "",
         "杭州", "西湖", "", "杭州市西湖区文三路100号", "310000"},
        {"孙七|13700003333|平湖市新仓镇建新路971号", "", "孙七", "13700003333", "", "", "13700003333", "", "平湖", "",
         "新仓", "平湖市新仓镇建新路971号", ""},
        {"李四|13900001234|长春市朝阳区人民大街5号", "", "李四", "13900001234", "", "", "13900001234", "", "长春",
         "朝阳", "", "长春市朝阳区人民大街5号", ""},
        // Six digits of a house number are no zip code.
        {"王五|13812345678|浙江省杭州市西湖区金地花园18幢1203室", "", "王五", "13812345678", "", "", "13812345678",
         "浙江", "杭州", "西湖", "", "浙江省杭州市西湖区金地花园18幢1203室", ""},
        {"王五|13812345678|上海市浦东新区商会大厦A座12层1205", "", "王五", "13812345678", "", "", "13812345678",
         "上海", "上海", "浦东新", "", "上海市浦东新区商会大厦A座12层1205", ""},
        {"王五|13812345678|辽宁省沈阳市和平区南京北街5-3-2475", "", "王五", "13812345678", "", "", "13812345678",
         "辽宁", "沈阳", "和平", "", "辽宁省沈阳市和平区南京北街5-3-2475", ""},
        {"王五|13812345678|福建省福州市仓山区阳光城772幢865室|350000", "", "王五", "13812345678", "", "",
         "13812345678", "福建", "福州", "仓山", "", "福建省福州市仓山区阳光城772幢865室", "350000"},
    };
    for (const auto &c : cases) {
        for (const QString &separator : {QStringLiteral(" "), QStringLiteral("，"), QStringLiteral(",")}) {
            const QString text = QString::fromUtf8(c.Text).replace(QLatin1Char('|'), separator);
            SCOPED_TRACE(text.toStdString());
            boxes.Calls.clear();
            ExpectFields(text, c);
            // No city warning: each text names one city.
            EXPECT_EQ(CallKinds(), (QStringList{QStringLiteral("wait"), QStringLiteral("hidewait")}));
        }
    }
}

// The warning shows only where two different cities stand as cities, and only once the wait
// window "正在解析地址" is gone, after the fields are filled.
TEST_F(AddressChatForms, CityWarningOnlyForTwoCitiesAndOnlyAfterTheWaitWindow)
{
    const struct { const char *Text, *Cities; } cases[] = {
        // Districts and streets named like other cities.
        {"北京市朝阳区建国路88号", ""},
        {"长春市朝阳区人民大街5号", ""},
        {"南京市鼓楼区中山路1号", ""},
        {"广东省广州市天河区中山大道1号", ""},
        {"辽宁省朝阳市双塔区朝阳大街1号", ""},
        {"广东省中山市石岐区孙文中路1号", ""},
        // Two cities standing as cities.
        {"广州市天河区体育西路1号 深圳市南山区科技园", "广州,深圳"},
        {"广东 广州 天河区体育西路1号，深圳 南山区科技园", "广州,深圳"},
        {"北京市朝阳区建国路88号 上海市浦东新区世纪大道1号", "北京,上海"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        TPage p = MakePage();
        boxes.Calls.clear();
        ClickRecognise(QString::fromUtf8(c.Text));
        EXPECT_FALSE(boxes.WaitShown);
        EXPECT_EQ(boxes.CallsOf(QStringLiteral("wait")).value(0).Text, QStringLiteral("正在解析地址"));
        if (*c.Cities == 0) {
            EXPECT_EQ(CallKinds(), (QStringList{QStringLiteral("wait"), QStringLiteral("hidewait")}));
            continue;
        }
        ASSERT_EQ(CallKinds(), (QStringList{QStringLiteral("wait"), QStringLiteral("hidewait"), QStringLiteral("box")}));
        const auto box = boxes.Calls.last();
        EXPECT_EQ(box.Text, QStringLiteral("地址可能有错误:\r\n\r\n地址中包含2个以上\"市\" \r\n[") + QString::fromUtf8(c.Cities)
                                + QStringLiteral("]\r\n\r\n\r\n请您检测地址是否正确..."));
        EXPECT_EQ(box.Caption, QStringLiteral("提示"));
        EXPECT_EQ(box.Flags, MB_OK | MB_ICONWARNING);
        // Recognition went on: the first city's parts are in the fields.
        EXPECT_EQ(p.Fields[34]->text(), QString::fromUtf8(c.Cities).section(QLatin1Char(','), 0, 0));
    }

    // The empty clipboard's message also waits for the wait window to close.
    boxes.Calls.clear();
    ClickRecognise(QString());
    EXPECT_EQ(CallKinds(), (QStringList{QStringLiteral("wait"), QStringLiteral("hidewait"), QStringLiteral("box")}));
    EXPECT_EQ(boxes.BoxTexts(), QStringList{QStringLiteral("请将地址拷贝到粘贴板！")});
}
