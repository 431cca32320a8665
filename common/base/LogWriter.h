#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <condition_variable>
#include <mutex>
#include <thread>

// The background writer of the log files: callers queue finished lines, the writer thread appends
// them to one file per category and day, log/yyyy/mm/yyyy_mm_dd<suffix>, in GBK with CR LF.
class TLog
{
public:
    enum Category {
        lcMsg, lcSql, lcEvent, lcTcpIp, lcMemory, lcNetIo, lcEnCode, lcError, lcBufError, lcBufLog,
        CategoryCount
    };

    // Lines that could not be written wait for the next pass; past this many the oldest go.
    static constexpr qsizetype MaxQueuedLines = 5000;

    // dir: the log folder ("<program>/log/"); made by the first pass that writes a line.
    explicit TLog(const QString &dir);
    ~TLog();
    TLog(const TLog &) = delete;
    TLog &operator=(const TLog &) = delete;

    void Start();
    // Asks the thread to end, wakes it and waits; lines queued until then are written.
    void Terminate();

    void AddMsg(const QString &text) { Add(lcMsg, text); }
    void AddSqlMsg(const QString &text) { Add(lcSql, text); }
    void AddEventMsg(const QString &text) { Add(lcEvent, text); }
    void AddTcpIpMsg(const QString &text) { Add(lcTcpIp, text); }
    void AddMemMsg(const QString &text) { Add(lcMemory, text); }
    void AddNetIoMsg(const QString &text) { Add(lcNetIo, text); }
    void AddEnCodeMsg(const QString &text) { Add(lcEnCode, text); }
    void AddErrorMsg(const QString &text) { Add(lcError, text); }
    void AddBufErrormsg(const QString &text) { Add(lcBufError, text); }
    void AddBufLog(const QString &text) { Add(lcBufLog, text); }
    void Add(Category category, const QString &text);

    // One pass of the writer over every category. The thread runs it on each wake; tests call it
    // directly on a writer that was not started.
    void WritePass();

    QString Dir() const { return FDir; }
    qsizetype QueuedLines(Category category) const;

    static QString FileSuffix(Category category);
    // The file a pass at `at` writes the category to.
    QString FileName(Category category, const QDateTime &at) const;

    // Splits queued entries into lines the way a text list reads text: CR, LF and CR LF all end
    // a line, so one entry with line breaks becomes several lines.
    static QStringList SplitLines(const QStringList &entries);

private:
    void Execute();
    QStringList &Queue(Category category);
    const QStringList &Queue(Category category) const;
    // Appends the lines to the file; answers how many were written completely, and why not.
    static qsizetype AppendLines(const QString &fileName, const QStringList &lines, QString &why);

    mutable std::mutex FCS;
    std::condition_variable FEventHandel;
    bool FSignalled = false;
    bool FTerminated = false;
    QStringList FMsgList, FSqlList, FEventList, FTcpIpList;
    QStringList FLogList;
    QStringList FMemList, FNetIoList, FEnCodeList, FErrorList, FBufList, FBufLogList;
    QString FDir;
    bool FFailureSaid = false;   // the writer's files could not be written, and it was said
    std::thread FThread;
};
