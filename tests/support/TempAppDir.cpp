#include "TempAppDir.h"

#include "common/base/AppFolder.h"

TempAppDir::TempAppDir()
    : m_previous(AppDir())
{
    SetAppDir(m_dir.path());
}

TempAppDir::~TempAppDir()
{
    SetAppDir(QString());
}
