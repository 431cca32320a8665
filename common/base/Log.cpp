/*
 * Collects log text in memory, one queue per category, and appends it to daily files from a worker
 * thread. LogInfo and LogError stamp the line on the calling thread, and withLog hands it to the
 * process's writer, which is created on first use. Add queues it and wakes Execute, whose
 * WritePass moves each queue to its file and puts back what could not be written. FCS guards the
 * queues and wake-up flags, and g_logMutex guards the pointer to the writer; files are written
 * with neither held by the worker. StopLogThread writes what is left and removes the writer.
 */
#include "Log.h"
#include "LogWriter.h"

#include "AppFolder.h"
#include "FileSteps.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QtGlobal>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

// ---------------------------------------------------------------------------------------------
// TLog

namespace {

// Indexed by the Category value, so the order has to follow the enum.
constexpr const char *Suffixes[TLog::CategoryCount] = {
    "_log.log", "_Sql.log", "_Event.log", "_TcpIp.log", "_Memory.log",
    "_NetIO.log", "_EnCode.log", "_Error.log", "_BufError.log", "_BufLog.log",
};

// Drops the oldest entries first; the caller holds FCS.
void trimQueue(QStringList &queue)
{
    if (queue.size() > TLog::MaxQueuedLines)
        queue.remove(0, queue.size() - TLog::MaxQueuedLines);
}

std::mutex g_failureMutex;
std::function<void(const QString &)> g_failureHandler;
QString g_failurePending;   // said before there was a handler

// The handler is copied and called after the lock is released, so it may itself call
// SetLogFailureHandler. Without a handler only the latest message is kept.
void reportLogFailure(const QString &why)
{
    std::function<void(const QString &)> handler;
    {
        std::lock_guard lock(g_failureMutex);
        if (!g_failureHandler) {
            g_failurePending = why;
            return;
        }
        handler = g_failureHandler;
    }
    handler(why);
}

} // namespace

// A message that was waiting goes to the new handler at once, on the caller's thread. An empty
// handler leaves it waiting.
void SetLogFailureHandler(std::function<void(const QString &why)> handler)
{
    QString pending;
    {
        std::lock_guard lock(g_failureMutex);
        g_failureHandler = handler;
        if (handler)
            pending.swap(g_failurePending);
    }
    if (!pending.isEmpty())
        handler(pending);
}

TLog::TLog(const QString &dir)
    : FDir(dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/'))
{
}

TLog::~TLog()
{
    Terminate();
}

void TLog::Start()
{
    if (!FThread.joinable())
        FThread = std::thread([this] { Execute(); });
}

// Does nothing when no thread runs, so the destructor may follow an explicit call.
void TLog::Terminate()
{
    if (!FThread.joinable())
        return;
    {
        std::lock_guard lock(FCS);
        FTerminated = true;
        // The wait in Execute tests only this flag; without it the thread would sleep on and join
        // would never return.
        FSignalled = true;
    }
    FEventHandel.notify_one();
    FThread.join();
    // Lines other threads queued while the last pass ran.
    WritePass();
}

// Returns the live list, not a copy, so the caller holds FCS for as long as it uses the reference.
QStringList &TLog::Queue(Category category)
{
    switch (category) {
    case lcMsg: return FMsgList;
    case lcSql: return FSqlList;
    case lcEvent: return FEventList;
    case lcTcpIp: return FTcpIpList;
    case lcMemory: return FMemList;
    case lcNetIo: return FNetIoList;
    case lcEnCode: return FEnCodeList;
    case lcError: return FErrorList;
    case lcBufError: return FBufList;
    case lcBufLog: break;
    case CategoryCount: break;
    }
    return FBufLogList;
}

const QStringList &TLog::Queue(Category category) const
{
    return const_cast<TLog *>(this)->Queue(category);
}

void TLog::Add(Category category, const QString &text)
{
    // Checked here because Queue would put an unknown category into FBufLogList.
    if (category < 0 || category >= CategoryCount)
        return;
    {
        std::lock_guard lock(FCS);
        QStringList &queue = Queue(category);
        queue.append(text);
        trimQueue(queue);
        FSignalled = true;
    }
    FEventHandel.notify_one();
}

qsizetype TLog::QueuedLines(Category category) const
{
    std::lock_guard lock(FCS);
    return Queue(category).size();
}

QString TLog::FileSuffix(Category category)
{
    if (category < 0 || category >= CategoryCount)
        return QString();
    return QString::fromLatin1(Suffixes[category]);
}

QString TLog::FileName(Category category, const QDateTime &at) const
{
    return FDir + at.toString(QStringLiteral("yyyy/MM/")) + at.toString(QStringLiteral("yyyy_MM_dd"))
        + FileSuffix(category);
}

// CR LF counts as one break, a lone CR or LF as one each: "a\r\nb" gives "a" and "b". An empty
// entry gives one empty line.
QStringList TLog::SplitLines(const QStringList &entries)
{
    QStringList lines;
    for (const QString &entry : entries) {
        // Each entry ends with a line end of its own, so a trailing break leaves an empty line.
        qsizetype start = 0;
        const qsizetype n = entry.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar c = entry.at(i);
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                lines.append(entry.mid(start, i - start));
                if (c == QLatin1Char('\r') && i + 1 < n && entry.at(i + 1) == QLatin1Char('\n'))
                    ++i;
                start = ++i;
            } else {
                ++i;
            }
        }
        lines.append(entry.mid(start));
    }
    return lines;
}

// Returns how many lines from the front were written whole; why is set only on a failure.
qsizetype TLog::AppendLines(const QString &fileName, const QStringList &lines, QString &why)
{
    // Reads errno, so it has to run before another call, such as close, can change it.
    const auto failed = [&] { why = fileName + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)); };
    const int fd = ::open(QFile::encodeName(fileName).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        failed();
        return 0;
    }
    QByteArray buffer;
    std::vector<qsizetype> ends;
    ends.reserve(size_t(lines.size()));
    for (const QString &line : lines) {
        buffer += line.toUtf8();
        buffer += "\r\n";
        ends.push_back(buffer.size());
    }
    size_t written = 0;
    if (!WriteEveryByte(fd, buffer.constData(), size_t(buffer.size()), std::nullopt, &written))
        failed();
    ::close(fd);
    // Counts the lines whose end was reached. For "ab" and "c" the ends are 4 and 7; with 5 bytes
    // written the first end above 5 is at index 1, so one line is done and "c" is left for the
    // caller to queue again.
    return qsizetype(std::upper_bound(ends.begin(), ends.end(), qsizetype(written)) - ends.begin());
}

// Runs on the worker and, from Terminate, only after the join, so those passes never overlap and
// FLogList needs no lock of its own.
void TLog::WritePass()
{
    // The file names are taken now, so a line queued before midnight and written after it goes
    // into the new day's file.
    const QDateTime now = LogNow();
    const QString folder = FDir + now.toString(QStringLiteral("yyyy/MM/"));
    for (int c = 0; c < CategoryCount; ++c) {
        const auto category = Category(c);
        {
            std::lock_guard lock(FCS);
            QStringList &queue = Queue(category);
            if (queue.isEmpty())
                continue;
            // Taken out under the lock and written after it, so Add does not wait for the disk.
            FLogList = SplitLines(queue);
            queue.clear();
        }
        if (!QDir(folder).exists())
            QDir().mkpath(folder);
        QString why;
        const qsizetype done = AppendLines(FileName(category, now), FLogList, why);
        if (done < FLogList.size()) {
            // Only the first failure of this writer is reported, not one for each pass.
            if (!FFailureSaid && !why.isEmpty()) {
                FFailureSaid = true;
                reportLogFailure(why);
            }
            // Not written in this pass: back to the front of the queue for the next one.
            std::lock_guard lock(FCS);
            QStringList &queue = Queue(category);
            queue = FLogList.mid(done) + queue;
            trimQueue(queue);
        }
        FLogList.clear();
    }
}

void TLog::Execute()
{
    for (;;) {
        bool terminated = false;
        {
            std::unique_lock lock(FCS);
            FEventHandel.wait(lock, [this] { return FSignalled; });
            // Cleared before the pass, so a line added while it runs causes another one. Several
            // adds before a wake-up share one pass.
            FSignalled = false;
            terminated = FTerminated;
        }
        WritePass();
        if (terminated)
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// The process's writer and the line formats

namespace {

std::mutex g_clockMutex;
LogClock g_clock;
QString g_dateFormat;

std::mutex g_logMutex;
TLog *g_log = nullptr;
// Stays true after StopLogThread, so a writer started later does not register the exit handler
// twice.
bool g_exitHandlerSet = false;

void stopAtExit()
{
    StopLogThread();
}

// Runs f on the process's writer, starting it when there is none.
template <typename F>
void withLog(F f)
{
    // Held while f runs, so StopLogThread cannot delete the writer under it. f must not log: the
    // mutex is not recursive.
    std::lock_guard lock(g_logMutex);
    if (!g_log) {
        g_log = new TLog(AppFilePath(QStringLiteral("log")) + QLatin1Char('/'));
        g_log->Start();
        if (!g_exitHandlerSet) {
            g_exitHandlerSet = true;
            std::atexit(stopAtExit);
        }
    }
    f(*g_log);
}

QString dateText(const QDate &date)
{
    QString format;
    {
        std::lock_guard lock(g_clockMutex);
        format = g_dateFormat;
    }
    return format.isEmpty() ? QLocale::system().toString(date, QLocale::ShortFormat)
                            : date.toString(format);
}

} // namespace

void SetLogClock(LogClock clock)
{
    std::lock_guard lock(g_clockMutex);
    g_clock = std::move(clock);
}

void SetLogDateFormat(const QString &format)
{
    std::lock_guard lock(g_clockMutex);
    g_dateFormat = format;
}

QDateTime LogNow()
{
    LogClock clock;
    {
        std::lock_guard lock(g_clockMutex);
        clock = g_clock;
    }
    // Called outside the lock, so a clock may use the setters here without a deadlock.
    return clock ? clock() : QDateTime::currentDateTime();
}

// The kernel's thread number, not the pthread handle.
qint64 CurrentThreadId()
{
    return qint64(::syscall(SYS_gettid));
}

QString FormatInfoLine(const QDateTime &at, qint64 threadId, const QString &text)
{
    return QLatin1Char('[') + dateText(at.date()) + QLatin1Char(' ')
        + at.time().toString(QStringLiteral("hh:mm:ss:zzz")) + QStringLiteral("] [ThreadId:")
        + QString::number(threadId) + QLatin1Char(']') + text;
}

QString FormatErrorLine(const QDateTime &at, const QString &text)
{
    // Every time part padded, as the information lines write it: 22:52:05:483.
    return QLatin1Char('[') + dateText(at.date()) + QLatin1Char(' ')
        + at.time().toString(QStringLiteral("hh:mm:ss:zzz")) + QStringLiteral("]   ") + text;
}

void LogInfo(const QString &text)
{
    // Stamped before queuing, so the line keeps the time of the call however late it is written.
    const QString line = FormatInfoLine(LogNow(), CurrentThreadId(), text);
    withLog([&](TLog &log) { log.AddMsg(line); });
}

void LogError(const QString &text)
{
    const QString line = FormatErrorLine(LogNow(), text);
    withLog([&](TLog &log) { log.AddErrorMsg(line); });
}

void LogException(const std::exception *error, const QString &text)
{
    try {
        // The break makes SplitLines put text on a line of its own below the error's message.
        if (error)
            LogError(QString::fromUtf8(error->what()) + QStringLiteral(" | \r\n") + text);
        else
            LogError(text);
    } catch (...) {
        // The log itself failed: reporting that through the log would recurse.
        qWarning("LogException failed: %s", qUtf8Printable(text));
    }
}

// Levels other than 1000 and 23 write nothing.
void LogMessageLevel(const QString &text, int level)
{
    if (level == 1000) {
        LogInfo(text);
    } else if (level == 23) {
        // The debugger output of this system is standard error.
        const QByteArray line = (QStringLiteral("Threadid: ") + QString::number(CurrentThreadId())
                                 + QStringLiteral("  ") + text + QLatin1Char('\n'))
                                    .toLocal8Bit();
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    }
}

void StartLogThread()
{
    // The empty function is enough: withLog starts the writer before calling it.
    withLog([](TLog &) {});
}

void StopLogThread()
{
    TLog *log = nullptr;
    {
        std::lock_guard lock(g_logMutex);
        log = g_log;
        g_log = nullptr;
    }
    // Outside g_logMutex because the destructor joins the worker: a failure handler that logs
    // there would otherwise wait for this lock forever. A log call from now on starts a new
    // writer.
    delete log;
    // What the writer could not write goes with it.
    std::lock_guard lock(g_failureMutex);
    g_failurePending.clear();
}

void LogTraceHook()
{
}

void LogTraceHook(const QString &)
{
}
