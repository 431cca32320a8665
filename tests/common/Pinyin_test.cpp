#include "common/base/GbkCodec.h"
#include "common/base/Pinyin.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

QByteArray syllableOf(const QString &ch)
{
    const QByteArray gbk = GbkEncode(ch);
    if (gbk.size() != 2)
        return {};
    const int n = PinyinIndexTable[uint8_t(gbk[0]) - PinyinLeadFirst][uint8_t(gbk[1]) - PinyinTrailFirst];
    return PinyinSyllables[n];
}

} // namespace

TEST(Pinyin, InitialsOfTexts)
{
    struct Row {
        QString text;
        QString initials;
    } rows[] = {
        {QStringLiteral("张三"), QStringLiteral("ZS")},
        {QStringLiteral("李四abc"), QStringLiteral("LSABC")},
        {QStringLiteral("中国-2"), QStringLiteral("ZG2")},
        {QStringLiteral("汉字 绿女"), QStringLiteral("HZLN")},
        {QStringLiteral("１２"), QStringLiteral("12")},
        {QStringLiteral("ａＢ"), QStringLiteral("aB")},
        {QStringLiteral("①②"), QStringLiteral("12")},
        {QStringLiteral("⑩⒇⑴Ⅻⅻ"), QStringLiteral("1211")},
        {QStringLiteral("ΘθΑ"), QStringLiteral("TTA")},
        {QString(), QString()},
        // Characters GBK cannot hold, symbols without an entry, punctuation.
        {QString::fromUcs4(U"\U0001F600") + QChar(0x0E01) + QStringLiteral("王"), QStringLiteral("W")},
        {QStringLiteral("。，、【】"), QString()},
    };
    for (const Row &r : rows)
        EXPECT_EQ(PinyinInitials(r.text), r.initials) << r.text.toStdString();
}

TEST(Pinyin, ReadingsOfCharacters)
{
    struct Row {
        QString ch;
        QByteArray syllable;
    } rows[] = {
        {QStringLiteral("张"), "zhang"}, {QStringLiteral("三"), "san"}, {QStringLiteral("李"), "li"},
        {QStringLiteral("中"), "zhong"}, {QStringLiteral("国"), "guo"}, {QStringLiteral("汉"), "han"},
        {QStringLiteral("绿"), "lv"},    {QStringLiteral("女"), "nv"},  {QStringLiteral("略"), "lve"},
        {QStringLiteral("庄"), "zhuang"}, {QStringLiteral("〇"), "ling"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(syllableOf(r.ch), r.syllable) << r.ch.toStdString();

    // Syllables: sorted from "a", at most six lower-case letters.
    EXPECT_STREQ(PinyinSyllables[1], "a");
    for (int n = 1; n <= PinyinSyllableCount; ++n) {
        const QByteArray s = PinyinSyllables[n];
        EXPECT_TRUE(!s.isEmpty() && s.size() <= 6) << n;
        for (char c : s)
            EXPECT_TRUE(c >= 'a' && c <= 'z') << s.constData();
        if (n > 1) {
            EXPECT_LT(qstrcmp(PinyinSyllables[n - 1], PinyinSyllables[n]), 0) << s.constData();
        }
    }

    // Every GB2312 character has a reading; the symbol rows have none.
    for (int lead = 0xB0; lead <= 0xF7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            if (lead == 0xD7 && trail >= 0xFA)
                continue; // unassigned
            EXPECT_NE(PinyinIndexTable[lead - PinyinLeadFirst][trail - PinyinTrailFirst], 0)
                << std::hex << lead << trail;
        }
    }
    for (int lead = 0xA1; lead <= 0xA8; ++lead)
        for (int t = 0; t < PinyinTrailCount; ++t)
            ASSERT_EQ(PinyinIndexTable[lead - PinyinLeadFirst][t], 0) << std::hex << lead;
}

TEST(Pinyin, GbkToPinyinFlags)
{
    struct Row {
        QByteArray gbk;
        int flags;
        int maxLength;
        QByteArray result;
    } rows[] = {
        {GbkEncode(QStringLiteral("张三")), 1, 30, "ZHANGSAN"},
        {GbkEncode(QStringLiteral("张三")), 0, 30, "ZS"},
        {GbkEncode(QStringLiteral("张三")), 1, 6, "ZHANGS"},
        {GbkEncode(QStringLiteral("张三")), 1, 0, ""},
        {GbkEncode(QStringLiteral("张三")), -1, 30, ""},
        // Two-byte codes without a reading (a user-defined cell, an empty symbol cell): "?" only with bit 1.
        {QByteArray("\xAA\xA1\xA2\xA0" "a"), 0, 30, "A"},
        {QByteArray("\xAA\xA1\xA2\xA0" "a"), 2, 30, "??A"},
        // Empty symbol cells add nothing even with bit 1.
        {QByteArray("\xA2\xAB\xA6\xB9"), 2, 30, ""},
        // Bit 2 keeps every single-byte character.
        {QByteArray("a-b c"), 0, 30, "ABC"},
        {QByteArray("a-b c"), 4, 30, "A-B C"},
        {GbkEncode(QStringLiteral("＋")), 4, 30, "+"},
        // Whole number and Greek entries, whatever bit 0 says.
        {GbkEncode(QStringLiteral("⑩Θ")), 0, 30, "10TH"},
        // A kept single byte upper-cases what was built before it.
        {GbkEncode(QStringLiteral("ａ")), 0, 30, "a"},
        {GbkEncode(QStringLiteral("ａ1ｂ")), 0, 30, "A1b"},
        // A lead byte without a trail is a single byte.
        {QByteArray("\xD5"), 2, 30, ""},
        {QByteArray("\xD5"), 4, 30, "\xD5"},
        {QByteArray("\xD5" "1"), 0, 30, "1"},
        {QByteArray("\xFF\xFF\xFE\xFF"), 2, 30, "??"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(GbkToPinyin(r.gbk, r.flags, r.maxLength), r.result)
            << r.gbk.toHex().constData() << " flags " << r.flags;
}

// Every Chinese character of the GBK code space has a reading, so every one has an initial.
TEST(Pinyin, EveryGbkIdeographHasAnInitial)
{
    auto isHan = [](char32_t c) {
        return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF)
            || c == 0x3007;
    };
    int ideographs = 0;
    QStringList missing;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            const char bytes[] = {char(lead), char(trail)};
            const QString ch = GbkDecode(bytes, 2);
            if (ch.size() != 1 || !isHan(ch[0].unicode()))
                continue;
            ++ideographs;
            if (PinyinInitials(ch).isEmpty())
                missing << QStringLiteral("%1 %2").arg(lead * 256 + trail, 4, 16).arg(ch);
        }
    }
    EXPECT_GT(ideographs, 20000);
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << ": " << missing.join(QStringLiteral(", ")).toStdString();
}
