/*
 * Shutdown leaves the log writer until last, so hiding the window and joining the workers can
 * still log.
 */
#include "CommonServices.h"

#include "CommFun.h"
#include "Config.h"
#include "EncodeThread.h"
#include "IniFile.h"
#include "Log.h"
#include "ZlibLoader.h"

void StartCommonServices()
{
    LoadZlibDll();
    ConfigIni();
    LoadServerSettings();
    StartEncodeThreads();
}

void StopCommonServices()
{
    CommFunInstance().HideWait();
    StopEncodeThreads();
    UnloadZlibDll();
    StopLogThread();
}
