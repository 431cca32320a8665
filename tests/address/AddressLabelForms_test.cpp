// Labels as clerks receive them: with or without a colon, before a blank, a comma, 、 or the text
// itself, wherever they stand; company labels; pictures and symbols as labels; order numbers and
// headers that belong in no field.
#include "PastedForms.h"

// The body is empty because ExpectRows comes from the base fixture. The class exists so that
// TEST_F has a suite name of its own for these tests.
class AddressLabelForms : public PastedFormsFixture
{
};

// A macro and not a constant, because the rows join it to neighbouring string literals at compile
// time. The same text stands in the pasted input and in the expected address, so any character
// lost or added on the way fails the row.
#define STREET "浙江省杭州市西湖区文三路100号"
// Expands to the last three values of a row: province, city and county without 省, 市 and 区. They
// must agree with STREET, so change both together.
#define REGIONS "浙江", "杭州", "西湖"

// Each row gives the same fields whether the label is followed by a blank, a comma, 、 or nothing,
// so a label must be cut off together with the separator behind it.
TEST_F(AddressLabelForms, LabelsWithoutAColonInEveryPosition)
{
    // A row is the pasted text, then company, name, mobile, landline, phones, address, zip and the
    // three regions. An empty string means the field must stay empty. In the row with 所在地区 and
    // 详细地址 the two labelled pieces, 浙江省杭州市西湖区 and 文三路100号, must be joined without a blank to give
    // STREET.
    ExpectRows({
        {"收件人 李明 13800001111 " STREET, "", "李明", "13800001111", "", "13800001111", STREET, "", REGIONS},
        {"收货人 李明 13800001111 " STREET, "", "李明", "13800001111", "", "13800001111", STREET, "", REGIONS},
        {"收件人，任盈盈，13800001111，" STREET, "", "任盈盈", "13800001111", "", "13800001111", STREET, "", REGIONS},
        {"收件人、秦岚、13800001111、" STREET, "", "秦岚", "13800001111", "", "13800001111", STREET, "", REGIONS},
        {"李明 13800001111 地址 " STREET, "", "李明", "13800001111", "", "13800001111", STREET, "", REGIONS},
        {STREET " 电话 13800001111 收件人 黄蓉", "", "黄蓉", "13800001111", "", "13800001111", STREET, "", REGIONS},
        {"姓名 李明 手机号码 13800001111 详细地址 " STREET, "", "李明", "13800001111", "", "13800001111", STREET, "",
         REGIONS},
        {"联系人李明 联系方式 13800001111 收货地址，" STREET, "", "李明", "13800001111", "", "13800001111", STREET, "",
         REGIONS},
        {"收件人李明，联系电话、13800001111，所在地区 浙江省杭州市西湖区 详细地址 文三路100号", "", "李明",
         "13800001111", "", "13800001111", STREET, "", REGIONS},
        {"收件人姓名 李明 联系人电话 13800001111 " STREET, "", "李明", "13800001111", "", "13800001111", STREET, "",
         REGIONS},
        // A label with nothing after it.
        {"李明 13800001111 " STREET " 收件人", "", "李明", "13800001111", "", "13800001111", STREET, "", REGIONS},
        {STREET "，邮政编码，310000，李明，13800001111", "", "李明", "13800001111", "", "13800001111", STREET, "310000",
         REGIONS},
    });
}

// The label decides what the company is, and the text has to end where the next label, the name or
// the line begins. The company may stand before or after the recipient.
TEST_F(AddressLabelForms, CompanyLabelsFillTheCompanyField)
{
    // Peach Island Co. Ltd keeps its inner blanks and its dot, so a blank alone does not end a
    // labelled company; here it ends at 黄药师.
    ExpectRows({
        {"收货人：洪七公\n公司：丐帮物流有限公司\n手机：13800001111\n地址：" STREET, "丐帮物流有限公司", "洪七公",
         "13800001111", "", "13800001111", STREET, "", REGIONS},
        {"公司：丐帮物流有限公司\n收货人：洪七公\n手机：13800001111\n地址：" STREET, "丐帮物流有限公司", "洪七公",
         "13800001111", "", "13800001111", STREET, "", REGIONS},
        {"单位：丐帮物流有限公司 洪七公 13800001111 " STREET, "丐帮物流有限公司", "洪七公", "13800001111", "",
         "13800001111", STREET, "", REGIONS},
        // A labelled company needs no company word.
        {"单位名称 丐帮总舵 洪七公 13800001111 " STREET, "丐帮总舵", "洪七公", "13800001111", "", "13800001111",
         STREET, "", REGIONS},
        {"公司名称，桃花岛贸易商行，收货人，黄药师，手机，13800001111，地址，" STREET, "桃花岛贸易商行", "黄药师",
         "13800001111", "", "13800001111", STREET, "", REGIONS},
        {"Company: 桃花岛商行 Name: 黄药师 Tel: 13800001111 Address: " STREET, "桃花岛商行", "黄药师", "13800001111",
         "", "13800001111", STREET, "", REGIONS},
        {"company Peach Island Co. Ltd 黄药师 13800001111 " STREET, "Peach Island Co. Ltd", "黄药师", "13800001111", "",
         "13800001111", STREET, "", REGIONS},
    });
}

// A picture parts two fields as a blank would and may not remain in either of them, even with no
// blank beside it.
TEST_F(AddressLabelForms, PicturesAndSymbolsAreSeparators)
{
    // The picture before 司徒明 in the third row is several code points joined into one, so removing
    // only the first would leave invisible characters in the name. In the row with two people, 李四,
    // his mobile and his Beijing address must all be dropped.
    ExpectRows({
        {"👤司徒明\n📞16910792906\n🏠" STREET, "", "司徒明", "16910792906", "", "16910792906", STREET, "", REGIONS},
        {"★司徒明 ●16910792906 ▶" STREET, "", "司徒明", "16910792906", "", "16910792906", STREET, "", REGIONS},
        // Joined and varied pictures, a picture glued to the street.
        {"🙋‍♂️ 司徒明 📱16910792906 🏡" STREET "✅", "", "司徒明", "16910792906", "", "16910792906", STREET, "",
         REGIONS},
        // A picture before the sender's and the recipient's labels.
        {"📤寄件人：李四 13912345678 北京市朝阳区建国路88号\n📥收件人：司徒明 16910792906 " STREET, "", "司徒明",
         "16910792906", "", "16910792906", STREET, "", REGIONS},
        {"♥司徒明♥16910792906♥" STREET, "", "司徒明", "16910792906", "", "16910792906", STREET, "", REGIONS},
    });
}

// The 19-digit order number must reach neither the phones, the zip nor the address, whether it has
// a label, stands bare on its own line or comes first.
TEST_F(AddressLabelForms, OrderNumbersHeadersAndJoiningWordsStayOut)
{
    // With two mobiles the phones value keeps both in written order, 13800001111/13900002222,
    // while the mobile value is the later one, 13900002222. A bracketed zip gives 310051 from
    // half-width and full-width brackets alike, and the brackets leave the address too.
    ExpectRows({
        {"【收货信息】\n收货人：李明\n手机：13800001111\n地址：" STREET "\n订单号：7372009691314662813", "", "李明",
         "13800001111", "", "13800001111", STREET, "", REGIONS},
        {"李明 13800001111 " STREET "\n订单编号 7372009691314662813", "", "李明", "13800001111", "", "13800001111",
         STREET, "", REGIONS},
        {"李明 13800001111 " STREET "\n单号:7372009691314662813", "", "李明", "13800001111", "", "13800001111", STREET,
         "", REGIONS},
        {"李明 13800001111 " STREET "\n7372009691314662813", "", "李明", "13800001111", "", "13800001111", STREET, "",
         REGIONS},
        {"★★★收货信息★★★ 李明 13800001111 " STREET, "", "李明", "13800001111", "", "13800001111", STREET, "", REGIONS},
        {"【收件人信息】李明 13800001111 " STREET, "", "李明", "13800001111", "", "13800001111", STREET, "", REGIONS},
        {"订单号7372009691314662813 李明 13800001111 " STREET, "", "李明", "13800001111", "", "13800001111", STREET, "",
         REGIONS},
        // 或 between two mobiles; a zip in brackets.
        {"李明 13800001111或13900002222 " STREET, "", "李明", "13900002222", "", "13800001111/13900002222", STREET, "",
         REGIONS},
        {"李明 13800001111 或 13900002222 " STREET, "", "李明", "13900002222", "", "13800001111/13900002222", STREET, "",
         REGIONS},
        {"李明 13800001111 " STREET " (310051)", "", "李明", "13800001111", "", "13800001111", STREET, "310051",
         REGIONS},
        {"李明 13800001111 " STREET "（310051）", "", "李明", "13800001111", "", "13800001111", STREET, "310051",
         REGIONS},
    });
}

// The sender's label joined to any field label of the list opens the sender's part.
TEST_F(AddressLabelForms, SendersLabelBeforeAnyFieldLabel)
{
    // In the first row a missed sender's part would show in the phones value as a second number,
    // 13912345678, beside 13812345678. In the second it would fill the company, which must stay
    // empty.
    ExpectRows({
        {"寄件人手机号码：13912345678\n收件人：王五 13812345678 " STREET, "", "王五", "13812345678", "", "13812345678",
         STREET, "", REGIONS},
        {"寄件人公司：北京某某商行\n收件人：王五 13812345678 " STREET, "", "王五", "13812345678", "", "13812345678",
         STREET, "", REGIONS},
    });
}

// Forms read before the label and picture rules, and must stay so: label words inside a street,
// pictures standing apart.
TEST_F(AddressLabelForms, FormsReadBeforeStayRead)
{
    // 电话 is a label in front of a number but part of the address in 电话亭, and 单位 likewise in 单位宿舍.
    // Cutting at the bare word would shorten the address or invent a company.
    ExpectRows({
        {"李明 13800001111 " STREET "电话亭", "", "李明", "13800001111", "", "13800001111", STREET "电话亭", "", REGIONS},
        {"黄药师 13800001111 浙江省杭州市西湖区单位宿舍3栋", "", "黄药师", "13800001111", "", "13800001111",
         "浙江省杭州市西湖区单位宿舍3栋", "", REGIONS},
        {"司徒明 ☎ 16910792906 📍 " STREET " ✉ 310000", "", "司徒明", "16910792906", "", "16910792906", STREET,
         "310000", REGIONS},
    });
}
