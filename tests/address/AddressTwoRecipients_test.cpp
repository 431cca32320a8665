// Two orders copied at once: one slip takes the first recipient only, and the box recognition
// shows once the fields are filled says that the text held more recipients, which one was taken
// and what was left out; an identity number no field takes is named there too.
#include "RecipientPage.h"

#include "address/recognize/AddressRecognizer.h"

class AddressTwoRecipients : public RecipientPageFixture
{
protected:
    // The one box shown after the wait window, or empty when none shows.
    QString Notice() const
    {
        const QStringList kinds = CallKinds();
        if (kinds == QStringList{QStringLiteral("wait"), QStringLiteral("hidewait")})
            return QString();
        EXPECT_EQ(kinds, (QStringList{QStringLiteral("wait"), QStringLiteral("hidewait"), QStringLiteral("box")}));
        EXPECT_EQ(boxes.Calls.last().Caption, QStringLiteral("提示"));
        EXPECT_EQ(boxes.Calls.last().Flags, MB_OK | MB_ICONWARNING);
        return boxes.Calls.last().Text;
    }
    void Recognise(const QString &text, const TExpectedFields &expected)
    {
        boxes.Calls.clear();
        ExpectFields(text, expected);
    }
};

namespace {

const char *const kFirst = "文本中有2个收件人，只填写了第1个：张三 13812345678\r\n没有填写：";
const TExpectedFields kZhang = {"", "", "张三", "13812345678", "", "", "13812345678", "浙江", "杭州", "西湖", "",
                                "浙江省杭州市西湖区文三路100号", ""};

} // namespace

TEST_F(AddressTwoRecipients, OnlyTheFirstRecipientFillsTheFieldsAndTheBoxNamesTheOthers)
{
    const struct { const char *Text, *Left; } cases[] = {
        {"张三 13812345678 浙江省杭州市西湖区文三路100号\n李四 13912345678 江苏省南京市鼓楼区中山路1号",
         "李四 13912345678 江苏省南京市鼓楼区中山路1号"},
        {"张三，13812345678，浙江省杭州市西湖区文三路100号\r\n\r\n李四，13912345678，南京市鼓楼区中山路1号",
         "李四，13912345678，南京市鼓楼区中山路1号"},
        {"收件人：张三\n电话：13812345678\n地址：浙江省杭州市西湖区文三路100号\n收件人：李四\n电话：13912345678\n"
         "地址：江苏省南京市鼓楼区中山路1号",
         "收件人:李四 电话:13912345678 地址:江苏省南京市鼓楼区中山路1号"},
        // The second address naming a city with a company's word in its name (运城).
        {"收件人：张三\n电话：13812345678\n地址：浙江省杭州市西湖区文三路100号\n收件人：李四\n电话：13912345678\n"
         "地址：山西省运城市盐湖区学苑路1号",
         "收件人:李四 电话:13912345678 地址:山西省运城市盐湖区学苑路1号"},
        // Two labelled blocks on one line.
        {"收件人：张三 电话：13812345678 地址：浙江省杭州市西湖区文三路100号 收件人：李四 电话：13912345678 "
         "地址：江苏省南京市鼓楼区中山路1号",
         "收件人:李四 电话:13912345678 地址:江苏省南京市鼓楼区中山路1号"},
        // The same with a note on a line after them, or each block wrapped onto a second line.
        {"收件人：张三 电话：13812345678 地址：浙江省杭州市西湖区文三路100号 收件人：李四 电话：13912345678 "
         "地址：江苏省南京市鼓楼区中山路1号\n备注：周末不收货",
         "收件人:李四 电话:13912345678 地址:江苏省南京市鼓楼区中山路1号 备注:周末不收货"},
        {"收件人：张三 电话：13812345678\n地址：浙江省杭州市西湖区文三路100号 收件人：李四 电话：13912345678\n"
         "地址：江苏省南京市鼓楼区中山路1号",
         "收件人:李四 电话:13912345678 地址:江苏省南京市鼓楼区中山路1号"},
        {"姓名:张三,手机:13812345678,地址:浙江省杭州市西湖区文三路100号,姓名:李四,手机:13912345678,"
         "地址:江苏省南京市鼓楼区中山路1号",
         "姓名:李四,手机:13912345678,地址:江苏省南京市鼓楼区中山路1号"},
        // Each label on a line of its own above its text.
        {"收货人：\n张三\n手机：\n13812345678\n地址：\n浙江省杭州市西湖区文三路100号\n收货人：\n李四\n手机：\n13912345678\n"
         "地址：\n江苏省南京市鼓楼区中山路1号",
         "收货人: 李四 手机: 13912345678 地址: 江苏省南京市鼓楼区中山路1号"},
        // The name on a line of its own, first or last.
        {"张三\n13812345678\n浙江省杭州市西湖区文三路100号\n李四\n13912345678\n江苏省南京市鼓楼区中山路1号",
         "李四 13912345678 江苏省南京市鼓楼区中山路1号"},
        {"浙江省杭州市西湖区文三路100号\n13812345678\n张三\n江苏省南京市鼓楼区中山路1号\n13912345678\n李四",
         "江苏省南京市鼓楼区中山路1号 13912345678 李四"},
        {"浙江省杭州市西湖区文三路100号 13812345678 张三\n江苏省南京市鼓楼区中山路1号 13912345678 李四",
         "江苏省南京市鼓楼区中山路1号 13912345678 李四"},
        // The second recipient's landline only; the second in the same city.
        {"张三 13812345678 浙江省杭州市西湖区文三路100号\n李四 025-86661234 江苏省南京市鼓楼区中山路1号",
         "李四 025-86661234 江苏省南京市鼓楼区中山路1号"},
        {"张三 13812345678 浙江省杭州市西湖区文三路100号\n王五 13700001111 杭州市西湖区学院路5号",
         "王五 13700001111 杭州市西湖区学院路5号"},
        // The second without a name, or with a company naming its city for an address.
        {"张三 13812345678 浙江省杭州市西湖区文三路100号\n13912345678 江苏省南京市鼓楼区中山路1号",
         "13912345678 江苏省南京市鼓楼区中山路1号"},
        {"张三 13812345678 浙江省杭州市西湖区文三路100号\n李四 13912345678 南京某某贸易有限公司",
         "李四 13912345678 南京某某贸易有限公司"},
        // The second block without a region: its name, phone and numbered street make it one.
        {"张三 13812345678 浙江省杭州市西湖区文三路100号\n李四 13912345678 中山路1号", "李四 13912345678 中山路1号"},
        {"收件人：张三\n电话：13812345678\n地址：浙江省杭州市西湖区文三路100号\n\n收件人：李四\n电话：13912345678\n"
         "地址：南京路1号",
         "收件人:李四 电话:13912345678 地址:南京路1号"},
        {"张三 13812345678 浙江省杭州市西湖区文三路100号\n李女士 13912345678 学院路5号3幢",
         "李女士 13912345678 学院路5号3幢"},
        // Two recipients on one line parted by a semicolon.
        {"张三，13812345678，浙江省杭州市西湖区文三路100号；李四，13912345678，江苏省南京市鼓楼区中山路1号",
         "李四，13912345678，江苏省南京市鼓楼区中山路1号"},
        {"张三 13812345678 浙江省杭州市西湖区文三路100号; 李四 13912345678 中山路1号", "李四 13912345678 中山路1号"},
        // Two recipients on one line, parted by blanks or commas only.
        {"张三 13812345678 浙江省杭州市西湖区文三路100号 李四 13912345678 江苏省南京市鼓楼区中山路1号",
         "李四 13912345678 江苏省南京市鼓楼区中山路1号"},
        {"张三，13812345678，浙江省杭州市西湖区文三路100号，李四，13912345678，江苏省南京市鼓楼区中山路1号",
         "李四，13912345678，江苏省南京市鼓楼区中山路1号"},
        {"浙江省杭州市西湖区文三路100号 13812345678 张三 江苏省南京市鼓楼区中山路1号 13912345678 李四",
         "江苏省南京市鼓楼区中山路1号 13912345678 李四"},
        // Two recipients on one line, a note or the second address's end on the next: the lines
        // after go with the second.
        {"张三 13812345678 浙江省杭州市西湖区文三路100号 李四 13912345678 江苏省南京市鼓楼区中山路1号\n备注：周末不收货",
         "李四 13912345678 江苏省南京市鼓楼区中山路1号 备注:周末不收货"},
        {"张三 13812345678 浙江省杭州市西湖区文三路100号 李四 13912345678 江苏省南京市\n鼓楼区中山路1号",
         "李四 13912345678 江苏省南京市 鼓楼区中山路1号"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        // The cities of the second block make no city warning: they are not the first one's.
        Recognise(QString::fromUtf8(c.Text), kZhang);
        EXPECT_EQ(Notice(), QString::fromUtf8(kFirst) + QString::fromUtf8(c.Left));
        const TAddressParts parts = AnalyseAddress(QString::fromUtf8(c.Text));
        EXPECT_EQ(parts.Block.Mobiles, QStringList{QStringLiteral("13812345678")});
    }

    // Three recipients: each left out is named.
    Recognise(QStringLiteral("张三 13812345678 浙江省杭州市西湖区文三路100号\n李四 13912345678 江苏省南京市鼓楼区中山路1号\n"
                             "王五 13700001111 广东省广州市天河区体育西路1号"),
              kZhang);
    EXPECT_EQ(Notice(), QStringLiteral("文本中有3个收件人，只填写了第1个：张三 13812345678\r\n"
                                       "没有填写：李四 13912345678 江苏省南京市鼓楼区中山路1号\r\n"
                                       "没有填写：王五 13700001111 广东省广州市天河区体育西路1号"));
    // Two recipients with a landline each and no mobile, on a line each or on two.
    for (const char *text : {"张三 0571-88886666 浙江省杭州市西湖区文三路100号\n李四 025-86661234 江苏省南京市鼓楼区中山路1号",
                             "张三 0571-88886666\n浙江省杭州市西湖区文三路100号\n李四 025-86661234\n江苏省南京市鼓楼区中山路1号"}) {
        SCOPED_TRACE(text);
        Recognise(QString::fromUtf8(text), {"", "", "张三", "", "0571", "0571-88886666", "88886666", "浙江", "杭州", "西湖",
                                            "", "浙江省杭州市西湖区文三路100号", ""});
        EXPECT_EQ(Notice(), QStringLiteral("文本中有2个收件人，只填写了第1个：张三 0571-88886666\r\n"
                                           "没有填写：李四 025-86661234 江苏省南京市鼓楼区中山路1号"));
    }
    // The first block naming two cities: its city warning, then the notice, in one box.
    Recognise(QStringLiteral("张三 13812345678 广州市天河区体育西路1号 深圳市南山区科技园\n李四 13912345678 江苏省南京市鼓楼区中山路1号"),
              {"", "", "张三", "13812345678", "", "", "13812345678", "", "广州", "天河", "",
               "广州市天河区体育西路1号深圳市南山区科技园", ""});
    EXPECT_EQ(Notice(), CityCheckMessage({QStringLiteral("广州"), QStringLiteral("深圳")}) + QStringLiteral("\r\n\r\n")
                            + QStringLiteral("文本中有2个收件人，只填写了第1个：张三 13812345678\r\n"
                                             "没有填写：李四 13912345678 江苏省南京市鼓楼区中山路1号"));
}

// One recipient with two phones, a second number or a note on a line of its own, the name last,
// or after a sender's block: one recipient, no notice.
TEST_F(AddressTwoRecipients, OneRecipientOverSeveralLinesIsOne)
{
    const char *const texts[] = {
        "张三 13812345678\n0571-88886666\n浙江省杭州市西湖区文三路100号",
        "张三 13812345678/13912345678 浙江省杭州市西湖区文三路100号",
        "张三\n13812345678\n浙江省杭州市西湖区文三路100号\n13912345678",
        "浙江省杭州市西湖区文三路100号\n13812345678\n张三",
        "张三 13812345678\n浙江省杭州市西湖区文三路100号\n备注：周末不收货",
        "寄件人：李四 13912345678 北京市朝阳区建国路88号\n收件人：张三 13812345678 浙江省杭州市西湖区文三路100号",
        "张三 13812345678 浙江省杭州市西湖区文三路100号\n张三 13812345678 浙江省杭州市西湖区文三路100号",
        "收件人：张三 手机：13812345678 地址：浙江省杭州市西湖区文三路100号 联系人：张三 电话：0571-88886666",
        // A second contact with a note or no street, on a line or after a semicolon.
        "张三 13812345678 浙江省杭州市西湖区文三路100号\n王老师 13912345678 放门卫",
        "张三 13812345678 浙江省杭州市西湖区文三路100号；李四 13912345678",
        "张三 13812345678 浙江省杭州市西湖区文三路100号；周末不收货",
        // One line: a company naming a city beside a landline, a second mobile beside the address.
        "杭州某某贸易有限公司 张三 0571-65123456 13812345678 浙江省杭州市西湖区文三路100号",
        "张三 13812345678 浙江省杭州市西湖区文三路100号 13912345678 放门卫",
        // A company naming a city, with its switchboard, on a line of its own before its contact:
        // his own landline or his mobile with the address on the next line, or on one more.
        "杭州某某贸易有限公司 0571-88886666\n张三 0571-88887777 浙江省杭州市西湖区文三路100号",
        "杭州某某贸易有限公司 0571-88886666\n张三 13812345678 浙江省杭州市西湖区文三路100号",
        "杭州某某贸易有限公司 0571-88886666\n张三 13812345678\n浙江省杭州市西湖区文三路100号",
        // An order number on the line after its label (alone on its line or ending one), a note naming
        // a city after it, with one phone or two.
        "张三 13812345678 浙江省杭州市西湖区文三路100号\n订单号：\n20231226\n备注：杭州仓发货",
        "张三 13812345678 0571-88886666 浙江省杭州市西湖区文三路100号\n订单号：\n20231226\n备注：杭州仓发货",
        "张三 13812345678 0571-88886666 浙江省杭州市西湖区文三路100号 订单号：\n20231226 杭州仓发货",
        // A labelled recipient whose landline and company naming a city follow the address, on
        // its line, with a note line after it or none.
        "收件人：张三 手机：13812345678 地址：浙江省杭州市西湖区文三路100号 电话：0571-88886666 单位：杭州某某贸易有限公司",
        "收件人：张三 手机：13812345678 地址：浙江省杭州市西湖区文三路100号 电话：0571-88886666 单位：杭州某某贸易有限公司\n备注：周末不收货",
        "张三 13812345678 浙江省杭州市西湖区文三路100号 0571-88886666 杭州某某贸易有限公司",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        const TAddressParts parts = AnalyseAddress(QString::fromUtf8(text));
        EXPECT_TRUE(parts.Notices.isEmpty()) << parts.Notices.join(QLatin1Char('|')).toStdString();
        TPage p = MakePage();
        boxes.Calls.clear();
        ClickRecognise(QString::fromUtf8(text));
        EXPECT_EQ(p.Fields[2]->text(), QStringLiteral("张三"));
        EXPECT_EQ(p.Fields[34]->text(), QStringLiteral("杭州"));
        EXPECT_EQ(Notice(), QString());
    }
}

// An identity number pasted with the address fills no field; the box names it.
TEST_F(AddressTwoRecipients, AnIdentityNumberNoFieldTakesIsNamed)
{
    const struct { const char *Text, *Number; } cases[] = {
        {"张三 13812345678 330102199001011234 浙江省杭州市西湖区文三路100号", "330102199001011234"},
        {"张三 13812345678 浙江省杭州市西湖区文三路100号 身份证号：33010219900101123X", "33010219900101123X"},
        {"收件人：张三\n手机：13812345678\n身份证：330102199001011234\n地址：浙江省杭州市西湖区文三路100号",
         "330102199001011234"},
        {"张三，13812345678，浙江省杭州市西湖区文三路100号，身份证３３０１０２１９９００１０１１２３４", "330102199001011234"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        Recognise(QString::fromUtf8(c.Text), kZhang);
        EXPECT_EQ(Notice(), QStringLiteral("身份证号码没有填写：") + QString::fromUtf8(c.Number));
    }
    // With a second recipient both are told.
    Recognise(QStringLiteral("张三 13812345678 330102199001011234 浙江省杭州市西湖区文三路100号\n"
                             "李四 13912345678 江苏省南京市鼓楼区中山路1号"),
              kZhang);
    EXPECT_EQ(Notice(), QString::fromUtf8(kFirst) + QStringLiteral("李四 13912345678 江苏省南京市鼓楼区中山路1号\r\n\r\n"
                                                                   "身份证号码没有填写：330102199001011234"));
}

// Without the region tables (none could be read) a text of two recipients is read as one, and
// nothing fails.
TEST(AddressTwoRecipientsWithoutRegions, TheTextIsReadAsOne)
{
    const TAddressParts parts = AnalyseAddress(
        QStringLiteral("张三 13812345678 浙江省杭州市西湖区文三路100号\n李四 13912345678 江苏省南京市鼓楼区中山路1号"), nullptr);
    EXPECT_TRUE(parts.Notices.isEmpty()) << parts.Notices.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(parts.Block.Mobiles, (QStringList{QStringLiteral("13812345678"), QStringLiteral("13912345678")}));
}
