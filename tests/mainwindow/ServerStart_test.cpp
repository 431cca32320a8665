// The program's start on a Firebird server of the test's own: a failed start says in Chinese
// which server and database it tried and why, within the bound also when the server does not
// answer; a termination signal ends a start that waits; a station in any folder reaches the
// database by its key; the close prompt offers what can run on a server.
#include "mainwindow/main/CloseQueryFrm.h"
#include "mainwindow/main/FrmMain.h"
#include "mainwindow/main/QapLetterProgram.h"
#include "waybill/settings/AppGlobals.h"

#include "common/base/AppFolder.h"
#include "common/base/IniFile.h"
#include "common/base/Log.h"
#include "common/db/FbHelpers.h"
#include "common/db/FbServer.h"
#include "common/ui/ScriptedMessageService.h"
#include "support/OwnFirebirdServer.h"
#include "support/ScratchDb.h"
#include "support/TempAppDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRadioButton>
#include <QLabel>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// A program folder without a database of its own, its Config.ini pointing at the server.
struct ServerStart : ::testing::Test
{
    void SetUp() override
    {
        if (!OwnFirebirdServer::Installed())
            GTEST_SKIP() << "no Firebird server binary (Debian package firebird3.0-server)";
        ASSERT_TRUE(Server.Running()) << Server.Why().toStdString();
        Server.ConfigureStation();
        ConfigIni().WriteBool(QStringLiteral("dev"), QStringLiteral("QuickExit"), true);
    }
    void TearDown() override
    {
        Server.Resume();
        AppClosing = false;
        StopLogThread();
    }
    QString ServerName() const { return QStringLiteral("127.0.0.1:%1").arg(Server.Port()); }

    TempAppDir Folder;
    OwnFirebirdServer Server{ScratchDb::TemplatePath()};
};

TEST_F(ServerStart, AStationInAFolderWithoutTheDatabaseReachesItByTheKey)
{
    ASSERT_FALSE(QFile::exists(AppFilePath(QStringLiteral("db/QAP_DATA3.FDB"))));
    TScriptedMessageService boxes;
    TQapLetterProgram program;
    ASSERT_EQ(program.Start({}, false), 0) << boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(FbDatabaseInfo->DBFileName(), Server.DatabasePath());
}

// Each failure with one box: the server, the database tried, the cause in Chinese; no missing
// file beside the program is named; the stopped server's start ends within the bound.
TEST_F(ServerStart, AFailedStartNamesTheServerTheDatabaseTriedAndTheCause)
{
    struct Case
    {
        const char *name;
        std::function<void()> make;
        QString cause;
    };
    const QString missing = QDir(Server.DatabasePath()).filePath(QStringLiteral("../elsewhere/QAP_DATA3.FDB"));
    const Case cases[] = {
        {"wrong password", [] { ConfigIni().WriteString(QStringLiteral("Server"), QStringLiteral("DBPassword"), QStringLiteral("wrong")); },
         QStringLiteral("用户名或密码不对")},
        {"no such database", [&] { ConfigIni().WriteString(QStringLiteral("Server"), QStringLiteral("DbFileName"), missing); },
         QStringLiteral("服务器上没有这个数据库文件")},
        {"server stopped", [&] { Server.Stop(); }, QStringLiteral("服务器没有应答")},
        {"no server", [&] { Server.Kill(); }, QStringLiteral("服务器上没有运行 Firebird")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Server.ConfigureStation();
        ConfigIni().DeleteKey(QStringLiteral("Server"), QStringLiteral("DBPassword"));
        c.make();
        TScriptedMessageService boxes;
        TQapLetterProgram program;
        QElapsedTimer clock;
        clock.start();
        EXPECT_NE(program.Start({}, false), 0);
        EXPECT_LT(clock.elapsed(), (FbServerWaitSeconds + 3) * 1000);
        ASSERT_EQ(boxes.BoxTexts().size(), 1);
        const QString text = boxes.BoxTexts().first();
        EXPECT_TRUE(text.contains(ServerName())) << text.toStdString();
        EXPECT_TRUE(text.contains(ConfigIni().ReadString(QStringLiteral("Server"), QStringLiteral("DbFileName"), QString())))
            << text.toStdString();
        EXPECT_TRUE(text.contains(c.cause)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("缺少文件"))) << text.toStdString();
        Server.Resume();
    }
}

// A close prompt on a server preselects closing without the backup, which cannot run there, and
// says why; 确定 closes the program.
TEST_F(ServerStart, TheClosePromptPreselectsClosingWithoutTheBackup)
{
    ConfigIni().WriteBool(QStringLiteral("dev"), QStringLiteral("QuickExit"), false);
    TScriptedMessageService boxes;
    TQapLetterProgram program;
    ASSERT_EQ(program.Start({}, true), 0) << boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
    TFrmMain *window = program.MainWindow();
    ASSERT_NE(window, nullptr);
    WriteBackupReminderDate(QDate::currentDate().addDays(-5));
    bool shown = false;
    window->CloseCheck->ShowPrompt = [&](TCloseQueryFrm &p) {
        shown = true;
        EXPECT_TRUE(p.Choice2->isChecked());
        EXPECT_FALSE(p.Choice3->isEnabled());
        EXPECT_EQ(p.Note->text(), QStringLiteral("数据库在服务器上，请在服务器上备份"));
        p.XOk1Click();
    };
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(shown);
    EXPECT_TRUE(boxes.BoxTexts().isEmpty()) << boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
}

// A real QapLetter whose start waits on a stopped server ends on SIGTERM within 2 s, exit code 0.
TEST_F(ServerStart, SigtermEndsAStartThatWaitsOnAStoppedServer)
{
    const QString program = AppFilePath(QStringLiteral("QapLetter"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QAP_BINARY_DIR "/apps/QapLetter"), program));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Server.Stop();
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, {});
    ASSERT_TRUE(process.waitForStarted());
    QThread::msleep(1500);   // it waits for the server now
    ASSERT_EQ(process.state(), QProcess::Running) << process.readAll().toStdString();
    QElapsedTimer clock;
    clock.start();
    ::kill(pid_t(process.processId()), SIGTERM);
    const bool ended = process.waitForFinished(10000);
    const qint64 took = clock.elapsed();
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    ASSERT_TRUE(ended);
    EXPECT_LT(took, 2000);
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
}

} // namespace
