#pragma once

#include "common/base/Log.h"

#include <QString>

#include <exception>
#include <utility>

// Runs one piece of work whose failure must not stop the caller: an error it raises is written
// to the log with what was being done, and dropped. False when it raised.
template <typename Work>
bool RunLogged(const QString &what, Work &&work) noexcept
{
    try {
        std::forward<Work>(work)();
        return true;
    } catch (const std::exception &e) {
        LogError(what + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    } catch (...) {
        LogError(what + QStringLiteral(": unknown error"));
    }
    return false;
}

// Inside a catch: writes the error being handled the way RunLogged does.
inline void LogCurrentException(const QString &what) noexcept
{
    RunLogged(what, [] { std::rethrow_exception(std::current_exception()); });
}
