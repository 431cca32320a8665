/*
 * Follows CSV reports from bytes on disk through the CSV data set into an in-memory one. Files are
 * written to a temporary folder, opened by name, and then read through the ordinary field and
 * cursor calls. The second half covers input that must be refused, where Open raises an error and
 * leaves the data set closed.
 */
#include "common/base/GbkCodec.h"
#include "common/data/CsvDataSet.h"
#include "common/data/InetMemoryData.h"
#include "common/db/FbHelpers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Returns the full path, ready for FileName. The file object closes when it goes out of scope, so
// the bytes are on disk before the data set reads them.
QString WriteFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

} // namespace

// A marketplace item report: GBK, quoted cells with commas and line breaks, a blank line, a
// short row; the per-order copy takes the rows field by field as text.
TEST(CsvDataSet, OpensAFileAndCopiesRowsIntoAMemoryDataSet)
{
    QTemporaryDir dir;
    const QString path = WriteFile(dir, "items.csv", GbkEncode(QStringLiteral(
        "订单编号,标题,\"价格\",备注\r\n"
        "1001,\"杯子, 白色\",12.50,\"第一行\n第二行\"\r\n"
        "\r\n"
        "1002,碗,3\r\n")));
    auto csv = NewCsvDataSet();
    EXPECT_TRUE(csv->ReadOnly && csv->LoadsFromFile && csv->ExtendedHeaderInfo && csv->EnquoteBackslash);
    csv->FileName = path;
    csv->Open();
    ASSERT_TRUE(csv->Active());
    // Two, not four: the line break inside the quoted cell does not end a row, and the blank line
    // is skipped.
    EXPECT_EQ(csv->RecordCount(), 2);
    EXPECT_TRUE(DataSetHasField(QStringLiteral("价格"), csv.get(), true));
    EXPECT_EQ(csv->FieldByName(QStringLiteral("标题")).AsString(), QStringLiteral("杯子, 白色"));
    EXPECT_EQ(csv->FieldByName(QStringLiteral("备注")).AsString(), QStringLiteral("第一行\n第二行"));

    TInetMemoryDataSet order;
    // The structure must be copied before Open, since the target has no fields of its own.
    order.CopyStructure(*csv);
    order.Open();
    // First puts the cursor back on the first row; the loop then copies row by row until Eof.
    for (csv->First(); !csv->Eof(); csv->Next())
        AppendCsvRow(*csv, order);
    ASSERT_EQ(order.RecordCount(), 2);
    order.Last();
    EXPECT_EQ(order.Fields(0)->AsString(), QStringLiteral("1002"));
    EXPECT_EQ(order.Fields(2)->AsString(), QStringLiteral("3"));
    // The short row has no fourth cell, and the copy reads as empty text.
    EXPECT_EQ(order.Fields(3)->AsString(), QString());

    // A target with fewer fields takes no half row.
    TInetMemoryDataSet narrow;
    narrow.AddFieldDef("A", ftWideString, 10);
    narrow.Open();
    // The failed append must be undone completely: no record is left and the target is back in
    // browse state, not stuck in insert.
    EXPECT_THROW(AppendCsvRow(*csv, narrow), EDatabaseError);
    EXPECT_EQ(narrow.RecordCount(), 0);
    EXPECT_EQ(narrow.State(), dsBrowse);
}

TEST(CsvDataSet, BadFilesRaiseAndStayClosed)
{
    QTemporaryDir dir;
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"missing.csv", {}},
        {"empty.csv", ""},
        {"open-quote.csv", "a,b\r\n1,\"2\r\n"},
        {"twice.csv", "a,b,a\r\n1,2,3\r\n"},
    };
    for (const auto &c : cases) {
        auto csv = NewCsvDataSet();
        // A null array means the file is never created, while "" is empty but not null and gives a
        // real file of zero bytes. The other two cases are a quote left open and a column name
        // used twice.
        csv->FileName = c.bytes.isNull() ? dir.filePath(c.name) : WriteFile(dir, c.name, c.bytes);
        EXPECT_THROW(csv->Open(), EDatabaseError) << c.name;
        EXPECT_FALSE(csv->Active()) << c.name;
    }
    // Blank header names are named by position.
    auto csv = NewCsvDataSet();
    csv->FileName = WriteFile(dir, "blank.csv", "a,,\r\n1,2,3\r\n");
    csv->Open();
    // The header holds one name and two blanks, so the third column becomes Field3, counted from
    // 1.
    EXPECT_EQ(csv->FieldByName("Field3").AsString(), QStringLiteral("3"));
}
