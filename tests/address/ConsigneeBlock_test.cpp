// The block rules recognition reads a text by (name, phones, zip code), each as the field of its
// store number holds it.
#include "AddressFixture.h"

#include "address/recognize/AddressRecognizer.h"

class ConsigneeBlock : public AddressFixture
{
};

TEST_F(ConsigneeBlock, NamePhonesAndZipOverTheTableOfCases)
{
    enum TRule { Name = 2, AreaCode = 5, Landline = 6, Mobile = 7, Phones = 14, PhonesKeepingTheAreaCode, Zip };
    struct TCase
    {
        TRule Rule;
        const char *Text, *Expected;
    };
    const TCase cases[] = {
        // A mobile with hyphens gives its 11 digits and is no landline; of two, the later.
        {Mobile, "浙江省杭州市 138-1234-5678", "13812345678"},
        {Landline, "浙江省杭州市 138-1234-5678", ""},
        {Mobile, "13800000001 13900000002", "13900000002"},
        // House numbers written apart are no mobile, however many digits they hold together.
        {Mobile, "13812345678 浙江省杭州市文三路 158 弄 32 幢 12 单元 1502 室", "13812345678"},
        // A country code with nothing after it ends the text and is no mobile.
        {Mobile, "13812345678 浙江省杭州市文三路100号 +86", "13812345678"},
        {Mobile, "浙江省杭州市文三路100号 张伟 0086", ""},
        // The earlier of two equally long landlines, else the longest; six digits are none, nor nine
        // beginning with 0.
        {Landline, "0571-1234567 0572-7654321", "0571-1234567"},
        {Landline, "0571-1234567 (0572)76543210", "(0572)76543210"},
        {Landline, "123456", ""},
        {Landline, "057188889", ""},
        // Area codes, and the phones text without the area code beside an area-code field.
        {AreaCode, "(0571)65123456 13812345678", "0571"},
        {AreaCode, "65123456", ""},
        {Landline, "浙江省杭州市幸福小区 502 88123456", "88123456"},
        {Phones, "(0571)65123456 13812345678", "65123456/13812345678"},
        {Phones, "0571-65123456 13812345678", "65123456/13812345678"},
        {PhonesKeepingTheAreaCode, "0571-65123456 13812345678", "0571-65123456/13812345678"},
        {Phones, "13812345678", "13812345678"},
        // Two landline numbers written as one stay apart from the mobile; a final "/" needs no other.
        {Phones, "0571-65123456/65123457 13812345678", "65123456/65123457/13812345678"},
        {Phones, "0571-65123456/ 13812345678", "65123456/13812345678"},
        // Zip codes: the last six digits standing alone or after a zip label; never digits
        // gathered from a house number or a longer number.
        {Zip, "310000 100020", "100020"},
        {Zip, "邮编518057", "518057"},
        {Zip, "邮编:518057 张三", "518057"},
        {Zip, "邮政编码518057。", "518057"},
        {Zip, "商会大厦A座12层1205", ""},
        {Zip, "(310000) 3100001 邮编5180571", "310000"},
        {Zip, "310000 阳光城772幢865室", "310000"},
        // Names: never one character, four with a compound surname but not five, never a region
        // or a place.
        {Name, "李 李四 浙江省杭州市文三路", "李四"},
        {Name, "欧阳娜娜 13812345678 浙江省杭州市文三路1号", "欧阳娜娜"},
        {Name, "欧阳娜娜娜 13812345678 浙江省杭州市文三路1号", ""},
        {Name, "朝阳 浙江省杭州市文三路", ""},
        {Name, "王家村 浙江省", ""},
    };
    for (const TCase &c : cases) {
        const TAddressParts parts = AnalyseAddress(QString::fromUtf8(c.Text));
        QString value;
        if (c.Rule == Zip)
            value = parts.Block.Zip;
        else if (c.Rule == PhonesKeepingTheAreaCode)
            ASSERT_TRUE(AddressFieldValue(parts, Phones, false, value));
        else
            ASSERT_TRUE(AddressFieldValue(parts, c.Rule, true, value));
        EXPECT_EQ(value, QString::fromUtf8(c.Expected)) << "rule " << c.Rule << " of " << c.Text;
    }
}
