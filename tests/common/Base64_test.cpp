/*
 * Checks the Base64 functions for buffers, texts and streams against fixed samples, Qt's own
 * encoder and round trips. Encoded data is cut into lines of 76 characters, and the decoder must
 * skip those breaks again. Texts pass through GBK bytes first, and the safe forms write "_" where
 * Base64 has "/". The stream tests fix where reading and writing start, which differs between the
 * plain and the safe functions.
 */
#include "common/base/Base64.h"
#include "common/base/GbkCodec.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// Gives repeatable bytes that cover the whole range: 37 is odd, so 256 steps visit each byte value
// once. The sequence starts 11, 48, 85, and at i = 7 it wraps from 270 to 14.
QByteArray sample(int n)
{
    QByteArray data;
    for (int i = 0; i < n; ++i)
        data.append(char((i * 37 + 11) & 0xFF));
    return data;
}

// Qt's Base64 cut into the stored line form: CR LF after every 76 characters.
QByteArray lineForm(const QByteArray &data)
{
    const QByteArray plain = data.toBase64();
    QByteArray out;
    for (qsizetype at = 0; at < plain.size(); at += 76) {
        const QByteArray line = plain.mid(at, 76);
        out += line;
        // Only a full line gets the break, even when it is the last one. 57 bytes give 76
        // characters and a break, while 58 bytes give 80 characters, so the last 4 stand without
        // one.
        if (line.size() == 76)
            out += "\r\n";
    }
    return out;
}

QByteArray encode(const QByteArray &data)
{
    return Base64EncodeBuffer(data.constData(), data.size());
}

} // namespace

TEST(Base64, EncodesInLinesOf76)
{
    struct Row {
        QByteArray data, text;
    } rows[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foobar", "Zm9vYmFy"},
        {QByteArray("\xD5\xC5\xC8\xFD"), "1cXI/Q=="},
    };
    for (const Row &r : rows)
        EXPECT_EQ(encode(r.data), r.text) << r.data.toHex().constData();

    // 57 bytes fill one line and end with CR LF; the 58th starts the next line.
    const QByteArray one = encode(sample(57));
    // 57 bytes are 19 groups of three, which make 76 characters plus the two of CR LF.
    EXPECT_EQ(one.size(), 78);
    EXPECT_TRUE(one.endsWith("\r\n"));
    const QByteArray two = encode(sample(58));
    EXPECT_EQ(two.left(78), one);
    // The 58th byte adds a padded group of 4 characters to the 78 before it.
    EXPECT_EQ(two.size(), 82);
    EXPECT_TRUE(two.endsWith("=="));

    // Every length, across the internal chunks as well.
    for (int n : {1, 2, 3, 56, 113, 114, 115, 1000, 14591, 14592, 14593, 30000, 100001})
        ASSERT_EQ(encode(sample(n)), lineForm(sample(n))) << n;
}

TEST(Base64, DecodesIgnoringForeignCharacters)
{
    // Skipped characters do not break a group: without them the fourth row is Zm9vYmFy again. At
    // an unpadded end only whole bytes count, so QUI holds 18 bits and gives two bytes, while a
    // single Q holds 6 bits and gives none.
    struct Row {
        QByteArray text, data;
    } rows[] = {
        {"", ""},
        {"Zm9vYmFy", "foobar"},
        {" Zm9v\r\nYm Fy\r\n", "foobar"},
        {"*Z\xD5\xC5m9v-Y\tmFy!", "foobar"},
        {"\r\n\r\n", ""},
        // Padded groups decode by themselves, also in the middle.
        {"QQ==QQ==", "AA"},
        {"QUI=QQ==", "ABA"},
        // Unpadded last groups.
        {"QUI", "AB"},
        {"QQ", "A"},
        {"Q", ""},
        {"Zm9vQ", "foo"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(Base64DecodeToBytes(r.text), r.data) << r.text.constData();

    for (int n : {1, 2, 3, 57, 58, 1000, 19455, 19456, 19457, 100001}) {
        const QByteArray data = sample(n);
        // From 57 bytes on the encoded text contains CR LF, so this also proves that the decoder
        // passes over the encoder's own breaks.
        ASSERT_EQ(Base64DecodeToBytes(encode(data)), data) << n;
    }
}

TEST(Base64, TextsTravelAsGbk)
{
    // The two characters are the four GBK bytes D5 C5 C8 FD. UTF-8 would take six bytes and give
    // another text.
    EXPECT_EQ(Base64EncodeText(QStringLiteral("张三")), QStringLiteral("1cXI/Q=="));
    EXPECT_EQ(Base64EncodeTextSafe(QStringLiteral("张三")), QStringLiteral("1cXI_Q=="));
    EXPECT_EQ(Base64DecodeText(QStringLiteral("1cXI/Q==")), QStringLiteral("张三"));
    EXPECT_EQ(Base64DecodeTextSafe(QStringLiteral("1cXI_Q==")), QStringLiteral("张三"));
    EXPECT_EQ(Base64EncodeText(QString()), QString());

    // The text itself contains "/" and "_". Both must come back unchanged, because the exchange
    // applies to the encoded characters and not to the text.
    QString longText;
    for (int i = 0; i < 300; ++i)
        longText += QStringLiteral("收件人张三，地址：北京市?/_ %1\r\n").arg(i);
    for (const QString &t : {QStringLiteral("abc"), QStringLiteral("李四abc"), longText}) {
        const QString safe = Base64EncodeTextSafe(t);
        EXPECT_FALSE(safe.contains(QLatin1Char('/')));
        EXPECT_EQ(Base64DecodeTextSafe(safe), t);
        EXPECT_EQ(Base64DecodeText(Base64EncodeText(t)), t);
    }
    EXPECT_TRUE(Base64EncodeTextSafe(longText).contains(QStringLiteral("\r\n")));
}

TEST(Base64, ReplaceCharAnsiTouchesOnlySingleByteCharacters)
{
    // GBK 81 5F is a character whose trail byte is "_".
    const QString trailUnderscore = GbkDecode(QByteArray("\x81\x5F"));
    // Makes sure the two bytes really decode to one character, as the rest of the test relies on
    // it.
    ASSERT_EQ(trailUnderscore.size(), 1);
    const QString text = QStringLiteral("a_b") + trailUnderscore + QStringLiteral("_张");
    EXPECT_EQ(ReplaceCharAnsi(text, '_', '/'),
              QStringLiteral("a/b") + trailUnderscore + QStringLiteral("/张"));
    EXPECT_EQ(ReplaceCharAnsi(QString(), '_', '/'), QString());
}

TEST(Base64, StreamsWorkFromTheirPositions)
{
    // The encoder starts at the source's position and appends to the target.
    QByteArray src("xxfoobar");
    QBuffer source(&src);
    source.open(QIODevice::ReadOnly);
    // Skips the two x characters, so only foobar is encoded.
    source.seek(2);
    QByteArray out("head:");
    QBuffer target(&out);
    target.open(QIODevice::WriteOnly | QIODevice::Append);
    Base64EncodeStream(&source, &target);
    EXPECT_EQ(out, QByteArray("head:Zm9vYmFy"));

    // The decoder writes at the target's position.
    QByteArray text("Zm9v");
    QBuffer textStream(&text);
    textStream.open(QIODevice::ReadOnly);
    QByteArray bytes("0123456789");
    QBuffer bytesStream(&bytes);
    bytesStream.open(QIODevice::ReadWrite);
    // The three decoded bytes overwrite 456, and the digits on both sides stay.
    bytesStream.seek(4);
    Base64DecodeStream(&textStream, &bytesStream);
    EXPECT_EQ(bytes, QByteArray("0123foo789"));
}

TEST(Base64, SafeStreamForms)
{
    // Rewound before encoding; "/" written "_".
    QByteArray data("\xD5\xC5\xC8\xFD");
    QBuffer memory(&data);
    memory.open(QIODevice::ReadOnly);
    // Without the rewind only the last byte, FD, would be encoded.
    memory.seek(3);
    EXPECT_EQ(Base64EncodeStreamSafe(&memory), QStringLiteral("1cXI_Q=="));
    EXPECT_EQ(Base64EncodeStreamSafe(nullptr), QString());

    // Read from 0, decoded at the target's position, target neither cleared nor rewound.
    QByteArray text("1cXI_Q==");
    QBuffer textStream(&text);
    textStream.open(QIODevice::ReadOnly);
    textStream.seek(5);
    QByteArray target("ab");
    QBuffer targetStream(&target);
    targetStream.open(QIODevice::ReadWrite);
    // Four bytes are written from position 2, which leaves the target at position 6 with ab still
    // in front.
    targetStream.seek(2);
    Base64DecodeStreamSafe(&textStream, &targetStream);
    EXPECT_EQ(target, QByteArray("ab\xD5\xC5\xC8\xFD"));
    EXPECT_EQ(targetStream.pos(), 6);
    // A null stream on either side leaves the target as it is.
    Base64DecodeStreamSafe(nullptr, &targetStream);
    Base64DecodeStreamSafe(&textStream, nullptr);
    EXPECT_EQ(target.size(), 6);
}

TEST(Base64, PointerStreamStaysInsideItsBuffer)
{
    const char buffer[] = {'a', 'b', 'c', 'd', 'e'};
    // The stream is given 3 of the 5 bytes, so d and e must never appear, however much is asked
    // for.
    TPointerStream stream(buffer, 3);
    EXPECT_EQ(stream.size(), 3);
    EXPECT_EQ(stream.read(10), QByteArray("abc"));
    EXPECT_TRUE(stream.read(1).isEmpty());
    EXPECT_TRUE(stream.seek(1));
    EXPECT_EQ(stream.readAll(), QByteArray("bc"));
    EXPECT_EQ(stream.write("x", 1), -1);
    EXPECT_EQ(buffer[0], 'a');

    // A null pointer counts as an empty buffer, whatever length comes with it.
    TPointerStream empty(nullptr, 8);
    EXPECT_EQ(empty.size(), 0);
    EXPECT_TRUE(empty.readAll().isEmpty());
}
