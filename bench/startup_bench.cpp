// Start-up of the main program, offscreen, on a database holding 1,000 templates and 100,000
// print-history rows: from the start of the program block until the main window is shown.
#include "ScratchProgram.h"

#include "waybill/settings/AppGlobals.h"
#include "mainwindow/main/FrmMain.h"
#include "mainwindow/main/QapLetterProgram.h"

#include "common/base/AppFolder.h"
#include "common/base/CommonServices.h"
#include "common/db/FbHelpers.h"
#include "printmodel/controls/RegisterControls.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The filled database, made once in the benchmark's folder and copied for each run.
QString FilledDatabase()
{
    const QString file = TBenchHome::Path() + QStringLiteral("/bench-db/QAP_DATA3.FDB");
    if (QFile::exists(file))
        return file;
    QDir().mkpath(QFileInfo(file).absolutePath());
    const QString partial = file + QStringLiteral(".filling");
    QFile::remove(partial);
    QProcess make;
    make.setProcessChannelMode(QProcess::ForwardedChannels);
    make.start(kSourceDir + QStringLiteral("/db/make-database"), {partial});
    if (!make.waitForFinished(300000) || make.exitCode() != 0)
        return QString();

    // Filled by isql: the Qt driver cannot run an execute block.
    const QString fill = QStringLiteral(
        "SET TERM ^ ;\n"
        "execute block as declare i integer = 0; begin "
        "while (i < 1000) do begin "
        "insert into PP_ITEMS (ID, INNERID, PARAID, PYM, TITLE, MD5, RPDATA, MODIFTYDATE, ITEMTYPE, APPID) "
        "values (gen_id(GEN_PP_ITEMS_ID, 1), 'T' || :i, NULL, 'MB', '模板' || :i, '', '%1', current_timestamp, 1, 2); "
        "i = i + 1; end end^\n"
        "execute block as declare i integer = 0; begin "
        "while (i < 100000) do begin "
        "insert into PP_PRINTHISTORY (ID, INNERID, TITLE, PRINTDATA, ISGZIP, OPID, OPNAME, CREATEDATE) "
        "values (gen_id(GEN_PP_PRINTHISTORY_ID, 1), 'T1', '顺丰', '%2', 1, -99, 'admin', current_timestamp); "
        "i = i + 1; end end^\n"
        "SET TERM ; ^\nCOMMIT;\n").arg(QString(3000, QLatin1Char('A')), QString(1500, QLatin1Char('B')));
    QTemporaryDir scratch;
    QFile script(scratch.filePath(QStringLiteral("fill.sql")));
    if (!script.open(QIODevice::WriteOnly) || script.write(fill.toUtf8()) < 0)
        return QString();
    script.close();
    QProcess isql;
    isql.setProcessChannelMode(QProcess::ForwardedChannels);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-ch"),
                                          QStringLiteral("UTF8"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                          QStringLiteral("-i"), script.fileName(), partial});
    if (!isql.waitForFinished(600000) || isql.exitCode() != 0)
        return QString();
    return QFile::rename(partial, file) ? file : QString();
}

void BM_StartToShownWindow(benchmark::State &state)
{
    const QString source = FilledDatabase();
    if (source.isEmpty()) {
        state.SkipWithError("cannot make the filled database");
        return;
    }
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("db")));
    QFile::copy(source, dir.filePath(QStringLiteral("db/QAP_DATA3.FDB")));
    SetAppDir(dir.path());
    for (auto _ : state) {
        CloseFireBirdDb(); // every start opens the database anew
        QElapsedTimer clock;
        clock.start();
        TQapLetterProgram program;
        if (program.Start() != 0) {
            state.SkipWithError("start failed");
            break;
        }
        QCoreApplication::processEvents();
        const bool shown = program.MainWindow()->isVisible();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        if (!shown)
            state.SkipWithError("window not shown");
    }
    CloseScratchProgram();
}
BENCHMARK(BM_StartToShownWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    return RunServiceBenchmarks(argc, argv, [] {
        RegisterPrintControls();
        // Web pages and programs are not opened while measuring.
        SetUrlOpener([](const QString &) { return true; });
    });
}
