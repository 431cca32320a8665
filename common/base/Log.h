#pragma once

#include <QDateTime>
#include <QString>

#include <exception>
#include <functional>

// The log writer's entry points; any thread may call them. The first line starts the writer.

void LogInfo(const QString &text);
void LogError(const QString &text);
void LogException(const std::exception *error, const QString &text);
void LogMessageLevel(const QString &text, int level);

// Debug lines, written only when key BoLog of section Log in Config.ini is set.
void DebugLog(const QString &text);

// Where the writer cannot write its files, the first reason ("<file>: <system's reason>") is
// handed once per writer to the handler, on the writer's thread; a reason that came before the
// handler was set is handed to it when it is set. An empty handler takes none.
void SetLogFailureHandler(std::function<void(const QString &why)> handler);

// Starts the writer (done by the first log line too) / stops it after a last pass and joins it.
void StartLogThread();
void StopLogThread();

// Trace points of the outside data host and the data grid; they do nothing.
void LogTraceHook();
void LogTraceHook(const QString &text);

// The clock of the log lines and file names, and the date part of a line (the system's short
// date format unless set). An empty clock or format goes back to the default.
using LogClock = std::function<QDateTime()>;
void SetLogClock(LogClock clock);
void SetLogDateFormat(const QString &format);
QDateTime LogNow();

// The two line forms: "[date hh:mm:ss:zzz] [ThreadId:n]text" and "[date hh:mm:ss:zzz]   text".
QString FormatInfoLine(const QDateTime &at, qint64 threadId, const QString &text);
QString FormatErrorLine(const QDateTime &at, const QString &text);

// The calling thread's system-wide id, as the info lines show it.
qint64 CurrentThreadId();
