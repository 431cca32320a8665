/*
 * Drives the rule that offers and starts the template updater, first as a plain function with a
 * chosen run count and date, then through a button of the running main program. Each test builds a
 * temporary program folder or scratch database, prepares the updater file and the ini keys, and
 * then calls the code. The effects are read from three places: recorded message boxes, recorded
 * program starts and the ini file. The folder must exist before a helper writes into it, and the
 * box and shell recorders must be in place before the call they observe.
 */
#include "StartupSupport.h"

#include "mainwindow/main/FrmMain.h"
#include "mainwindow/main/QapLetterProgram.h"
#include "mainwindow/main/Ribbon.h"
#include "mainwindow/main/TemplateUpdaterStart.h"

#include "common/base/AppConstants.h"
#include "common/base/AppFolder.h"
#include "common/base/IniFile.h"
#include "waybill/settings/AppGlobals.h"
#include "common/ui/ScriptedMessageService.h"
#include "support/ScratchDb.h"
#include "support/TempAppDir.h"

#include <QApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QTimer>

namespace {

// The rule takes the date as an argument, so the tests run on a fixed day and the day counts below
// come out the same whenever they run.
const QDate Today(2026, 3, 10);

// Creates an empty file under the updater's name. Being there is enough, because starts go to the
// recorder. The assertion leaves only this helper when the file can't be created; the calling test
// runs on.
void placeUpdater()
{
    QFile f(AppFilePath(UpdaterProgramFileName));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

void setUpdateServer()
{
    ConfigIni().WriteString("Maker", "UpdateServer", "update.example");
}

// The date of the last offer is spread over three integer keys, so a test can also store parts
// that form no real date.
void setLastOffer(const QDate &date)
{
    ConfigIni().WriteInteger("update", "luy", date.year());
    ConfigIni().WriteInteger("update", "lum", date.month());
    ConfigIni().WriteInteger("update", "lud", date.day());
}

TEST(TemplateUpdaterOffer, ComesAfterFifteenRunsAndTwentyNineDays)
{
    // Both limits must be passed together: more than 15 runs and at least 30 days. The rows stand
    // on either side of each limit, and 100 runs with 29 days shows that many runs don't make up
    // for a missing day.
    const struct
    {
        int Runs;
        int DaysAgo;
        bool Asked;
    } rows[] = {{15, 30, false}, {16, 30, true}, {16, 29, false}, {100, 29, false}, {16, 400, true}};
    for (const auto &row : rows) {
        // A new folder for each row keeps the ini keys and the updater file of one row out of the
        // next.
        TempAppDir dir;
        placeUpdater();
        setUpdateServer();
        // 30 days before 10 March is 8 February, and the other rows give the 9th or the 3rd. None
        // of them falls on a 10th, so the last check of the loop would notice if today's date had
        // been written over the stored day.
        setLastOffer(Today.addDays(-row.DaysAgo));
        TScriptedMessageService boxes;
        boxes.BoxAnswers = {IDYES};
        TShellRecorder shell;
        const TUpdaterStart result = StartTemplateUpdaterRule(false, row.Runs, Today);
        EXPECT_EQ(boxes.BoxTexts().size(), row.Asked ? 1 : 0) << row.Runs << " " << row.DaysAgo;
        EXPECT_EQ(result, row.Asked ? TUpdaterStart::Started : TUpdaterStart::Nothing);
        EXPECT_EQ(shell.Programs, row.Asked ? QStringList{AppFilePath(UpdaterProgramFileName)} : QStringList{});
        // Accepting leaves the date of the last offer alone.
        EXPECT_EQ(ConfigIni().ReadInteger("update", "lud", 0), Today.addDays(-row.DaysAgo).day());
    }
}

// Declining writes today's date as the new start of the waiting time. Counted from 10 March, 8
// April is day 29 and stays silent, while 9 April is day 30 and asks again.
TEST(TemplateUpdaterOffer, DecliningStoresTodayAndTheOfferReturnsAfterThirtyDays)
{
    TempAppDir dir;
    placeUpdater();
    setUpdateServer();
    TScriptedMessageService boxes;
    boxes.BoxAnswers = {IDNO};
    TShellRecorder shell;
    // No keys yet: the last offer counts as 1 January 1980.
    EXPECT_EQ(StartTemplateUpdaterRule(false, 16, Today), TUpdaterStart::Nothing);
    ASSERT_EQ(boxes.Calls.size(), 1);
    EXPECT_EQ(boxes.Calls[0].Text, QStringLiteral("QapLetter 快递单打印\r\n确定要升级模板?"));
    EXPECT_EQ(boxes.Calls[0].Caption, QStringLiteral("提示"));
    // The mask cuts the button set out of the combined flags, so the icon and topmost bits don't
    // disturb the comparison.
    EXPECT_EQ(boxes.Calls[0].Flags & MB_BUTTONMASK, MB_YESNO);
    EXPECT_TRUE(boxes.Calls[0].Flags & MB_TOPMOST);
    EXPECT_TRUE(shell.Programs.isEmpty());
    EXPECT_EQ(ConfigIni().ReadInteger("update", "luy", 0), 2026);
    EXPECT_EQ(ConfigIni().ReadInteger("update", "lum", 0), 3);
    EXPECT_EQ(ConfigIni().ReadInteger("update", "lud", 0), 10);
    boxes.Calls.clear();
    EXPECT_EQ(StartTemplateUpdaterRule(false, 17, QDate(2026, 4, 8)), TUpdaterStart::Nothing);
    EXPECT_TRUE(boxes.Calls.isEmpty());
    StartTemplateUpdaterRule(false, 17, QDate(2026, 4, 9));
    EXPECT_EQ(boxes.Calls.size(), 1);
}

// 30 February 2026 is no date. Were it rolled over to 2 March, only 8 days would have passed and
// no box would appear; the one box expected here shows that the stored date counts as long past.
TEST(TemplateUpdaterOffer, ImpossibleStoredDateCountsAsDayZero)
{
    TempAppDir dir;
    ConfigIni().WriteInteger("update", "luy", 2026);
    ConfigIni().WriteInteger("update", "lum", 2);
    ConfigIni().WriteInteger("update", "lud", 30);
    setUpdateServer();
    TScriptedMessageService boxes;
    TShellRecorder shell;
    // Yes without an updater beside the program: nothing, and no message.
    boxes.BoxAnswers = {IDYES};
    EXPECT_EQ(StartTemplateUpdaterRule(false, 16, Today), TUpdaterStart::Nothing);
    EXPECT_EQ(boxes.Calls.size(), 1);
    EXPECT_TRUE(shell.Programs.isEmpty());
}

// Without a server the updater could only say so and end: the offer is not made, and its date
// stays as it was.
TEST(TemplateUpdaterOffer, NotMadeWithoutAUsableUpdateServer)
{
    // The empty string stands for the case with no server at all; "ftp" stands for a server that
    // is set but has a scheme the updater start does not accept.
    for (const char *scheme : {"", "ftp"}) {
        TempAppDir dir;
        placeUpdater();
        if (*scheme) {
            setUpdateServer();
            ConfigIni().WriteString("Maker", "UpdateScheme", scheme);
        }
        // 40 days and 16 runs meet both limits, so only the server setting can hold the offer
        // back. The stored day is 29, from 29 January, and must still be 29 afterwards.
        setLastOffer(Today.addDays(-40));
        TScriptedMessageService boxes;
        boxes.BoxAnswers = {IDYES};
        TShellRecorder shell;
        EXPECT_EQ(StartTemplateUpdaterRule(false, 16, Today), TUpdaterStart::Nothing);
        EXPECT_TRUE(boxes.Calls.isEmpty()) << scheme;
        EXPECT_TRUE(shell.Programs.isEmpty());
        EXPECT_EQ(ConfigIni().ReadInteger("update", "lud", 0), Today.addDays(-40).day());
    }
}

TEST(TemplateUpdaterOffer, WritesTheHandOverKeysEveryTime)
{
    TempAppDir dir;
    TScriptedMessageService boxes;
    TShellRecorder shell;
    // Zero runs and no updater file rule out an offer, yet the keys must be written: they don't
    // depend on whether anything is started.
    StartTemplateUpdaterRule(false, 0, Today);
    TIniFile ini(AppFilePath("Config.ini"));
    EXPECT_EQ(ini.ReadString("update", "LastApp", ""), AppFilePath(MainProgramFileName));
    EXPECT_EQ(ini.ReadString("update", "uid", ""), "2026-03-10");
    EXPECT_EQ(ini.ReadDate("update", "uid", QDate()), Today);
    // The default of -1 tells a missing key apart from a stored 0.
    EXPECT_EQ(ini.ReadInteger("update", "AppSubType", -1), 0);
    EXPECT_EQ(ini.ReadInteger("update", "AppMainVer", -1), 5);
    EXPECT_EQ(ini.ReadInteger("update", "AppSubVer", -1), 0);
    EXPECT_TRUE(boxes.Calls.isEmpty());
}

TEST(TemplateUpdaterCommand, WithoutTheUpdaterDoesNothing)
{
    TempAppDir dir;
    TScriptedMessageService boxes;
    TShellRecorder shell;
    // The first argument marks the user's own command, which skips the counting of runs and days:
    // 0 runs would never lead to an offer. A missing updater ends the command without a box, but
    // the date key is still written.
    EXPECT_EQ(StartTemplateUpdaterRule(true, 0, Today), TUpdaterStart::Nothing);
    EXPECT_TRUE(boxes.Calls.isEmpty());
    EXPECT_TRUE(shell.Programs.isEmpty());
    EXPECT_EQ(ConfigIni().ReadDate("update", "uid", QDate()), Today);
}

// The command on the running main program: the notice, the updater started, the database
// closed and the program ended with 998.
TEST(TemplateUpdaterCommand, EndsTheMainProgramWith998)
{
    ScratchDb db;
    placeUpdater();
    setUpdateServer();
    TScriptedMessageService boxes;
    TShellRecorder shell;
    TQapLetterProgram program;
    ASSERT_EQ(program.Start({}, false), 0);
    // Drops whatever the start of the program showed, so that the count below covers the click
    // alone.
    boxes.Calls.clear();
    TCommandButton *button = program.MainWindow()->Button(QStringLiteral("PNGButton26"));
    ASSERT_NE(button, nullptr);
    // Emitting the signal directly would also work on a disabled button, so its state is checked
    // separately.
    EXPECT_TRUE(button->isEnabled());
    // The zero timer fires only once Exec runs the event loop, so the click arrives in a running
    // program, as a user's click would.
    QTimer::singleShot(0, button, [button] { emit button->clicked(); });
    EXPECT_EQ(program.Exec(), 998);
    ASSERT_EQ(boxes.Calls.size(), 1);
    EXPECT_EQ(boxes.Calls[0].Caption, QStringLiteral("信息"));
    // Not "start it again by hand": the updater starts it when the downloads are done.
    EXPECT_EQ(boxes.Calls[0].Text, QStringLiteral("Ctrl+C 拷贝以下信息:\r\n\r\n程序将关闭\r\n模板下载完毕后,模板升级程序会自动重新启动本程序\r\n"
                                                  "(没有新模板可下载或按\"退出\"结束升级时,请再手动启动程序)"));
    EXPECT_EQ(shell.Programs, QStringList{AppFilePath(UpdaterProgramFileName)});
    EXPECT_EQ(ConfigIni().ReadDate("update", "uid", QDate()), QDate::currentDate());
    EXPECT_FALSE(QSqlDatabase::contains(QLatin1String(FbConnectionName)));
}

// No update server set (the default): one click must not leave the user without a program.
TEST(TemplateUpdaterCommand, WithoutAServerSaysSoAndTheProgramKeepsRunning)
{
    ScratchDb db;
    placeUpdater();
    TScriptedMessageService boxes;
    TShellRecorder shell;
    TQapLetterProgram program;
    ASSERT_EQ(program.Start({}, false), 0);
    boxes.Calls.clear();
    TCommandButton *button = program.MainWindow()->Button(QStringLiteral("PNGButton26"));
    ASSERT_NE(button, nullptr);
    QTimer::singleShot(0, button, [button] { emit button->clicked(); });
    bool running = false;
    // Nothing else would end the loop when the program rightly stays open. After 300 ms this notes
    // whether the main window is still there and leaves with 0; had the click closed the program,
    // Exec would not have returned 0 with the flag set.
    QTimer::singleShot(300, [&] {
        running = program.MainWindow() && !AppClosing;
        QApplication::exit(0);
    });
    EXPECT_EQ(program.Exec(), 0);
    EXPECT_TRUE(running);
    EXPECT_EQ(boxes.BoxTexts(), QStringList{QStringLiteral("没有设置模板更新服务器,无法下载模板。")});
    EXPECT_TRUE(shell.Programs.isEmpty());
}

} // namespace
