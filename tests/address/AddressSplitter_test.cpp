#include "address/lists/AddressLists.h"
#include "address/splitter/AddressSplitter.h"

#include <gtest/gtest.h>

#include <QMap>

#include <functional>

namespace {

struct SplitterCase
{
    const char *Rule;
    QString Text;
    QString Expected;
};

QString ApplyRule(const SplitterCase &c)
{
    const QStringList tokens = SplitAddressTokens(c.Text);
    const QString rule = QString::fromUtf8(c.Rule);
    static const QMap<QString, std::function<QString(const QString &, const QStringList &)>> rules{
        {"tokens", [](const QString &, const QStringList &t) { return t.join(QLatin1Char('|')); }},
        {"recipient", [](const QString &, const QStringList &t) { return FindRecipientName(t); }},
        {"mobile", [](const QString &, const QStringList &t) { return FindMobile(t); }},
        {"landline", [](const QString &, const QStringList &t) { return FindLandline(t); }},
        {"area", [](const QString &, const QStringList &t) { return ExtractAreaCode(t); }},
        {"phones", [](const QString &, const QStringList &t) { return BuildPhoneText(t, true); }},
        {"phones-keep", [](const QString &, const QStringList &t) { return BuildPhoneText(t, false); }},
        {"zip", [](const QString &, const QStringList &t) { return FindZipCode(t); }},
        {"town", [](const QString &s, const QStringList &) { return ExtractTownPart(s); }},
        {"province", [](const QString &s, const QStringList &) { return FindProvinceInText(s); }},
        {"is-province", [](const QString &s, const QStringList &) { return QString::number(IsProvinceName(s)); }},
        {"is-city", [](const QString &s, const QStringList &) { return QString::number(IsCityName(s)); }},
        {"city", [](const QString &, const QStringList &t) { return FindCityOrCounty(t); }},
        {"company", [](const QString &, const QStringList &t) { return FindCompanyName(t); }},
        {"address", [](const QString &, const QStringList &t) { return ExtractAddressText(t, QString()); }},
        {"address-skip-王五", [](const QString &, const QStringList &t) { return ExtractAddressText(t, QStringLiteral("王五")); }},
        {"strip", [](const QString &s, const QStringList &) { return StripAddressPunctuation(s); }},
        {"trim", [](const QString &s, const QStringList &) { return TrimAddress(s); }},
    };
    return rules.value(rule)(c.Text, tokens);
}

} // namespace

class AddressSplitter : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(LoadRegionLists());
        ASSERT_TRUE(LoadSurnameList());
    }
};

TEST_F(AddressSplitter, RulesOverTheTableOfCases)
{
    const QString block = QStringLiteral("张三 ,13812345678 ,浙江省杭州市西湖区文三路100号 ,310000");
    const QList<SplitterCase> cases{
        // The consignee block with half-width commas.
        {"tokens", block, QStringLiteral("张三 |,|13812345678 |,|浙江省杭州市西湖区文三路100号 |,|310000")},
        {"recipient", block, QStringLiteral("张三")},
        {"mobile", block, QStringLiteral("13812345678")},
        {"zip", block, QStringLiteral("310000")},
        {"city", block, QStringLiteral("杭州")},
        // The lone comma after the start is kept; the six-digit zip ends the walk.
        {"address", block, QStringLiteral("浙江省杭州市西湖区文三路100号,")},
        // Blank, CR and LF tokens go; a full-width comma token stays.
        {"tokens", QStringLiteral("李四\r\n，\r\n 浙江"), QStringLiteral("李四\r|，|浙江")},
        // A mobile with hyphens: its 11 digits, no landline, part of the address after the start.
        {"mobile", QStringLiteral("浙江省杭州市 138-1234-5678"), QStringLiteral("13812345678")},
        {"landline", QStringLiteral("浙江省杭州市 138-1234-5678"), QString()},
        {"address", QStringLiteral("浙江省杭州市 138-1234-5678"), QStringLiteral("浙江省杭州市138-1234-5678")},
        // The later of two mobiles, the earlier of two equally long landlines, else the longest.
        {"mobile", QStringLiteral("13800000001 13900000002"), QStringLiteral("13900000002")},
        {"landline", QStringLiteral("0571-1234567 0572-7654321"), QStringLiteral("0571-1234567")},
        {"landline", QStringLiteral("0571-1234567 (0572)76543210"), QStringLiteral("(0572)76543210")},
        {"landline", QStringLiteral("123456"), QString()},
        // Area codes and the phone text with the area code dropped.
        {"area", QStringLiteral("(0571)65123456 13812345678"), QStringLiteral("0571")},
        {"phones", QStringLiteral("(0571)65123456 13812345678"), QStringLiteral("65123456/13812345678")},
        {"phones", QStringLiteral("0571-65123456 13812345678"), QStringLiteral(" 65123456/13812345678")},
        {"phones-keep", QStringLiteral("0571-65123456 13812345678"), QStringLiteral("0571-65123456/13812345678")},
        {"area", QStringLiteral("65123456"), QString()},
        {"phones", QStringLiteral("0571-65123456"), QStringLiteral(" 65123456/")},
        {"phones", QStringLiteral("13812345678"), QStringLiteral("13812345678")},
        // Two landline numbers in one token stay apart from the mobile; a final "/" needs no other.
        {"phones", QStringLiteral("0571-65123456/65123457 13812345678"), QStringLiteral(" 65123456/65123457/13812345678")},
        {"phones", QStringLiteral("0571-65123456/ 13812345678"), QStringLiteral(" 65123456/13812345678")},
        // Zip codes: the last token of six digits alone or after a zip label; never digits
        // gathered from a house number.
        {"zip", QStringLiteral("310000 100020"), QStringLiteral("100020")},
        {"zip", QStringLiteral("邮编518057"), QStringLiteral("518057")},
        {"zip", QStringLiteral("邮编:518057 张三"), QStringLiteral("518057")},
        {"zip", QStringLiteral("邮政编码：518057"), QStringLiteral("518057")},
        {"zip", QStringLiteral("邮政编码518057。"), QStringLiteral("518057")},
        {"zip", QStringLiteral("金地花园18幢1203室"), QString()},
        {"zip", QStringLiteral("商会大厦A座12层1205"), QString()},
        {"zip", QStringLiteral("5-3-2475"), QString()},
        {"zip", QStringLiteral("阳光城772幢865室"), QString()},
        {"zip", QStringLiteral("(310000) 3100001 邮编5180571"), QString()},
        {"zip", QStringLiteral("310000 阳光城772幢865室"), QStringLiteral("310000")},
        // Town parts.
        {"town", QStringLiteral("江苏省苏州市吴中区木渎镇金山路"), QStringLiteral("木渎")},
        {"town", QStringLiteral("江苏省苏州市昆山市玉山镇"), QStringLiteral("昆山市玉山")},
        {"town", QStringLiteral("浙江省金华市磐安县尚湖乡"), QStringLiteral("尚湖")},
        {"town", QStringLiteral("浙江省杭州市西湖区文三路"), QString()},
        {"town", QStringLiteral("佛堂镇"), QString()},
        // Provinces: short forms win, the later listed of two.
        {"province", QStringLiteral("江苏省南京市"), QStringLiteral("江苏")},
        {"province", QStringLiteral("浙江省 江苏省"), QStringLiteral("浙江")},
        {"province", QStringLiteral("文三路100号"), QString()},
        {"is-province", QStringLiteral("浙江"), QStringLiteral("1")},
        {"is-province", QStringLiteral("在内蒙古自治区"), QStringLiteral("1")},
        {"is-province", QStringLiteral("杭州"), QStringLiteral("0")},
        {"is-city", QStringLiteral("杭州市"), QStringLiteral("1")},
        {"is-city", QStringLiteral("西湖区"), QStringLiteral("0")},
        // City: county names first, then cities; name-like tokens are passed over.
        {"city", QStringLiteral("西湖区"), QStringLiteral("西湖")},
        {"city", QStringLiteral("张三 义乌市"), QStringLiteral("义乌")},
        {"city", QStringLiteral("张三"), QString()},
        // Company: the first word that a token holds decides; a long token gives nothing.
        {"company", QStringLiteral("张三 杭州某某贸易有限公司"), QStringLiteral("杭州某某贸易有限公司")},
        {"company", QStringLiteral("杭州市西湖区某某某某科技有限公司 小店"), QString()},
        // The longest company token kept is 15 characters counted with its separator.
        {"company", QStringLiteral("杭州西湖某某某某科技有限公司 张三"), QStringLiteral("杭州西湖某某某某科技有限公司 ")},
        {"company", QStringLiteral("杭州西湖某某某某某科技有限公司 张三"), QString()},
        {"company", QStringLiteral("张三 杭州西湖某某某某某科技有限公司"), QStringLiteral("杭州西湖某某某某某科技有限公司")},
        // Address: nothing without a province; a surname-like token of the skip name is left out.
        {"address", QStringLiteral("张三 13812345678 文三路100号"), QString()},
        {"address", QStringLiteral("浙江省杭州市 王五 文三路"), QStringLiteral("浙江省杭州市王五文三路")},
        {"address-skip-王五", QStringLiteral("浙江省杭州市 王五 文三路"), QStringLiteral("浙江省杭州市文三路")},
        {"address", QStringLiteral("浙江省杭州市 13812345678 文三路"), QStringLiteral("浙江省杭州市")},
        // Recipients: never one character, never part of the address, never a place name.
        {"recipient", QStringLiteral("李 李四 浙江省杭州市文三路"), QStringLiteral("李四")},
        // Four characters with a compound surname is a name; five is not.
        {"recipient", QStringLiteral("欧阳娜娜 13812345678 浙江省杭州市文三路1号"), QStringLiteral("欧阳娜娜")},
        {"recipient", QStringLiteral("欧阳娜娜娜 13812345678 浙江省杭州市文三路1号"), QString()},
        {"recipient", QStringLiteral("李四 浙江省杭州市李四路"), QString()},
        {"recipient", QStringLiteral("朝阳 浙江省杭州市文三路"), QString()},
        {"recipient", QStringLiteral("王家村 浙江省"), QString()},
        // Punctuation and the trimming rule: only characters up to U+0020 are trimmed.
        {"strip", QStringLiteral(" （0571）－651;23 "), QStringLiteral("0571651;23")},
        {"trim", QStringLiteral("\t，张三，\u3000 "), QStringLiteral("，张三，\u3000")},
    };
    for (const SplitterCase &c : cases)
        EXPECT_EQ(ApplyRule(c), c.Expected) << c.Rule << " of " << c.Text.toStdString();
}

TEST_F(AddressSplitter, SmallCharacterRules)
{
    EXPECT_TRUE(ConsistsOfChars(QString(), AddressDigits));
    EXPECT_FALSE(ConsistsOfChars(QStringLiteral("12a"), AddressDigits));
    EXPECT_EQ(KeepCharsOf(QStringLiteral("a1b2３"), AddressDigits), QStringLiteral("12"));
    EXPECT_EQ(CountDigits(QStringLiteral("0571-６5")), 5);
    EXPECT_TRUE(HasPlaceNameChar(QStringLiteral("王家屯")));
    EXPECT_FALSE(HasPlaceNameChar(QStringLiteral("王五")));
    EXPECT_EQ(FindTokenContaining(SplitAddressTokens(QStringLiteral("a公司 b公司")), QStringLiteral("公司")),
              QStringLiteral("a公司 "));
}
