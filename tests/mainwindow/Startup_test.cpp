#include "../waybill/PrintSupport.h"
#include "StartupSupport.h"

#include "mainwindow/app/RunCounter.h"
#include "mainwindow/app/TerminationSignals.h"
#include "waybill/settings/SchemaUpgrade.h"
#include "mainwindow/main/FrmMain.h"
#include "mainwindow/main/QapLetterProgram.h"
#include "mainwindow/main/Ribbon.h"
#include "waybill/print/PendingPrints.h"
#include "waybill/print/StagedDocument.h"

#include "common/base/AppFolder.h"
#include "common/base/IniFile.h"
#include "common/ui/ScriptedMessageService.h"
#include "support/ScratchDb.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct VersionCase
{
    QList<int> Versions;
    int ExitCode;
    bool Message;
};

class DatabaseVersion : public ::testing::TestWithParam<VersionCase>
{
};

TEST_P(DatabaseVersion, DecidesWhetherTheProgramStarts)
{
    const VersionCase c = GetParam();
    ScratchDb db;
    Exec({QStringLiteral("delete from PP_VER")});
    for (int v : c.Versions)
        Exec({QStringLiteral("insert into PP_VER (VER) values (%1)").arg(v)});
    TScriptedMessageService boxes;
    TShellRecorder shell;
    TQapLetterProgram program;
    EXPECT_EQ(program.Start({}, false), c.ExitCode);
    EXPECT_EQ(program.MainWindow() != nullptr, c.ExitCode == 0);
    ASSERT_EQ(boxes.BoxTexts().size(), c.Message ? 1 : 0);
    if (c.Message) {
        EXPECT_TRUE(boxes.BoxTexts().first().contains(QStringLiteral("数据库的版本和程序不匹配!\r\n程序的版本要高于数据库的版本，请继续使用旧版程序！")));
        EXPECT_EQ(boxes.Calls.first().Caption, QStringLiteral("错误"));
        EXPECT_FALSE(boxes.BoxTexts().first().contains(QStringLiteral("旧版程序路径")));
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, DatabaseVersion,
                         ::testing::Values(VersionCase{{2}, 987, true}, VersionCase{{2, 3}, 0, false},
                                           VersionCase{{4}, 0, false},
                                           // Rows in any order: the highest counts.
                                           VersionCase{{3, 2}, 0, false}, VersionCase{{1, 4, 2}, 0, false}));

TEST(DatabaseVersionOlderProgram, OffersAndStartsTheOlderProgramOnYes)
{
    ScratchDb db;
    Exec({QStringLiteral("delete from PP_VER"), QStringLiteral("insert into PP_VER (VER) values (2)")});
    QFile older(AppFilePath(OlderProgramFileName));
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.close();
    for (int answer : {IDNO, IDYES}) {
        TScriptedMessageService boxes;
        boxes.BoxAnswers = {answer};
        TShellRecorder shell;
        TQapLetterProgram program;
        EXPECT_EQ(program.Start({}, false), 987);
        ASSERT_EQ(boxes.Calls.size(), 1);
        EXPECT_TRUE(boxes.Calls.first().Text.contains(QStringLiteral("旧版程序路径:") + AppFilePath(OlderProgramFileName)));
        EXPECT_EQ(boxes.Calls.first().Flags & MB_BUTTONMASK, MB_YESNO);
        EXPECT_EQ(shell.Programs, answer == IDYES ? QStringList{AppFilePath(OlderProgramFileName)} : QStringList{});
    }
}

// The cause in a box of a failed start is said in Chinese on its first line, the engine's text
// after it.
bool CauseStartsInChinese(const QString &box)
{
    const QString head = QStringLiteral("错误信息:");
    const qsizetype at = box.indexOf(head);
    if (at < 0)
        return false;
    const QString line = box.mid(at + head.size()).section(QStringLiteral("\r\n"), 0, 0);
    for (const QChar c : line)
        if (c.unicode() >= 0x2E80)
            return true;
    return false;
}

TEST(DatabaseOpen, MissingFileNamesThePathAndEndsWithNonZeroCode)
{
    TempAppDir dir;
    TScriptedMessageService boxes;
    TShellRecorder shell;
    TQapLetterProgram program;
    const int code = program.Start({}, false);
    EXPECT_NE(code, 0);
    EXPECT_EQ(program.MainWindow(), nullptr);
    ASSERT_EQ(boxes.BoxTexts().size(), 1);
    const QString text = boxes.BoxTexts().first();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Ctrl+C 拷贝以下信息:")));
    EXPECT_TRUE(text.contains(QStringLiteral("连接数据库失败! \r\n程序无法启动...\r\n错误信息:")));
    EXPECT_TRUE(CauseStartsInChinese(text)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n缺少文件:") + AppFilePath(QStringLiteral("db/QAP_DATA3.FDB"))));
    EXPECT_TRUE(text.contains(QStringLiteral("本机时间:")));
    EXPECT_FALSE(QFile::exists(AppFilePath(QStringLiteral("db/QAP_DATA3.FDB"))));
}

// A database that does not answer the version query, or whose version table holds no readable
// row, is unreadable, never older.
TEST(DatabaseOpen, UnreadableDatabaseIsNotTakenForAnOlderOne)
{
    // A version table of another column type, as a database from elsewhere may have it.
    const QStringList textColumn{QStringLiteral("drop table PP_VER"), QStringLiteral("create table PP_VER (VER varchar(20))")};
    const struct
    {
        const char *Name;
        QStringList Damage;   // empty: the file is cut to half
        const char *Reason;   // in the box and the error log
    } cases[] = {
        {"file cut to half", {}, ""},
        {"version table gone", {QStringLiteral("drop table PP_VER")}, "PP_VER"},
        {"version table empty", {QStringLiteral("delete from PP_VER")}, "PP_VER 中没有数据库版本"},
        {"NULL", textColumn + QStringList{QStringLiteral("insert into PP_VER values (null)")}, "PP_VER 中的数据库版本为空(NULL)"},
        {"NULL beside 3", textColumn + QStringList{QStringLiteral("insert into PP_VER values ('3')"), QStringLiteral("insert into PP_VER values (null)")},
         "PP_VER 中的数据库版本为空(NULL)"},
        {"not a number", textColumn + QStringList{QStringLiteral("insert into PP_VER values ('drei')")}, "PP_VER 中的数据库版本不是数字: 'drei'"},
        {"a fraction", {QStringLiteral("drop table PP_VER"), QStringLiteral("create table PP_VER (VER double precision)"),
                        QStringLiteral("insert into PP_VER values (3.5)")}, "PP_VER 中的数据库版本不是整数: 3.5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ScratchDb db;
        if (c.Damage.isEmpty()) {
            CloseFireBirdDb();
            QFile file(db.dbPath());
            ASSERT_TRUE(file.resize(file.size() / 2));
        } else {
            Exec(c.Damage);
        }
        TScriptedMessageService boxes;
        TShellRecorder shell;
        TQapLetterProgram program;
        const int code = program.Start({}, false);
        EXPECT_NE(code, 0);
        EXPECT_NE(code, ExitDatabaseTooOld);
        EXPECT_EQ(program.MainWindow(), nullptr);
        ASSERT_EQ(boxes.BoxTexts().size(), 1);
        const QString box = boxes.BoxTexts().first();
        EXPECT_TRUE(box.contains(QStringLiteral("连接数据库失败! \r\n程序无法启动...\r\n错误信息:"))) << box.toStdString();
        EXPECT_TRUE(box.contains(QString::fromUtf8(c.Reason))) << box.toStdString();
        EXPECT_TRUE(CauseStartsInChinese(box)) << box.toStdString();
        EXPECT_FALSE(box.contains(QStringLiteral("数据库的版本和程序不匹配")));
        const QString log = ErrorLogText();
        EXPECT_TRUE(log.contains(QStringLiteral("连接数据库失败"))) << log.toStdString();
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.Reason), Qt::CaseInsensitive)) << log.toStdString();
        CloseFireBirdDb();
    }
}

// Started by DatabaseOpen.SignalThatBreaksOffTheVersionReadEndsTheProgramAsTheSignalDoes: a
// termination signal is pending when the version query fails, as when the engine shuts its
// connection down on that signal. Exit 0 when the start ended with 0, no box and no error line.
TEST(DatabaseOpenChild, VersionReadBrokenOffBySignal)
{
    const QString folder = qEnvironmentVariable("QAP_VERSION_CHILD_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "run by DatabaseOpen.SignalThatBreaksOffTheVersionReadEndsTheProgramAsTheSignalDoes";
    SetAppDir(folder);
    TTerminationSignals::Instance().Install();
    ::raise(SIGTERM);
    TScriptedMessageService boxes;
    TShellRecorder shell;
    TQapLetterProgram program;
    const int code = program.Start({}, false);
    const QString errors = ErrorLogText();
    std::cout << "code " << code << ", boxes: " << boxes.BoxTexts().join(QLatin1Char('|')).toStdString()
              << ", errors: " << errors.toStdString() << std::endl;
    ::_exit(code == 0 && boxes.BoxTexts().isEmpty() && !errors.contains(QStringLiteral("连接数据库失败")) ? 0 : 3);
}

// A version query broken off by a termination signal is the signal's end of the program, not an
// unreadable database: exit code 0, no box, nothing in the error log.
TEST(DatabaseOpen, SignalThatBreaksOffTheVersionReadEndsTheProgramAsTheSignalDoes)
{
    ScratchDb db;
    Exec({QStringLiteral("drop table PP_VER")});
    CloseFireBirdDb();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QAP_VERSION_CHILD_DIR"), db.dir());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=DatabaseOpenChild.VersionReadBrokenOffBySignal")});
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
}

// The start removes the staging files a killed run left, before it writes anything, and keeps the
// copies a person made beside the files before editing them by hand.
TEST(StartupCleanUp, StagingFilesOfAKilledRunAreRemovedAndCopiesOfTheUsersKept)
{
    ScratchDb db;
    const QStringList names{QStringLiteral("Config.ini.~qapAb12Cd"), QStringLiteral("LastPrintInfo.dat.~qapQw3rTy"),
                            QStringLiteral("slip.pdf.~qapx1Y2z3.part"), QStringLiteral("print-staging/qap-print-a1b2c3")};
    const QStringList users{QStringLiteral("Config.ini.backup"), QStringLiteral("LastPrintInfo.dat.orig01")};
    for (const QString &name : names + users) {
        QDir().mkpath(QFileInfo(AppFilePath(name)).path());
        QFile file(AppFilePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");
        file.flush();
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    TScriptedMessageService boxes;
    TShellRecorder shell;
    TQapLetterProgram program;
    ASSERT_EQ(program.Start({}, false), 0);
    for (const QString &name : names)
        EXPECT_FALSE(QFile::exists(AppFilePath(name))) << name.toStdString();
    for (const QString &name : users)
        EXPECT_TRUE(QFile::exists(AppFilePath(name))) << name.toStdString();
}

// The start settles the prints a killed run left pending: one whose output file is its document
// gets its waybill row, one whose document never reached its file is withdrawn and its waybill
// number given back; none is left pending.
TEST(StartupCleanUp, PendingPrintsOfAKilledRunAreSettled)
{
    ScratchDb db;
    ASSERT_TRUE(ConfigIni().WriteString(QStringLiteral("LetterSN"), QStringLiteral("WAYBILL1"), QStringLiteral("9001")));
    const QString printed = AppFilePath(QStringLiteral("slip.pdf"));
    {
        QFile file(printed);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_GT(file.write("%PDF-1.4\n%%EOF\n"), 0);
    }
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(printed).constData(), &st), 0);
    auto leave = [](const QString &number, const QString &target, const QString &fileId) {
        TPendingPrint print;
        print.Title = QStringLiteral("测试模板");
        print.Record = QByteArray(400, 'r');
        print.Rows << TPendingRow{1, {QStringLiteral("VALUE_31")}, {number}, QString()};
        print.Numbers << TPendingNumber{QStringLiteral("WAYBILL1"), number, QString::number(number.toLongLong() + 1)};
        print.Trace.Target = target;
        print.Trace.FileId = fileId;
        TScopedTransaction unit;
        QString why;
        return SavePendingPrint(print, why) > 0 && unit.Commit();
    };
    ASSERT_TRUE(leave(QStringLiteral("8000"), printed, FileIdOf(st)));
    ASSERT_TRUE(leave(QStringLiteral("9000"), AppFilePath(QStringLiteral("never.pdf")), QStringLiteral("1:2")));
    CloseFireBirdDb();
    TScriptedMessageService boxes;
    TShellRecorder shell;
    TQapLetterProgram program;
    ASSERT_EQ(program.Start({}, false), 0);
    EXPECT_EQ(RecordedNumbers(), QStringList{QStringLiteral("8000")});
    EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_PrintHistory")), 1);
    EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_PRINT_PENDING")), 0);
    ConfigIni().Reload();
    EXPECT_EQ(ConfigIni().ReadString(QStringLiteral("LetterSN"), QStringLiteral("WAYBILL1"), QString()), QStringLiteral("9000"));
}

// A database an older version made, without the table of pending prints, opens and gets it.
TEST(StartupCleanUp, DatabaseWithoutThePendingPrintsTableGetsIt)
{
    ScratchDb db;
    ASSERT_TRUE(ExecSql(QStringLiteral("DROP TABLE PP_PRINT_PENDING"))) << FbLastError.toStdString();
    ASSERT_TRUE(ExecSql(QStringLiteral("DROP SEQUENCE GEN_PP_PRINT_PENDING_ID"))) << FbLastError.toStdString();
    CloseFireBirdDb();
    TScriptedMessageService boxes;
    TShellRecorder shell;
    TQapLetterProgram program;
    ASSERT_EQ(program.Start({}, false), 0);
    EXPECT_TRUE(TSchemaUpgrade::TableExists(QStringLiteral("PP_PRINT_PENDING")));
    EXPECT_TRUE(TSchemaUpgrade::SequenceExists(QStringLiteral("GEN_PP_PRINT_PENDING_ID")));
}

// A log folder that cannot be written (a file named log stands in its place, which root cannot
// write into either) is said once, and the program starts and prints as ever.
TEST(StartupLog, FolderThatCannotBeWrittenIsSaidOnceAndTheProgramGoesOn)
{
    // The file is there before anything logs: the writer would make the folder on its first pass.
    ScratchDb db(ScratchDb::FileOnly);
    {
        QFile log(AppFilePath(QStringLiteral("log")));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    }
    OpenFireBirdDb(ScratchDb::RelativeName());
    TScriptedMessageService boxes;
    TShellRecorder shell;
    PdfPrinters printers(db.dir());
    RegisterPrintControls();
    const auto said = [&boxes] {
        QStringList texts;
        for (const QString &text : boxes.BoxTexts())
            if (text.contains(QStringLiteral("日志无法写入")))
                texts << text;
        return texts;
    };
    // The writer's passes run on its own thread; the box comes through the event loop.
    const auto settle = [] {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 1500) {
            QCoreApplication::processEvents();
            QThread::msleep(20);
        }
    };
    TQapLetterProgram program;
    ASSERT_EQ(program.Start({}, false), 0);
    LogError(QStringLiteral("a line that cannot be written"));
    settle();
    ASSERT_EQ(said().size(), 1) << boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(said().first().contains(AppFilePath(QStringLiteral("log")))) << said().first().toStdString();
    EXPECT_TRUE(said().first().contains(qt_error_string(ENOTDIR))) << said().first().toStdString();
    emit program.MainWindow()->Button(QStringLiteral("PNGButton2"))->clicked();
    EXPECT_EQ(printers.Written().size(), 1) << boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
    LogError(QStringLiteral("another line that cannot be written"));
    settle();
    EXPECT_EQ(said().size(), 1) << "said once";
}

// A database from before the upgrade steps: their objects and flags removed.
void MakeOldDatabase()
{
    Exec({QStringLiteral("drop index IX_PP_PRINTHISTORY_LINKID"),
          QStringLiteral("alter table PP_PRINTHISTORY drop LINKID"),
          QStringLiteral("alter table PP_EXT_LETTER drop VALUE_32"), QStringLiteral("alter table PP_EXT_LETTER drop VALUE_33"),
          QStringLiteral("alter table PP_EXT_LETTER drop VALUE_34"), QStringLiteral("alter table PP_EXT_LETTER drop VALUE_35"),
          QStringLiteral("alter table PP_EXT_LETTER drop VALUE_36"), QStringLiteral("drop domain UUIDXSTRSMALL2"),
          QStringLiteral("drop table PP_LOG"), QStringLiteral("drop domain UINT64"),
          QStringLiteral("drop sequence GEN_PP_LOG"), QStringLiteral("drop sequence GEN_PP_COUNTY"),
          QStringLiteral("drop sequence GEN_PP_CITY"),
          QStringLiteral("delete from PP_CONFIG where CONFIGID in (18, 21, 28, 30)")});
}

void ExpectUpgraded()
{
    EXPECT_TRUE(TSchemaUpgrade::DomainExists(QStringLiteral("UINT64")));
    EXPECT_TRUE(TSchemaUpgrade::ColumnExists(QStringLiteral("PP_PRINTHISTORY"), QStringLiteral("LINKID")));
    EXPECT_TRUE(TSchemaUpgrade::DomainExists(QStringLiteral("UUIDXSTRSMALL2")));
    for (int n = 32; n <= 36; ++n)
        EXPECT_TRUE(TSchemaUpgrade::ColumnExists(QStringLiteral("PP_EXT_LETTER"), QStringLiteral("VALUE_%1").arg(n)));
    EXPECT_TRUE(TSchemaUpgrade::TableExists(QStringLiteral("PP_LOG")));
    EXPECT_TRUE(TSchemaUpgrade::IndexExists(QStringLiteral("PP_LOG_INDEX_1")));
    EXPECT_TRUE(TSchemaUpgrade::SequenceExists(QStringLiteral("GEN_PP_LOG")));
    for (int flag : TSchemaUpgrade::StepFlags())
        EXPECT_EQ(ConfigRow(flag), 1) << flag;
}

TEST(SchemaUpgrade, OldDatabaseIsUpgradedOnceAndSequencesInUseStay)
{
    ScratchDb db;
    MakeOldDatabase();
    ASSERT_FALSE(TSchemaUpgrade::TableExists(QStringLiteral("PP_LOG")));
    {
        TScriptedMessageService boxes;
        TShellRecorder shell;
        TQapLetterProgram program;
        ASSERT_EQ(program.Start({}, false), 0);
        EXPECT_TRUE(boxes.BoxTexts().isEmpty());   // the wait box of the first template aside
        ExpectUpgraded();
        EXPECT_EQ(TSchemaUpgrade::SequenceValue(QStringLiteral("GEN_PP_COUNTY")), 3131);
        EXPECT_EQ(TSchemaUpgrade::SequenceValue(QStringLiteral("GEN_PP_CITY")), 345);
        // The new objects work: an operation-log row can be written.
        LogOperation(4, QStringLiteral("升级后"));
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from PP_LOG")).toInt(), 1);
    }
    // Counties added since: the sequence is in use above its floor. A lost flag must not
    // restart it, and a second start changes nothing else.
    Exec({QStringLiteral("alter sequence GEN_PP_COUNTY restart with 5000"),
          QStringLiteral("delete from PP_CONFIG where CONFIGID = 30")});
    const int fields = Scalar(QStringLiteral("select count(*) from RDB$RELATION_FIELDS")).toInt();
    TScriptedMessageService boxes;
    TShellRecorder shell;
    TQapLetterProgram program;
    ASSERT_EQ(program.Start({}, false), 0);
    ExpectUpgraded();
    EXPECT_EQ(TSchemaUpgrade::SequenceValue(QStringLiteral("GEN_PP_COUNTY")), 5000);
    EXPECT_EQ(TSchemaUpgrade::SequenceValue(QStringLiteral("GEN_PP_CITY")), 345);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from RDB$RELATION_FIELDS")).toInt(), fields);
}

TEST(SchemaUpgrade, ObjectsThatExistWithoutFlagsOnlyGetTheirFlags)
{
    ScratchDb db;
    Exec({QStringLiteral("delete from PP_CONFIG where CONFIGID in (18, 21, 28, 30)"),
          QStringLiteral("alter sequence GEN_PP_CITY restart with 10")});
    const int fields = Scalar(QStringLiteral("select count(*) from RDB$RELATION_FIELDS")).toInt();
    for (int flag : TSchemaUpgrade::StepFlags())
        EXPECT_TRUE(TSchemaUpgrade::RunStep(flag)) << flag;
    ExpectUpgraded();
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from RDB$RELATION_FIELDS")).toInt(), fields);
    // Only a sequence below its floor is raised.
    EXPECT_EQ(TSchemaUpgrade::SequenceValue(QStringLiteral("GEN_PP_CITY")), 345);
}

TEST(SchemaUpgrade, StepThatCannotCompleteStaysPending)
{
    ScratchDb db;
    // Step 28 needs the domain of the operator name.
    Exec({QStringLiteral("drop table PP_LOG"), QStringLiteral("drop sequence GEN_PP_LOG"),
          QStringLiteral("drop domain UNAMEID"), QStringLiteral("delete from PP_CONFIG where CONFIGID = 28")});
    EXPECT_FALSE(TSchemaUpgrade::RunStep(28));
    EXPECT_EQ(ConfigRow(28), 0);
    EXPECT_FALSE(TSchemaUpgrade::StepDone(28));
    // The sequence the step could make is there; the next start makes only what is missing.
    EXPECT_TRUE(TSchemaUpgrade::SequenceExists(QStringLiteral("GEN_PP_LOG")));
}

} // namespace
