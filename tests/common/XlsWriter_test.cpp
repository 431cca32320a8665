#include "XlsReadBack.h"

#include "common/ui/XlsWriter.h"

#include <QBuffer>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

QByteArray File(const TXlsSheetWriter &sheet)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(sheet.Write(buffer));
    return buffer.data();
}

// The records of a workbook stream: type and data.
QList<QPair<int, QByteArray>> Records(const QByteArray &stream)
{
    QList<QPair<int, QByteArray>> records;
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const int type = qFromLittleEndian<quint16>(stream.constData() + at);
        const int length = qFromLittleEndian<quint16>(stream.constData() + at + 2);
        records.append({type, stream.mid(at + 4, length)});
        at += 4 + length;
    }
    return records;
}

// The workbook names its code page (UTF-16) and stores a Chinese text as UTF-16, a Latin one in
// bytes.
TEST(XlsWriter, WorkbookRecords)
{
    TXlsSheetWriter sheet;
    sheet.AddLabel(1, 2, QStringLiteral("张a"));
    sheet.AddLabel(0, 0, "ab");
    const auto records = Records(sheet.WorkbookStream());
    ASSERT_GE(records.size(), 3);
    EXPECT_EQ(records[0].first, 0x0809);
    EXPECT_EQ(records[0].second.left(4).toHex(), "00060500");   // BIFF8 workbook part
    EXPECT_EQ(records[1].first, 0x0042);
    EXPECT_EQ(records[1].second.toHex(), "b004");                // code page 1200
    QList<QByteArray> labels;
    int sheets = 0;
    for (const auto &[type, data] : records) {
        if (type == 0x0204)
            labels << data.toHex();
        sheets += type == 0x0809 && data.mid(2, 2) == QByteArray::fromHex("1000");
    }
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(labels, (QList<QByteArray>{"010002000f000200" "01" "205f6100", "000000000f000200" "00" "6162"}));
    EXPECT_EQ(records.last().first, 0x000A);
}

// The file as written, read by the independent reader: every cell, Chinese and characters
// outside GBK included; an empty sheet too.
TEST(XlsWriter, SpreadsheetReaderSeesTheSameCells)
{
    const QList<QStringList> cells = {{QStringLiteral("姓名"), "Amount", QStringLiteral("地址")},
                                      {QStringLiteral("张三"), "1.5", QStringLiteral("北京市海淀区·x")},
                                      {"", QStringLiteral("李四"), QStringLiteral("𠮷野家 €")}};
    TXlsSheetWriter sheet;
    for (int r = 0; r < cells.size(); ++r)
        for (int c = 0; c < cells[r].size(); ++c)
            if (!cells[r][c].isEmpty())
                sheet.AddLabel(r, c, cells[r][c]);
    const TXlsSheet read = ReadXlsSheet(File(sheet));
    ASSERT_TRUE(read.Error.isEmpty()) << read.Error.toStdString();
    EXPECT_EQ(read.Cells, cells);

    const TXlsSheet empty = ReadXlsSheet(File(TXlsSheetWriter()));
    ASSERT_TRUE(empty.Error.isEmpty()) << empty.Error.toStdString();
    EXPECT_TRUE(empty.Cells.isEmpty());
}

TEST(XlsWriter, LongTextIsCutWithoutSplittingACharacter)
{
    const QString wide = QString(kXlsMaxLabelChars - 1, QChar(0x5F20)) + QStringLiteral("𠮷");
    EXPECT_EQ(XlsLabelText(wide), wide.left(kXlsMaxLabelChars - 1));
    const QString latin = "a" + QString(9000, 'b');
    EXPECT_EQ(XlsLabelText(latin), latin.left(kXlsMaxLabelChars));

    TXlsSheetWriter sheet;
    sheet.AddLabel(0, 0, wide);
    sheet.AddLabel(0, 1, latin);
    const TXlsSheet read = ReadXlsSheet(File(sheet));
    ASSERT_TRUE(read.Error.isEmpty()) << read.Error.toStdString();
    EXPECT_EQ(read.Cells, (QList<QStringList>{{XlsLabelText(wide), XlsLabelText(latin)}}));
}

// A workbook beyond what 109 FAT sectors map (about 7 MB) needs the DIFAT chain: read back whole.
TEST(XlsWriter, LargeWorkbookIsReadBackWhole)
{
    TXlsSheetWriter sheet;
    const int rows = 12000;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 3; ++c)
            sheet.AddLabel(r, c, QStringLiteral("%1-%2 ").arg(r).arg(c) + QString(200, QChar(u'a' + c)));
    const QByteArray bytes = File(sheet);
    ASSERT_GT(bytes.size(), 109 * 128 * 512);
    EXPECT_GT(qFromLittleEndian<quint32>(bytes.constData() + 0x48), 0u);   // DIFAT sectors
    const TXlsSheet read = ReadXlsSheet(bytes);
    ASSERT_TRUE(read.Error.isEmpty()) << read.Error.toStdString();
    ASSERT_EQ(read.Cells.size(), rows);
    EXPECT_EQ(read.Cells[rows - 1][2], QStringLiteral("%1-2 ").arg(rows - 1) + QString(200, u'c'));
    EXPECT_EQ(read.Cells[0][0], QStringLiteral("0-0 ") + QString(200, u'a'));
}

} // namespace
