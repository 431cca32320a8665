// The program-wide services of the main program: the exception handler, the named lock, the
// database backup and restore, and the end on SIGTERM / SIGINT of a real QapLetter process.
#include "StartupSupport.h"

#include "mainwindow/app/DatabaseBackup.h"
#include "mainwindow/app/ProgramMutex.h"
#include "mainwindow/app/QapApplication.h"

#include "common/base/AppFolder.h"
#include "common/base/IniFile.h"
#include "common/db/FbEngineRoot.h"
#include "common/db/SettingsStore.h"
#include "common/ui/ScriptedMessageService.h"
#include "support/LogFiles.h"
#include "support/ScratchDb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <stdexcept>

namespace {

// The wrapper hands back the callable's own result when nothing is thrown, and false when
// something is. That is why the third call, which returns true, is needed: without it a wrapper
// that always answered false would pass.
TEST(ExceptionHandler, AnEscapingExceptionIsLoggedAndDropped)
{
    TempAppDir dir;
    QObject receiver;
    receiver.setObjectName(QStringLiteral("PNGButton1"));
    EXPECT_FALSE(DeliverDroppingExceptions(&receiver, []() -> bool { throw std::runtime_error("boom in a slot"); }));
    // An int has no what() text, so this takes the other branch of the handler. The log can then
    // name only the receiver and say that the type is unknown.
    EXPECT_FALSE(DeliverDroppingExceptions(&receiver, []() -> bool { throw 42; }));
    EXPECT_TRUE(DeliverDroppingExceptions(&receiver, [] { return true; }));
    const QString log = ErrorLogText();
    EXPECT_TRUE(log.contains(QStringLiteral("Unhandled exception in QObject PNGButton1: boom in a slot"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Unhandled exception of unknown type in QObject PNGButton1")));
}

// The path is declared outside the inner block because it is needed after both owners are
// destroyed. The block's end runs their destructors, and only then may the lock file be gone.
TEST(ProgramMutex, HeldForTheLifeOfItsOwnerAndASecondStartGoesOn)
{
    QTemporaryDir runtime;
    QString path;
    {
        TProgramMutex first(runtime.path());
        path = first.FilePath();
        EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("{96F15E30-3912-46D9-BD57-A9A663BFEE88}.lock"));
        EXPECT_TRUE(first.Held());
        EXPECT_TRUE(QFile::exists(path));
        TProgramMutex second(runtime.path());   // a second start is not refused
        EXPECT_FALSE(second.Held());
        // A plain QLockFile on the same path checks the lock from outside the class. The timeout
        // of 0 makes tryLock answer at once instead of waiting for the holder.
        QLockFile other(path);
        EXPECT_FALSE(other.tryLock(0));
    }
    EXPECT_FALSE(QFile::exists(path)) << "released at the end";
}

// Runs a database script; its exit code and output.
QPair<int, QString> RunScript(const QString &script, const QStringList &arguments)
{
    // The channels are merged so that a script's error text is in the returned output and appears
    // in the failure message of the caller. The child inherits this process's environment,
    // including the FIREBIRD variables.
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(QAP_SOURCE_DIR "/db/") + script, arguments);
    // waitForFinished is false after two minutes, and also when the script could not be started,
    // so -1 stands for both. The QProcess destructor then kills a script that is still running.
    if (!process.waitForFinished(120000))
        return {-1, QStringLiteral("timeout")};
    return {process.exitCode(), QString::fromLocal8Bit(process.readAll())};
}

TEST(FirebirdEngine, ScriptsAndGbakOpenTheFileWhileTheProgramHoldsIt)
{
    ScratchDb db;   // opened, as the program opens it
    EXPECT_TRUE(qEnvironmentVariable("FIREBIRD").endsWith(QStringLiteral(".root")));
    EXPECT_FALSE(qEnvironmentVariable("FIREBIRD_LOCK").isEmpty());
    QFile conf(QDir(qEnvironmentVariable("FIREBIRD")).filePath(QStringLiteral("firebird.conf")));
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    // The line breaks on both sides make the match a whole line, so a commented-out "#ServerMode =
    // ..." does not count. SuperClassic lets several processes open one database file, which the
    // script below depends on while this process keeps its connection.
    EXPECT_TRUE(conf.readAll().contains("\nServerMode = SuperClassic\n"));
    const auto [code, output] = RunScript(QStringLiteral("check-database"), {db.dbPath()});
    EXPECT_EQ(code, 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("COUNTY"))) << output.toStdString();
}

// GoogleTest builds a new fixture for each test, so the changes one test makes to its rows and
// files do not reach the next.
class Backup : public ::testing::Test
{
protected:
    ScratchDb db;
    TScriptedMessageService boxes;
};

TEST_F(Backup, BackupAndRestoreWhileTheConnectionIsOpen)
{
    // The folder is stored with a backslash and relative to the program folder. "saves\daily" must
    // come back as the full path of saves/daily, with the separator turned round.
    ConfigIni().WriteString(QStringLiteral("BackUp"), QStringLiteral("Folder"), QStringLiteral("saves\\daily"));
    EXPECT_EQ(TDatabaseBackup::BackupFolder(), AppFilePath(QStringLiteral("saves/daily")));
    Exec({QStringLiteral("update PP_ITEMS set TITLE = 'before'")});
    TDatabaseBackup backup;
    EXPECT_TRUE(backup.Available());
    const TBackupResult saved = backup.Backup();
    ASSERT_TRUE(saved.Ok) << saved.Message.toStdString();
    EXPECT_TRUE(QFile::exists(saved.File));
    EXPECT_TRUE(saved.File.startsWith(AppFilePath(QStringLiteral("saves/daily/QAP_DATA3_"))));
    EXPECT_TRUE(saved.File.endsWith(QStringLiteral(".fbk")));

    // The rows change after the backup was taken, so finding 'before' again can only come from the
    // restored file.
    Exec({QStringLiteral("update PP_ITEMS set TITLE = 'after'")});
    const TBackupResult restored = backup.Restore(saved.File);
    ASSERT_TRUE(restored.Ok) << restored.Message.toStdString();
    // Nothing went wrong, so the error log holds nothing.
    const QString errors = ErrorLogText();
    EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
    // Comparing two counts avoids fixing the number of rows: each row must be back at 'before'.
    // The query also needs a connection that works again after the file was exchanged.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from PP_ITEMS where TITLE = 'before'")).toInt(),
              Scalar(QStringLiteral("select count(*) from PP_ITEMS")).toInt());
    // The old file is kept as a dated copy beside the database; nothing else is left there.
    EXPECT_TRUE(QFile::exists(restored.File));
    EXPECT_TRUE(QFileInfo(restored.File).fileName().startsWith(QStringLiteral("QAP_DATA3_")));
    const QStringList left = QDir(AppFilePath(QStringLiteral("db"))).entryList(QDir::Files);
    // The two files are the database in use and the dated copy of the old one. A leftover working
    // file of the restore would make three.
    EXPECT_EQ(left.size(), 2) << left.join(QLatin1Char(' ')).toStdString();
}

TEST_F(Backup, FailuresShowTheToolsMessageAndChangeNothing)
{
    Exec({QStringLiteral("update PP_ITEMS set TITLE = 'kept'")});
    // This list of file names is compared again after each refused restore, so a stray copy or a
    // half-restored file in the database folder shows up.
    const QStringList before = QDir(AppFilePath(QStringLiteral("db"))).entryList(QDir::Files);
    TDatabaseBackup backup;

    QFile junk(AppFilePath(QStringLiteral("junk.fbk")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is no backup");
    // Closing writes the buffered bytes to disk before gbak, a separate process, reads the file.
    junk.close();
    TBackupResult result = backup.Restore(junk.fileName());
    EXPECT_FALSE(result.Ok);
    EXPECT_TRUE(result.Message.contains(QStringLiteral("gbak"), Qt::CaseInsensitive)) << result.Message.toStdString();
    result = backup.Restore(AppFilePath(QStringLiteral("missing.fbk")));
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(QDir(AppFilePath(QStringLiteral("db"))).entryList(QDir::Files), before);
    EXPECT_GT(Scalar(QStringLiteral("select count(*) from PP_ITEMS where TITLE = 'kept'")).toInt(), 0);

    // A backup that gbak restores but that holds no database version is not put in place.
    const int version = Scalar(QStringLiteral("select max(VER) from PP_VER")).toInt();
    // toInt() gives 0 for a missing value, so this stops the test before it deletes a version that
    // it could not put back.
    ASSERT_GT(version, 0);
    Exec({QStringLiteral("delete from PP_VER")});
    const TBackupResult unversioned = backup.Backup();
    ASSERT_TRUE(unversioned.Ok) << unversioned.Message.toStdString();
    // The version goes back into the live database right after the backup. From here on only the
    // backup file lacks it, and the later check of max(VER) can tell which of the two databases is
    // in place.
    Exec({QStringLiteral("insert into PP_VER (VER) values (%1)").arg(version)});
    result = backup.Restore(unversioned.File);
    EXPECT_FALSE(result.Ok);
    EXPECT_TRUE(result.Message.contains(QStringLiteral("无版本信息"))) << result.Message.toStdString();
    EXPECT_EQ(QDir(AppFilePath(QStringLiteral("db"))).entryList(QDir::Files), before);
    EXPECT_EQ(Scalar(QStringLiteral("select max(VER) from PP_VER")).toInt(), version);
    // A database on a server is restored there, never from here.
    ConfigIni().WriteBool(QStringLiteral("Client"), QStringLiteral("SingleClient"), false);
    result = backup.Restore(unversioned.File);
    // Set back before the checks, so that the backups further down run as on a local database
    // again.
    ConfigIni().WriteBool(QStringLiteral("Client"), QStringLiteral("SingleClient"), true);
    EXPECT_FALSE(result.Ok);
    // The same file was refused above for its missing version. Getting the server message now
    // shows that the place of the database is checked before the content of the backup.
    EXPECT_EQ(result.Message.toStdString(), "数据库在服务器上，请在服务器上还原");
    EXPECT_EQ(QDir(AppFilePath(QStringLiteral("db"))).entryList(QDir::Files), before);
    // QFile::remove is false when there is no file, so this also shows that the refused restores
    // left the backup where it was. Once removed, it cannot count in the last search for *.fbk
    // files.
    EXPECT_TRUE(QFile::remove(unversioned.File));

    // A backup folder that is a file, and a gbak that is not there.
    QFile blocker(AppFilePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    // Opening for writing already created the file. Its name alone is enough to prevent a folder
    // called "blocked" from being made.
    blocker.close();
    ConfigIni().WriteString(QStringLiteral("BackUp"), QStringLiteral("Folder"), QStringLiteral("blocked"));
    result = backup.Backup();
    EXPECT_FALSE(result.Ok);
    EXPECT_TRUE(result.Message.contains(QStringLiteral("blocked"))) << result.Message.toStdString();
    // A usable folder again, so that the missing program is the only reason left for the next
    // failure.
    ConfigIni().WriteString(QStringLiteral("BackUp"), QStringLiteral("Folder"), QStringLiteral("backup"));
    // The program name is looked at on each call and not fixed at construction: the same object
    // now reports that it is not available.
    backup.GbakProgram = QStringLiteral("no-such-gbak");
    EXPECT_FALSE(backup.Available());
    result = backup.Backup();
    EXPECT_FALSE(result.Ok);
    EXPECT_TRUE(result.Message.contains(QStringLiteral("no-such-gbak"))) << result.Message.toStdString();
    EXPECT_TRUE(QDir(AppFilePath(QStringLiteral("backup"))).entryList({QStringLiteral("*.fbk")}).isEmpty());
    // A valid result means that the connection still answers after all the failed attempts.
    EXPECT_TRUE(Scalar(QStringLiteral("select count(*) from PP_ITEMS")).isValid());
}

// A real QapLetter in a scratch program folder.
class RunningProgram : public ::testing::Test
{
protected:
    // The copy makes the scratch folder the program's own folder, where its settings, logs and
    // database lie. This is in SetUp and not in a constructor because ASSERT_TRUE returns from the
    // function, which a constructor does not allow.
    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(QAP_BINARY_DIR "/apps/QapLetter"), Path("QapLetter")));
        QFile::setPermissions(Path("QapLetter"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Starts it; true once its log shows the database open.
    bool Start(const QStringList &arguments = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(Path("QapLetter"), arguments);
        if (!process.waitForStarted())
            return false;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 60000) {
            // The log is looked at before the process state, so a program that opened the database
            // and ended straight afterwards still counts as started.
            if (InfoLog().contains(QStringLiteral("opened")))
                return true;
            if (process.state() == QProcess::NotRunning)
                return false;
            QThread::msleep(100);
        }
        return false;
    }
    QString InfoLog() const { return LogFilesText(Path("log"), QStringLiteral("*_log.log")); }
    ~RunningProgram() override
    {
        // A failed ASSERT leaves the test body with the program still running. It is killed and
        // waited for here, before the members are destroyed and the scratch database goes.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    QString Path(const char *name) const { return QDir(db.dir()).filePath(QLatin1String(name)); }
    // Declared before the process, so it is destroyed after it. With FileOnly a test that needs a
    // connection of its own opens and closes it itself.
    ScratchDb db{ScratchDb::FileOnly};
    QProcess process;
};

TEST_F(RunningProgram, EndsCleanlyOnSigtermAndSigintAlsoWithAModalBoxOpen)
{
    struct Case
    {
        int signal;
        bool box;
    };
    for (const Case c : {Case{SIGTERM, false}, Case{SIGINT, true}}) {
        // Runs past 15 with no offer yet: the updater offer box opens after the database.
        QFile ini(Path("update.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 20 is past the limit of 15 and 1 is not, so the offer box belongs to the SIGINT run
        // only.
        ini.write(c.box ? "[web]\r\nc=20\r\n" : "[web]\r\nc=1\r\n");
        ini.close();
        QFile::remove(Path("Config.ini"));
        if (c.box) {   // the offer needs an update server
            QFile config(Path("Config.ini"));
            ASSERT_TRUE(config.open(QIODevice::WriteOnly));
            // The file is closed by its destructor at the end of this block, so the text is on
            // disk before the program starts.
            config.write("[Maker]\r\nUpdateServer=update.example\r\n");
        }
        ASSERT_TRUE(Start()) << process.readAll().toStdString() << InfoLog().toStdString();
        QThread::msleep(1500);   // the window (or the box) is up
        // Confirms that the signal will meet a live program and not one that has already ended by
        // itself.
        ASSERT_EQ(process.state(), QProcess::Running) << InfoLog().toStdString();
        ::kill(pid_t(process.processId()), c.signal);
        ASSERT_TRUE(process.waitForFinished(30000)) << c.signal;
        // QProcess reports CrashExit for a process that a signal killed. NormalExit therefore
        // means that the program caught the signal and left by its own path, and only then does
        // the exit code mean anything.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << c.signal;
        EXPECT_EQ(process.exitCode(), 0) << c.signal << process.readAll().toStdString();
        const QString log = InfoLog();
        EXPECT_TRUE(log.contains(QStringLiteral("Signal %1 received: QapLetter ends").arg(c.signal))) << log.toStdString();
        EXPECT_TRUE(log.trimmed().endsWith(QStringLiteral("QapLetter 退出, 代码 0"))) << log.toStdString();
        // The database was closed: the file opens for others at once.
        const auto [code, output] = RunScript(QStringLiteral("check-database"), {db.dbPath()});
        EXPECT_EQ(code, 0) << output.toStdString();
    }
}

// The print-records question is open when the signal comes: nobody answered it, so nothing of
// it is written.
TEST_F(RunningProgram, SignalWithThePrintRecordsQuestionOpenWritesNoAnswer)
{
    OpenFireBirdDb(ScratchDb::RelativeName());
    ASSERT_TRUE(WriteConfigInt(25, 1));   // no print records: the question comes after the start
    // The test's own connection is closed before the program starts and opened again only after it
    // has ended.
    CloseFireBirdDb();
    QFile ini(Path("update.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A count of 1 keeps the updater offer away, so the box open at the signal is the
    // print-records question.
    ini.write("[web]\r\nc=1\r\n");
    ini.close();
    QFile::remove(Path("Config.ini"));
    ASSERT_TRUE(Start()) << process.readAll().toStdString() << InfoLog().toStdString();
    QThread::msleep(1500);   // the question is up
    ASSERT_EQ(process.state(), QProcess::Running) << InfoLog().toStdString();
    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(InfoLog().trimmed().endsWith(QStringLiteral("QapLetter 退出, 代码 0"))) << InfoLog().toStdString();
    // Asks whether the key exists and not what it holds, since a default value would look the same
    // as a stored "no".
    EXPECT_FALSE(TIniFile(Path("Config.ini")).ValueExists(QStringLiteral("config"), QStringLiteral("BoShowPrintSave")))
        << "a decline was written";
    OpenFireBirdDb(ScratchDb::RelativeName());
    {
        // The inner block destroys the query before the connection it uses is closed.
        TScopedQuery query;
        ASSERT_TRUE(OpenQuerySql(query.Query, QStringLiteral("select CONFIG_IVALUE from PP_CONFIG where CONFIGID = 25")));
        EXPECT_EQ(query->FieldValue(0).toInt(), 1);
    }
    CloseFireBirdDb();
}

// A Config.ini with a NUL byte before the saved waybill number: the start keeps the number and
// the damaged file is kept beside it.
TEST_F(RunningProgram, StartKeepsTheKeysAfterANulByteInConfigIni)
{
    // The length must be given, because the constructor would otherwise stop at the NUL after 18
    // bytes. The whole text is 60: 18 before the NUL, 2 for the NUL and its line break, 11 for the
    // section line and 29 for the number's line.
    const QByteArray damaged("[dev]\nQuickExit=1\n\0\n[LetterSN]\nSAMPLE_WAYBILL_NO=1234599999\n", 60);
    QFile config(Path("Config.ini"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
    config.write(damaged);
    config.close();
    ASSERT_TRUE(Start()) << process.readAll().toStdString() << InfoLog().toStdString();
    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
    TIniFile ini(Path("Config.ini"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("LetterSN"), QStringLiteral("SAMPLE_WAYBILL_NO"), QString()),
              QStringLiteral("1234599999"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("dev"), QStringLiteral("QuickExit"), QString()), QStringLiteral("1"));
    const QStringList copies = QDir(db.dir()).entryList({QStringLiteral("Config.ini.damaged-*")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    QFile copy(QDir(db.dir()).filePath(copies.first()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // The kept copy must match byte for byte, with the NUL still in it.
    EXPECT_EQ(copy.readAll(), damaged);
}

// A signal at any moment of the start: the program ends cleanly (exit 0, its log ended, no
// staging file, no database error), or, before its first line ran, it is gone with nothing
// written.
TEST_F(RunningProgram, SignalAtAnyMomentOfTheStartEndsCleanly)
{
    for (int delay : {0, 5, 20, 40, 70, 100, 150, 250, 400}) {
        SCOPED_TRACE(delay);
        // Each pass starts without logs and settings files, so whatever is found afterwards was
        // written by this run.
        QDir(Path("log")).removeRecursively();
        QFile::remove(Path("Config.ini"));
        QFile::remove(Path("update.ini"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        // Started directly and not through Start(), which would wait for the open database and so
        // miss the early moments.
        process.start(Path("QapLetter"), {});
        ASSERT_TRUE(process.waitForStarted());
        QThread::msleep(delay);
        ::kill(pid_t(process.processId()), SIGTERM);
        ASSERT_TRUE(process.waitForFinished(30000));
        const QString log = InfoLog();
        const QString errors = LogFilesText(Path("log"), QStringLiteral("*_Error.log"));
        // SIGTERM came before the program had its handler, so the system's default action ended
        // it. That is accepted only if neither settings files nor log text exist yet.
        if (process.exitStatus() == QProcess::CrashExit) {
            EXPECT_FALSE(QFile::exists(Path("Config.ini")));
            EXPECT_FALSE(QFile::exists(Path("update.ini")));
            EXPECT_TRUE(log.isEmpty()) << log.toStdString();
        } else {
            EXPECT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
            EXPECT_TRUE(log.trimmed().endsWith(QStringLiteral("QapLetter 退出, 代码 0"))) << log.toStdString();
            EXPECT_FALSE(errors.contains(QStringLiteral("连接数据库失败"))) << errors.toStdString();
        }
        // Each question mark stands for exactly one character, so this finds names such as
        // Config.ini.~qapAb12Cd, left when a write was cut off before its file got the final name.
        const QStringList staging = QDir(db.dir()).entryList(
            {QStringLiteral("*.~qap??????")}, QDir::Files);
        EXPECT_EQ(staging, QStringList());
        const auto [code, output] = RunScript(QStringLiteral("check-database"), {db.dbPath()});
        EXPECT_EQ(code, 0) << output.toStdString();
    }
}

} // namespace
