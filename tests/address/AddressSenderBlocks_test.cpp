// A waybill copied whole holds the sender's block beside the recipient's, and a clerk sometimes
// pastes a block twice: through the address panel's recognise command on a page with every
// recipient field, only the recipient's part, once, reaches the fields.
#include "RecipientPage.h"

#include "address/recognize/SenderPart.h"

class AddressSenderBlocks : public RecipientPageFixture
{
};

TEST_F(AddressSenderBlocks, OnlyTheRecipientsPartFillsTheFields)
{
    const TExpectedFields cases[] = {
        // Sender first, on two lines and on one; the sender's regions, name and mobile go nowhere.
        {"寄件人：李四 13912345678 北京市朝阳区建国路88号\n收件人：王五 13812345678 浙江省杭州市西湖区文三路100号", "",
         "王五", "13812345678", "", "", "13812345678", "浙江", "杭州", "西湖", "", "浙江省杭州市西湖区文三路100号", ""},
        {"寄件人：李四 13912345678 北京市朝阳区建国路88号 收件人：王五 13812345678 浙江省杭州市西湖区文三路100号", "",
         "王五", "13812345678", "", "", "13812345678", "浙江", "杭州", "西湖", "", "浙江省杭州市西湖区文三路100号", ""},
        // Only the sender labelled: the line after the sender's number that holds a number of its
        // own opens the recipient's part; the sender's lines before it stay the sender's.
        {"寄件人：李四 13912345678 北京市朝阳区建国路88号\n王五 13812345678 浙江省杭州市西湖区文三路100号", "",
         "王五", "13812345678", "", "", "13812345678", "浙江", "杭州", "西湖", "", "浙江省杭州市西湖区文三路100号", ""},
        {"寄件人：李四\n13912345678\n北京市朝阳区建国路88号\n王五 13812345678 浙江省杭州市西湖区文三路100号", "",
         "王五", "13812345678", "", "", "13812345678", "浙江", "杭州", "西湖", "", "浙江省杭州市西湖区文三路100号", ""},
        // Recipient first: the recipient's own mobile, not the later one.
        {"收件人：王五 13812345678 浙江省杭州市西湖区文三路100号\n寄件人：李四 13912345678 北京市朝阳区建国路88号", "",
         "王五", "13812345678", "", "", "13812345678", "浙江", "杭州", "西湖", "", "浙江省杭州市西湖区文三路100号", ""},
        {"王五，13812345678，浙江省杭州市西湖区文三路100号，寄件人：李四，13912345678，北京市朝阳区建国路88号", "",
         "王五", "13812345678", "", "", "13812345678", "浙江", "杭州", "西湖", "", "浙江省杭州市西湖区文三路100号", ""},
        // Labelled lines of both sides, the sender's address and phone labels among them.
        {"发件人：李四\n发件人电话：13912345678\n发件地址：北京市朝阳区建国路88号\n收货人：周九\n手机号码：13900001111\n"
         "收货地址：江苏省南京市鼓楼区中山路1号",
         "", "周九", "13900001111", "", "", "13900001111", "江苏", "南京", "鼓楼", "", "江苏省南京市鼓楼区中山路1号", ""},
        {"收件人：周九\n电话：13900001111\n地址：广东省广州市天河区体育西路1号\n寄件人：李四\n寄件人电话：13912345678\n"
         "寄件地址：上海市浦东新区世纪大道100号",
         "", "周九", "13900001111", "", "", "13900001111", "广东", "广州", "天河", "", "广东省广州市天河区体育西路1号", ""},
        // The same block pasted twice: one name, one mobile, one address.
        {"张伟 13812345678 浙江省杭州市西湖区文三路100号\n张伟 13812345678 浙江省杭州市西湖区文三路100号", "", "张伟",
         "13812345678", "", "", "13812345678", "浙江", "杭州", "西湖", "", "浙江省杭州市西湖区文三路100号", ""},
        {"收货人：张伟，手机号码：13812345678，收货地址：浙江省杭州市西湖区文三路100号，收货人：张伟，手机号码：13812345678，"
         "收货地址：浙江省杭州市西湖区文三路100号",
         "", "张伟", "13812345678", "", "", "13812345678", "浙江", "杭州", "西湖", "", "浙江省杭州市西湖区文三路100号", ""},
        // Both blocks pasted twice.
        {"寄件人：李四 13912345678 北京市朝阳区建国路88号 收件人：王五 13812345678 浙江省杭州市西湖区文三路100号\n"
         "寄件人：李四 13912345678 北京市朝阳区建国路88号 收件人：王五 13812345678 浙江省杭州市西湖区文三路100号",
         "", "王五", "13812345678", "", "", "13812345678", "浙江", "杭州", "西湖", "", "浙江省杭州市西湖区文三路100号", ""},
        // The labels with 信息 and the name right after their colon.
        {"寄件人信息：李四 13912345678 北京市朝阳区建国路88号\n收件人信息：王五 13812345678 浙江省杭州市西湖区文三路100号", "",
         "王五", "13812345678", "", "", "13812345678", "浙江", "杭州", "西湖", "", "浙江省杭州市西湖区文三路100号", ""},
    };
    for (const TExpectedFields &c : cases) {
        SCOPED_TRACE(c.Text);
        boxes.Calls.clear();
        ExpectFields(QString::fromUtf8(c.Text), c);
        // The sender's city is never counted beside the recipient's.
        EXPECT_EQ(CallKinds(), (QStringList{QStringLiteral("wait"), QStringLiteral("hidewait")}));
    }
}

// Where the cut falls: only at a label standing at the start of a piece; a repeat only of a whole
// copy long enough to be a block.
TEST(SenderPart, CutsAtLabelsAndDropsOnlyAWholeRepeatedCopy)
{
    struct TCase
    {
        const char *Text, *Recipient, *Sender;
    };
    const TCase cases[] = {
        {"王五 浙江省杭州市文三路1号", "王五 浙江省杭州市文三路1号", ""},
        {"【寄件人】李四 北京市 【收件人】王五 杭州市", "【\n收件人】王五 杭州市", "寄件人】李四 北京市 【"},
        // A label word inside a word opens nothing.
        {"王五 杭州市文三路1号 请勿写发件人", "王五 杭州市文三路1号 请勿写发件人", ""},
        {"收件人（发件人请勿填写）：王五 杭州市", "收件人（发件人请勿填写）：王五 杭州市", ""},
        {"收件人：王五 寄件人13912345678", "收件人：王五 ", "寄件人13912345678"},
        {"王五 文三路100号寄件人：李四 建国路88号收件地址：杭州市", "王五 文三路100号\n收件地址：杭州市", "寄件人：李四 建国路88号"},
        {"收件人：王五 13812345678寄件人：李四", "收件人：王五 13812345678", "寄件人：李四"},
        {"寄件人：李四", "", "寄件人：李四"},
        // After the sender's number, a line with a number and words of its own and no label before
        // it is the recipient's; a second number alone, a labelled one or the sender's address is not.
        {"寄件人：李四 139 1234 5678\n王五 138 1234 5678 杭州市", "\n王五 138 1234 5678 杭州市",
         "寄件人：李四 139 1234 5678"},
        {"寄件人：李四 010-88123456\n王五 13812345678", "\n王五 13812345678", "寄件人：李四 010-88123456"},
        {"寄件人：李四 13912345678\n13712345678\n电话：13612345678 北京市\n北京市建国路88号\n收件人：王五",
         "收件人：王五", "寄件人：李四 13912345678\n13712345678\n电话：13612345678 北京市\n北京市建国路88号\n"},
        {"寄件人：李四\n王五 13812345678 杭州市", "", "寄件人：李四\n王五 13812345678 杭州市"},
        {"寄件人：李四 建国路88号\n王五 13812345678", "", "寄件人：李四 建国路88号\n王五 13812345678"},
        // A number is seven digits or more in one run, on either side: a seven-digit landline is one,
        // a zip or the digits of a house number apart are none.
        {"寄件人：李四 8812345\n王五 13812345678 杭州市", "\n王五 13812345678 杭州市", "寄件人：李四 8812345"},
        {"寄件人：李四 139-1234-5678\n王五 13812345678 杭州市", "\n王五 13812345678 杭州市", "寄件人：李四 139-1234-5678"},
        {"寄件人：李四 13912345678\n8812345 王五 杭州市", "\n8812345 王五 杭州市", "寄件人：李四 13912345678"},
        {"寄件人：李四 北京市 100020\n王五 13812345678 杭州市", "", "寄件人：李四 北京市 100020\n王五 13812345678 杭州市"},
        {"寄件人：李四 建国路88号8栋2单元301室\n王五 13812345678", "",
         "寄件人：李四 建国路88号8栋2单元301室\n王五 13812345678"},
        // Four copies give one; a short repeat stays.
        {"王五 文三路100号 王五 文三路100号 王五 文三路100号 王五 文三路100号", "王五 文三路100号 ", ""},
        {"王五 王五", "王五 王五", ""},
        // Eight written characters are the shortest copy dropped, seven stay.
        {"王五 文三路10号 王五 文三路10号", "王五 文三路10号 ", ""},
        {"王五 文三路1号 王五 文三路1号", "王五 文三路1号 王五 文三路1号", ""},
        {"王五 文三路100号 王五 文三路101号", "王五 文三路100号 王五 文三路101号", ""},
        {"王五 文三路100号 李五 文三路100号", "王五 文三路100号 李五 文三路100号", ""},
        {"王五 文三路100号 王五 文三路100号 5", "王五 文三路100号 王五 文三路100号 5", ""},
    };
    for (const TCase &c : cases) {
        const TSenderCut cut = CutSenderPart(QString::fromUtf8(c.Text));
        EXPECT_EQ(cut.Recipient, QString::fromUtf8(c.Recipient)) << c.Text;
        EXPECT_EQ(cut.Sender, QString::fromUtf8(c.Sender)) << c.Text;
    }
}
