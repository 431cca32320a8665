/*
 * Tests the link between TInetMemoryDataSet and a host program that runs its SQL, with a fake host
 * living in the same process. The fake host's functions go into a table of addresses; a data set
 * registers its window through it when constructed and hands over each SQL text, and a second
 * thread posts the answering message to that window. On a fill message the data set takes the
 * prepared result block and turns its field and row bytes into fields and records. The table and
 * g_host are process-wide, so the fixture installs them before a data set exists and clears them
 * afterwards.
 */
#include "common/base/GbkCodec.h"
#include "common/base/Log.h"
#include "common/data/DataSetHelpers.h"
#include "common/data/InetMemoryData.h"
#include "common/data/InetSqlHost.h"
#include "support/TempAppDir.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <thread>

namespace {

// The wire width is the template argument, not the type of the expression passed, so callers name
// it: Put<uint16_t> of 65535 appends FF FF, two bytes, lowest first on any machine.
template <typename T>
void Put(QByteArray &bytes, T value)
{
    char raw[sizeof(T)];
    qToLittleEndian(value, raw);
    bytes.append(raw, sizeof(T));
}

// Gives the bare code units with no closing zero, two bytes each: two Chinese characters make 4
// bytes. Callers that need a terminator add two zero bytes themselves.
QByteArray Utf16(const QString &text)
{
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

struct FieldDesc
{
    uint8_t code;
    int32_t size;
    QString name;
};

// Builds a 4-byte field count, then for each field an 18-byte head followed by its name. In the
// head the type code is at offset 0, the size at 6 and the name length at 10; the tests that
// damage a block rely on these offsets.
QByteArray FieldBlock(const std::vector<FieldDesc> &fields)
{
    QByteArray block;
    Put<uint32_t>(block, uint32_t(fields.size()));
    for (const FieldDesc &f : fields) {
        const QByteArray name = Utf16(f.name) + QByteArray(2, '\0') + "junk";  // read to the zero
        block.append(char(f.code));
        // The skipped bytes are filled with a value other than zero, so a reader that takes them
        // for part of a size or length gets a visibly wrong number.
        block.append(5, '\x55');
        Put<int32_t>(block, f.size);
        // The length is in bytes and covers the terminator and the junk after it: the name "A"
        // counts 2 + 2 + 4 = 8.
        Put<uint32_t>(block, uint32_t(name.size()));
        block.append(4, '\x55');
        block.append(name);
    }
    return block;
}

// One column of the row block: a 14-byte head, the table of cell lengths, then all cell bytes end
// to end. The cells are the column's values from the first row down.
QByteArray Chunk(uint16_t fieldIndex, const QList<QByteArray> &cells)
{
    QByteArray lengths, data;
    for (const QByteArray &cell : cells) {
        Put<uint32_t>(lengths, uint32_t(cell.size()));
        data.append(cell);
    }
    QByteArray chunk;
    Put<uint16_t>(chunk, fieldIndex);
    Put<uint32_t>(chunk, uint32_t(cells.size()));
    // Counts the length table and the data but not the head. Two 4-byte cells give 8 + 8 = 16
    // here, and 30 bytes for the whole chunk.
    Put<uint32_t>(chunk, uint32_t(lengths.size() + data.size()));
    chunk.append(4, '\x55');
    return chunk + lengths + data;
}

// Nine bytes: year and milliseconds as 16-bit numbers, then month, day, hour, minute and second as
// one byte each. Milliseconds come second, right after the year. Nothing is checked, so a test can
// build February 30.
QByteArray DateRecord(int y, int ms, int mo, int d, int h, int mi, int s)
{
    QByteArray r;
    Put<uint16_t>(r, uint16_t(y));
    Put<uint16_t>(r, uint16_t(ms));
    for (int v : {mo, d, h, mi, s})
        r.append(char(v));
    return r;
}

// A scripted host: records what the program hands it and answers each SQL text by posting
// the message of its choice (from another thread) for a prepared result block.
struct FakeHost
{
    // The result block points into these arrays, so they must stay alive and unchanged from
    // Prepare until the load is over.
    QByteArray fields, rows;
    int columnCount = 0;
    THostResult result{};
    bool hasResult = true;
    uint32_t answer = HostFillMessage;  // 0: never answers

    THostWindowHandle *window = nullptr;
    QUuid registered, unregistered;
    QString sentText;
    // The -1 marks a value that Send has not recorded yet; the tests expect 0, 1 or 7 here, or a
    // positive byte count.
    int32_t sentBytes = -1, kind = -1, flag = -1, reserved = -1, useDefault = -1;
    QUuid sentGuid;
    std::thread poster;

    // Call it after changing fields, rows or columnCount and before every load: it renews the
    // pointers and replaces the whole result, including the Consumed mark of the load before. A
    // null array becomes a null pointer, which is how a test leaves a block out.
    void Prepare()
    {
        result = THostResult{};
        result.FieldBlock = fields.isNull() ? nullptr : reinterpret_cast<const uint8_t *>(fields.constData());
        result.FieldBlockSize = uint64_t(fields.size());
        result.RowBlock = rows.isNull() ? nullptr : reinterpret_cast<const uint8_t *>(rows.constData());
        result.RowBlockSize = uint64_t(rows.size());
        result.ColumnCount = columnCount;
    }
    ~FakeHost()
    {
        // Destroying a std::thread that is still joinable terminates the program.
        if (poster.joinable())
            poster.join();
    }
};

// The table holds plain function addresses with no room for a context pointer, so the functions
// below reach the current test's host through this global.
FakeHost *g_host = nullptr;

// Copies the 16 bytes as they lie in memory, without reordering them, so the result equals the
// QUuid whose address was passed.
QUuid GuidAt(const void *guid)
{
    QUuid id;
    std::memcpy(&id, guid, 16);
    return id;
}

// Hands out the host's own result rather than a copy, so what the data set writes into it, such as
// Consumed, can be checked in the test.
THostResult *Fetch(const void *)
{
    return g_host->hasResult ? &g_host->result : nullptr;
}
// Keeps one window: a data set registered later takes the place of the earlier one, and answers go
// to it.
void Register(void *, THostWindowHandle *window, const void *guid)
{
    g_host->window = window;
    g_host->registered = GuidAt(guid);
}
void Unregister(const void *guid)
{
    g_host->unregistered = GuidAt(guid);
}
void Send(const char16_t *text, int32_t bytes, int32_t kind, int32_t flag, int32_t reserved,
          int32_t useDefault, const void *guid)
{
    FakeHost &h = *g_host;
    // The length arrives in bytes while fromUtf16 wants code units: 34 bytes are 17 units.
    h.sentText = QString::fromUtf16(text, bytes / 2);
    h.sentBytes = bytes;
    h.kind = kind;
    h.flag = flag;
    h.reserved = reserved;
    h.useDefault = useDefault;
    h.sentGuid = GuidAt(guid);
    if (h.answer) {
        // Assigning to a thread that is still joinable terminates the program, so the poster of
        // the previous query is joined first.
        if (h.poster.joinable())
            h.poster.join();
        THostWindowHandle *window = h.window;
        const uint32_t message = h.answer;
        // The window and message are captured by value, so a test may change host.answer for its
        // next query while this thread is still running.
        h.poster = std::thread([window, message] { window->PostMessage(window, message, 0, 0); });
    }
}

// Pads the entries with zeros to the full table size, so a short list also blanks the positions
// after it. The count is passed on separately and limits how many entries are taken.
void InstallTable(std::initializer_list<uintptr_t> entries, int count)
{
    std::vector<uintptr_t> table(entries);
    table.resize(InetSqlHostTableSize, 0);
    InetSqlHostInstall(table.data(), count, 0);
}

// Installs the fake host for one test and takes it away afterwards.
class HostLink : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_host = &host;
        // The position decides the role: 0 fetches the result, 1 registers, 2 unregisters, 4
        // sends; 3 stays empty. This must come before a test constructs its data set, because
        // registration happens in the constructor.
        InstallTable({uintptr_t(&Fetch), uintptr_t(&Register), uintptr_t(&Unregister), 0,
                      uintptr_t(&Send)},
                     InetSqlHostTableSize);
    }
    void TearDown() override
    {
        // The full count matters, as a count of 0 would leave the old entries in place. The table
        // is emptied before g_host becomes null, so no entry can run without a host.
        InstallTable({}, InetSqlHostTableSize);
        // The wait limit outlives the test, so one that shortened it to 50 or 200 ms must not pass
        // that on to the next.
        SetHostWaitTimeoutMs(15000);
        g_host = nullptr;
    }
    FakeHost host;
};

} // namespace

TEST(HostExport, FoundByItsGuidNameInTheExecutable)
{
    // A null name opens the running program itself. dlsym sees only its dynamic symbols, so the
    // test also fails when the executable is linked without exporting them.
    void *self = dlopen(nullptr, RTLD_NOW);
    ASSERT_NE(self, nullptr);
    void *symbol = dlsym(self, "{073A60DE-136B-4CB1-8A41-C5A3C5D5737E}");
    EXPECT_EQ(symbol, reinterpret_cast<void *>(&InetSqlHostInstall));
    dlclose(self);
}

TEST(HostExport, WithoutHostNothingIsSentAndAllSucceeds)
{
    TInetMemoryDataSet ds;
    ds.AddFieldDef(QStringLiteral("A"), ftInteger);
    ds.Open();
    ds.AppendRecord({1});
    ds.SetSqlText(QStringLiteral("select 1"));
    EXPECT_TRUE(ds.OpenSql());
    EXPECT_EQ(ds.RecordCount(), 1);
    ds.ExecSql(true, 1);

    // Set beforehand to show that neither the successful calls nor the one with a null data set
    // touch the last error.
    InetDataSetLastError = QStringLiteral("earlier");
    EXPECT_TRUE(InetDataSetOpenSql(&ds, QStringLiteral("select *\nfrom T")));
    EXPECT_FALSE(ds.Active());  // closed before the host is asked
    EXPECT_EQ(ds.Sql(), QStringList({"select *", "from T"}));
    EXPECT_TRUE(InetDataSetExecSql(&ds, QStringLiteral("delete from T")));
    EXPECT_TRUE(InetDataSetExecAndReopen(&ds, QStringLiteral("delete"), QStringLiteral("select")));
    EXPECT_FALSE(InetDataSetOpenSql(nullptr, QStringLiteral("x")));
    EXPECT_EQ(InetDataSetLastError, QStringLiteral("earlier"));
}

TEST_F(HostLink, InstallTakesEntriesUpToCount)
{
    // Removes what SetUp installed; otherwise its unregister and send entries would still be there
    // after the two-entry install.
    InstallTable({}, InetSqlHostTableSize);
    InstallTable({0, uintptr_t(&Register)}, 2);
    {
        TInetMemoryDataSet ds;
        EXPECT_EQ(host.registered, ds.DataSetGuid);
        InstallTable({}, 0);  // changes nothing
        EXPECT_FALSE(HostSendSqlInstalled());
    }
    EXPECT_TRUE(host.unregistered.isNull());  // no unregister entry was installed
}

TEST_F(HostLink, QueryResultLoadsEveryWireType)
{
    // The first name carries blanks that must be trimmed. Sizes 10 and 40 lie on either side of
    // the limit of 30: the first becomes 2 x 10 + 2 = 22, the second stays 40.
    host.fields = FieldBlock({
        {1, 10, "  NAME  "}, {1, 40, "NOTE"}, {0, 20, "ANSI"}, {3, 0, "DAY"}, {4, 0, "AT"},
        {5, 0, "RATE"},      {7, 0, "PIC"},   {8, 0, "OK"},    {9, 0, "QTY"}, {10, 0, "BIG"},
        {12, 0, "W"},        {13, 0, "TINY"}, {14, 0, "CUR"},  {19, 0, "G"},  {21, 0, "BCD"},
        {23, 0, "FMT"},      {99, 0, "ODD"},
    });
    double rate = 2.5;
    QByteArray rateBytes(reinterpret_cast<const char *>(&rate), 8);
    QByteArray big, cur, small;
    Put<int64_t>(big, -5);
    Put<int64_t>(cur, 123456);
    Put<uint16_t>(small, 65535);
    QByteArray qty;
    Put<int32_t>(qty, -7);
    // Row 1 with full cells; row 2 with cells too short for their types.
    const QList<QList<QByteArray>> cells = {
        {Utf16("张三") + QByteArray(2, '\0') + Utf16("x"), ""},
        {Utf16("n"), ""},
        {GbkEncode("李四"), ""},
        {DateRecord(2024, 0, 5, 1, 0, 0, 0), "short"},
        {DateRecord(2024, 250, 5, 1, 23, 59, 58), DateRecord(2024, 0, 2, 30, 0, 0, 0)},
        {rateBytes, "1234567"},
        {"\x01\x02", ""},
        {"\x01", ""},
        {qty, "123"},
        {big, "1"},
        {small, "1"},
        {"\xC8", ""},
        {cur, ""},
        {"guid", "guid"},
        {cur, ""},
        {rateBytes, ""},
        {"x", "y"},
    };
    for (int j = 0; j < cells.size(); ++j)
        host.rows += Chunk(uint16_t(j), cells[j]);
    host.columnCount = int(cells.size());
    host.Prepare();

    TInetMemoryDataSet ds;
    int opens = 0;
    ds.AfterOpen = [&](TDataSet &) { ++opens; };
    ds.UseDefaultDb = true;
    ds.SetSqlText(QStringLiteral("select * from T"));
    ASSERT_TRUE(ds.OpenSql());

    EXPECT_EQ(host.kind, 1);
    EXPECT_EQ(host.flag, 1);
    EXPECT_EQ(host.reserved, 0);
    EXPECT_EQ(host.useDefault, 1);
    EXPECT_EQ(host.sentGuid, ds.DataSetGuid);
    EXPECT_EQ(host.sentText, QStringLiteral("select * from T\r\n"));
    EXPECT_EQ(host.sentBytes, host.sentText.size() * 2);
    EXPECT_EQ(host.result.Consumed, 1);
    EXPECT_EQ(opens, 2);  // empty at the open, then again with the rows

    ASSERT_TRUE(ds.Active());
    ASSERT_EQ(ds.FieldCount(), 17);
    ASSERT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(ds.Fields(0)->FieldName(), QStringLiteral("NAME"));
    EXPECT_EQ(ds.Fields(0)->Size(), 22);  // a wire text below 30 gets 2 x size + 2
    EXPECT_EQ(ds.Fields(1)->Size(), 40);
    EXPECT_EQ(ds.FieldByName("ODD").DataType(), ftUnknown);
    EXPECT_EQ(ds.FieldByName("G").DataType(), ftGuid);

    ds.First();
    const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    // An invalid QVariant stands for null, while QString() is a valid empty text. Cells too short
    // for their type mostly give zero or the zero date, but QTY with 3 of its 4 bytes gives null.
    struct Expect {
        const char *field;
        QVariant row1, row2;
    } expects[] = {
        {"NAME", QStringLiteral("张三"), QString()},
        {"ANSI", QStringLiteral("李四"), QString()},
        {"DAY", QDate(2024, 5, 1), zero.date()},
        {"AT", QDateTime(QDate(2024, 5, 1), QTime(23, 59, 58, 250)), zero},  // Feb 30 is no date
        {"RATE", 2.5, 0.0},
        {"PIC", QByteArray("\x01\x02"), QByteArray()},
        {"OK", true, false},
        {"QTY", -7, QVariant()},
        {"BIG", qint64(-5), qint64(0)},
        {"W", 65535, 0},
        {"TINY", 200, 0},  // one byte, unsigned
        {"CUR", qint64(123456), qint64(0)},
        {"G", QVariant(), QVariant()},
        {"BCD", qint64(123456), qint64(0)},
        {"FMT", 2.5, 0.0},
        {"ODD", QVariant(), QVariant()},
    };
    for (int r = 0; r < 2; ++r) {
        ds.SetRecNo(r + 1);
        for (const Expect &e : expects) {
            const QVariant want = r == 0 ? e.row1 : e.row2;
            const QVariant got = ds.FieldByName(QString::fromLatin1(e.field)).Value();
            // Validity is compared first, so a null cannot pass for a zero or an empty text.
            EXPECT_EQ(got.isValid(), want.isValid()) << e.field << " row " << r;
            if (want.isValid()) {
                EXPECT_EQ(got, want) << e.field << " row " << r;
            }
        }
    }

    // A reload puts the cursor back on the row that was current.
    ds.SetRecNo(2);
    // The first load marked the result as consumed, so a fresh one is prepared from the same
    // bytes.
    host.Prepare();
    ASSERT_TRUE(ds.OpenSql());
    EXPECT_EQ(ds.RecNo(), 2);
}

TEST_F(HostLink, BadBlocksNeverCrashAndLeaveTheRightState)
{
    TempAppDir dir;
    StopLogThread();  // the writer takes its folder when it starts: start it again in ours
    // A fixed clock makes the name of the log file read at the end predictable.
    SetLogClock([] { return QDateTime(QDate(2026, 12, 6), QTime(9, 0)); });
    const QByteArray twoFields = FieldBlock({{9, 0, "A"}, {9, 0, "B"}});
    QByteArray one;
    Put<int32_t>(one, 1);
    const QByteArray goodChunk = Chunk(0, {one, one});
    QByteArray longCell = Chunk(1, {one});
    // Offset 14 is the first entry of the length table, right behind the head.
    qToLittleEndian<uint32_t>(99, longCell.data() + 14);  // cell length past its chunk
    QByteArray longChunk = Chunk(1, {one});
    qToLittleEndian<uint32_t>(1000, longChunk.data() + 6);  // chunk length past the block
    QByteArray manyCells = Chunk(1, {one});
    // In 32 bits, 4 x 0x40000001 wraps to 4, the size of the one length really present, so a check
    // done in 32 bits would let the count through.
    qToLittleEndian<uint32_t>(0x40000001, manyCells.data() + 2);  // 4 x C overflows 32 bits
    QByteArray bigCount = twoFields;
    qToLittleEndian<uint32_t>(0xFFFFFFFF, bigCount.data());
    QByteArray longName = twoFields;
    // Skips the 4-byte field count and lands on the name length at offset 10 of the first field.
    qToLittleEndian<uint32_t>(5000, longName.data() + 4 + 10);

    // A bad field block, or more columns than fields, leaves the data set closed. Other faults in
    // the rows leave it open with its new fields and no records. The two counts are compared only
    // for cases that stay open.
    struct Case {
        const char *what;
        QByteArray fields, rows;
        int columns;
        bool open;
        int fieldCount, rowCount;
    } cases[] = {
        {"no field block", QByteArray(), goodChunk, 1, false, 0, 0},
        {"field count past the block", bigCount, goodChunk, 1, false, 0, 0},
        {"name past the block", longName, goodChunk, 1, false, 0, 0},
        {"field block shorter than its count", QByteArray("\x01", 1), QByteArray(), 0, false, 0, 0},
        {"cell past its chunk", twoFields, goodChunk + longCell, 2, true, 2, 0},
        {"chunk past the block", twoFields, goodChunk + longChunk, 2, true, 2, 0},
        {"cell count overflow", twoFields, goodChunk + manyCells, 2, true, 2, 0},
        {"more chunks announced than given", twoFields, goodChunk, 3, true, 2, 0},
        {"columns of different lengths", twoFields, goodChunk + Chunk(1, {one}), 2, true, 2, 0},
        {"no column at all", twoFields, QByteArray(), 0, true, 2, 0},
        {"more columns than fields", twoFields, goodChunk + goodChunk + goodChunk, 3, false, 0, 0},
        {"three empty columns",
         FieldBlock({{9, 0, "A"}, {9, 0, "B"}, {9, 0, "C"}}),
         Chunk(0, {}) + Chunk(1, {}) + Chunk(2, {}), 3, true, 3, 0},
        {"good", twoFields, goodChunk + Chunk(1, {one, one}), 2, true, 2, 2},
        {"field 1 without a column",
         FieldBlock({{9, 0, "A"}, {9, 0, "B"}, {9, 0, "C"}}),
         Chunk(0, {one}) + Chunk(2, {one}) + Chunk(2, {one}), 3, true, 3, 0},
    };
    for (const Case &c : cases) {
        host.fields = c.fields;
        host.rows = c.rows;
        host.columnCount = c.columns;
        host.Prepare();
        TInetMemoryDataSet ds;
        // Each case starts with an open data set holding one record, so old fields or rows
        // surviving a failed load would show in the counts.
        ds.AddFieldDef(QStringLiteral("OLD"), ftInteger);
        ds.Open();
        ds.AppendRecord({5});
        ds.SetSqlText(QStringLiteral("select"));
        SetHostWaitTimeoutMs(200);
        host.answer = HostFillMessage;
        ds.OpenSql();
        EXPECT_EQ(ds.Active(), c.open) << c.what;
        // The result must be marked as consumed even when its blocks were refused.
        EXPECT_EQ(host.result.Consumed, 1) << c.what;
        if (c.open) {
            EXPECT_EQ(ds.FieldCount(), c.fieldCount) << c.what;
            EXPECT_EQ(ds.RecordCount(), c.rowCount) << c.what;
        }
    }
    StopLogThread();
    SetLogClock({});
    QFile log(dir.filePath(QStringLiteral("log/2026/12/2026_12_06_Error.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("FillDataSet Not Find Field Index:1 | \r\nFillDataSet->Result")));
    // The log holds the lines of all cases together, so this also covers the case with no column
    // at all: it reports no missing field 0.
    EXPECT_FALSE(text.contains(QStringLiteral("Index:0")));
    EXPECT_TRUE(text.contains(QStringLiteral("runs past the chunk")));
}

TEST_F(HostLink, DoneMessageEndsTheWaitAndSilenceTimesOut)
{
    TInetMemoryDataSet ds;
    ds.AddFieldDef(QStringLiteral("A"), ftInteger);
    ds.Open();
    ds.AppendRecord({1});
    ds.SetSqlText(QStringLiteral("update T"));

    // This message ends the wait without a load, so the record appended above stays.
    host.answer = HostDoneMessage;
    ds.ExecSql(true, 7);
    EXPECT_EQ(host.kind, 0);
    EXPECT_EQ(host.flag, 7);
    EXPECT_EQ(ds.RecordCount(), 1);  // unchanged
    EXPECT_TRUE(ds.OpenSql());

    host.answer = 0;
    SetHostWaitTimeoutMs(50);
    // The same silence shows in two ways: OpenSql answers false, while a waiting ExecSql throws.
    EXPECT_FALSE(ds.OpenSql());
    try {
        ds.ExecSql(true, 1);
        ADD_FAILURE() << "no timeout";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("等待服务端数据超时"));
    }
    ds.ExecSql(false, 1);  // without waiting nothing can time out

    EXPECT_TRUE(InetDataSetOpenSql(&ds, QStringLiteral("select")));  // OpenSql's result is not consulted
    // The host is still silent here, so true does not mean that an answer came.
    EXPECT_TRUE(InetDataSetExecSql(&ds, QStringLiteral("delete")));
}
