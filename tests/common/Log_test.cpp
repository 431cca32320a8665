/*
 * Checks the log at three levels: the pure helpers that format lines, name files and split
 * entries, a local TLog whose passes the test runs itself, and the process-wide log functions.
 * Local queues are filled by AddMsg or AddErrorMsg and emptied by WritePass, so what a pass leaves
 * on disk can be read right after it. The process-wide functions need StopLogThread before their
 * files are read. Tests that compare file contents make a TempAppDir and then a FixedLogClock,
 * which makes paths and time prefixes predictable.
 */
#include "common/base/IniFile.h"
#include "common/base/Log.h"
#include "common/base/LogGuard.h"
#include "common/base/LogWriter.h"
#include "support/TempAppDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <thread>

namespace {

// A file that cannot be opened reads as empty, just like a file of no bytes. Tests that care
// whether it is there ask QDir or QFile::exists instead.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Pins the clock and the date part of the lines for one test.
class FixedLogClock
{
public:
    explicit FixedLogClock(const QDateTime &at)
        : m_at(at)
    {
        SetLogDateFormat(QStringLiteral("yyyy/M/d"));
        // The lambda holds this object's address, so every log call that asks for the time must
        // come before the object's end.
        SetLogClock([this] { return m_at; });
    }
    ~FixedLogClock()
    {
        // Takes the lambda out before m_at goes; a later call through it would read a dead object.
        SetLogClock({});
        SetLogDateFormat(QString());
    }
    // There is no lock here. The one test that moves the time also runs its pass on its own
    // thread.
    void set(const QDateTime &at) { m_at = at; }

private:
    QDateTime m_at;
};

// One-digit parts make the padding visible: the time prints as 09:05:07:042, and the day as 6 in a
// line but as 06 in a file name.
const QDateTime Morning(QDate(2026, 12, 6), QTime(9, 5, 7, 42));

} // namespace

TEST(Log, LineFormats)
{
    FixedLogClock clock(Morning);
    EXPECT_EQ(FormatInfoLine(Morning, 4711, QStringLiteral("start")),
              QStringLiteral("[2026/12/6 09:05:07:042] [ThreadId:4711]start"));
    EXPECT_EQ(FormatErrorLine(Morning, QStringLiteral("bad")),
              QStringLiteral("[2026/12/6 09:05:07:042]   bad"));
    // A one-digit month stays unpadded in the line, and an empty text ends the info line at the
    // bracket.
    const QDateTime late(QDate(2026, 1, 16), QTime(23, 59, 59, 999));
    EXPECT_EQ(FormatInfoLine(late, 1, QString()), QStringLiteral("[2026/1/16 23:59:59:999] [ThreadId:1]"));
    EXPECT_EQ(FormatErrorLine(late, QStringLiteral("x")), QStringLiteral("[2026/1/16 23:59:59:999]   x"));
}

TEST(Log, FileNamesPerCategory)
{
    TempAppDir dir;
    TLog log(dir.filePath("log"));
    const struct {
        TLog::Category category;
        const char *name;
    } rows[] = {
        {TLog::lcMsg, "2026_12_06_log.log"},       {TLog::lcSql, "2026_12_06_Sql.log"},
        {TLog::lcEvent, "2026_12_06_Event.log"},   {TLog::lcTcpIp, "2026_12_06_TcpIp.log"},
        {TLog::lcMemory, "2026_12_06_Memory.log"}, {TLog::lcNetIo, "2026_12_06_NetIO.log"},
        {TLog::lcEnCode, "2026_12_06_EnCode.log"}, {TLog::lcError, "2026_12_06_Error.log"},
        {TLog::lcBufError, "2026_12_06_BufError.log"}, {TLog::lcBufLog, "2026_12_06_BufLog.log"},
    };
    // The moment passed in decides both the year/month folders and the date in the name, so no
    // clock is pinned here.
    for (const auto &r : rows)
        EXPECT_EQ(log.FileName(r.category, Morning), dir.filePath("log/2026/12/") + r.name);
}

// A writer makes its folder with the first line it writes: one that writes nothing, or whose
// folder went meanwhile, leaves nothing behind.
TEST(Log, FolderIsMadeOnlyWhenALineIsWritten)
{
    TempAppDir dir;
    FixedLogClock clock(Morning);
    {
        // The scope ends before the check, so the destructor too must leave no folder behind.
        TLog log(dir.filePath("log"));
        log.Start();
        log.WritePass();
        log.Terminate();
    }
    EXPECT_FALSE(QDir(dir.filePath("log")).exists());

    TLog log(dir.filePath("log"));
    log.AddMsg(QStringLiteral("one"));
    log.WritePass();
    EXPECT_EQ(readFile(dir.filePath("log/2026/12/2026_12_06_log.log")), QByteArray("one\r\n"));
    ASSERT_TRUE(QDir(dir.filePath("log")).removeRecursively());
    // The first pass emptied the queue, so this one has nothing to write and must not bring the
    // removed folder back.
    log.WritePass();
    EXPECT_FALSE(QDir(dir.filePath("log")).exists());
}

TEST(Log, SplitsEntriesIntoLines)
{
    // CR LF counts as one break, and a lone CR or LF as one each, so "a\r\rb" has an empty line in
    // the middle. A break at the end leaves an empty last line, and an empty entry is still one
    // line.
    const struct {
        QStringList entries;
        QStringList lines;
    } rows[] = {
        {{"a\r\nb"}, {"a", "b"}},
        {{"a\nb\rc"}, {"a", "b", "c"}},
        {{"a\r\n"}, {"a", ""}},
        {{"", "x"}, {"", "x"}},
        {{"a\r\rb"}, {"a", "", "b"}},
        {{"one", "two\r\nthree"}, {"one", "two", "three"}},
    };
    for (const auto &r : rows)
        EXPECT_EQ(TLog::SplitLines(r.entries), r.lines) << r.entries.join('|').toStdString();
}

TEST(Log, PassWritesUtf8LinesWithCrLfIntoTodaysFiles)
{
    TempAppDir dir;
    FixedLogClock clock(Morning);
    TLog log(dir.filePath("log"));
    log.AddMsg(QStringLiteral("收件人 张三\r\nsecond"));
    log.AddErrorMsg(QStringLiteral("错误"));
    log.WritePass();
    log.AddMsg(QStringLiteral("third"));
    log.WritePass();
    const QString folder = dir.filePath("log/2026/12/");
    // The second pass appends to the file of the first. AddMsg puts no time before the text; that
    // belongs to the formatting functions.
    EXPECT_EQ(readFile(folder + "2026_12_06_log.log"),
              QStringLiteral("收件人 张三").toUtf8() + "\r\nsecond\r\nthird\r\n");
    // These are the UTF-8 bytes of the two characters, with no byte order mark before them.
    EXPECT_EQ(readFile(folder + "2026_12_06_Error.log"), QByteArray("\xE9\x94\x99\xE8\xAF\xAF\r\n"));
    // Categories without lines make no file.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
}

TEST(Log, LineQueuedBeforeMidnightGoesIntoTheDayItIsWritten)
{
    TempAppDir dir;
    FixedLogClock clock(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999)));
    TLog log(dir.filePath("log"));
    log.AddMsg(QStringLiteral("late"));
    // Six milliseconds later it is another day, month and year. The pass asks for the time when it
    // writes, so both folder and file name follow the new date.
    clock.set(QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0, 5)));
    log.WritePass();
    EXPECT_EQ(readFile(dir.filePath("log/2027/01/2027_01_01_log.log")), QByteArray("late\r\n"));
    EXPECT_FALSE(QFile::exists(dir.filePath("log/2026/12/2026_12_31_log.log")));
}

TEST(Log, LinesThatCannotBeWrittenWaitForTheNextPass)
{
    TempAppDir dir;
    FixedLogClock clock(Morning);
    TLog log(dir.filePath("log"));
    const QString file = log.FileName(TLog::lcMsg, Morning);
    // A folder where the file should be: the file cannot be opened.
    ASSERT_TRUE(QDir().mkpath(file));
    log.AddMsg(QStringLiteral("one"));
    log.AddMsg(QStringLiteral("two\r\nthree"));
    log.WritePass();
    // The count is of split lines, not entries: "one" gives 1 and "two\r\nthree" gives 2.
    EXPECT_EQ(log.QueuedLines(TLog::lcMsg), 3);

    ASSERT_TRUE(QDir().rmdir(file));
    log.AddMsg(QStringLiteral("four"));
    log.WritePass();
    // Kept lines go out before newer ones, and none is lost or doubled by the failed pass.
    EXPECT_EQ(readFile(file), QByteArray("one\r\ntwo\r\nthree\r\nfour\r\n"));
    EXPECT_EQ(log.QueuedLines(TLog::lcMsg), 0);
}

TEST(Log, KeptQueueDropsTheOldestPastItsBound)
{
    TempAppDir dir;
    FixedLogClock clock(Morning);
    TLog log(dir.filePath("log"));
    const QString file = log.FileName(TLog::lcError, Morning);
    ASSERT_TRUE(QDir().mkpath(file));
    const int extra = 10;
    for (int i = 0; i < TLog::MaxQueuedLines + extra; ++i) {
        log.AddErrorMsg(QString::number(i));
        // Failing passes in between make the bound hold for kept and freshly added lines together,
        // not just for one long queue.
        if (i % 1000 == 0)
            log.WritePass();
    }
    log.WritePass();
    EXPECT_EQ(log.QueuedLines(TLog::lcError), TLog::MaxQueuedLines);
    ASSERT_TRUE(QDir().rmdir(file));
    log.WritePass();
    // Splitting at LF leaves the CR on each line and one empty piece after the last break, hence
    // the + 1 below and the last line at size - 2.
    const QList<QByteArray> lines = readFile(file).split('\n');
    ASSERT_EQ(lines.size(), TLog::MaxQueuedLines + 1);
    // With 10 entries too many, 0 to 9 are dropped and 10 is the oldest left.
    EXPECT_EQ(lines.first(), QByteArray::number(extra) + "\r");
    EXPECT_EQ(lines[lines.size() - 2], QByteArray::number(TLog::MaxQueuedLines + extra - 1) + "\r");
}

TEST(Log, ProcessWriterWritesEveryQueuedLineWhenStopped)
{
    TempAppDir dir;
    FixedLogClock clock(Morning);
    qint64 otherThread = 0;
    std::thread t([&] {
        // Written in the thread and read only after join, so it needs no lock. The prefix must
        // carry the id of the thread that logged, not of the one that writes.
        otherThread = CurrentThreadId();
        for (int i = 0; i < 200; ++i)
            LogInfo(QStringLiteral("line %1").arg(i));
    });
    t.join();
    LogError(QStringLiteral("失败"));
    // Without an exception only the text is logged. With one, its message and " | " come first and
    // the text follows on a line of its own, which has no time prefix.
    LogException(nullptr, QStringLiteral("plain"));
    const std::runtime_error error("disk full");
    LogException(&error, QStringLiteral("Encode->DecodeBuf"));
    LogMessageLevel(QStringLiteral("level 1000"), 1000);
    LogMessageLevel(QStringLiteral("level 5"), 5);
    // Must come before the files are read: it returns once the queued lines are written.
    StopLogThread();

    const QString folder = dir.filePath("log/2026/12/");
    const QList<QByteArray> info = readFile(folder + "2026_12_06_log.log").split('\n');
    // 200 numbered lines, the level 1000 line and the empty piece after the last break make 202;
    // the level 5 line is not in this file.
    ASSERT_EQ(info.size(), 202);
    EXPECT_EQ(info[0], "[2026/12/6 09:05:07:042] [ThreadId:" + QByteArray::number(otherThread) + "]line 0\r");
    EXPECT_EQ(info[199], "[2026/12/6 09:05:07:042] [ThreadId:" + QByteArray::number(otherThread) + "]line 199\r");
    EXPECT_TRUE(info[200].endsWith("]level 1000\r"));
    EXPECT_EQ(readFile(folder + "2026_12_06_Error.log"),
              QStringLiteral("[2026/12/6 09:05:07:042]   失败\r\n"
                                       "[2026/12/6 09:05:07:042]   plain\r\n"
                                       "[2026/12/6 09:05:07:042]   disk full | \r\n"
                                       "Encode->DecodeBuf\r\n")
                  .toUtf8());
}

TEST(Log, DebugLogWritesOnlyWhenSwitchedOn)
{
    TempAppDir dir;
    FixedLogClock clock(Morning);
    DebugLog(QStringLiteral("hidden"));
    EXPECT_EQ(readFile(dir.filePath("Config.ini")), QByteArray("[Log]\r\nBoLog=0\r\n"));

    // The lower-case names must reach the [Log] BoLog entry seen above, and the next DebugLog call
    // must notice the change without a restart.
    ConfigIni().WriteInteger(QStringLiteral("log"), QStringLiteral("bolog"), 1);
    DebugLog(QStringLiteral("shown"));
    StopLogThread();
    EXPECT_EQ(readFile(dir.filePath("log/2026/12/2026_12_06_log.log")),
              "[2026/12/6 09:05:07:042] [ThreadId:" + QByteArray::number(CurrentThreadId()) + "]  shown\r\n");
}

TEST(Log, RunLoggedWritesWhatItDropsAndGoesOn)
{
    TempAppDir dir;
    FixedLogClock clock(Morning);
    int ran = 0;
    EXPECT_TRUE(RunLogged(QStringLiteral("成功"), [&] { ++ran; }));
    EXPECT_FALSE(RunLogged(QStringLiteral("读取缓存"), [&] {
        ++ran;
        throw std::runtime_error("disk full");
    }));
    EXPECT_FALSE(RunLogged(QStringLiteral("other"), [&] {
        ++ran;
        // An int has no message to offer, so the line says "unknown error".
        throw 42;
    }));
    try {
        throw std::logic_error("bad key");
    } catch (...) {
        // Works on the exception being handled, so it has to be called inside the catch block.
        LogCurrentException(QStringLiteral("caught"));
    }
    StopLogThread();

    // Each action ran once, up to its throw; the one that succeeded leaves no line in the error
    // file.
    EXPECT_EQ(ran, 3);
    EXPECT_EQ(readFile(dir.filePath("log/2026/12/2026_12_06_Error.log")),
              QStringLiteral("[2026/12/6 09:05:07:042]   读取缓存: disk full\r\n"
                                       "[2026/12/6 09:05:07:042]   other: unknown error\r\n"
                                       "[2026/12/6 09:05:07:042]   caught: bad key\r\n")
                  .toUtf8());
}
