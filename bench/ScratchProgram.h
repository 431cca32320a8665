#pragma once

// Header only: the program folder, scratch database and program around the benchmarks that run
// the program's own services.

#include "common/base/AppFolder.h"
#include "common/base/CommonServices.h"
#include "common/base/Log.h"
#include "common/db/FbHelpers.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>

// The source tree, for db/make-database and the sample files, wherever the benchmark is started.
inline const QString kSourceDir = QStringLiteral(QAP_SOURCE_DIR);

// The benchmark's own folder, made when it starts and removed when it ends: the program folder
// (Config.ini, log/, made databases) whenever no scratch program of the benchmark is open, so
// nothing is written beside the benchmark program or into the working folder.
class TBenchHome
{
public:
    TBenchHome() : Dir(QDir::tempPath() + QStringLiteral("/qap_bench-XXXXXX"))
    {
        Path() = Dir.path();
        SetAppDir(Dir.path());
    }
    ~TBenchHome()
    {
        // Lines still queued go here, not into a scratch folder that is already gone.
        SetAppDir(Dir.path());
        StopLogThread();
        SetAppDir(QString());
        Path().clear();
    }
    TBenchHome(const TBenchHome &) = delete;
    TBenchHome &operator=(const TBenchHome &) = delete;

    // The folder of the running benchmark; empty outside one.
    static QString &Path()
    {
        static QString path;
        return path;
    }

private:
    QTemporaryDir Dir;
};

// main of a benchmark that needs no application: its own folder, then the benchmarks.
inline int RunPlainBenchmarks(int argc, char **argv)
{
    TBenchHome home;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Makes db/QAP_DATA3.FDB in folder with sourceDir's db/make-database; false when that failed,
// with what it said in error.
inline bool MakeScratchDatabase(const QString &sourceDir, const QString &folder, QString *error = nullptr)
{
    QProcess make;
    make.start(sourceDir + QStringLiteral("/db/make-database"), {folder + QStringLiteral("/db/QAP_DATA3.FDB")});
    if (make.waitForFinished(300000) && make.exitCode() == 0)
        return true;
    if (error)
        *error = make.errorString() + QLatin1Char(' ') + QString::fromLocal8Bit(make.readAllStandardError());
    return false;
}

// Makes folder the program folder and opens its database.
inline void OpenScratchProgram(const QString &folder)
{
    SetAppDir(folder);
    OpenFireBirdDb(QStringLiteral("db\\QAP_DATA3.FDB"));
}

// Closes the database and the log before the folder goes, so nothing is written into the folder
// after it is removed; the benchmark's own folder is the program folder again.
inline void CloseScratchProgram()
{
    CloseFireBirdDb();
    StopLogThread();
    SetAppDir(TBenchHome::Path());
}

// main of a benchmark that runs the common services: its own folder, an offscreen application,
// then prepare, then the benchmarks.
inline int RunServiceBenchmarks(int argc, char **argv, const std::function<void()> &prepare = {})
{
    TBenchHome home;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    StartCommonServices();
    if (prepare)
        prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopCommonServices();
    return 0;
}
