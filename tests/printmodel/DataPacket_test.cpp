#include "printmodel/job/DataPacket.h"
#include "printmodel/job/PrintItem.h"

#include "common/base/Md5.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(DataPacket, LayoutOfABuiltPacket)
{
    QByteArray packet = BuildDataPacket(QStringLiteral("页"), QStringLiteral("<x/>"));
    SetDataPacketInfo(packet, {2, QStringLiteral("顺丰"), QStringLiteral("快递"), QStringLiteral("me"),
                               QStringLiteral("c"), 45000.5, true, 5, 0});
    ASSERT_EQ(packet.size(), 761 + 2 + 8);
    const char *d = packet.constData();
    EXPECT_EQ(ReadLe<int32_t>(d, 0), 1);
    EXPECT_EQ(ReadLe<int32_t>(d, 4), 0);
    EXPECT_EQ(ReadLe<int32_t>(d, 8), 761);
    EXPECT_EQ(ReadLe<int32_t>(d, 12), 2);
    EXPECT_EQ(ReadLe<int32_t>(d, 16), 8);
    EXPECT_EQ(ReadLe<int32_t>(d, 20), 2);
    EXPECT_EQ(uint8_t(d[24]), 4);   // two GBK characters
    EXPECT_EQ(uint8_t(d[282]), 2);
    EXPECT_EQ(ReadLe<double>(d, 444), 45000.5);
    EXPECT_EQ(d[454], 1);
    EXPECT_EQ(uint8_t(d[455]), 32);
    EXPECT_EQ(QByteArray(d + 456, 32), Md5DigestToHexAnsi(Md5Buffer(d + 761, 10)));
    EXPECT_EQ(uint8_t(d[488]), 16);
    EXPECT_EQ(QByteArray(d + 489, 16), QByteArray(DataPacketSignature));
    EXPECT_EQ(uint8_t(d[505]), 5);
    EXPECT_EQ(packet.mid(507, 254), QByteArray(254, '\0'));
    EXPECT_EQ(packet.mid(761, 2), QByteArray("\x75\x98", 2));   // 页 U+9875, little-endian

    const auto info = GetDataPacketInfo(packet);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Title, QStringLiteral("顺丰"));
    EXPECT_EQ(info->Author, QStringLiteral("me"));
}

TEST(DataPacket, EmptyTextsDigestNoBytes)
{
    const QByteArray packet = BuildDataPacket({}, {});
    ASSERT_EQ(packet.size(), 761);
    EXPECT_EQ(QByteArray(packet.constData() + 456, 32), QByteArray("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_TRUE(VerifyDataPacket(packet, 0));
}

TEST(DataPacket, VerifyChecksDigestAndType)
{
    QByteArray packet = BuildDataPacket(QStringLiteral("one"), QStringLiteral("two"));
    WriteLe<int32_t>(packet.data(), DataPacketOffset::PacketType, 2);
    EXPECT_TRUE(VerifyDataPacket(packet, 0));
    EXPECT_TRUE(VerifyDataPacket(packet, 2));
    EXPECT_FALSE(VerifyDataPacket(packet, 3));

    QByteArray upper = packet;
    for (int i = 456; i < 488; ++i)
        upper[i] = QChar::toUpper(char16_t(upper[i])) & 0xff;
    EXPECT_TRUE(VerifyDataPacket(upper, 2));

    QByteArray changed = packet;
    changed[761] = 'O';
    EXPECT_FALSE(VerifyDataPacket(changed, 0));
    EXPECT_FALSE(VerifyDataPacket(packet.left(770), 0));   // texts cut
    QByteArray lying = packet;
    WriteLe<int32_t>(lying.data(), DataPacketOffset::Text2Size, 0x7ffffff0);
    EXPECT_FALSE(VerifyDataPacket(lying, 0));
    EXPECT_TRUE(GetDataPacketText2(lying, true).isEmpty());
}

TEST(DataPacket, TextsStopAtZeroUnlessExact)
{
    const QString withZero = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
    const QByteArray packet = BuildDataPacket(withZero, QStringLiteral("xyz"));
    EXPECT_EQ(GetDataPacketText1(packet, false), QStringLiteral("ab"));
    EXPECT_EQ(GetDataPacketText1(packet, true), withZero);
    EXPECT_EQ(GetDataPacketText2(packet, false), QStringLiteral("xyz"));
}

TEST(DataPacket, FilesAreCheckedBeforeTheirTextsAreTaken)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.qtp");
    QByteArray packet = BuildDataPacket(QStringLiteral("page"), QStringLiteral("header"));
    SetDataPacketInfo(packet, {TemplatePacketType, QStringLiteral("T"), {}, {}, {}, 0, true, 5, 0});
    ASSERT_TRUE(WriteDataPacketFile(path, packet));
    QString error;
    const auto read = ReadDataPacketFile(path, TemplatePacketType, &error);
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_EQ(read->Text1, QStringLiteral("page"));
    EXPECT_EQ(read->Text2, QStringLiteral("header"));
    EXPECT_EQ(read->Info.MainVersion * 1000 + read->Info.SubVersion, 5000);

    QByteArray badSignature = packet;
    badSignature[490] = '?';
    QByteArray wrongType = packet;
    WriteLe<int32_t>(wrongType.data(), DataPacketOffset::PacketType, 1);
    QByteArray badDigest = packet;
    badDigest[770] = 'X';
    // Sizes of the same sum, both odd: the digest still fits, the texts would start a byte off.
    QByteArray oddSizes = packet;
    WriteLe<int32_t>(oddSizes.data(), DataPacketOffset::Text1Size, 9);
    WriteLe<int32_t>(oddSizes.data(), DataPacketOffset::Text2Size, 11);
    ASSERT_TRUE(VerifyDataPacket(oddSizes, TemplatePacketType));
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {{"empty", {}}, {"header cut", packet.left(500)}, {"text cut", packet.left(packet.size() - 2)},
                 {"extra bytes", packet + "zz"}, {"signature", badSignature}, {"type", wrongType},
                 {"digest", badDigest}, {"odd text sizes", oddSizes}};
    for (const auto &c : cases) {
        QString why;
        EXPECT_FALSE(ReadDataPacket(c.bytes, TemplatePacketType, &why)) << c.name;
        EXPECT_FALSE(why.isEmpty()) << c.name;
    }
    EXPECT_FALSE(ReadDataPacketFile(dir.filePath("missing"), TemplatePacketType, &error));
}
