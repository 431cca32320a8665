// Backup and restore under faults, with the real gbak: a disk that fills up, a cancel, a
// termination signal while gbak runs, a second program on the database, a restore stopped
// between its steps, and what a cut-short run leaves for the next start.
#include "StartupSupport.h"

#include "mainwindow/app/DatabaseBackup.h"
#include "mainwindow/app/TerminationSignals.h"
#include "mainwindow/main/CloseQueryFrm.h"
#include "mainwindow/main/FrmMain.h"
#include "mainwindow/main/QapLetterProgram.h"
#include "mainwindow/main/Ribbon.h"
#include "waybill/print/StagingFile.h"

#include "common/base/IniFile.h"
#include "common/ui/ScriptedMessageService.h"
#include "support/ScratchDb.h"
#include "support/SmallDisk.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstring>
#include <iostream>
#include <thread>
#include <unistd.h>

namespace {

// Processes named `name` whose parent is `parent`.
QList<pid_t> ChildrenNamed(pid_t parent, const QByteArray &name)
{
    QList<pid_t> found;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (comm) state ppid ...
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (line.mid(open + 1, close - open - 1) == name && rest.size() > 1 && rest.at(0) != "Z"
            && rest.at(1).toInt() == parent)
            found << pid;
    }
    return found;
}

// Ends gbak children of this process that are still there after a bound far above any sound
// backup of a scratch database (the old wait was 30 minutes): a test of a hang fails instead.
class GbakWatchdog
{
public:
    explicit GbakWatchdog(int seconds = 120)
        : m_thread([this, seconds] {
              for (int i = 0; i < seconds * 10 && !m_done; ++i)
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
              for (pid_t pid : ChildrenNamed(::getpid(), "gbak")) {
                  m_fired = true;
                  ::kill(pid, SIGKILL);
              }
          })
    {
    }
    ~GbakWatchdog()
    {
        m_done = true;
        m_thread.join();
    }
    bool Fired() const { return m_fired; }

private:
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};

QStringList FilesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Starts one test of this program in a child process with the variables set.
void StartTestChild(QProcess &child, const char *test, const QList<QPair<const char *, QString>> &variables)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, value] : variables)
        env.insert(QString::fromLatin1(name), value);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + QString::fromLatin1(test)});
}

// The open scratch database backed up while its items were titled 'before', then titled 'now'.
TBackupResult BackupBeforeNow(TDatabaseBackup &backup)
{
    Exec({QStringLiteral("update PP_ITEMS set TITLE = 'before'")});
    const TBackupResult saved = backup.Backup();
    Exec({QStringLiteral("update PP_ITEMS set TITLE = 'now'")});
    return saved;
}

class BackupWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(program.Start({}, true), 0);
        window = program.MainWindow();
        ASSERT_NE(window, nullptr);
        boxes.Calls.clear();
    }
    void TearDown() override
    {
        AppClosing = false;
        StopLogThread();
    }
    // Runs the command while a timer of the window counts its ticks; whether the wait window
    // with its cancel was up during a tick.
    int TicksDuring(const std::function<void()> &command, bool *cancellableWait = nullptr)
    {
        int ticks = 0;
        QTimer ticker(window);
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            ++ticks;
            if (cancellableWait && boxes.WaitCancel)
                *cancellableWait = true;
        });
        ticker.start();
        command();
        return ticks;
    }
    ScratchDb db;
    TScriptedMessageService boxes;
    TShellRecorder shell;
    TQapLetterProgram program;
    TFrmMain *window = nullptr;
};

// The backup folder on a small disk that the backup does not fit on: gbak asks for a next
// volume, gets no answer and gives up at once; one box names the full disk, nothing is left in
// the folder, and the window's timers ran meanwhile. The same from the close prompt, which keeps
// the program open.
TEST_F(BackupWindow, FullDiskEndsTheBackupAtOnceWithOneBoxWhileTheWindowRuns)
{
    SmallDisk disk(AppFilePath(QStringLiteral("backup")), 128 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    const QString noSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));
    {
        GbakWatchdog watchdog;
        bool cancellable = false;
        EXPECT_GT(TicksDuring([&] { emit window->Button(QStringLiteral("PNGButton28"))->clicked(); }, &cancellable), 0);
        EXPECT_TRUE(cancellable) << "the wait window with its cancel";
        EXPECT_FALSE(watchdog.Fired()) << "gbak waited for an answer";
    }
    ASSERT_EQ(boxes.BoxTexts().size(), 1) << boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(boxes.BoxTexts().first().contains(QStringLiteral("备份数据库失败:"))) << boxes.BoxTexts().first().toStdString();
    EXPECT_TRUE(boxes.BoxTexts().first().contains(QStringLiteral("磁盘空间不足")));
    EXPECT_TRUE(boxes.BoxTexts().first().contains(noSpace));
    EXPECT_EQ(FilesIn(disk.Folder()), QStringList());
    EXPECT_FALSE(boxes.WaitShown);

    boxes.Calls.clear();
    WriteBackupReminderDate(QDate::currentDate().addDays(-5));
    window->CloseCheck->ShowPrompt = [](TCloseQueryFrm &prompt) { prompt.XOk1Click(); };
    {
        GbakWatchdog watchdog;
        bool closed = true;
        EXPECT_GT(TicksDuring([&] { closed = window->close(); }), 0);
        EXPECT_FALSE(watchdog.Fired()) << "gbak waited for an answer";
        EXPECT_FALSE(closed) << "a failed backup keeps the program open";
    }
    ASSERT_EQ(boxes.BoxTexts().size(), 1) << boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(boxes.BoxTexts().first().contains(noSpace)) << boxes.BoxTexts().first().toStdString();
    EXPECT_EQ(FilesIn(disk.Folder()), QStringList());
}

// "取消" while gbak runs: gbak ends, nothing is left and nothing is shown; the database is as
// it was.
TEST_F(BackupWindow, CancelEndsGbakAndLeavesNothing)
{
    Exec({QStringLiteral("update PP_ITEMS set TITLE = 'kept'")});
    ASSERT_TRUE(TDatabaseBackup().Backup().Ok);
    const QStringList backups = FilesIn(AppFilePath(QStringLiteral("backup")));
    ASSERT_EQ(backups.size(), 1);
    window->AskRestoreFile = [&] { return AppFilePath(QStringLiteral("backup/") + backups.first()); };
    const QStringList dbFiles = FilesIn(AppFilePath(QStringLiteral("db")));
    for (const char *command : {"PNGButton28", "PNGButton29"}) {
        SCOPED_TRACE(command);
        boxes.Calls.clear();
        boxes.BoxAnswers = {IDYES};   // the restore's question
        int presses = 0;
        QTimer press;
        press.setInterval(0);
        QObject::connect(&press, &QTimer::timeout, [&] {
            if (boxes.WaitCancel && !ChildrenNamed(::getpid(), "gbak").isEmpty()) {
                ++presses;
                boxes.WaitCancel();
            }
        });
        press.start();
        emit window->Button(QString::fromLatin1(command))->clicked();
        press.stop();
        EXPECT_EQ(presses, 1);
        EXPECT_EQ(ChildrenNamed(::getpid(), "gbak"), QList<pid_t>());
        EXPECT_EQ(boxes.BoxTexts().size(), QString::fromLatin1(command) == QStringLiteral("PNGButton29") ? 1 : 0)
            << boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(FilesIn(AppFilePath(QStringLiteral("backup"))), backups);
        EXPECT_EQ(FilesIn(AppFilePath(QStringLiteral("db"))), dbFiles);
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from PP_ITEMS where TITLE <> 'kept'")).toInt(), 0);
    }
}

// Started by BackupSignal.EndsGbakRemovesItsFileAndExitsWithZero: a real window runs the command
// in the program's event loop until a signal ends it; exits with the program's exit code.
TEST(BackupSignalChild, RunsTheCommand)
{
    const QString folder = qEnvironmentVariable("QAP_BACKUP_CHILD_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "run by BackupSignal.EndsGbakRemovesItsFileAndExitsWithZero";
    SetAppDir(folder);
    TTerminationSignals::Instance().Install();
    TScriptedMessageService boxes;
    boxes.BoxAnswers = {IDYES};   // the restore's question
    TShellRecorder shell;
    TQapLetterProgram program;
    if (program.Start({}, true) != 0)
        ::_exit(3);
    const QString command = qEnvironmentVariable("QAP_BACKUP_CHILD_COMMAND");
    program.MainWindow()->AskRestoreFile = [] { return qEnvironmentVariable("QAP_BACKUP_CHILD_FBK"); };
    QTimer::singleShot(0, [&] { emit program.MainWindow()->Button(command)->clicked(); });
    const int code = program.Exec();
    std::cout << "code " << code << ", boxes: " << boxes.BoxTexts().join(QLatin1Char('|')).toStdString() << std::endl;
    ::_exit(code == 0 && boxes.BoxTexts().size() == (command == QStringLiteral("PNGButton29") ? 1 : 0) ? 0 : 3);
}

// SIGTERM (a logout) while gbak writes: gbak is ended, its file removed, the program exits with
// 0; the database opens. gbak is held stopped until the program had the time to answer the
// signal, so it cannot finish first; then it goes on (a stopped gbak may hold the database's
// shared lock table).
TEST(BackupSignal, EndsGbakRemovesItsFileAndExitsWithZero)
{
    for (const char *command : {"PNGButton28", "PNGButton29"}) {
        SCOPED_TRACE(command);
        ScratchDb db;
        const TBackupResult saved = TDatabaseBackup().Backup();
        ASSERT_TRUE(saved.Ok) << saved.Message.toStdString();
        CloseFireBirdDb();
        const QStringList backups = FilesIn(AppFilePath(QStringLiteral("backup")));
        QProcess child;
        StartTestChild(child, "BackupSignalChild.RunsTheCommand",
                       {{"QAP_BACKUP_CHILD_DIR", db.dir()}, {"QAP_BACKUP_CHILD_COMMAND", QString::fromLatin1(command)},
                        {"QAP_BACKUP_CHILD_FBK", saved.File}});
        ASSERT_TRUE(child.waitForStarted());
        QList<pid_t> gbak;
        QElapsedTimer clock;
        clock.start();
        while (gbak.isEmpty() && clock.elapsed() < 60000 && child.state() == QProcess::Running) {
            QThread::msleep(5);
            gbak = ChildrenNamed(pid_t(child.processId()), "gbak");
        }
        ASSERT_EQ(gbak.size(), 1) << child.readAll().toStdString();
        ::kill(gbak.first(), SIGSTOP);
        if (QString::fromLatin1(command) == QStringLiteral("PNGButton28")) {
            // While gbak runs the backup has no name a restore would offer.
            EXPECT_EQ(QDir(AppFilePath(QStringLiteral("backup"))).entryList({QStringLiteral("*.fbk")}, QDir::Files), backups);
            EXPECT_EQ(FilesIn(AppFilePath(QStringLiteral("backup"))).size(), backups.size() + 1);
        }
        ::kill(pid_t(child.processId()), SIGTERM);
        child.waitForFinished(500);
        ::kill(gbak.first(), SIGCONT);
        const bool ended = child.waitForFinished(60000);
        if (!ended) {
            ::kill(gbak.first(), SIGKILL);
            child.kill();
            child.waitForFinished();
        }
        ASSERT_TRUE(ended) << "the signal waited for gbak: " << child.readAll().toStdString();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
        EXPECT_NE(::kill(gbak.first(), 0), 0) << "gbak still runs";
        EXPECT_EQ(FilesIn(AppFilePath(QStringLiteral("backup"))), backups);
        EXPECT_EQ(FilesIn(AppFilePath(QStringLiteral("db"))), QStringList{QStringLiteral("QAP_DATA3.FDB")});
        EXPECT_NO_THROW(OpenFireBirdDb(ScratchDb::RelativeName()));
        CloseFireBirdDb();
    }
}

// Another program on the database: isql-fb holding a connection, which writes later.
class OtherProgram
{
public:
    bool Attach(const QString &database)
    {
        m_isql.setProcessChannelMode(QProcess::MergedChannels);
        // Unbuffered, so that its answer is seen while it runs.
        m_isql.start(QStringLiteral("stdbuf"), {QStringLiteral("-o0"), QStringLiteral("isql-fb"), QStringLiteral("-user"),
                                                QStringLiteral("SYSDBA"), database});
        if (!m_isql.waitForStarted())
            return false;
        m_isql.write("select 'attached' from rdb$database;\n");
        QByteArray seen;
        QElapsedTimer clock;
        clock.start();
        while (!seen.contains("\nattached") && clock.elapsed() < 60000 && m_isql.state() == QProcess::Running) {
            m_isql.waitForReadyRead(100);
            seen += m_isql.readAll();
        }
        return seen.contains("\nattached");
    }
    // Writes through its connection, commits and ends; its exit code.
    int WriteAndEnd(const QByteArray &statement)
    {
        m_isql.write(statement + ";\ncommit;\nquit;\n");
        m_isql.closeWriteChannel();
        if (!m_isql.waitForFinished(60000))
            return -1;
        return m_isql.exitCode();
    }
    ~OtherProgram()
    {
        if (m_isql.state() != QProcess::NotRunning) {
            m_isql.kill();
            m_isql.waitForFinished();
        }
    }

private:
    QProcess m_isql;
};

// A restore while another program has the database open is refused, before gbak runs or when the
// other program came while gbak ran; what that program writes afterwards is in the database the
// program uses.
TEST(RestoreBesideAnotherProgram, IsRefusedAndLosesNothing)
{
    for (const bool duringGbak : {false, true}) {
        SCOPED_TRACE(duringGbak ? "attached while gbak ran" : "attached before");
        ScratchDb db;
        TDatabaseBackup backup;
        const TBackupResult saved = BackupBeforeNow(backup);
        ASSERT_TRUE(saved.Ok) << saved.Message.toStdString();
        const QStringList dbFiles = FilesIn(AppFilePath(QStringLiteral("db")));
        OtherProgram other;
        if (duringGbak) {
            backup.AfterStep = [&](TRestoreStep step) {
                if (step == TRestoreStep::Restored) {
                    ASSERT_TRUE(other.Attach(db.dbPath()));
                }
            };
        } else {
            ASSERT_TRUE(other.Attach(db.dbPath()));
        }
        const TBackupResult result = backup.Restore(saved.File);
        EXPECT_FALSE(result.Ok);
        EXPECT_TRUE(result.Message.contains(QStringLiteral("另有程序正在使用数据库"))) << result.Message.toStdString();
        EXPECT_EQ(FilesIn(AppFilePath(QStringLiteral("db"))), dbFiles);
        EXPECT_EQ(other.WriteAndEnd("update PP_ITEMS set TITLE = 'other' where ID = (select min(ID) from PP_ITEMS)"), 0);
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from PP_ITEMS where TITLE = 'other'")).toInt(), 1)
            << "the other program's write is in the database in use";
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from PP_ITEMS where TITLE = 'before'")).toInt(), 0);
    }
}

// Started by RestoreStopped.BetweenItsStepsLeavesADatabaseThatOpens: restores and ends the
// process at once after the step named by QAP_RESTORE_CHILD_STEP, as a kill there would.
TEST(RestoreStoppedChild, StopsAfterItsStep)
{
    const QString folder = qEnvironmentVariable("QAP_RESTORE_CHILD_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "run by RestoreStopped.BetweenItsStepsLeavesADatabaseThatOpens";
    SetAppDir(folder);
    OpenFireBirdDb(ScratchDb::RelativeName());
    TDatabaseBackup backup;
    const int stop = qEnvironmentVariableIntValue("QAP_RESTORE_CHILD_STEP");
    backup.AfterStep = [stop](TRestoreStep step) {
        if (int(step) == stop)
            ::_exit(0);
    };
    const TBackupResult result = backup.Restore(qEnvironmentVariable("QAP_RESTORE_CHILD_FBK"));
    std::cout << "restore ended: " << result.Message.toStdString() << std::endl;
    ::_exit(3);
}

// A restore killed after each of its steps: the database's name opens a whole database (the old
// one or the restored one), and the next start removes what the restore left, keeping the dated
// copy of an old database that is no longer in use.
TEST(RestoreStopped, BetweenItsStepsLeavesADatabaseThatOpens)
{
    const struct
    {
        TRestoreStep Step;
        const char *Title;   // in the database afterwards
        int Files;           // in db/ after the next start
    } cases[] = {{TRestoreStep::Restored, "now", 1}, {TRestoreStep::OldKept, "now", 1}, {TRestoreStep::Swapped, "before", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.Step));
        ScratchDb db;
        TDatabaseBackup backup;
        const TBackupResult saved = BackupBeforeNow(backup);
        ASSERT_TRUE(saved.Ok) << saved.Message.toStdString();
        CloseFireBirdDb();
        QProcess child;
        StartTestChild(child, "RestoreStoppedChild.StopsAfterItsStep",
                       {{"QAP_RESTORE_CHILD_DIR", db.dir()}, {"QAP_RESTORE_CHILD_STEP", QString::number(int(c.Step))},
                        {"QAP_RESTORE_CHILD_FBK", saved.File}});
        ASSERT_TRUE(child.waitForFinished(120000));
        ASSERT_EQ(child.exitCode(), 0) << child.readAll().toStdString();

        ASSERT_NO_THROW(OpenFireBirdDb(ScratchDb::RelativeName()));
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from PP_ITEMS where TITLE <> :T"), {{"T", QString::fromLatin1(c.Title)}}).toInt(), 0);
        CloseFireBirdDb();
        const QString dbFolder = AppFilePath(QStringLiteral("db"));
        for (const QString &name : FilesIn(dbFolder)) {
            QFile file(QDir(dbFolder).filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        }
        TScriptedMessageService boxes;
        TShellRecorder shell;
        TQapLetterProgram program;
        ASSERT_EQ(program.Start({}, false), 0) << boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(FilesIn(dbFolder).size(), c.Files) << FilesIn(dbFolder).join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(FilesIn(dbFolder).contains(QStringLiteral("QAP_DATA3.FDB")));
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from PP_ITEMS where TITLE <> :T"), {{"T", QString::fromLatin1(c.Title)}}).toInt(), 0);
        StopLogThread();
    }
}

// A restored file that no longer opens after the swap: the old database goes back, and where it
// cannot, the failure says that the database was changed and where the old one is.
TEST(RestoreNotReopened, PutsTheOldDatabaseBackOrSaysItChanged)
{
    for (const bool oldCopyGone : {false, true}) {
        SCOPED_TRACE(oldCopyGone ? "old copy gone" : "old copy there");
        ScratchDb db;
        TDatabaseBackup backup;
        const TBackupResult saved = BackupBeforeNow(backup);
        ASSERT_TRUE(saved.Ok) << saved.Message.toStdString();
        const QString dbFolder = AppFilePath(QStringLiteral("db"));
        backup.AfterStep = [&](TRestoreStep step) {
            if (step != TRestoreStep::Swapped)
                return;
            QFile restored(db.dbPath());
            ASSERT_TRUE(restored.resize(0));
            if (oldCopyGone) {
                for (const QString &name : FilesIn(dbFolder))
                    if (name != QFileInfo(db.dbPath()).fileName())
                        ASSERT_TRUE(QFile::remove(QDir(dbFolder).filePath(name)));
            }
        };
        const TBackupResult result = backup.Restore(saved.File);
        EXPECT_FALSE(result.Ok);
        EXPECT_EQ(result.Changed, oldCopyGone) << result.Message.toStdString();
        if (!oldCopyGone) {
            EXPECT_TRUE(result.Message.contains(QStringLiteral("已恢复原数据库"))) << result.Message.toStdString();
            EXPECT_EQ(Scalar(QStringLiteral("select count(*) from PP_ITEMS where TITLE <> 'now'")).toInt(), 0);
        }
        CloseFireBirdDb();
    }
}

// What cut-short backups and restores left is removed at the next start and logged; a file that
// a running program still holds, and whole backups, stay.
TEST(StartupCleanUp, CutShortBackupsAndRestoresAreRemoved)
{
    ScratchDb db;
    CloseFireBirdDb();
    QDir().mkpath(AppFilePath(QStringLiteral("backup")));
    const QStringList left{QStringLiteral("backup/QAP_DATA3_20261201_101500.fbk.~qapAb12Cd.part"),
                           QStringLiteral("db/QAP_DATA3.FDB.restore.~qapx9Y8z7")};
    // Copies a person made, which names without the program's mark may be.
    const QStringList kept{QStringLiteral("backup/QAP_DATA3_20261201_101000.fbk"), QStringLiteral("db/QAP_DATA3_20261130_090000.FDB"),
                           QStringLiteral("db/QAP_DATA3.FDB.restore.backup"), QStringLiteral("backup/QAP_DATA3_20261201_101500.fbk.orig01.part")};
    for (const QString &name : left + kept) {
        QFile file(AppFilePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        file.flush();
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    }
    // A backup another program writes now.
    TStagingFile running;
    QString why;
    ASSERT_TRUE(running.Create(AppFilePath(QStringLiteral("backup/QAP_DATA3_20261201_102000.fbk.~qapXXXXXX.part")), 0600, why, true))
        << why.toStdString();
    QFile(running.FileName()).setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);

    TScriptedMessageService boxes;
    TShellRecorder shell;
    TQapLetterProgram program;
    ASSERT_EQ(program.Start({}, false), 0);
    for (const QString &name : left)
        EXPECT_FALSE(QFile::exists(AppFilePath(name))) << name.toStdString();
    for (const QString &name : kept)
        EXPECT_TRUE(QFile::exists(AppFilePath(name))) << name.toStdString();
    EXPECT_TRUE(QFile::exists(running.FileName())) << "held by a running program";
    StopLogThread();
    const QString log = LogFilesText(AppFilePath(QStringLiteral("log")), QStringLiteral("*_log.log"));
    for (const QString &name : left)
        EXPECT_TRUE(log.contains(QStringLiteral("Left by an earlier run, removed: ") + AppFilePath(name))) << name.toStdString();
    running.Remove();
}

} // namespace
