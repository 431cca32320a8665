#include "common/base/Md5.h"
#include "common/base/Md5Digester.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace {

QByteArray qtMd5(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
}

QByteArray hex(const Md5Digest &d)
{
    return Md5DigestToHexAnsi(d);
}

// A text of n characters whose UTF-16 high bytes vary too.
QString mixedText(int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s.append(i % 3 == 0 ? QChar(0x4E00 + i) : QChar('a' + i % 26));
    return s;
}

// Message byte j is UTF-16LE byte j + 64 * (j div 64), written out the slow way.
QByteArray byCharsMessage(const QString &text)
{
    const QByteArray b(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QByteArray m;
    for (qsizetype j = 0; j < text.size(); ++j)
        m.append(b[j + 64 * (j / 64)]);
    return m;
}

} // namespace

TEST(Md5, KnownDigests)
{
    struct Row {
        QByteArray actual, expected;
    } rows[] = {
        // RFC 1321 test suite through the buffer form.
        {hex(Md5Buffer("", 0)), "d41d8cd98f00b204e9800998ecf8427e"},
        {hex(Md5Buffer("a", 1)), "0cc175b9c0f1b6a831c399e269772661"},
        {hex(Md5Buffer("message digest", 14)), "f96b697d7cb7938d525a2f31aaf161d0"},
        {hex(Md5Buffer("1234567890123456789012345678901234567890"
                       "1234567890123456789012345678901234567890",
                       80)),
         "57edf4a22be3c955ac49da2e2107b67a"},
        {hex(Md5Buffer(nullptr, 5)), "d41d8cd98f00b204e9800998ecf8427e"},
        // The text conventions for abc: 61 00 62, and all six bytes.
        {hex(Md5TextByChars(QString())), "d41d8cd98f00b204e9800998ecf8427e"},
        {hex(Md5TextByChars(QStringLiteral("abc"))), "70350f6027bce3713f6b76473084309b"},
        {hex(Md5Text(QStringLiteral("abc"))), "ce1473cf80c6b3fda8e3dfc006adc315"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(r.actual, r.expected);
    EXPECT_EQ(Md5DigestToHex(Md5Text(QStringLiteral("abc"))),
              QStringLiteral("ce1473cf80c6b3fda8e3dfc006adc315"));
}

TEST(Md5, BufferMatchesReferenceAcrossPaddingBoundaries)
{
    QByteArray data;
    for (int i = 0; i < 300; ++i)
        data.append(char(i * 7 + 1));
    for (int n = 0; n <= 300; ++n)
        ASSERT_EQ(hex(Md5Buffer(data.constData(), n)), qtMd5(data.left(n))) << n;
}

TEST(Md5, CharacterCountConventionTakesEveryOtherBlock)
{
    // Lengths around the 56-byte padding limit and the 64-byte blocks.
    for (int n : {1, 3, 55, 56, 60, 63, 64, 65, 100, 119, 120, 127, 128, 129, 200, 1000}) {
        const QString text = mixedText(n);
        EXPECT_EQ(hex(Md5TextByChars(text)), qtMd5(byCharsMessage(text))) << n;
        const QByteArray all(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        EXPECT_EQ(hex(Md5Text(text)), qtMd5(all)) << n;
    }
    // 100 characters: bytes 0-63 and 128-163 of the UTF-16LE form.
    const QString text = mixedText(100);
    const QByteArray b(reinterpret_cast<const char *>(text.utf16()), 200);
    EXPECT_EQ(hex(Md5TextByChars(text)), qtMd5(b.mid(0, 64) + b.mid(128, 36)));
}

TEST(Md5, DigestObjectFeedsPiecesAndPadsAgainOnEachRead)
{
    QByteArray data;
    for (int i = 0; i < 1000; ++i)
        data.append(char(i % 251));
    // Pieces of odd sizes give the digest of the whole.
    auto md5 = NewMd5Digester();
    for (qsizetype at = 0, step = 1; at < data.size(); at += step, step = step * 3 % 97 + 1)
        md5->Update(data.constData() + at, qMin(step, data.size() - at));
    EXPECT_EQ(md5->AsString().toLatin1(), qtMd5(data).toUpper());

    // The second read digests the message, its padding and length fed as data.
    auto abc = NewMd5Digester();
    abc->Update("abc", 3);
    EXPECT_EQ(abc->AsString(), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
    QByteArray padded("abc");
    padded.append(char(0x80));
    padded.append(QByteArray(52, '\0'));
    padded.append(QByteArray("\x18\0\0\0\0\0\0\0", 8));
    EXPECT_EQ(abc->AsString().toLatin1(), qtMd5(padded).toUpper());

    // Init starts over.
    abc->Init();
    abc->Update("abc", 3);
    EXPECT_EQ(abc->AsGUID(), QStringLiteral("{90015098-3CD2-4FB0-D696-3F7D28E17F72}"));
}

TEST(Md5, DigestObjectTextForms)
{
    // Update(text) feeds UTF-8; an empty text feeds nothing.
    auto md5 = NewMd5Digester();
    md5->Update(QString());
    md5->Update(QStringLiteral("张"));
    EXPECT_EQ(md5->AsString(), QStringLiteral("6499FC7409049355527EF6A2BA5706B8"));

    // The ANSI convention: the first character-count bytes of the GBK form.
    EXPECT_EQ(Md5TextAnsiUpper(QStringLiteral("abc")),
              QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
    EXPECT_EQ(Md5TextAnsi(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(Md5TextAnsi(QStringLiteral("张三")), QStringLiteral("3ae0b2f5ac71b5f442db4d5f2c3b4120"));
    EXPECT_EQ(Md5TextAnsi(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    // A character GBK cannot hold has no bytes: never reads past the GBK form.
    EXPECT_EQ(Md5TextAnsi(QStringLiteral("a") + QChar(0x0E01)),
              QString::fromLatin1(qtMd5("a")));
}
