/*
 * Tests the way of table data into and out of the program. For import, helpers write the same
 * sample rows as .xlsx, .xls and CSV files, ImportExcelSheet loads them into a data set, and field
 * names and rows are compared. For export, a fixture fills a grid, ExportGrid writes it and the
 * file is read back. TScriptedMessageService takes the place of the dialogs: its answers must be
 * queued before the call, and its record of boxes is checked afterwards. Other tests cover the CSV
 * reader, the Excel connection strings, and files whose contents would need far more memory than
 * their size suggests.
 */
#include "XlsReadBack.h"

#include "common/base/GbkCodec.h"
#include "common/data/CsvReader.h"
#include "common/data/InetMemoryData.h"
#include "common/data/SheetReader.h"
#include "common/ui/ExcelExchange.h"
#include "common/ui/InetDbGrid.h"
#include "common/ui/ScriptedMessageService.h"
#include "common/ui/SelFrmUtils.h"
#include "common/ui/XStandard.h"
#include "common/ui/XlsWriter.h"
#include "support/MemoryFigures.h"
#include "support/TempAppDir.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QSettings>
#include <QLineEdit>
#include <QTest>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <xlsxwriter.h>

namespace {

using Rows = QList<QStringList>;

// Row 1: a repeated name and an empty cell that ends the header (备注 is left out). Then a
// row, an empty row, a row empty in the header columns only, a row with a real "?", nine
// more empty rows (the tenth empty row in all) and a row that is never read.
const Rows kSheet = {
    {QStringLiteral("姓名"), QStringLiteral("电话"), QStringLiteral("姓名"), "", QStringLiteral("备注")},
    {QStringLiteral(" 张三 "), "13800000000", "dup", "", "x"},
    {},
    {"", "", "", "", QStringLiteral("只有备注")},
    {QStringLiteral("李四?"), "2.5"},
    {}, {}, {}, {}, {}, {}, {}, {},
    {QStringLiteral("王五"), "1"},
};
// What kSheet must come out as. The second 姓名 and its value dup are dropped, the header ends at
// its empty cell, rows blank in the header columns are skipped, and 王五 lies behind the point where
// reading stops. The blanks around 张三 stay.
const QStringList kFields = {QStringLiteral("姓名"), QStringLiteral("电话")};
const Rows kRows = {{QStringLiteral(" 张三 "), "13800000000"}, {QStringLiteral("李四?"), "2.5"}};

QStringList FieldNames(const TDataSet &ds)
{
    QStringList names;
    for (int i = 0; i < ds.FieldCount(); ++i)
        names << ds.Fields(i)->FieldName();
    return names;
}

// Moves the cursor to the end while reading, so a caller can't count on the current row
// afterwards. A closed data set gives no rows, so a refused import can be checked the same way.
Rows DataRows(TDataSet &ds)
{
    Rows rows;
    if (!ds.Active())
        return rows;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        QStringList row;
        for (int i = 0; i < ds.FieldCount(); ++i)
            row << ds.Fields(i)->AsString();
        rows << row;
    }
    return rows;
}

bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A workbook made by libxlsxwriter: numbers in number cells, a second sheet before ours.
void MakeXlsx(const QString &path, const Rows &rows)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    workbook_add_worksheet(book, "Other");
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Orders 2");
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString &text = rows[r][c];
            bool number = false;
            const double v = text.toDouble(&number);
            if (text.isEmpty())
                continue;
            // Row 0 stays text as the header. 13800000000 becomes a number cell and must still be
            // read back as the same digits, with no exponent or decimals.
            if (number && r > 0)
                worksheet_write_number(sheet, r, c, v, nullptr);
            else
                worksheet_write_string(sheet, r, c, text.toUtf8().constData(), nullptr);
        }
    }
    // workbook_close writes the file and frees the workbook, so nothing may use book or sheet
    // afterwards. A failed ASSERT leaves just this helper, not the calling test.
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

void MakeXls(const QString &path, const Rows &rows)
{
    TXlsSheetWriter sheet;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            sheet.AddLabel(r, c, rows[r][c]);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(sheet.Write(buffer));
    ASSERT_TRUE(WriteBytes(path, buffer.data()));
}

QString CsvText(const Rows &rows)
{
    QString text;
    for (const QStringList &row : rows)
        text += CsvLine(row) + "\r\n";
    return text;
}

// Returns the unpacked bytes of one part, so a test can look at the XML itself. A zip that won't
// open or a part that isn't there gives an empty array. unzReadCurrentFile returns 0 at the end
// and a negative value on an error, and both end the loop.
QByteArray ZipPart(const QString &zipPath, const char *part)
{
    unzFile zip = unzOpen64(QFile::encodeName(zipPath).constData());
    QByteArray data;
    if (zip && unzLocateFile(zip, part, 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buf[4096];
        int n;
        while ((n = unzReadCurrentFile(zip, buf, sizeof buf)) > 0)
            data.append(buf, n);
        unzCloseCurrentFile(zip);
    }
    if (zip)
        unzClose(zip);
    return data;
}

// A workbook whose one sheet holds `filler` bytes of empty elements before its one cell "ok":
// the filler packs about a thousand to one.
void MakeFilledXlsx(const QString &path, qint64 filler)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    // Writes one part as pieces[0], then pieces[1] repeatMiddle times, then pieces[2]. With a
    // count of 0 the middle piece isn't used, as for the two small parts.
    const auto add = [&](const char *name, const QList<QByteArray> &pieces, qint64 repeatMiddle) {
        ASSERT_EQ(zipOpenNewFileInZip64(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 1), ZIP_OK);
        zipWriteInFileInZip(zip, pieces[0].constData(), unsigned(pieces[0].size()));
        for (qint64 i = 0; i < repeatMiddle; ++i)
            zipWriteInFileInZip(zip, pieces[1].constData(), unsigned(pieces[1].size()));
        zipWriteInFileInZip(zip, pieces[2].constData(), unsigned(pieces[2].size()));
        zipCloseFileInZip(zip);
    };
    add("xl/workbook.xml",
        {"<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>",
         "", "<sheet name=\"S\" r:id=\"rId1\"/></sheets></workbook>"},
        0);
    add("xl/_rels/workbook.xml.rels",
        {"<Relationships>", "", "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"}, 0);
    // Four bytes times 262144 make one chunk, so a filler of 200 MiB takes 200 writes and is never
    // held in memory as a whole.
    const QByteArray chunk = QByteArray("<x/>").repeated(256 * 1024);   // 1 MiB
    add("xl/worksheets/sheet1.xml",
        {"<worksheet><sheetData>", chunk,
         "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>ok</t></is></c></row></sheetData></worksheet>"},
        filler / chunk.size());
    zipClose(zip, nullptr);
}

} // namespace

TEST(ImportExcelSheet, EveryFormatGivesTheSameFieldsAndRows)
{
    QTemporaryDir dir;
    TScriptedMessageService messages;
    struct Case
    {
        QString file;
        QString sheet;
    };
    MakeXlsx(dir.filePath("book.xlsx"), kSheet);
    MakeXls(dir.filePath("book.xls"), kSheet);
    // The three CSV files hold the same text as GBK, UTF-8 with a byte order mark and plain UTF-8;
    // the call doesn't tell the import which is which.
    ASSERT_TRUE(WriteBytes(dir.filePath("gbk.csv"), GbkEncode(CsvText(kSheet))));
    ASSERT_TRUE(WriteBytes(dir.filePath("bom.csv"), "\xEF\xBB\xBF" + CsvText(kSheet).toUtf8()));
    ASSERT_TRUE(WriteBytes(dir.filePath("plain.csv"), CsvText(kSheet).toUtf8()));
    // The sheet names vary too: quoted with a dollar sign, with the dollar sign alone, and for CSV
    // a name that must not matter.
    const QList<Case> cases = {{dir.filePath("book.xlsx"), "'Orders 2$'"},
                               {dir.filePath("book.xls"), "Sheet1$"},
                               {dir.filePath("gbk.csv"), "ignored"},
                               {dir.filePath("bom.csv"), ""},
                               {dir.filePath("plain.csv"), ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        TInetMemoryDataSet ds;
        // The two lists describe extra fields, type and name by position. They follow the fields
        // of the sheet and stay empty in the rows, which is why expected adds two empty texts to
        // each row.
        EXPECT_TRUE(ImportExcelSheet(c.file, c.sheet, &ds, {ftInteger, ftString}, {"NO", "MEMO"}));
        EXPECT_EQ(FieldNames(ds), kFields + QStringList({"NO", "MEMO"}));
        const TField *name = ds.FindField(QStringLiteral("姓名"));
        const TField *memo = ds.FindField("MEMO");
        ASSERT_TRUE(name && memo);
        EXPECT_EQ(name->Size(), 512);
        EXPECT_EQ(memo->Size(), 256);
        Rows expected;
        for (const QStringList &row : kRows)
            expected << row + QStringList({"", ""});
        EXPECT_EQ(DataRows(ds), expected);
    }
    EXPECT_TRUE(messages.BoxTexts().isEmpty());
}

TEST(ImportExcelSheet, CharactersOutsideGbkAreDroppedAndRealQuestionMarksKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.csv");
    // The emoji has no GBK code and vanishes, while the typed question mark stays. An import that
    // let the encoder put question marks and then removed them would lose both.
    ASSERT_TRUE(WriteBytes(path, QStringLiteral("名\r\na?😀b\r\n").toUtf8()));
    TInetMemoryDataSet ds;
    ASSERT_TRUE(ImportExcelSheet(path, "", &ds));
    EXPECT_EQ(DataRows(ds), Rows{{"a?b"}});
}

TEST(ImportExcelSheet, UnreadableInputShowsFileAndSheetAndAddsNoRows)
{
    QTemporaryDir dir;
    MakeXlsx(dir.filePath("ok.xlsx"), kSheet);
    QFile ok(dir.filePath("ok.xlsx"));
    ASSERT_TRUE(ok.open(QIODevice::ReadOnly));
    const QByteArray xlsx = ok.readAll();
    // A zip keeps its directory at the end, so the first half of the file has none.
    ASSERT_TRUE(WriteBytes(dir.filePath("cut.xlsx"), xlsx.left(xlsx.size() / 2)));
    // An encrypted workbook is a compound document with no workbook stream.
    QByteArray locked = xlsreadback::Compound(QByteArray(5000, 'x'));
    ASSERT_TRUE(WriteBytes(dir.filePath("locked.xlsx"), locked));
    ASSERT_TRUE(WriteBytes(dir.filePath("junk.xls"), QByteArray(3000, '\x07')));
    // The quote before 2 is never closed, so the rest of the file would run on inside one field.
    ASSERT_TRUE(WriteBytes(dir.filePath("open.csv"), "a,b\r\n1,\"2\r\n3,4\r\n"));
    const QList<QPair<QString, QString>> cases = {{"cut.xlsx", "Orders 2"},
                                                  {"locked.xlsx", "Sheet1"},
                                                  {"junk.xls", "Sheet1"},
                                                  {"ok.xlsx", "Nope"},
                                                  {"open.csv", ""}};
    for (const auto &[name, sheet] : cases) {
        SCOPED_TRACE(name.toStdString());
        TScriptedMessageService messages;
        TInetMemoryDataSet ds;
        const QString file = dir.filePath(name);
        EXPECT_FALSE(ImportExcelSheet(file, sheet, &ds));
        EXPECT_EQ(DataRows(ds).size(), 0);
        ASSERT_EQ(messages.CallsOf("box").size(), 1);
        const auto box = messages.CallsOf("box").first();
        // For a CSV file the message gives the file name without its suffix as the sheet, here
        // open.
        const QString shownSheet = name.endsWith(".csv") ? "open" : sheet;
        EXPECT_TRUE(box.Text.contains(QStringLiteral("\r\n文件:") + file + QStringLiteral("\r\n工作区:") + shownSheet))
            << box.Text.toStdString();
        EXPECT_EQ(box.Flags & MB_ICONMASK, MB_ICONERROR);
    }
    // A file that does not exist does nothing at all.
    TScriptedMessageService messages;
    TInetMemoryDataSet ds;
    EXPECT_FALSE(ImportExcelSheet(dir.filePath("none.xlsx"), "Sheet1", &ds));
    EXPECT_TRUE(messages.Calls.isEmpty());
}

TEST(ImportExcelSheet, SheetNameRules)
{
    // The quotes go before the dollar sign: 'Orders 2$' loses its quotes, then the trailing $. In
    // 'a'$ the last character is no quote, so the quotes stay and just the $ goes. A single quote
    // is no pair and stays, and two quotes leave an empty name. A CSV file ignores the sheet given
    // and uses its file name up to the last dot, so a.b.csv gives a.b.
    const QList<std::array<QString, 3>> cases = {
        {"x.xlsx", "'Orders 2$'", "Orders 2"}, {"x.xlsx", "Sheet1$", "Sheet1"},
        {"x.xls", "'", "'"},                   {"x.xls", "''", ""},
        {"x.xls", "'a'$", "'a'"},              {"dir/a.CSV", "Sheet1", "a"},
        {"dir/a.b.csv", "", "a.b"}};
    for (const auto &c : cases)
        EXPECT_EQ(ImportSheetName(c[0], c[1]), c[2]) << c[0].toStdString() << " " << c[1].toStdString();
}

TEST(CsvReader, QuotingAndEncodings)
{
    Rows rows;
    QString error;
    // A quote opens a quoted field only at the field's start, so x"y keeps it as data. Inside
    // quotes a doubled quote is one quote, and commas and line breaks are data. The last row
    // counts without a line end.
    ASSERT_TRUE(ParseCsvText("a,\"b,c\",\"say \"\"hi\"\"\"\r\n\"two\nlines\",,x\"y\nlast", rows, error));
    EXPECT_EQ(rows, (Rows{{"a", "b,c", "say \"hi\""}, {"two\nlines", "", "x\"y"}, {"last"}}));
    EXPECT_FALSE(ParseCsvText("a\n\"b\nc", rows, error));
    EXPECT_TRUE(error.contains("2")) << error.toStdString();

    const QString text = QStringLiteral("收件人,地址");
    EXPECT_EQ(DecodeCsvBytes(GbkEncode(text)), text);
    EXPECT_EQ(DecodeCsvBytes(text.toUtf8()), text);
    EXPECT_EQ(DecodeCsvBytes("\xEF\xBB\xBF" + text.toUtf8()), text);
    // Texts that must survive the round trip exactly: comma, leading blank, quote, line break. The
    // empty last field has to come back as a field and not get lost after the final comma.
    const QStringList fields = {"plain", "a,b", " pad", "q\"", "line\r\nbreak", ""};
    ASSERT_TRUE(ParseCsvText(CsvLine(fields), rows, error));
    EXPECT_EQ(rows, Rows{fields});
}

TEST(ExcelConnectionString, TextsAsGiven)
{
    TempAppDir app;
    QDir().mkpath(app.filePath("in"));
    const QString book = app.filePath("in/book.xls");
    QString s;
    const QString jet = "Provider=Microsoft.Jet.OLEDB.4.0; Data Source=%1; Extended Properties=\"Excel "
                        "%2;HDR=YES;IMEX=0\";Persist Security Info=False";
    // For the first argument, 1 and 7 give the same text, 2 differs in the version, and 3 goes
    // through the ODBC provider. The texts are compared whole, so order, blanks and semicolons
    // count.
    ExcelConnectionString(1, book, false, s);
    EXPECT_EQ(s, jet.arg(book, "5.0"));
    ExcelConnectionString(7, book, false, s);
    EXPECT_EQ(s, jet.arg(book, "5.0"));
    ExcelConnectionString(2, book, false, s);
    EXPECT_EQ(s, jet.arg(book, "8.0"));
    ExcelConnectionString(3, book, false, s);
    EXPECT_EQ(s, "Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DSN=Excel Files;DBQ="
                     + book + ";DefaultDir=" + app.filePath("in")
                     + ";DriverId=790;MaxBufferSize=2048;PageTimeout=5;\"");
    // With true as the third argument the call also writes a DSN file under the program's dsn
    // folder, named after the workbook with .dsn added, and points to it in the text.
    ExcelConnectionString(2, book, true, s);
    const QString dsn = app.filePath("dsn/book.xls.dsn");
    EXPECT_EQ(s, "Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DBQ=" + book + ";"
                     + app.filePath("in")
                     + ";Driver={Microsoft Excel Driver (*.xls, *.xlsx, *.xlsm, *.xlsb)};DriverId=1046;FIL=excel "
                       "12.0;FILEDSN="
                     + dsn
                     + ";MaxBufferSize=2048;MaxScanRows=8;PageTimeout=5;ReadOnly=1;SafeTransactions=0;Threads=3;"
                       "UID=admin;UserCommitSync=Yes;\"");
    QFile f(dsn);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(f.readAll()),
              "[ODBC]\r\nDRIVER=Microsoft Excel Driver (*.xls, *.xlsx, *.xlsm, *.xlsb)\r\nUID=admin\r\n"
              "UserCommitSync=Yes\r\nThreads=3\r\nSafeTransactions=0\r\nReadOnly=0\r\nPageTimeout=5\r\n"
              "MaxScanRows=8\r\nMaxBufferSize=2048\r\nFIL=excel 12.0\r\nDriverId=1046\r\nDefaultDir="
                  + app.filePath("in") + "/\r\nDBQ=" + book + "\r\n");
    // The folder is made when missing.
    QString dsnFile;
    EXPECT_TRUE(WriteExcelDsnFile(book, app.filePath("new/sub"), dsnFile));
    EXPECT_EQ(dsnFile, app.filePath("new/sub/book.xls.dsn"));
    EXPECT_TRUE(QFile::exists(dsnFile));
}

// Gives each test an open data set with two records, a grid that shows it and a temporary folder.
// ds is declared before grid, so the grid is destroyed first and never outlives the data set it
// was given.
class ExportGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ds.AddFieldDef("NAME", ftString, 40);
        ds.AddFieldDef("AMOUNT", ftFloat);
        ds.AddFieldDef("BIG", ftLargeint);
        ds.AddFieldDef("HIDDEN", ftString, 10);
        ds.Open();
        // The name needs quoting in CSV. 9007199254740993 is 2 to the 53rd plus 1, which a double
        // can't hold: an export that went through one would end in 992.
        ds.AppendRecord({QStringLiteral("张三, \"甲\""), 2.5, QVariant(qint64(9007199254740993LL)), "h"});
        ds.AppendRecord({"line\nbreak", -1.0, QVariant(qint64(7)), "h"});
        // Still in the data set but not shown in the grid, so its h must not turn up in an
        // exported file.
        ds.FindField("HIDDEN")->SetVisible(false);
        // Padded as the lookup grids pad their titles to widen a column.
        ds.FindField("NAME")->SetDisplayLabel(QStringLiteral("      姓名               "));
        grid.SetDataSet(&ds);
        // Native user settings go to the temporary folder for QSettings objects made from now on,
        // so a test neither reads nor changes the settings of the person who runs it.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath("settings"));
    }
    TInetMemoryDataSet ds;
    TInetDbGrid grid;
    QTemporaryDir dir;
    TScriptedMessageService messages;
};

TEST_F(ExportGridTest, CsvWayWritesWhatTheGridShows)
{
    // Choice 2 is the CSV way. The choice and the file name are queued before ExportGrid asks for
    // them.
    messages.SelectAnswers << 2;
    messages.SaveFileNames << dir.filePath("list.txt");
    ExportGrid(&grid, "list");
    ASSERT_EQ(messages.CallsOf("save").size(), 1);
    EXPECT_EQ(messages.CallsOf("save")[0].Items, (QStringList{"csv", "list"}));  // the proposed name
    // The list is compared whole: besides the note on the suffix this way shows no box, not even
    // one at the end.
    EXPECT_EQ(messages.BoxTexts(), QStringList{QStringLiteral("文件后缀会被替换成 .csv")});
    Rows rows;
    QString error;
    ASSERT_TRUE(ReadCsvFile(dir.filePath("list.csv"), rows, error)) << error.toStdString();
    EXPECT_EQ(rows, (Rows{{QStringLiteral("姓名"), "AMOUNT", "BIG"},
                          {QStringLiteral("张三, \"甲\""), "2.5", "9007199254740993"},
                          {"line\nbreak", "-1", "7"}}));
}

TEST_F(ExportGridTest, SheetFileWayRenamesAndReports)
{
    // A record without name and numbers, and a name with a lone surrogate.
    ds.AppendRecord({QVariant(), QVariant(), QVariant(), "h"});
    // Half of a surrogate pair has no valid encoding and is expected as U+FFFD. The null fields of
    // the record before come out as empty cells, while 0.0 and 0 come out as 0.
    ds.AppendRecord({QString("x") + QChar(0xDC00), 0.0, QVariant(qint64(0)), "h"});
    messages.SelectAnswers << 0;
    messages.SaveFileNames << dir.filePath("list.txt");
    ExportGrid(&grid, "list");
    EXPECT_EQ(messages.BoxTexts(),
              (QStringList{QStringLiteral("文件后缀会被替换成 .xls 或.xlsx"), QStringLiteral("执行完成!")}));
    EXPECT_FALSE(QFile::exists(dir.filePath("list.txt")));
    // The file as written, read by an independent reader: every cell, titles without padding.
    QFile file(dir.filePath("list.xls"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const TXlsSheet sheet = ReadXlsSheet(file.readAll());
    ASSERT_TRUE(sheet.Error.isEmpty()) << sheet.Error.toStdString();
    EXPECT_EQ(sheet.Cells, (QList<QStringList>{{QStringLiteral("姓名"), "AMOUNT", "BIG"},
                                               {QStringLiteral("张三, \"甲\""), "2.5", "9007199254740993"},
                                               {"line\nbreak", "-1", "7"},
                                               {"", "", ""},
                                               {QStringLiteral("x\uFFFD"), "0", "0"}}));
}

// A sheet holds the titles and 65535 records: the records after them go on a second sheet, below
// the titles again, and none is lost.
TEST_F(ExportGridTest, SheetFileWayPutsRecordsBeyondASheetOnTheNextOne)
{
    // The first sheet has room for 65536 rows, one of them the titles, so of the records 0 to
    // 65535 the last alone goes on Sheet2. The loop starts at 2 because the fixture has added two
    // records; their BIG values differ from their position, so the checks begin at index 2.
    const int records = 65536;
    while (ds.RecordCount() < records)
        ds.AppendRecord({QStringLiteral("r%1").arg(ds.RecordCount()), 1.0, QVariant(qint64(ds.RecordCount())), "h"});
    messages.SelectAnswers << 0;
    messages.SaveFileNames << dir.filePath("all.xls");
    ExportGrid(&grid, "all");
    EXPECT_EQ(messages.BoxTexts(), QStringList{QStringLiteral("执行完成!")});
    QFile file(dir.filePath("all.xls"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const TXlsSheet read = ReadXlsSheet(file.readAll());
    ASSERT_TRUE(read.Error.isEmpty()) << read.Error.toStdString();
    ASSERT_EQ(read.Names, (QStringList{"Sheet1", "Sheet2"}));
    const QStringList titles = {QStringLiteral("姓名"), "AMOUNT", "BIG"};
    QStringList bigs;
    for (const QList<QStringList> &cells : read.Sheets) {
        ASSERT_FALSE(cells.isEmpty());
        EXPECT_EQ(cells[0], titles);
        for (qsizetype r = 1; r < cells.size(); ++r)
            bigs << cells[r].value(2);
    }
    EXPECT_EQ(read.Sheets[0].size(), 65536);
    ASSERT_EQ(bigs.size(), records);
    EXPECT_EQ(bigs[2], "2");
    EXPECT_EQ(bigs.last(), QString::number(records - 1));
    EXPECT_EQ(read.Sheets[1], (QList<QStringList>{titles, {"r65535", "1", "65535"}}));
}

TEST_F(ExportGridTest, WorkbookWayKeepsNumbersAsNumbers)
{
    messages.SelectAnswers << 1;
    messages.SaveFileNames << dir.filePath("list.xlsx");
    ExportGrid(&grid, "list");
    EXPECT_EQ(messages.BoxTexts(), QStringList{QStringLiteral("执行完成!")});
    const QString path = dir.filePath("list.xlsx");
    TSheetCells cells;
    QString error;
    ASSERT_TRUE(ReadXlsxSheet(path, "Sheet1", cells, error)) << error.toStdString();
    EXPECT_EQ(cells.Rows, (Rows{{QStringLiteral("姓名"), "AMOUNT", "BIG"},
                               {QStringLiteral("张三, \"甲\""), "2.5", "9007199254740993"},
                               {"line\nbreak", "-1", "7"}}));
    // The reader returns texts, so the cell type can't be seen there. In the XML a cell with a
    // plain value and no t attribute is a number; 2.5 and 7 are checked.
    const QByteArray sheetXml = ZipPart(path, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(sheetXml.contains("<c r=\"B2\"><v>2.5</v></c>")) << sheetXml.constData();
    EXPECT_TRUE(sheetXml.contains("<c r=\"C3\"><v>7</v></c>")) << sheetXml.constData();
}

// Either Excel way writes the format the file name asks for; another name gets the way's own
// format, after the box says so.
TEST_F(ExportGridTest, TheFileNameChoosesTheExcelFormat)
{
    // Way 0 falls back to .xls and 1 to .xlsx. b.XLSX shows that a suffix in capitals is
    // recognised and kept.
    const struct
    {
        int Way;
        const char *Typed, *Written;
        bool Renamed;
    } rows[] = {
        {0, "a.xlsx", "a.xlsx", false}, {0, "b.XLSX", "b.XLSX", false}, {1, "c.xls", "c.xls", false},
        {1, "d.xlsx", "d.xlsx", false}, {0, "e.txt", "e.xls", true},    {1, "f.txt", "f.xlsx", true},
    };
    const Rows expected{{QStringLiteral("姓名"), "AMOUNT", "BIG"},
                        {QStringLiteral("张三, \"甲\""), "2.5", "9007199254740993"},
                        {"line\nbreak", "-1", "7"}};
    for (const auto &r : rows) {
        TScriptedMessageService script;
        script.SelectAnswers << r.Way;
        script.SaveFileNames << dir.filePath(QString::fromLatin1(r.Typed));
        ExportGrid(&grid, "list");
        QStringList boxes{QStringLiteral("执行完成!")};
        if (r.Renamed)
            boxes.prepend(QStringLiteral("文件后缀会被替换成 .xls 或.xlsx"));
        EXPECT_EQ(script.BoxTexts(), boxes) << r.Typed;
        const QString path = dir.filePath(QString::fromLatin1(r.Written));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << r.Written;
        // The first bytes show the real format whatever the file is called: a zip for .xlsx, a
        // compound document for .xls.
        const QByteArray head = file.read(4);
        TSheetCells cells;
        QString error;
        if (QFileInfo(path).suffix().toLower() == u"xlsx") {
            EXPECT_EQ(head, QByteArray("PK\x03\x04")) << r.Written;
            ASSERT_TRUE(ReadXlsxSheet(path, "Sheet1", cells, error)) << r.Written << error.toStdString();
        } else {
            EXPECT_EQ(head, QByteArray("\xD0\xCF\x11\xE0")) << r.Written;   // a compound document
            ASSERT_TRUE(ReadXlsSheet(path, "Sheet1", cells, error)) << r.Written << error.toStdString();
        }
        EXPECT_EQ(cells.Rows, expected) << r.Written;
    }
}

// Through the real dialogs: the second export's file dialog opens in the folder the first went to,
// and the .xlsx it names is a workbook the project's reader opens.
TEST_F(ExportGridTest, TheFileDialogOpensWhereTheLastExportWent)
{
    SetMessageService(nullptr);
    const QString first = dir.filePath("first");
    ASSERT_TRUE(QDir().mkpath(first));
    QStringList dialogFolders;
    QString typed;
    // A QPointer turns null when its dialog is deleted, so a new dialog at the same address isn't
    // taken for the one already answered.
    QPointer<QFileDialog> answered;
    int ticksOpen = 0;
    QTimer answer;
    // ExportGrid blocks while a dialog is open, but the dialog's own event loop keeps running
    // timers. Each tick therefore looks at the active modal window and answers it by type: the
    // choice of format, the file dialog or a message box.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *choice = qobject_cast<TSelFrm *>(modal)) {
            choice->XRadioGroup1->SetItemIndex(0);
            choice->accept();
        } else if (auto *files = qobject_cast<QFileDialog *>(modal)) {
            // One that stays open after its Enter is a failure, never a test that waits for ever.
            if (files == answered) {
                // At 20 ms a tick, 500 ticks give a dialog about 10 seconds, and the retry below
                // comes about once a second.
                if (++ticksOpen > 500) {
                    ADD_FAILURE() << "the file dialog stayed open after its Enter";
                    files->reject();
                }
                // A dialog still reading its folder may let an Enter pass: typed again, as a
                // clerk would, now and then.
                if (ticksOpen % 50 != 0)
                    return;
            } else {
                answered = files;
                ticksOpen = 0;
                dialogFolders << QDir(files->directory()).absolutePath();
            }
            // Typed over the proposed name, then Enter. The completer's list, which the file
            // system fills at its own pace, would take the Enter.
            auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!name) {
                ADD_FAILURE() << "no file name box";
                files->reject();
                return;
            }
            name->setCompleter(nullptr);
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, typed);
            QTest::keyClick(name, Qt::Key_Return);
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            box->accept();
        }
    });
    answer.start(20);
    typed = first + "/list.xlsx";
    ExportGrid(&grid, "list");
    typed = "again.xlsx";   // a bare name, in the folder the dialog opened in
    ExportGrid(&grid, "list");
    answer.stop();
    ASSERT_EQ(dialogFolders.size(), 2);
    EXPECT_EQ(dialogFolders[1], QDir(first).absolutePath());
    for (const char *name : {"list.xlsx", "again.xlsx"}) {
        TSheetCells cells;
        QString error;
        ASSERT_TRUE(ReadXlsxSheet(first + "/" + name, "Sheet1", cells, error)) << name << error.toStdString();
        ASSERT_EQ(cells.Rows.size(), 3) << name;
        EXPECT_EQ(cells.Rows[0][0], QStringLiteral("姓名")) << name;
    }
    EXPECT_EQ(LastExportFolder(), QDir(first).absolutePath());
    SetMessageService(&messages);
}

TEST_F(ExportGridTest, CancelledOrClosedDoesNothing)
{
    messages.SelectAnswers << 0;
    // An empty file name stands for a cancelled file dialog.
    messages.SaveFileNames << "";
    ExportGrid(&grid, "list");
    EXPECT_TRUE(messages.BoxTexts().isEmpty());
    ds.Close();
    ExportGrid(&grid, "list");
    // The count stays 1: with the data set closed, ExportGrid returns before it asks for a format.
    EXPECT_EQ(messages.CallsOf("select").size(), 1);
}

TEST_F(ExportGridTest, UnwritableFileIsReportedAsFailure)
{
    messages.SelectAnswers << 1;
    // The missing folders are not created, so writing fails.
    messages.SaveFileNames << dir.filePath("no/such/folder/list.xlsx");
    ExportGrid(&grid, "list");
    ASSERT_FALSE(messages.BoxTexts().isEmpty());
    EXPECT_TRUE(messages.BoxTexts().last().startsWith(QStringLiteral("导出Excel失败!\r\n")));
}

// A small workbook whose sheet unpacks far beyond its packed size is refused as damaged while it
// is unpacked: the memory of the read stays far below what the sheet would unpack to.
TEST(ImportExcelSheet, AWorkbookThatUnpacksTooFarIsRefusedWithBoundedMemory)
{
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("small.xlsx"));
    const QString bomb = dir.filePath(QStringLiteral("bomb.xlsx"));
    // 2 MiB of filler is still read, so filler as such is no ground for refusal. The 200 MiB one
    // packs to under 1 MiB.
    MakeFilledXlsx(small, 2LL << 20);
    MakeFilledXlsx(bomb, 200LL << 20);
    EXPECT_LT(QFileInfo(bomb).size(), 1 << 20);

    TSheetCells cells;
    QString error;
    ASSERT_TRUE(ReadSheetCells(small, QStringLiteral("S"), cells, error)) << error.toStdString();
    EXPECT_EQ(cells.Cell(0, 0), QStringLiteral("ok"));

    // Peak memory is measured from here on.
    const bool peakReset = ResetPeakResident();
    // The resident size now is the base: the peak reached later minus this is what the read took.
    const qint64 before = StatusKiB("VmRSS");
    EXPECT_FALSE(ReadSheetCells(bomb, QStringLiteral("S"), cells, error));
    EXPECT_EQ(error, QStringLiteral("无法打开工作簿: 文件已损坏或有密码保护"));
    // cells still held ok from the first read, so a refused read has to empty it.
    EXPECT_TRUE(cells.Rows.isEmpty());
    // If the peak can't be reset, VmHWM may come from an earlier test and proves nothing. The
    // limit of 48 MiB is less than a quarter of the unpacked sheet.
    if (peakReset && kResidentSizeMeaningful) {
        EXPECT_LT(StatusKiB("VmHWM") - before, 48 * 1024) << "KiB above the resident size before the read";
    }
}

// An .xls file of a few KiB whose sheet states 65535 rows of 256 columns: refused as damaged
// before the library makes room for them; a sheet that states what it holds is read.
TEST(ImportExcelSheet, AnXlsFileStatingFarMoreCellsThanItHoldsIsRefused)
{
    QTemporaryDir dir;
    const auto write = [&](const QString &name, int rows, int columns) {
        // The sheet's DIMENSIONS state every row and column up to its one cell.
        TXlsSheetWriter sheet;
        sheet.AddLabel(rows - 1, columns - 1, QStringLiteral("末"));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(sheet.Write(buffer));
        const QString path = dir.filePath(name);
        EXPECT_TRUE(WriteBytes(path, buffer.data()));
        return path;
    };
    // 1000 by 200 states 200000 cells and is read; 65535 by 256 states 16776960 and is refused,
    // though each file holds one label.
    const QString fair = write(QStringLiteral("fair.xls"), 1000, 200);
    const QString claims = write(QStringLiteral("claims.xls"), 65535, 256);
    EXPECT_LT(QFileInfo(claims).size(), 16 * 1024);

    TSheetCells cells;
    QString error;
    ASSERT_TRUE(ReadSheetCells(fair, QStringLiteral("Sheet1"), cells, error)) << error.toStdString();
    EXPECT_EQ(cells.Cell(999, 199), QStringLiteral("末"));
    EXPECT_EQ(cells.Rows.size(), 1000);
    EXPECT_EQ(cells.Rows[0].size(), 0);   // trailing empty cells are left out

    const bool peakReset = ResetPeakResident();
    const qint64 before = StatusKiB("VmRSS");
    EXPECT_FALSE(ReadSheetCells(claims, QStringLiteral("Sheet1"), cells, error));
    EXPECT_EQ(error, QStringLiteral("无法打开工作簿: 文件已损坏或有密码保护"));
    QStringList names;
    // Listing the names must refuse the file too. It runs before the peak is read, so its memory
    // counts as well.
    EXPECT_FALSE(ListSheetNames(claims, names, error));
    if (peakReset && kResidentSizeMeaningful) {
        EXPECT_LT(StatusKiB("VmHWM") - before, 48 * 1024) << "KiB above the resident size before the read";
    }
}
