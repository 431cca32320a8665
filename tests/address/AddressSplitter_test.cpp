/*
 * Checks the single text rules for splitting and searching an address, without any edits. Most go
 * through one table: ApplyRule splits a row's text into tokens, picks the function by the row's
 * rule name and returns its result as a string to compare. The region and surname lists are loaded
 * once for the suite, before its first test, and shared by the tests.
 */
#include "address/lists/AddressLists.h"
#include "address/splitter/AddressSplitter.h"

#include <gtest/gtest.h>

#include <QMap>

#include <functional>

namespace {

struct SplitterCase
{
    // Key into the map in ApplyRule; the two must be spelled alike.
    const char *Rule;
    QString Text;
    // QString() stands for nothing found. It compares equal to an empty string, so the two are not
    // told apart.
    QString Expected;
};

QString ApplyRule(const SplitterCase &c)
{
    const QStringList tokens = SplitAddressTokens(c.Text);
    const QString rule = QString::fromUtf8(c.Rule);
    // One signature for all lambdas lets functions that read the raw text and functions that read
    // tokens share a map. The bool of IsProvinceName becomes "1" or "0".
    static const QMap<QString, std::function<QString(const QString &, const QStringList &)>> rules{
        {"tokens", [](const QString &, const QStringList &t) { return t.join(QLatin1Char('|')); }},
        {"town", [](const QString &s, const QStringList &) { return ExtractTownPart(s); }},
        {"province", [](const QString &s, const QStringList &) { return FindProvinceInText(s); }},
        {"is-province", [](const QString &s, const QStringList &) { return QString::number(IsProvinceName(s)); }},
        {"city", [](const QString &, const QStringList &t) { return FindCityOrCounty(t); }},
        {"company", [](const QString &, const QStringList &t) { return FindCompanyName(t); }},
        {"trim", [](const QString &s, const QStringList &) { return TrimAddress(s); }},
    };
    // A rule name not in the map yields an empty std::function, and calling that throws
    // std::bad_function_call.
    return rules.value(rule)(c.Text, tokens);
}

} // namespace

class AddressSplitter : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // A failed ASSERT returns at once, so the surname list is not tried when the region lists
        // do not load.
        ASSERT_TRUE(LoadRegionLists());
        ASSERT_TRUE(LoadSurnameList());
    }
};

TEST_F(AddressSplitter, RulesOverTheTableOfCases)
{
    const QString block = QStringLiteral("张三 ,13812345678 ,浙江省杭州市西湖区文三路100号 ,310000");
    // The company limit in numbers: 杭州西湖某某某某科技有限公司 has 14 characters and its blank makes 15, so it
    // is kept. One more 某 makes 16 and gives nothing, yet as the last token, with no blank after
    // it, the same name counts 15 and is kept.
    const QList<SplitterCase> cases{
        // The consignee block with half-width commas.
        {"tokens", block, QStringLiteral("张三 |,|13812345678 |,|浙江省杭州市西湖区文三路100号 |,|310000")},
        {"city", block, QStringLiteral("杭州")},
        // Blank, CR and LF tokens go; a full-width comma token stays.
        {"tokens", QStringLiteral("李四\r\n，\r\n 浙江"), QStringLiteral("李四\r|，|浙江")},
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
        // The trimming rule: only characters up to U+0020 are trimmed.
        {"trim", QStringLiteral("\t，张三，\u3000 "), QStringLiteral("，张三，\u3000")},
    };
    for (const SplitterCase &c : cases)
        EXPECT_EQ(ApplyRule(c), c.Expected) << c.Rule << " of " << c.Text.toStdString();
}

TEST_F(AddressSplitter, SmallCharacterRules)
{
    // An empty string passes, so a caller that needs at least one digit must check for that
    // itself.
    EXPECT_TRUE(ConsistsOfChars(QString(), AddressDigits));
    EXPECT_FALSE(ConsistsOfChars(QStringLiteral("12a"), AddressDigits));
    // Only half-width digits count: ３ is dropped here, and 0571-６5 has five, the four before the
    // hyphen and the final 5.
    EXPECT_EQ(KeepCharsOf(QStringLiteral("a1b2３"), AddressDigits), QStringLiteral("12"));
    EXPECT_EQ(CountDigits(QStringLiteral("0571-６5")), 5);
    EXPECT_TRUE(HasPlaceNameChar(QStringLiteral("王家屯")));
    EXPECT_FALSE(HasPlaceNameChar(QStringLiteral("王五")));
    // The first of two matches is returned, still with the blank that ended its token.
    EXPECT_EQ(FindTokenContaining(SplitAddressTokens(QStringLiteral("a公司 b公司")), QStringLiteral("公司")),
              QStringLiteral("a公司 "));
}
