#include "updater/ui/MainFrm.h"

#include "updater/http/HttpDownload.h"
#include "updater/road/UpdateList.h"
#include "updater/road/UpdateSettings.h"

#include "common/base/AppConstants.h"
#include "common/base/AppFolder.h"
#include "common/base/CommFun.h"
#include "common/base/EncodeThread.h"
#include "common/base/IniFile.h"
#include "common/base/Log.h"
#include "common/base/SignalPipe.h"
#include "common/base/ZlibLoader.h"
#include "common/ui/MessageService.h"
#include "common/ui/QtTranslations.h"
#include "common/ui/MyLinkEx.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QNetworkProxyFactory>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

const QString Update = QStringLiteral("update");

// The makers' name: the second part of the title line.
QString AppTitleLineMaker()
{
    return AppTitleLine().section(QLatin1Char('|'), 1).trimmed();
}

} // namespace

TMainFrm::TMainFrm(QWidget *parent)
    : QDialog(parent)
    , m_manager(new TQapHttpManager(this))
{
    setWindowTitle(UpdaterCaption());
    setFixedSize(453, 164);
    XLabel1 = new QLabel(QStringLiteral("下载进度"), this);
    XLabel1->setGeometry(16, 12, 421, 20);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setGeometry(16, 36, 421, 22);
    XLabel2 = new QLabel(this);
    XLabel2->setWordWrap(true);
    XLabel2->setGeometry(16, 64, 421, 48);
    XLabel2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    WebLink_1 = new TMylinkEx(this);
    const QString maker = AppTitleLineMaker();
    WebLink_1->setText(maker);
    WebLink_1->setToolTip(QStringLiteral("点此访问网站"));
    WebLink_1->setGeometry(16, 126, 300, 22);
    connect(WebLink_1, &TMylinkEx::clicked, this, &TMainFrm::WebLink_1Click);
    XButton1 = new QPushButton(QStringLiteral("退出"), this);
    XButton1->setGeometry(357, 122, 80, 28);
    connect(XButton1, &QPushButton::clicked, this, &TMainFrm::XButton1Click);
    Timer1 = new QTimer(this);
    Timer1->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, &TMainFrm::Timer1Timer);
    Timer1->start();
    connect(&TSignalPipe::Instance(), &TSignalPipe::Received, this, &TMainFrm::TerminationSignal);
}

TMainFrm::~TMainFrm() = default;

void TMainFrm::EndProgram(int code)
{
    if (m_ended)
        return;
    m_ended = true;
    m_exitCode = code;
    Timer1->stop();
    m_manager->AbortAll();
    LogInfo(QStringLiteral("QapUpdate ends with %1").arg(code));
    emit ProgramEnd(code);
}

void TMainFrm::TerminationSignal(int signal)
{
    LogInfo(QStringLiteral("Signal %1 received: QapUpdate ends").arg(signal));
    m_closed = true;   // closing the window now starts nothing
    if (!m_ended)
        EndProgram(ExitNothingDue);
    else
        m_exitCode = ExitNothingDue;
    // Boxes and dialogs that are open end unanswered; what follows them finds the run ended.
    for (int i = 0; i < 16; ++i) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->done(QDialog::Rejected);
        else
            modal->close();
    }
    hide();
}

void TMainFrm::FormCreate()
{
    // A signal before the window was made.
    if (TSignalPipe::Instance().Requested()) {
        TerminationSignal(TSignalPipe::Instance().Signal());
        return;
    }
    TIniFile &config = ConfigIni();
    // 1. The titles the main program holds.
    const QStringList installed = LoadInstalledTitles();

    // 2. The import flag and the date of this start, before anything else is decided.
    const QDate today = QDate::currentDate();
    config.WriteInteger(Update, QStringLiteral("luy"), today.year());
    config.WriteInteger(Update, QStringLiteral("lum"), today.month());
    config.WriteInteger(Update, QStringLiteral("lud"), today.day());
    config.WriteInteger(Update, QStringLiteral("load"), 1);

    // 3. The request stamp: one run per stamp of today.
    const QDate stamp = config.ReadDate(Update, QStringLiteral("uid"), DateDayZero);
    config.WriteDate(Update, QStringLiteral("uid"), DateDayZero);
    if (stamp != today) {
        EndProgram(ExitNothingDue);
        return;
    }

    const TUpdateServer server = ReadUpdateServer();
    if (!server.IsSet() || !server.Error.isEmpty()) {
        if (!server.Error.isEmpty())
            LogError(QStringLiteral("Update server setting: ") + server.Error);
        InfoBox(server.IsSet() ? QStringLiteral("模板更新服务器的设置有误,无法下载模板。\r\n") + server.Error
                               : QStringLiteral("没有设置模板更新服务器,无法下载模板。"));
        EndProgram(ExitNothingDue);
        return;
    }

    // 4. The update folder.
    const QString folder = AppFilePath(UpdateFolderName);
    if (!QDir().mkpath(folder)) {
        LogError(QStringLiteral("Update folder %1 cannot be made").arg(folder));
        ErrorBox(QStringLiteral("无法创建模板更新目录:\r\n") + folder);
        EndProgram(ExitNoUpdateFolder);
        return;
    }

    // 5. The update list; a failed download keeps the list of an earlier run.
    const QString listFile = QDir(folder).filePath(QStringLiteral("DocUpdate.ini"));
    TDownloadResult got;
    {
        // As HttpGetFile, but ended by the window's end too.
        TQapHttpThread list(m_manager->Network());
        list.HttpLib = THttpLib::TWinInet;
        list.Url = server.Url(QStringLiteral("/update/DocUpdate2.ini"));
        list.FileName = listFile;
        list.NoDigest = true;
        list.MaxSize = MaxUpdateListSize;
        list.DeadlineMs = ListTransferDeadlineMs;
        QEventLoop loop;
        connect(&list, &TQapHttpThread::Finished, &loop, &QEventLoop::quit);
        connect(this, &TMainFrm::ProgramEnd, &list, &TQapHttpThread::Abort);
        list.Start();
        loop.exec();
        got = list.Result();
    }
    if (m_ended)
        return;
    if (!got.Ok)
        LogError(QStringLiteral("Update list not fetched: ") + got.Error);

    if (!QFile::exists(listFile)) {
        EndProgram(ExitNothingToFetch);
        return;
    }
    if (QFileInfo(listFile).size() > MaxUpdateListSize) {
        LogError(QStringLiteral("Update list %1 is larger than %2 bytes; not read").arg(listFile).arg(MaxUpdateListSize));
        EndProgram(ExitNothingToFetch);
        return;
    }
    // 6. The list and the installed version.
    const TUpdateList list = ReadUpdateList(TIniFile(listFile));
    const int installedMain = config.ReadInteger(Update, QStringLiteral("AppMainVer"), 0);
    const int installedSub = config.ReadInteger(Update, QStringLiteral("AppSubVer"), 0);
    const int editionKind = config.ReadInteger(Update, QStringLiteral("AppSubType"), 0);
    m_manager->SetMaxWorkThread(list.MaxWork);

    // 7. A newer program first.
    if (IsNewerVersion(list.MainVer, list.SubVer, installedMain, installedSub)) {
        const QString link = InstallerUrl(editionKind);
        ShowDialogUi(QStringLiteral("版本错误"),
                     QStringLiteral("需要下载最新版软件\r\n") + UpdaterProductTitle(),
                     link.isEmpty() ? QString() : QStringLiteral("点此下载最新版程序"), Qt::black, link);
        EndProgram(ExitNewerProgram);
        return;
    }

    // 8. The transport the list asks for.
    const THttpLib lib = list.HttpType != 0 ? THttpLib::TIndy : THttpLib::TWinInet;

    // 9. The note of the local DocUpdate.ini.
    XLabel2->setText(DocUpdateIni().ReadString(QStringLiteral("AppUpdate_Info_") + UpdateListAppId,
                                               QStringLiteral("Text"), QString()));

    // 10. What is new or changed and not yet installed.
    // An entry that cannot be fetched safely is refused: it counts as a failed download.
    const auto refuse = [this](const TUpdateEntry &e, const QString &why) {
        LogError(QStringLiteral("Update list entry %1 (\"%2\") refused: %3").arg(e.Index).arg(e.FileName, why));
        ++m_refused;
        ++m_queued;
    };
    for (const TUpdateEntry &e : list.Entries) {
        if (!IsBareFileName(e.FileName)) {
            refuse(e, QStringLiteral("file name"));
            continue;
        }
        if (!IsListedMd5(e.DocMd5)) {
            refuse(e, QStringLiteral("no valid MD5 (\"%1\")").arg(e.DocMd5.left(64)));
            continue;
        }
        const QString target = QDir(folder).filePath(e.FileName);
        if (FileHasListedMd5(target, e.DocMd5))
            continue;
        bool present = false;
        for (const QString &title : installed)
            present = present || title.compare(e.DocName.trimmed(), Qt::CaseInsensitive) == 0;
        if (present)
            continue;
        ++m_queued;
        AddHttpDownload(*m_manager, e.Index, lib, nullptr, QStringLiteral("MsIe"), target,
                        UpdateFileUrl(list.WebSite, e.FileName), e.DocMd5);
    }

    // 11. Nothing to fetch.
    if (m_queued == 0)
        EndProgram(ExitNothingToFetch);
}

void TMainFrm::Timer1Timer()
{
    if (m_ended || m_finishing || m_queued <= 0)
        return;
    const int finished = m_manager->GetFinishCount() + m_refused;
    XLabel1->setText(QStringLiteral("下载进度  ") + QStringLiteral("%1/%2").arg(finished).arg(m_queued));
    ProgressBar1->setValue(finished * 100 / m_queued);
    if (finished < m_queued)
        return;
    Timer1->stop();
    m_finishing = true;
    const int failed = m_manager->GetFailCount() + m_refused;
    const QString done = QStringLiteral("下载模板完毕，下次启动程序时，将会自动导入新模板");
    const QString failedText = QStringLiteral("%1个模板下载失败").arg(failed);
    // The box comes before closing the window starts QapLetter again, so its "next start" is
    // still to come; it stays above every window, as the offer box does.
    const QString text = failed == 0 ? done : failed == m_queued ? failedText : done + QStringLiteral("\r\n") + failedText;
    AppMessageBox(nullptr, text, QStringLiteral("信息"), MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
    close();
    EndProgram(failed == 0 ? ExitAllDownloaded : ExitSomeFailed);
}

void TMainFrm::FormClose()
{
    const QString program = MainProgramToStart();
    if (program.isEmpty())
        return;
    if (!StartUpdaterProgram(program))
        LogError(QStringLiteral("%1 could not be started").arg(program));
}

void TMainFrm::closeEvent(QCloseEvent *event)
{
    WindowClosed();
    event->accept();
}

// Esc closes the window as its close box does.
void TMainFrm::reject()
{
    WindowClosed();
    hide();
}

void TMainFrm::WindowClosed()
{
    if (m_closed)
        return;
    m_closed = true;
    if (!m_ended)
        FormClose();
    if (!m_finishing)
        EndProgram(ExitNothingDue);
}

void TMainFrm::XButton1Click()
{
    EndProgram(ExitUserQuit);
    hide();
}

void TMainFrm::WebLink_1Click()
{
    OpenUpdaterUrl(UpdaterWebPageUrl());
}

int RunQapUpdate()
{
    // The window closes before the final box shows; the run ends by its exit code, not by the
    // last window closing.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    InstallQtTranslations();   // Qt's own dialogs in Chinese
    TMainFrm frm;
    frm.FormCreate();
    if (frm.Ended())
        return frm.ExitCode();
    QEventLoop loop;
    QObject::connect(&frm, &TMainFrm::ProgramEnd, &loop, &QEventLoop::exit);
    frm.show();
    return frm.Ended() ? frm.ExitCode() : loop.exec();
}

void StartUpdaterServices()
{
    // The system's proxy settings (http_proxy and the like), as the platform's downloads use them.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    LoadZlibDll();
    ConfigIni();
    LoadUpdaterServerSettings();
    StartEncodeThreads();
}

void StopUpdaterServices()
{
    CommFunInstance().HideWait();
    StopEncodeThreads();
    UnloadZlibDll();
    StopLogThread();
}
