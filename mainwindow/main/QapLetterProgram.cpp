#include "mainwindow/main/QapLetterProgram.h"

#include "waybill/settings/AppGlobals.h"
#include "mainwindow/app/DatabaseBackup.h"
#include "mainwindow/app/RunCounter.h"
#include "mainwindow/app/TerminationSignals.h"
#include "mainwindow/main/FrmMain.h"
#include "waybill/print/PendingPrints.h"
#include "waybill/print/StagingLeftovers.h"

#include "common/base/Log.h"
#include "common/db/FbHelpers.h"
#include "common/ui/MessageService.h"
#include "common/ui/FileDialogSize.h"
#include "common/ui/WindowScreenFit.h"
#include "common/ui/QtTranslations.h"

#include <QApplication>
#include <QScreen>
#include <QDate>
#include <QDateTime>

TQapLetterProgram::TQapLetterProgram() = default;

TQapLetterProgram::~TQapLetterProgram()
{
    SetLogFailureHandler({});
    m_window.reset();
}

int TQapLetterProgram::Start(const QStringList &arguments, bool show)
{
    AppClosing = false;
    // Said once; the program goes on without its log.
    SetLogFailureHandler([](const QString &why) {
        QMetaObject::invokeMethod(
            qApp,
            [why] {
                AppMessageBox(nullptr, QStringLiteral("日志无法写入，程序继续运行，但不再记录日志:\r\n") + why,
                              QStringLiteral("提示"), MB_OK | MB_ICONWARNING);
            },
            Qt::QueuedConnection);
    });
    InstallQtTranslations();   // Qt's own dialogs in Chinese
    InstallFileDialogSizing();
    InstallWindowScreenFit();
    const QDateTime started = QDateTime::currentDateTime();
    RemoveStagingLeftovers(started);
    TDatabaseBackup().RemoveLeftovers(started);
    BeginRunCount(QDate::currentDate());
    m_window = std::make_unique<TFrmMain>();
    try {
        m_window->FormCreate(arguments);
    } catch (const EProgramExit &exit) {
        m_window.reset();
        return exit.Code();
    }
    // Prints a killed run left between the hand-over and their records.
    SettlePendingPrints();
    MergeRunCounter();
    CountPrintHistory();
    m_window->LoadTemplateTree();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        m_window->FitToScreen(screen->availableGeometry());
    if (show)
        m_window->show();
    return 0;
}

int TQapLetterProgram::Exec()
{
    if (!m_window)
        return 0;
    // A signal during the start (a box of the start was open) ends the program before the loop.
    const int code = TerminationRequested() ? 0 : QApplication::exec();
    m_window.reset();
    CloseFireBirdDb();
    if (code == ExitUpdaterStarted) {
        LogInfo(QStringLiteral("QapLetter ends for the template updater"));
        StopLogThread();
    }
    return code;
}
