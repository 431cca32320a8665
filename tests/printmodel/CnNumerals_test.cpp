/*
 * Checks the texts that numbers turn into on a print: capital money amounts, months, days and
 * digit strings, and also the captions, hints and hiding rules of properties. Each test runs a
 * table of inputs against exact expected strings; the functions are called directly, without any
 * widget or page. Money goes in as an integer of ten-thousandths of a yuan.
 */
#include "printmodel/model/CnNumerals.h"
#include "printmodel/model/PropCaptions.h"

#include <gtest/gtest.h>

namespace {
// Rounds to the nearest unit, so a double slightly off its decimal value still gives the exact
// integer: 0.05 yuan becomes 500, 12.05 becomes 120500.
int64_t Yuan(double yuan)
{
    return llround(yuan * 10000);
}
}   // namespace

TEST(CnMoney, CapitalAmounts)
{
    // The styles differ at empty places after 万: 100000 is 壹拾万元 in style 0 and 壹拾万零元 in style 1. A
    // fen is 100 units, so 1.005 yuan, 10050 units, loses its last 50 and reads 壹元. From
    // 1000000000 yuan on, in either direction, the text is empty. INT64_MIN is listed because it
    // has no positive counterpart in the type.
    const struct
    {
        int style;
        int64_t amount;
        const char16_t *expected;
    } cases[] = {
        {0, 0, u"元"},
        {0, Yuan(0.05), u"元零伍分"},
        {0, Yuan(0.50), u"元零伍角"},
        {0, Yuan(1), u"壹元"},
        {0, Yuan(10), u"壹拾元"},
        {0, Yuan(100), u"壹佰元"},
        {0, Yuan(1001), u"壹仟零壹元"},
        {0, Yuan(10000), u"壹万元"},
        {0, Yuan(100000), u"壹拾万元"},
        {0, Yuan(12.05), u"壹拾贰元零伍分"},
        {0, Yuan(10.05), u"壹拾元零伍分"},
        {0, Yuan(1409.50), u"壹仟肆佰零玖元伍角"},
        {0, Yuan(6007.14), u"陆仟零柒元壹角肆分"},
        {0, Yuan(1680.32), u"壹仟陆佰捌拾元零叁角贰分"},
        {0, Yuan(107000.12), u"壹拾万柒仟元零壹角贰分"},
        {0, Yuan(1.005), u"壹元"},
        {1, Yuan(100000), u"壹拾万零元"},
        {1, Yuan(10000), u"壹万元"},
        {1, Yuan(107000.12), u"壹拾万零柒仟元零壹角贰分"},
        // Corrections: an empty ten-thousands group writes no 万, parts of a fen count as none,
        // inner zeros stay, never two zeros in a row, a sign for negatives.
        {0, Yuan(100001000), u"壹亿零壹仟元"},
        {1, Yuan(100001000), u"壹亿零壹仟元"},
        {0, Yuan(200000000), u"贰亿元"},
        {0, Yuan(10.001), u"壹拾元"},
        {0, Yuan(1010.5), u"壹仟零壹拾元零伍角"},
        {1, Yuan(100100), u"壹拾万零壹佰元"},
        {0, Yuan(999999999.99), u"玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
        {0, Yuan(-12.05), u"负壹拾贰元零伍分"},
        {0, Yuan(1234567890), u""},
        {0, Yuan(1000000000), u""},
        {0, Yuan(-1000000000), u""},
        {0, INT64_MIN, u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatCnMoney(c.style, c.amount), QString::fromUtf16(c.expected))
            << c.style << " " << MoneyToPlainText(c.amount).toStdString();
    EXPECT_EQ(GetCnMoney(0, Yuan(1680.32)), QStringLiteral("壹仟陆佰捌拾元零叁角贰分"));
    EXPECT_EQ(MoneyToPlainText(Yuan(-1680.3)), QStringLiteral("-1680.3"));
}

TEST(CnNumerals, DateAndDigitTexts)
{
    // Numbers outside a function's range give an empty text, except in EnglishMonthText, which
    // gives "Error!!!" for 0 and "Thirteen" for 13. CapitalDigitsReversed starts from the last
    // digit and drops the sign. CnMoneyDigits cuts after two decimals without rounding, so
    // 0.999999 gives 零玖玖, and 5.05 loses its inner zero.
    const struct
    {
        QString got;
        const char16_t *expected;
    } cases[] = {
        {CapitalMonthText(1), u"零壹"},   {CapitalMonthText(10), u"拾"},     {CapitalMonthText(11), u"壹拾壹"},
        {CapitalMonthText(20), u"贰拾"},  {CapitalMonthText(100), u""},     {CapitalDayText(10), u"零壹拾"},
        {CapitalDayText(30), u"零叁拾"},  {CapitalDayText(31), u"叁拾壹"},   {CapitalDayText(9), u"零玖"},
        {ChineseMonthText(12), u"十二"},  {ChineseMonthText(13), u""},      {ChineseNumberText(10), u"十"},
        {ChineseNumberText(15), u"十五"}, {ChineseNumberText(31), u"三十一"}, {ChineseNumberText(60), u"六十"},
        {ChineseNumberText(61), u""},     {EnglishMonthText(3), u"March"},  {EnglishMonthText(13), u"Thirteen"},
        {EnglishMonthText(0), u"Error!!!"}, {CapitalDigit("0"), u"零"},     {CapitalDigit("_"), u""},
        {CapitalDigit("12"), u""},        {CapitalDigitsText(2024), u"贰零贰肆"}, {ChineseDigitsText(2024), u"二0二四"},
        {CapitalDigitsReversed(1050), u"零伍零壹"}, {CapitalDigitsReversed(-123), u"叁贰壹"},
        {CnMoneyDigits(123.45), u"壹贰叁肆伍"}, {CnMoneyDigits(5.05), u"伍伍"}, {CnMoneyDigits(0.999999), u"零玖玖"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got, QString::fromUtf16(c.expected));
}

TEST(PropCaptions, CaptionsHintsAndHiddenProperties)
{
    // A property without a caption shows its own name, while one without a hint gives an empty
    // text. "bobottom" is looked up in small letters.
    const struct
    {
        QString got;
        const char16_t *expected;
    } texts[] = {
        {GetPropCaption("bobottom"), u"底边框"},
        {GetPropCaption("NoSuchProp"), u"NoSuchProp"},
        {GetPropCaption("ShowKFlag"), u"显示千位标志:88,888.00"},
        {GetPropCaption("SmartForceShowEndText"), u"有分时,不显示\"整\""},
        {GetPropCaption("UiMoneyOffSetX"), u"货币输入显示位置水平偏移"},
        {GetPropHint("BindDirItemid"), u"绑定字典表分类默认数据编号，-1表示无效"},
        {GetPropHint("BoLeft"), u""},
        {GetPropHint("ShowRightQuickConfig"), u"需满足特定条件才会显示，如未绑定EXCEL"},
    };
    for (const auto &t : texts)
        EXPECT_EQ(t.got, QString::fromUtf16(t.expected));

    EXPECT_TRUE(IsHiddenProp("fontname"));
    EXPECT_TRUE(IsHiddenProp("BakcGroundColor"));
    EXPECT_FALSE(IsHiddenProp("Top"));
    // The same property is hidden for one class and shown for another; an empty name counts as
    // hidden.
    EXPECT_TRUE(IsClassHiddenProp("TQapCnMoneyEdit", "asaddrpaser"));
    EXPECT_FALSE(IsClassHiddenProp("TQAPEdit", "AsAddrPaser"));
    EXPECT_TRUE(IsClassHiddenProp("TQAPEdit", ""));
}
