#include "XlsReadBack.h"

#include "common/ui/XlsWriter.h"

#include <QBuffer>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

// The workbook names its code page (UTF-16) and one visible worksheet per sheet that points at
// the sheet's BOF; each sheet states its extent (none for an empty one), stores a Chinese text as
// UTF-16, a Latin one in bytes and an empty one as BLANK.
TEST(XlsWriter, WorkbookRecords)
{
    TXlsSheetWriter sheet;
    sheet.AddLabel(1, 2, QStringLiteral("张a"));
    sheet.AddLabel(0, 0, "ab");
    sheet.NewSheet();
    sheet.AddLabel(3, 0, "");
    const QByteArray stream = sheet.WorkbookStream();
    const auto records = Records(stream);
    ASSERT_GE(records.size(), 3);
    EXPECT_EQ(records[0].first, 0x0809);
    // BIFF8 workbook part, build and year, no history flags, lowest version BIFF8.
    EXPECT_EQ(records[0].second.toHex(), "00060500bb0dcc07" "00000000" "06000000");
    EXPECT_EQ(records[1].first, 0x0042);
    EXPECT_EQ(records[1].second.toHex(), "b004");                // code page 1200
    std::vector<std::string> cells, bounds, dimensions;
    int sheets = 0;
    for (const auto &[type, data] : records) {
        if (type == 0x0204 || type == 0x0201)
            cells.push_back((QByteArray::number(type, 16) + ":" + data.toHex()).toStdString());
        if (type == 0x0085) {
            const quint32 at = qFromLittleEndian<quint32>(data.constData());
            EXPECT_EQ(stream.mid(at, 8).toHex(), "0908100000061000");   // a sheet's BOF
            bounds.push_back(data.mid(4).toHex().toStdString());
        }
        if (type == 0x0200)
            dimensions.push_back(data.toHex().toStdString());
        sheets += type == 0x0809 && data.mid(2, 2) == QByteArray::fromHex("1000");
        if (type == 0x0085) {
            EXPECT_EQ(data.mid(4, 2).toHex(), "0000");   // a worksheet, not hidden
        }
    }
    EXPECT_EQ(sheets, 2);
    // Visible (0), worksheet (0), the name.
    EXPECT_EQ(bounds, (std::vector<std::string>{"00000600" "536865657431", "00000600" "536865657432"}));
    // First row, the row after the last, first column, the column after the last, reserved.
    EXPECT_EQ(dimensions, (std::vector<std::string>{"00000000" "02000000" "0000" "0300" "0000",
                                                    "00000000" "04000000" "0000" "0100" "0000"}));
    EXPECT_EQ(cells, (std::vector<std::string>{"204:010002000f000200" "01" "205f6100",
                                               "204:000000000f000200" "00" "6162", "201:030000000f00"}));
    EXPECT_EQ(records.last().first, 0x000A);

    std::vector<std::string> empty;
    for (const auto &[type, data] : Records(TXlsSheetWriter().WorkbookStream()))
        if (type == 0x0200)
            empty.push_back(data.toHex().toStdString());
    EXPECT_EQ(empty, std::vector<std::string>{std::string(28, '0')});
}

// The compound document around the workbook stream as every reader expects it (libfreexl
// checks less): the root storage entry (type 5) with the stream as its one child, the stream
// (type 2) "Workbook" at its start sector with its size, and unused entries empty.
TEST(XlsWriter, DirectoryNamesTheRootAndTheWorkbookStream)
{
    TXlsSheetWriter sheet;
    sheet.AddLabel(0, 0, QStringLiteral("编号"));
    const QByteArray bytes = File(sheet);
    ASSERT_GE(bytes.size(), 1024);
    EXPECT_EQ(bytes.left(8).toHex(), "d0cf11e0a1b11ae1");
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    EXPECT_EQ(u16(0x1A), 3);        // version 3: 512-byte sectors
    EXPECT_EQ(u16(0x1C), 0xFFFE);   // little-endian
    EXPECT_EQ(u16(0x1E), 9);
    EXPECT_EQ(u16(0x20), 6);
    EXPECT_EQ(u32(0x38), 4096u);    // mini stream cutoff
    const qsizetype directory = 512 + qsizetype(u32(0x30)) * 512;
    ASSERT_LE(directory + 512, bytes.size());
    const auto name = [&](qsizetype entry) {
        const qsizetype at = directory + entry * 128;
        const int length = u16(at + 0x40);
        return length >= 2 ? QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + at), length / 2 - 1)
                           : QString();
    };
    const auto type = [&](qsizetype entry) { return int(uint8_t(bytes[directory + entry * 128 + 0x42])); };
    EXPECT_EQ(name(0), QStringLiteral("Root Entry"));
    EXPECT_EQ(type(0), 5);
    EXPECT_EQ(u32(directory + 0x4C), 1u);                        // its child: the stream
    EXPECT_EQ(name(1), QStringLiteral("Workbook"));
    EXPECT_EQ(type(1), 2);
    const quint32 start = u32(directory + 128 + 0x74), size = u32(directory + 128 + 0x78);
    // At least the mini stream cutoff, so that the stream lies in the big sectors.
    EXPECT_EQ(size, std::max<quint32>(4096, quint32(sheet.WorkbookStream().size())));
    EXPECT_EQ(bytes.mid(512 + qsizetype(start) * 512, 4).toHex(), "09081000");   // the workbook's BOF
    for (const qsizetype unused : {2, 3}) {
        EXPECT_EQ(name(unused), QString()) << unused;
        EXPECT_EQ(type(unused), 0) << unused;
    }
}

// A sheet holds rows 0-65535 and columns 0-255: the last ones are kept, a cell past them (or
// before the first) writes nothing, so no row or column wraps onto another cell.
TEST(XlsWriter, CellsPastASheetAreLeftOut)
{
    TXlsSheetWriter sheet;
    sheet.AddLabel(65535, 255, "last");
    for (const auto &[row, column] : QList<QPair<int, int>>{{65536, 0}, {0, 256}, {65536, 256}, {-1, 0}, {0, -1}})
        sheet.AddLabel(row, column, "out");
    std::vector<std::string> cells, dimensions;
    for (const auto &[type, data] : Records(sheet.WorkbookStream())) {
        if (type == 0x0204 || type == 0x0201)
            cells.push_back(data.left(4).toHex().toStdString());
        if (type == 0x0200)
            dimensions.push_back(data.toHex().toStdString());
    }
    EXPECT_EQ(cells, std::vector<std::string>{"ffffff00"});
    EXPECT_EQ(dimensions, std::vector<std::string>{"00000000" "00000100" "0000" "0001" "0000"});
}

// The file as written, read by the independent reader: every cell, Chinese and characters
// outside GBK included, empty cells (a record of no characters makes the reader refuse the whole
// sheet) and lone surrogates (stored as U+FFFD); an empty sheet too.
TEST(XlsWriter, SpreadsheetReaderSeesTheSameCells)
{
    const QChar high(0xD842), low(0xDFB7);
    const QList<QStringList> cells = {{QStringLiteral("姓名"), "Amount", QStringLiteral("地址"), ""},
                                      {QStringLiteral("张三"), "1.5", QStringLiteral("北京市海淀区·x"), ""},
                                      {"", QStringLiteral("李四"), QStringLiteral("𠮷野家 €"), ""},
                                      {QString("a") + high, QString(low) + "b", QString(low) + high, ""}};
    TXlsSheetWriter sheet;
    for (int r = 0; r < cells.size(); ++r)
        for (int c = 0; c < cells[r].size(); ++c)
            sheet.AddLabel(r, c, cells[r][c]);
    QList<QStringList> expected = cells;
    expected[3] = QStringList{QStringLiteral("a\uFFFD"), QStringLiteral("\uFFFDb"), QStringLiteral("\uFFFD\uFFFD"), ""};
    const TXlsSheet read = ReadXlsSheet(File(sheet));
    ASSERT_TRUE(read.Error.isEmpty()) << read.Error.toStdString();
    EXPECT_EQ(read.Cells, expected);
    EXPECT_EQ(read.Names, QStringList{"Sheet1"});

    // Further sheets, each with its own cells.
    sheet.NewSheet();
    sheet.AddLabel(0, 0, QStringLiteral("第二"));
    sheet.AddLabel(1, 1, "");
    const TXlsSheet two = ReadXlsSheet(File(sheet));
    ASSERT_TRUE(two.Error.isEmpty()) << two.Error.toStdString();
    EXPECT_EQ(two.Names, (QStringList{"Sheet1", "Sheet2"}));
    EXPECT_EQ(two.Sheets, (QList<QList<QStringList>>{expected, {{QStringLiteral("第二"), ""}, {"", ""}}}));

    // A cell past the last column (255) or the last row (65535) is left out, never written over
    // another.
    TXlsSheetWriter edge;
    edge.AddLabel(0, 0, "a");
    edge.AddLabel(0, 255, "z");
    for (const auto &[row, column] : {std::pair{0, 256}, {0, 300}, {0, -1}, {65536, 0}, {-1, 0}})
        edge.AddLabel(row, column, "out");
    const TXlsSheet wide = ReadXlsSheet(File(edge));
    ASSERT_TRUE(wide.Error.isEmpty()) << wide.Error.toStdString();
    QStringList widest(256);
    widest.first() = "a";
    widest.last() = "z";
    EXPECT_EQ(wide.Cells, QList<QStringList>{widest});

    const TXlsSheet empty = ReadXlsSheet(File(TXlsSheetWriter()));
    ASSERT_TRUE(empty.Error.isEmpty()) << empty.Error.toStdString();
    EXPECT_TRUE(empty.Cells.isEmpty());
}

// A damaged workbook is an error of the reader, never a crash: cut short, a sheet offset past
// the stream, a sheet that states far more cells than the file holds.
TEST(XlsWriter, ReaderReportsADamagedWorkbook)
{
    TXlsSheetWriter sheet;
    for (int r = 0; r < 50; ++r)
        sheet.AddLabel(r, 0, QStringLiteral("张三%1").arg(r));
    const QByteArray whole = File(sheet);
    QByteArray badOffset = whole;
    QByteArray badSize = whole;
    const qsizetype bound = badOffset.indexOf(QByteArray::fromHex("85000e00"));
    const qsizetype dimensions = badSize.indexOf(QByteArray::fromHex("00020e00"));
    ASSERT_GT(bound, 0);
    ASSERT_GT(dimensions, 0);
    badOffset.replace(bound + 4, 4, QByteArray::fromHex("ffffff7f"));
    badSize.replace(dimensions + 8, 4, QByteArray::fromHex("88130000"));   // 5000 rows
    badSize.replace(dimensions + 14, 2, QByteArray::fromHex("0a00"));      // 10 columns
    for (const QByteArray &bytes : {whole.left(whole.size() / 2), badOffset, badSize, QByteArray(4096, '\xFF')}) {
        const TXlsSheet read = ReadXlsSheet(bytes);
        EXPECT_FALSE(read.Error.isEmpty());
        EXPECT_TRUE(read.Sheets.isEmpty());
    }
}

// A long text fills its LABEL record up to the 8224 data bytes a record holds, no further (a
// longer record needs CONTINUE records, which the writer does not make).
TEST(XlsWriter, LongTextIsCutWithoutSplittingACharacter)
{
    const QString wide = QString(kXlsMaxLabelChars - 1, QChar(0x5F20)) + QStringLiteral("𠮷");
    EXPECT_EQ(XlsLabelText(wide), wide.left(kXlsMaxLabelChars - 1));
    const QString latin = "a" + QString(9000, 'b');
    EXPECT_EQ(XlsLabelText(latin), latin.left(kXlsMaxLabelChars));
    const QString chinese(9000, QChar(0x674E));

    TXlsSheetWriter sheet;
    sheet.AddLabel(0, 0, wide);
    sheet.AddLabel(0, 1, latin);
    sheet.AddLabel(0, 2, chinese);
    qsizetype longest = 0;
    for (const auto &[type, data] : Records(sheet.WorkbookStream()))
        if (type == 0x0204)
            longest = std::max(longest, data.size());
    EXPECT_LE(longest, 8224);
    EXPECT_GE(longest, 8223);
    const TXlsSheet read = ReadXlsSheet(File(sheet));
    ASSERT_TRUE(read.Error.isEmpty()) << read.Error.toStdString();
    EXPECT_EQ(read.Cells, (QList<QStringList>{{XlsLabelText(wide), XlsLabelText(latin), XlsLabelText(chinese)}}));
}

// A workbook beyond what 109 FAT sectors map (about 7 MB) needs the DIFAT chain, one sector for
// each further 127 FAT sectors (none up to 109): read back whole at the sizes where the count
// steps.
TEST(XlsWriter, LargeWorkbookIsReadBackWhole)
{
    struct Case
    {
        quint32 fatSectors;
        quint32 difatSectors;
    };
    for (const Case &c : {Case{109, 0}, Case{110, 1}, Case{122, 1}, Case{236, 1}, Case{237, 2}}) {
        SCOPED_TRACE(c.fatSectors);
        // Three columns of texts up to the middle of what the FAT sectors map.
        const qint64 target = (qint64(c.fatSectors) * 127 - c.difatSectors - 61) * 512;
        TXlsSheetWriter sheet;
        QList<QStringList> cells;
        for (qint64 size = 0; size < target;) {
            QStringList line;
            for (int col = 0; col < 3; ++col) {
                line << QStringLiteral("%1-%2 ").arg(cells.size()).arg(col) + QString(200, QChar(u'a' + col));
                sheet.AddLabel(int(cells.size()), col, line.last());
                size += 4 + 9 + line.last().size();
            }
            cells << line;
        }
        const QByteArray bytes = File(sheet);
        ASSERT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 0x2C), c.fatSectors);
        EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 0x44), c.difatSectors ? c.fatSectors : 0xFFFFFFFEu);
        EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 0x48), c.difatSectors);
        const TXlsSheet read = ReadXlsSheet(bytes);
        ASSERT_TRUE(read.Error.isEmpty()) << read.Error.toStdString();
        EXPECT_TRUE(read.Cells == cells);
    }
}

} // namespace
