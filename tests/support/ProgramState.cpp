#include "ProgramState.h"

#include "common/base/AppFolder.h"
#include "common/base/Log.h"

#include <vector>

namespace {

std::vector<std::function<void()>> &resets()
{
    static std::vector<std::function<void()>> list;
    return list;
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
    for (const auto &reset : resets())
        reset();
}
