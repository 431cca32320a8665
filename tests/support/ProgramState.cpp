#include "ProgramState.h"

#include "common/base/AppFolder.h"
#include "common/base/Log.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSettings>
#include <QTimer>

#include <vector>

namespace {

std::vector<std::function<void()>> &resets()
{
    static std::vector<std::function<void()>> list;
    return list;
}

// A command that ends the program (QApplication::exit) leaves the application quitting: every
// later event loop, a modal dialog's too, returns at once. One pass of the application's own loop
// takes the request back.
void clearQuitRequest()
{
    if (!QCoreApplication::instance())
        return;
    QEventLoop probe;
    QTimer::singleShot(0, &probe, [&probe] { probe.exit(0); });
    if (probe.exec() == 0)
        return;
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
}

} // namespace

bool AddProgramStateReset(std::function<void()> reset)
{
    resets().push_back(std::move(reset));
    return true;
}

void ResetProgramState()
{
    // Lines still queued go to the folder they were logged in; the next line starts a writer in
    // the program folder then in force.
    StopLogThread();
    SetLogClock({});
    SetLogDateFormat(QString());
    SetAppDir(QString());
    // Per-user settings a test writes (the last export folder, ...) stay in the build tree.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral(QAP_BINARY_DIR "/test-settings"));
    clearQuitRequest();
    for (const auto &reset : resets())
        reset();
}
