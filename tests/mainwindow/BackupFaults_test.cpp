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
#include "support/ChildOutput.h"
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
#include <string>
#include <thread>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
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

// The process waits in a read of its standard input, which is not empty (a pipe or a terminal
// that may answer).
bool WaitsForInput(pid_t pid)
{
    QFile call(QStringLiteral("/proc/%1/syscall").arg(pid));
    if (!call.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> fields = call.readAll().split(' ');
    return fields.size() > 1 && fields.at(0) == QByteArray::number(SYS_read) && fields.at(1) == "0x0"
           && QFile::symLinkTarget(QStringLiteral("/proc/%1/fd/0").arg(pid)) != QStringLiteral("/dev/null");
}

// Ends gbak children of this process that wait for an answer on their input, at once, or that are
// still there after a bound far above any sound backup of a scratch database (the old wait was 30
// minutes): a test of a hang fails instead.
class GbakWatchdog
{
public:
    explicit GbakWatchdog(int seconds = 120)
        : m_thread([this, seconds] {
              for (int i = 0; i < seconds * 10 && !m_done && !m_fired; ++i) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
                  for (pid_t pid : ChildrenNamed(::getpid(), "gbak"))
                      if (WaitsForInput(pid))
                          m_fired = true;
              }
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

// Stands for a disk whose rename takes no RENAME_NOREPLACE (a network share, an older kernel):
// the error a rename with flags then fails with; 0 lets every rename through.
std::atomic<int> RefuseRenameFlags{0};

} // namespace

extern "C" int renameat2(int oldDir, const char *oldPath, int newDir, const char *newPath, unsigned int flags) noexcept
{
    if (flags != 0 && RefuseRenameFlags != 0) {
        errno = RefuseRenameFlags;
        return -1;
    }
    return int(::syscall(SYS_renameat2, oldDir, oldPath, newDir, newPath, flags));
}

// Stands for a disk that fails a read of one file: the next read() of the file at this path fails
// with EIO, once.
std::atomic<bool> FailNextRead{false};
std::string FailReadPath;

extern "C" ssize_t FailingRead(int fd, void *buffer, size_t size) __asm__("read");
extern "C" ssize_t FailingRead(int fd, void *buffer, size_t size)
{
    if (FailNextRead) {
        char target[4096];
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
        if (length > 0 && std::string(target, size_t(length)) == FailReadPath && FailNextRead.exchange(false)) {
            errno = EIO;
            return -1;
        }
    }
    return ::syscall(SYS_read, fd, buffer, size);
}

namespace {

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

// Started by BackupNames.TwoProgramsInTheSameSecondKeepEveryBackup: three backups one after the
// other, each file said; exit 0 when every one was Ok.
TEST(BackupNamesChild, BacksUpThreeTimes)
{
    const QString folder = qEnvironmentVariable("QAP_BACKUP_NAMES_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "run by BackupNames.TwoProgramsInTheSameSecondKeepEveryBackup";
    SetAppDir(folder);
    OpenFireBirdDb(ScratchDb::RelativeName());
    bool ok = true;
    for (int i = 0; i < 3; ++i) {
        const TBackupResult result = TDatabaseBackup().Backup();
        ok = ok && result.Ok;
        std::cout << (result.Ok ? "file " : "failed ") << (result.Ok ? result.File : result.Message).toStdString() << std::endl;
    }
    CloseFireBirdDb();
    ::_exit(ok ? 0 : 3);
}

// A backup whose dated name another program's backup of the same second has (here made for this
// second and the next ones) gets a name of its own and leaves that file as it was, also on a disk
// whose rename refuses to be told not to replace; two programs backing up at once keep every
// backup each reports Ok.
TEST(BackupNames, TwoProgramsInTheSameSecondKeepEveryBackup)
{
    ScratchDb db;
    const QString folder = AppFilePath(QStringLiteral("backup"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const int refused : {0, EINVAL, ENOSYS, EOPNOTSUPP}) {
        SCOPED_TRACE(refused);
        const QDateTime now = QDateTime::currentDateTime();
        QStringList others;
        for (int second = 0; second < 5; ++second) {
            const QString name = QStringLiteral("QAP_DATA3_%1.fbk").arg(now.addSecs(second).toString(QStringLiteral("yyyyMMdd_HHmmss")));
            QFile file(QDir(folder).filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(name.toUtf8()), name.toUtf8().size());
            file.close();
            others << name;
        }
        RefuseRenameFlags = refused;
        const TBackupResult saved = TDatabaseBackup().Backup();
        RefuseRenameFlags = 0;
        ASSERT_TRUE(saved.Ok) << saved.Message.toStdString();
        // The next free name of its second: <dated>_2.fbk.
        const QString savedName = QFileInfo(saved.File).fileName();
        EXPECT_TRUE(savedName.endsWith(QStringLiteral("_2.fbk"))
                    && others.contains(savedName.chopped(6) + QStringLiteral(".fbk")))
            << saved.File.toStdString();
        for (const QString &name : others) {
            QFile file(QDir(folder).filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            EXPECT_EQ(file.readAll(), name.toUtf8());
        }
        EXPECT_GT(QFileInfo(saved.File).size(), 4096);
        for (const QString &name : others)
            ASSERT_TRUE(QFile::remove(QDir(folder).filePath(name)));
        ASSERT_TRUE(QFile::remove(saved.File));
        EXPECT_EQ(FilesIn(folder), QStringList());
    }

    CloseFireBirdDb();
    QProcess first, second;
    for (QProcess *child : {&first, &second})
        StartTestChild(*child, "BackupNamesChild.BacksUpThreeTimes", {{"QAP_BACKUP_NAMES_DIR", db.dir()}});
    QStringList reported;
    for (QProcess *child : {&first, &second}) {
        ASSERT_TRUE(child->waitForFinished(120000));
        const QString said = QString::fromUtf8(child->readAll());
        EXPECT_EQ(child->exitCode(), 0) << said.toStdString();
        for (const QString &line : said.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("file ")))
                reported << QFileInfo(line.mid(5).trimmed()).fileName();
    }
    reported.sort();
    EXPECT_EQ(reported.size(), 6);
    EXPECT_EQ(reported.join(QLatin1Char(' ')).toStdString(), FilesIn(folder).join(QLatin1Char(' ')).toStdString());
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
        // The program may end gbak and itself within this wait: waitForFinished then answers
        // false for the process that has already ended.
        child.waitForFinished(500);
        ::kill(gbak.first(), SIGCONT);
        const bool ended = child.state() == QProcess::NotRunning || child.waitForFinished(60000);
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

// A restore beside another program is refused: at once while it is attached before gbak (gbak
// does not run), and before the swap while it is attached at the swap, came, wrote and went
// while gbak ran (gbak held stopped meanwhile), or holds the file open as an engine does without
// an attachment the engine shows; what that program wrote is in the database the program uses.
TEST(RestoreBesideAnotherProgram, IsRefusedBeforeTheSwapAndLosesNothing)
{
    enum When { Before, StaysFromGbak, ComesAndGoesDuringGbak, HoldsTheFileFromGbak };
    const struct
    {
        When Other;
        const char *Name;
        const char *Message;
    } cases[] = {{Before, "attached before", "另有程序正在使用数据库"},
                 {StaysFromGbak, "attached while gbak ran", "另有程序正在使用数据库"},
                 {ComesAndGoesDuringGbak, "came, wrote and went while gbak ran", "还原期间另有程序打开过数据库"},
                 {HoldsTheFileFromGbak, "held the file open while gbak ran", "另有程序正在使用数据库"}};
    const QByteArray write = "update PP_ITEMS set TITLE = 'other' where ID = (select min(ID) from PP_ITEMS)";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ScratchDb db;
        TDatabaseBackup backup;
        const TBackupResult saved = BackupBeforeNow(backup);
        ASSERT_TRUE(saved.Ok) << saved.Message.toStdString();
        const QStringList dbFiles = FilesIn(AppFilePath(QStringLiteral("db")));
        OtherProgram other;
        int gbakRuns = 0;
        int otherEnded = -2;
        int held = -1;
        backup.WhileGbakRuns = [&](qint64 gbak) {
            ++gbakRuns;
            if (c.Other == Before)
                return;
            if (c.Other == HoldsTheFileFromGbak) {
                held = ::open(QFile::encodeName(db.dbPath()).constData(), O_RDONLY | O_CLOEXEC);
                ASSERT_EQ(::flock(held, LOCK_SH), 0);
                return;
            }
            ::kill(pid_t(gbak), SIGSTOP);
            const bool attached = other.Attach(db.dbPath());
            if (attached && c.Other == ComesAndGoesDuringGbak)
                otherEnded = other.WriteAndEnd(write);
            ::kill(pid_t(gbak), SIGCONT);
            ASSERT_TRUE(attached);
        };
        QList<TRestoreStep> steps;
        backup.AfterStep = [&](TRestoreStep step) { steps << step; };
        if (c.Other == Before) {
            ASSERT_TRUE(other.Attach(db.dbPath()));
        }
        const TBackupResult result = backup.Restore(saved.File);
        if (held >= 0)
            ::close(held);
        if (c.Other == HoldsTheFileFromGbak) {
            ASSERT_TRUE(other.Attach(db.dbPath()));
        }
        EXPECT_FALSE(result.Ok);
        EXPECT_FALSE(result.Changed);
        EXPECT_TRUE(result.Message.contains(QString::fromUtf8(c.Message))) << result.Message.toStdString();
        EXPECT_EQ(gbakRuns, c.Other == Before ? 0 : 1) << "refused before gbak only while attached before";
        EXPECT_FALSE(steps.contains(TRestoreStep::OldKept) || steps.contains(TRestoreStep::Swapped)) << "refused before the swap";
        EXPECT_EQ(FilesIn(AppFilePath(QStringLiteral("db"))), dbFiles);
        if (c.Other == ComesAndGoesDuringGbak) {
            EXPECT_EQ(otherEnded, 0);
        } else {
            EXPECT_EQ(other.WriteAndEnd(write), 0);
        }
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from PP_ITEMS where TITLE = 'other'")).toInt(), 1)
            << "the other program's write is in the database in use";
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from PP_ITEMS where TITLE = 'before'")).toInt(), 0);
    }
}

// Started by RestoreStopped.BetweenItsStepsLeavesADatabaseThatOpens and
// StartupCleanUp.LeavesTheNamesOfARestoreSwappingNow: restores and ends the process at once after
// the step named by QAP_RESTORE_CHILD_STEP, as a kill there would, or with QAP_RESTORE_CHILD_PAUSE
// says "paused" there and goes on after a line on its input (exit 0 when the restore was Ok).
// QAP_RESTORE_CHILD_NOLINK: on a disk that takes no hard link.
TEST(RestoreStoppedChild, StopsAfterItsStep)
{
    const QString folder = qEnvironmentVariable("QAP_RESTORE_CHILD_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "run by RestoreStopped.BetweenItsStepsLeavesADatabaseThatOpens";
    SetAppDir(folder);
    OpenFireBirdDb(ScratchDb::RelativeName());
    TDatabaseBackup backup;
    if (qEnvironmentVariableIsSet("QAP_RESTORE_CHILD_NOLINK"))
        backup.RefuseLinks = EPERM;
    const int stop = qEnvironmentVariableIntValue("QAP_RESTORE_CHILD_STEP");
    const bool pause = qEnvironmentVariableIsSet("QAP_RESTORE_CHILD_PAUSE");
    backup.AfterStep = [stop, pause](TRestoreStep step) {
        if (int(step) != stop)
            return;
        if (!pause)
            ::_exit(0);
        std::cout << "paused" << std::endl;
        std::string line;
        std::getline(std::cin, line);
    };
    const TBackupResult result = backup.Restore(qEnvironmentVariable("QAP_RESTORE_CHILD_FBK"));
    std::cout << "restore ended: " << result.Message.toStdString() << std::endl;
    ::_exit(pause && result.Ok ? 0 : 3);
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
        bool HardLinks;      // on the database's disk
    } cases[] = {{TRestoreStep::Restored, "now", 1, true},  {TRestoreStep::OldKept, "now", 1, true},
                 {TRestoreStep::Swapped, "before", 2, true}, {TRestoreStep::OldKept, "now", 2, false},
                 {TRestoreStep::Swapped, "before", 2, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("step %1%2").arg(int(c.Step)).arg(c.HardLinks ? "" : ", no hard links").toStdString());
        ScratchDb db;
        TDatabaseBackup backup;
        const TBackupResult saved = BackupBeforeNow(backup);
        ASSERT_TRUE(saved.Ok) << saved.Message.toStdString();
        CloseFireBirdDb();
        QProcess child;
        QList<QPair<const char *, QString>> variables{{"QAP_RESTORE_CHILD_DIR", db.dir()},
                                                      {"QAP_RESTORE_CHILD_STEP", QString::number(int(c.Step))},
                                                      {"QAP_RESTORE_CHILD_FBK", saved.File}};
        if (!c.HardLinks)
            variables.append({"QAP_RESTORE_CHILD_NOLINK", QStringLiteral("1")});
        StartTestChild(child, "RestoreStoppedChild.StopsAfterItsStep", variables);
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
        CloseFireBirdDb();
        // A dated copy kept is the old database, whole.
        for (const QString &name : FilesIn(dbFolder)) {
            if (name == QStringLiteral("QAP_DATA3.FDB"))
                continue;
            SCOPED_TRACE(name.toStdString());
            ASSERT_NO_THROW(OpenFireBirdDb(QStringLiteral("db\\") + name));
            EXPECT_EQ(Scalar(QStringLiteral("select count(*) from PP_ITEMS where TITLE <> 'now'")).toInt(), 0);
            CloseFireBirdDb();
        }
        StopLogThread();
    }
}

// Where the database's disk takes no hard link (vfat, exFAT, some network shares; here a hook
// that refuses each link as vfat does), the old database keeps its dated name by a copy and the
// restored one opens, also where its rename refuses to be told not to replace; where the copy
// does not fit either, the restore is refused before the swap with the cause in plain words, and
// the database is as it was.
TEST(RestoreWithoutHardLinks, KeepsTheOldDatabaseByACopyOrRefusesSayingWhy)
{
    for (const int refused : {0, EINVAL, ENOSYS, EOPNOTSUPP}) {
        SCOPED_TRACE(refused);
        ScratchDb db;
        TDatabaseBackup backup;
        backup.RefuseLinks = EPERM;
        const TBackupResult saved = BackupBeforeNow(backup);
        ASSERT_TRUE(saved.Ok) << saved.Message.toStdString();
        RefuseRenameFlags = refused;
        const TBackupResult result = backup.Restore(saved.File);
        RefuseRenameFlags = 0;
        ASSERT_TRUE(result.Ok) << result.Message.toStdString();
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from PP_ITEMS where TITLE <> 'before'")).toInt(), 0);
        EXPECT_EQ(FilesIn(AppFilePath(QStringLiteral("db"))),
                  (QStringList{QStringLiteral("QAP_DATA3.FDB"), QFileInfo(result.File).fileName()}));
        CloseFireBirdDb();
        ASSERT_NO_THROW(OpenFireBirdDb(QStringLiteral("db\\") + QFileInfo(result.File).fileName()));
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from PP_ITEMS where TITLE <> 'now'")).toInt(), 0);
        CloseFireBirdDb();
    }
    {
        // The dated name is taken (the link says so): refused at once, no copy made under it.
        ScratchDb db;
        TDatabaseBackup backup;
        backup.RefuseLinks = EEXIST;
        const TBackupResult saved = BackupBeforeNow(backup);
        ASSERT_TRUE(saved.Ok) << saved.Message.toStdString();
        const TBackupResult result = backup.Restore(saved.File);
        EXPECT_FALSE(result.Ok);
        EXPECT_FALSE(result.Changed);
        EXPECT_TRUE(result.Message.contains(QStringLiteral("已有同名的文件"))) << result.Message.toStdString();
        EXPECT_EQ(FilesIn(AppFilePath(QStringLiteral("db"))), QStringList{QStringLiteral("QAP_DATA3.FDB")});
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from PP_ITEMS where TITLE <> 'now'")).toInt(), 0);
        CloseFireBirdDb();
    }
    {
        // The old database's disk fails a read while it is copied: refused before the swap, the
        // database as it was.
        ScratchDb db;
        TDatabaseBackup backup;
        backup.RefuseLinks = EPERM;
        const TBackupResult saved = BackupBeforeNow(backup);
        ASSERT_TRUE(saved.Ok) << saved.Message.toStdString();
        FailReadPath = QFileInfo(db.dbPath()).canonicalFilePath().toStdString();
        FailNextRead = true;
        const TBackupResult result = backup.Restore(saved.File);
        EXPECT_FALSE(FailNextRead.exchange(false)) << "the old database was read";
        EXPECT_FALSE(result.Ok);
        EXPECT_FALSE(result.Changed);
        EXPECT_TRUE(result.Message.contains(QStringLiteral("数据库未改变"))) << result.Message.toStdString();
        EXPECT_EQ(FilesIn(AppFilePath(QStringLiteral("db"))), QStringList{QStringLiteral("QAP_DATA3.FDB")});
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from PP_ITEMS where TITLE <> 'now'")).toInt(), 0);
        CloseFireBirdDb();
    }
    {
        ScratchDb db(ScratchDb::FileOnly);
        const QString dbFolder = AppFilePath(QStringLiteral("db"));
        const QString aside = AppFilePath(QStringLiteral("QAP_DATA3.FDB"));
        ASSERT_TRUE(QFile::rename(db.dbPath(), aside));
        SmallDisk disk(dbFolder, 32 * 1024 * 1024);
        if (!disk.Mounted())
            GTEST_SKIP() << disk.Why().toStdString();
        ASSERT_TRUE(QFile::copy(aside, db.dbPath()));
        OpenFireBirdDb(ScratchDb::RelativeName());
        TDatabaseBackup backup;
        backup.RefuseLinks = EPERM;
        const TBackupResult saved = BackupBeforeNow(backup);
        ASSERT_TRUE(saved.Ok) << saved.Message.toStdString();
        // The restored file fits, the copy of the old one does not.
        backup.AfterStep = [&](TRestoreStep step) {
            if (step == TRestoreStep::Restored) {
                ASSERT_TRUE(disk.LeaveFree(256 * 1024));
            }
        };
        const TBackupResult result = backup.Restore(saved.File);
        disk.Unfill();
        EXPECT_FALSE(result.Ok);
        EXPECT_FALSE(result.Changed);
        EXPECT_TRUE(result.Message.contains(QStringLiteral("磁盘空间不足"))) << result.Message.toStdString();
        EXPECT_TRUE(result.Message.contains(QStringLiteral("数据库未改变"))) << result.Message.toStdString();
        EXPECT_EQ(FilesIn(dbFolder), QStringList{QStringLiteral("QAP_DATA3.FDB")});
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from PP_ITEMS where TITLE <> 'now'")).toInt(), 0);
        CloseFireBirdDb();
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
                for (const QString &name : FilesIn(dbFolder)) {
                    if (name != QFileInfo(db.dbPath()).fileName()) {
                        ASSERT_TRUE(QFile::remove(QDir(dbFolder).filePath(name)));
                    }
                }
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

// Another program's restore that holds the database between its steps (the old file has its
// dated second name, the restored one waits beside it): the start-up clean-up of a program that
// starts now leaves both names alone, and the restore then ends with the old database kept.
TEST(StartupCleanUp, LeavesTheNamesOfARestoreSwappingNow)
{
    ScratchDb db;
    TDatabaseBackup backup;
    const TBackupResult saved = BackupBeforeNow(backup);
    ASSERT_TRUE(saved.Ok) << saved.Message.toStdString();
    CloseFireBirdDb();
    QProcess child;
    StartTestChild(child, "RestoreStoppedChild.StopsAfterItsStep",
                   {{"QAP_RESTORE_CHILD_DIR", db.dir()}, {"QAP_RESTORE_CHILD_STEP", QString::number(int(TRestoreStep::OldKept))},
                    {"QAP_RESTORE_CHILD_PAUSE", QStringLiteral("1")}, {"QAP_RESTORE_CHILD_FBK", saved.File}});
    QByteArray said = ReadUntil(child, "paused\n", 120000);
    ASSERT_TRUE(said.contains("paused\n")) << said.toStdString();
    const QString dbFolder = AppFilePath(QStringLiteral("db"));
    const QStringList during = FilesIn(dbFolder);
    EXPECT_EQ(during.size(), 3) << during.join(QLatin1Char(' ')).toStdString();
    // Every file there counts as older than this start.
    EXPECT_EQ(TDatabaseBackup().RemoveLeftovers(QDateTime::currentDateTime().addSecs(3600)), QStringList());
    EXPECT_EQ(FilesIn(dbFolder), during);
    child.write("\n");
    ASSERT_TRUE(child.waitForFinished(120000));
    said += child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << said.toStdString();
    const QStringList after = FilesIn(dbFolder);
    ASSERT_EQ(after.size(), 2) << after.join(QLatin1Char(' ')).toStdString();
    ASSERT_NO_THROW(OpenFireBirdDb(QStringLiteral("db\\") + after.last()));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from PP_ITEMS where TITLE <> 'now'")).toInt(), 0) << "the old database";
    CloseFireBirdDb();
}

} // namespace
