#include "printmodel/controls/TextWrap.h"

#include <gtest/gtest.h>

namespace {

// Every character is 10 pixels wide.
int TenPerChar(const QString &text)
{
    return int(text.size()) * 10;
}

TEST(TextWrap, CharacterMode)
{
    struct Row {
        QString text;
        int width;
        int xOffset;
        QStringList lines;
    } rows[] = {
        // Twelve characters a quarter of the width each: 4, 4, 4; no line is wider than the box.
        {"abcdefghijkl", 40, 0, {"abcd", "efgh", "ijkl"}},
        {"abcdefghijkl", 45, 0, {"abcd", "efgh", "ijkl"}},
        {"abcdefghijkl", 39, 0, {"abc", "def", "ghi", "jkl"}},
        // Lines after the first may be wider by the offset, whichever its sign.
        {"abcdefghijkl", 40, 10, {"abcd", "efghi", "jkl"}},
        {"abcdefghijkl", 40, -10, {"abcd", "efghi", "jkl"}},
        {"abc", 100, 0, {"abc"}},
        {"abc", 30, 0, {"abc"}},
        // A blank rest is dropped, a blank inside stays.
        {"abc  ", 20, 0, {"ab", "c "}},
        {"", 40, 0, {}},
        {"   ", 5, 0, {" ", " "}},
        // A character wider than the box stands alone; no line is empty.
        {"ab", -5, 0, {"a", "b"}},
        {"运单号码", 25, 0, {"运单", "号码"}},
        {"运单号码", 15, 0, {"运", "单", "号", "码"}},
        // A number or word begun after a blank moves whole when it fits the next line, also
        // with the later lines' shift; a longer one, or one after no blank, is cut between
        // characters.
        {"ab cdef", 40, 0, {"ab ", "cdef"}},
        {"冯涛 136 158", 70, 0, {"冯涛 136 ", "158"}},
        {"冯涛 136 1580", 70, 0, {"冯涛 136 ", "1580"}},
        {"ab cdefg", 40, 10, {"ab ", "cdefg"}},
        {"a bcde", 40, 0, {"a ", "bcde"}},
        {"a bcdefghij", 40, 0, {"a bc", "defg", "hij"}},
        {"地址1234", 40, 0, {"地址12", "34"}},
        {" abcde", 40, 0, {" abc", "de"}},
    };
    for (const Row &r : rows)
        EXPECT_EQ(WrapTextByChars(r.text, r.width, r.xOffset, TenPerChar), r.lines)
            << r.text.toStdString() << " width " << r.width << " offset " << r.xOffset;
}

TEST(TextWrap, WordMode)
{
    struct Row {
        QString text;
        int width;
        QStringList lines;
    } rows[] = {
        // Pieces keep their closing blank and get one more.
        {"hello world foo", 100, {"hello  ", "world  foo "}},
        {"hello world", 200, {"hello  world "}},
        // A first word wider than the control starts the first line itself.
        {"abcdefghijkl xy", 50, {"abcdefghijkl  ", "xy "}},
        {"abcdefghijkl", 50, {"abcdefghijkl "}},
        // Full-width commas and line breaks end pieces too.
        {QStringLiteral("北京，上海"), 30, {QStringLiteral("北京， "), QStringLiteral("上海 ")}},
        {"a\r\nb", 40, {"a\r b "}},
        {"a\r\nb", 30, {"a\r ", "b "}},
        {"   ", 50, {}},
        {"", 50, {}},
    };
    for (const Row &r : rows)
        EXPECT_EQ(WrapTextByWords(r.text, r.width, TenPerChar), r.lines) << r.text.toStdString() << " width "
                                                                         << r.width;
}

TEST(TextWrap, Pieces)
{
    EXPECT_EQ(SplitWrapPieces("a b  c"), QStringList({"a ", "b ", "c"}));
    EXPECT_EQ(SplitWrapPieces("a\r\nb"), QStringList({"a\r", "b"}));
    EXPECT_EQ(SplitWrapPieces(QStringLiteral("甲，乙，")), QStringList({QStringLiteral("甲，"), QStringLiteral("乙，")}));
    EXPECT_EQ(SplitWrapPieces("x   "), QStringList({"x "}));
}

TEST(TextWrap, PhoneSymbolMasking)
{
    struct Row {
        QString text;
        QString masked;
    } rows[] = {
        {"138'0000,1234", "138 0000 1234"},
        {QStringLiteral("\"010\u2018123\u201D"), " 010 123 "},
        // Only the two curly marks named; the others stay.
        {QStringLiteral("\u201C5\u2019"), QStringLiteral("\u201C5\u2019")},
        {QStringLiteral("张三，13800001234"), QStringLiteral("张三，13800001234")},
    };
    for (const Row &r : rows)
        EXPECT_EQ(MaskPhoneSymbols(r.text), r.masked) << r.text.toStdString();

    for (int flag : {6, 7, 14})
        EXPECT_TRUE(IsPhoneStoreFlag(flag)) << flag;
    for (int flag : {-1, 0, 5, 8, 13, 15, 106})
        EXPECT_FALSE(IsPhoneStoreFlag(flag)) << flag;
}

} // namespace
