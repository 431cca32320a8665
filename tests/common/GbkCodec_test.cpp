#include "common/base/GbkCodec.h"

#include <gtest/gtest.h>

TEST(GbkCodec, RoundTripsAndExactBytes)
{
    struct Row {
        QString text;
        QByteArray gbk;
    } rows[] = {
        {QString(), QByteArray()},
        {QStringLiteral("abc"), QByteArray("abc")},
        {QStringLiteral("张三"), QByteArray("\xD5\xC5\xC8\xFD")},
        {QStringLiteral("中国-2"), QByteArray("\xD6\xD0\xB9\xFA-2")},
        {QStringLiteral("１"), QByteArray("\xA3\xB1")},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(GbkEncode(r.text), r.gbk) << r.text.toStdString();
        EXPECT_EQ(GbkDecode(r.gbk), r.text) << r.text.toStdString();
    }
}

TEST(GbkCodec, DropsOnlyWhatGbkCannotHold)
{
    // U+1F600 (a surrogate pair) and U+0E01 (Thai) are not in GBK.
    const QString text = QStringLiteral("a") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("张")
        + QChar(0x0E01) + QStringLiteral("b");
    EXPECT_EQ(GbkEncode(text), QByteArray("a\xD5\xC5" "b"));
    EXPECT_FALSE(GbkCanEncode(text));
    EXPECT_TRUE(GbkCanEncode(QStringLiteral("李四abc")));
}

TEST(GbkCodec, DecodeSkipsBrokenBytes)
{
    // A lone lead byte at the end and an invalid pair inside.
    EXPECT_EQ(GbkDecode(QByteArray("a\xD5")), QStringLiteral("a"));
    EXPECT_EQ(GbkDecode(QByteArray("\xFF" "b")), QStringLiteral("b"));
    EXPECT_EQ(GbkDecode(nullptr, 5), QString());
}

TEST(GbkCodec, KeepsRealQuestionMarksAndSkipsUserDefinedArea)
{
    // Real '?' survive beside dropped characters; the private use area (U+E000) has no GBK form
    // here, and bytes of the user-defined rows do not decode.
    const QString text = QStringLiteral("a?张?") + QChar(0xE000) + QStringLiteral("b") + QChar(0x0E01)
        + QStringLiteral("?");
    EXPECT_EQ(GbkEncode(text), QByteArray("a?\xD5\xC5?b?"));
    EXPECT_EQ(GbkDecode(QByteArray("\xAA\xA1" "a")), QStringLiteral("a"));
    EXPECT_EQ(GbkDecode(QByteArray("x\xFF?\xD5\xC5")), QStringLiteral("x?张"));
    EXPECT_EQ(GbkDecode(QByteArray("?\xA1\x41?")), QStringLiteral("?A?"));
}

TEST(GbkCodec, StrictDecodeRefusesWhatDecodeWouldSkip)
{
    for (const QByteArray &good : {QByteArray(), QByteArray("abc"), QByteArray("\xD5\xC5\xC8\xFD"), QByteArray("?\xA3\xB1")})
        EXPECT_EQ(GbkDecodeStrict(good), GbkDecode(good)) << good.toHex().toStdString();
    for (const QByteArray &bad : {QByteArray("a\xD5"), QByteArray("\xFF" "b"), QByteArray("\xAA\xA1" "a"),
                                  QByteArray("?\xA1\x41?"), QByteArray("x\xFF?\xD5\xC5")})
        EXPECT_EQ(GbkDecodeStrict(bad), std::nullopt) << bad.toHex().toStdString();
}
