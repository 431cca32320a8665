#include "XlsReadBack.h"

#include "common/base/GbkCodec.h"
#include "common/ui/XlsWriter.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

QByteArray Sheet(const QList<std::tuple<int, int, QString>> &cells)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    XlsWriteBof(buffer);
    for (const auto &[row, column, text] : cells)
        XlsWriteLabel(buffer, row, column, text);
    XlsWriteEof(buffer);
    return buffer.data();
}

TEST(XlsWriter, RecordBytes)
{
    const QByteArray bytes = Sheet({{1, 2, QStringLiteral("张a")}});
    const QByteArray expected = QByteArray::fromHex("0908 0800 0000 1000 0000 0000"
                                                    "0402 0b00 0100 0200 0000 0300")
                                + GbkEncode(QStringLiteral("张a")) + QByteArray::fromHex("0a00 0000");
    EXPECT_EQ(bytes.toHex(' '), expected.toHex(' '));
    EXPECT_EQ(Sheet({}).size(), 16);
}

TEST(XlsWriter, SpreadsheetReaderSeesTheSameCells)
{
    const QByteArray bytes = Sheet({{0, 0, QStringLiteral("姓名")}, {0, 1, "Amount"},
                                    {1, 0, QStringLiteral("张三")}, {1, 1, "1.5"},
                                    {2, 1, QStringLiteral("李四·x")}});
    const TXlsSheet sheet = ReadXlsSheet(bytes);
    ASSERT_TRUE(sheet.Error.isEmpty()) << sheet.Error.toStdString();
    const QList<QStringList> expected = {{QStringLiteral("姓名"), "Amount"},
                                         {QStringLiteral("张三"), "1.5"},
                                         {"", QStringLiteral("李四·x")}};
    EXPECT_EQ(sheet.Cells, expected);
}

TEST(XlsWriter, LongTextIsCutOnACharacterBoundaryNeverWrapped)
{
    // One ASCII byte, then two-byte characters: the limit falls inside a character.
    const QString text = "a" + QString(40000, QChar(0x5F20));
    const QByteArray stored = XlsLabelText(text);
    EXPECT_EQ(stored.size(), kXlsMaxLabelBytes - 1);
    EXPECT_EQ(GbkDecode(stored), "a" + QString((kXlsMaxLabelBytes - 1) / 2, QChar(0x5F20)));

    const QByteArray bytes = Sheet({{0, 0, text}});
    const int length = quint8(bytes[12 + 2]) | quint8(bytes[12 + 3]) << 8;
    const int textLength = quint8(bytes[12 + 10]) | quint8(bytes[12 + 11]) << 8;
    EXPECT_EQ(textLength, stored.size());
    EXPECT_EQ(length, 8 + textLength);
    EXPECT_EQ(bytes.size(), 12 + 12 + stored.size() + 4);
    const TXlsSheet sheet = ReadXlsSheet(bytes);
    ASSERT_TRUE(sheet.Error.isEmpty()) << sheet.Error.toStdString();
    EXPECT_EQ(sheet.Cells.value(0).value(0), GbkDecode(stored));
}

} // namespace
