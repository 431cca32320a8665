#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// One run of Firebird's gbak while the program goes on: the event loop runs (the window repaints,
// its timers fire), the wait window shows with a "取消" button, gbak's standard input is empty (a
// question such as the name of a next volume on a full disk is answered at once with nothing, and
// gbak gives up), and "取消", a termination signal or the time-out ends gbak (asked with SIGTERM,
// killed only when it does not end then).
class TGbakRun
{
public:
    enum class TEnd {
        Done,        // exit code 0
        Failed,      // could not start, failed, or timed out: Output says why
        Cancelled,   // by "取消" or a termination signal; gbak was ended
    };

    TGbakRun(const QString &program, int timeoutMs) : m_program(program), m_timeoutMs(timeoutMs) {}

    // Runs gbak as SYSDBA with the arguments and waits for it, the wait window showing waitText.
    TEnd Run(const QStringList &arguments, const QString &waitText);
    // gbak's output (standard output and error), or the reason it did not run.
    QString Output() const { return m_output; }
    // gbak asked for the next volume of the backup: the disk of the file is full.
    bool AskedForNextVolume() const;

    // Called once gbak runs, with its process id (for tests that hold it there).
    std::function<void(qint64)> Started;

private:
    QString m_program;
    int m_timeoutMs;
    QString m_output;
};
