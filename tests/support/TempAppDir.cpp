#include "TempAppDir.h"

#include "common/base/AppFolder.h"
#include "common/base/Log.h"

TempAppDir::TempAppDir()
    : m_previous(AppDir())
{
    // Lines logged so far belong to the folder in force until now.
    StopLogThread();
    SetAppDir(m_dir.path());
}

TempAppDir::~TempAppDir()
{
    // The lines logged meanwhile are written before the folder goes, and no writer is left
    // pointing into it.
    StopLogThread();
    SetAppDir(m_previous);
}
