#pragma once

#include <QString>

#include <exception>

// The log writer's entry points; any thread may call them. The first line starts the writer.

void LogInfo(const QString &text);
void LogError(const QString &text);
void LogException(const std::exception *error, const QString &text);
void LogMessageLevel(const QString &text, int level);

// Debug lines, written only when key BoLog of section Log in Config.ini is set.
void DebugLog(const QString &text);

// Starts the writer (done by the first log line too) / stops it after a last pass and joins it.
void StartLogThread();
void StopLogThread();
