// The close prompt, the tutorial lists and window, and the About box.
#include "StartupSupport.h"

#include "mainwindow/main/About.h"
#include "mainwindow/main/FrmMain.h"
#include "mainwindow/main/QapLetterProgram.h"
#include "mainwindow/main/CloseQueryFrm.h"
#include "mainwindow/main/FrmLetterFlash.h"
#include "mainwindow/main/Tutorials.h"

#include "waybill/settings/AppGlobals.h"

#include "common/base/IniFile.h"
#include "common/base/Log.h"
#include "common/db/FbHelpers.h"
#include "common/ui/MyLinkEx.h"
#include "common/ui/ScriptedMessageService.h"
#include "support/ScratchDb.h"
#include "support/TempAppDir.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The close check gets this fixed day through check.Today, so day counts such as "three days ago"
// mean the same dates on every run: three days back is 15 December 2026, across no month or year
// end.
const QDate kToday(2026, 12, 18);

// Runs a TCloseCheck without a real clock, wait or dialog. FormCloseQuery calls the hooks set
// here: ShowPrompt notes what the prompt looks like and then lets press play the user's answer, so
// a test sets press, calls FormCloseQuery and reads the counters. The hooks capture this, so check
// must not be used beyond the fixture.
struct CloseFixture : ::testing::Test
{
    CloseFixture()
    {
        check.Today = [] { return kToday; };
        check.Pause = [this] { ++pauses; };
        check.ProgramFileName = QStringLiteral("QapLetter");
        // The prompt's state is read before press runs, because press answers the prompt and may
        // change it. Note is asked with isHidden, not isVisible: a child of a window that is not
        // shown is never visible, but it is hidden only when told so.
        check.ShowPrompt = [this](TCloseQueryFrm &prompt) {
            ++prompts;
            captions << prompt.Choice3->text();
            backupEnabled = prompt.Choice3->isEnabled();
            noteShown = !prompt.Note->isHidden();
            if (press)
                press(prompt);
        };
        // AppClosing is a global that an accepted close sets. It is cleared before and after each
        // test, so no test starts with the answer of the one before.
        AppClosing = false;
    }
    ~CloseFixture() override { AppClosing = false; }

    // The date is kept as three separate integers. With none of them stored the defaults give 1
    // January 1901, which the check treats as due.
    QDate StoredDate() const
    {
        return QDate(ConfigIni().ReadInteger(QStringLiteral("BackUp"), QStringLiteral("LastBackUp_Year"), 1901),
                     ConfigIni().ReadInteger(QStringLiteral("BackUp"), QStringLiteral("LastBackUp_Month"), 1),
                     ConfigIni().ReadInteger(QStringLiteral("BackUp"), QStringLiteral("LastBackUp_Day"), 1));
    }

    // Declared first, so the folder exists before the other members are built and goes after them.
    TempAppDir folder;
    TScriptedMessageService boxes;
    TCloseCheck check;
    // The user's answer, run inside ShowPrompt. Left empty in tests that expect no prompt.
    std::function<void(TCloseQueryFrm &)> press;
    int prompts = 0, pauses = 0;
    // The text of Choice3, one entry per prompt, so value(0) belongs to the first prompt of the
    // test.
    QStringList captions;
    bool backupEnabled = false, noteShown = false;
};

TEST_F(CloseFixture, DueAfterThreeDaysNotBefore)
{
    struct Case
    {
        QDate last;
        bool due;
    };
    // The limit lies between 16 December (two days, not due) and 15 December (three days, due).
    // The 1901 case is the date StoredDate reads when nothing is stored.
    const Case cases[] = {
        {kToday.addDays(-2), false}, {kToday.addDays(-3), true}, {kToday, false}, {QDate(1901, 1, 1), true}};
    for (const Case &c : cases) {
        WriteBackupReminderDate(c.last);
        EXPECT_EQ(BackupReminderDue(kToday), c.due) << c.last.toString().toStdString();
    }
    // A date that does not exist counts as due.
    ConfigIni().WriteInteger(QStringLiteral("BackUp"), QStringLiteral("LastBackUp_Month"), 13);
    EXPECT_TRUE(BackupReminderDue(kToday));

    // A close that is not due returns true at once. The stored date must stay at 16 December:
    // moving it to today here would put the reminder off with every close.
    WriteBackupReminderDate(kToday.addDays(-2));
    EXPECT_TRUE(check.FormCloseQuery());
    EXPECT_EQ(prompts, 0);
    EXPECT_EQ(StoredDate(), kToday.addDays(-2));   // nothing written
}

TEST_F(CloseFixture, ExitKeepsTheProgramAndWritesToday)
{
    WriteBackupReminderDate(kToday.addDays(-3));
    // Exit refuses this close but still counts as the reminder given: the date moves from 15 to 18
    // December, and that is why the second close below passes without a prompt.
    press = [](TCloseQueryFrm &p) { p.XExit1Click(); };
    EXPECT_FALSE(check.FormCloseQuery());
    EXPECT_EQ(prompts, 1);
    EXPECT_FALSE(AppClosing);
    EXPECT_EQ(StoredDate(), kToday);
    // The next close the same day needs no answer.
    EXPECT_TRUE(check.FormCloseQuery());
    EXPECT_EQ(prompts, 1);
}

TEST_F(CloseFixture, QuickExitClosesWithoutWriting)
{
    // Ten days would be due, so only the QuickExit switch can explain the missing prompt. The date
    // stays at 8 December, so a later close without the switch still asks.
    WriteBackupReminderDate(kToday.addDays(-10));
    ConfigIni().WriteBool(QStringLiteral("dev"), QStringLiteral("QuickExit"), true);
    EXPECT_TRUE(check.FormCloseQuery());
    EXPECT_EQ(prompts, 0);
    EXPECT_EQ(StoredDate(), kToday.addDays(-10));
}

// check.Backup is left empty, which stands for a program that has no backup to offer. No reminder
// date is stored either, and the prompt still comes.
TEST_F(CloseFixture, WithoutABackupTheChoiceIsDisabledAndCloseIsTicked)
{
    press = [](TCloseQueryFrm &p) {
        EXPECT_TRUE(p.Choice2->isChecked());
        // A screenshot of the prompt for a person to look at.
        const QFont old = QApplication::font();
        // The font must be set before the second prompt is built and put back before p is
        // answered, because it belongs to the whole application. The second prompt exists for the
        // picture alone; p itself is answered without being shown.
        QApplication::setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 9));
        TCloseQueryFrm shown(TCloseBackup{}, kToday);
        shown.show();
        QTest::qWait(20);
        const QString shots = QStringLiteral(QAP_BINARY_DIR "/screenshots");
        QDir().mkpath(shots);
        EXPECT_TRUE(shown.grab().save(shots + QStringLiteral("/close-prompt.png")));
        QApplication::setFont(old);
        p.XOk1Click();
    };
    EXPECT_TRUE(check.FormCloseQuery());
    EXPECT_FALSE(backupEnabled);
    EXPECT_TRUE(noteShown);
    EXPECT_EQ(captions.value(0), QStringLiteral("关闭程序并备份数据"));
    EXPECT_TRUE(AppClosing);
}

// Three closes with the same answer but different backup results. Run returns false for a failure
// and for a cancel; the error text tells them apart: with a text a box shows it, with an empty one
// the program just stays open.
TEST_F(CloseFixture, BackupChoiceIsRecommendedAndAFailedBackupKeepsTheProgramOpen)
{
    QString backupResult;
    bool cancelled = false;
    int runs = 0;
    check.Backup.Available = [] { return true; };
    // The hook reads backupResult and cancelled by reference, so the test changes the outcome of
    // the next close by setting them.
    check.Backup.Run = [&](QString *error) {
        ++runs;
        *error = backupResult;
        return !cancelled && backupResult.isEmpty();
    };
    press = [](TCloseQueryFrm &p) { p.XOk1Click(); };
    backupResult = QStringLiteral("gbak: 无法写入备份文件");
    EXPECT_FALSE(check.FormCloseQuery());
    EXPECT_EQ(captions.value(0), QStringLiteral("关闭程序并备份数据(推荐)"));
    EXPECT_TRUE(backupEnabled);
    EXPECT_FALSE(noteShown);
    ASSERT_EQ(boxes.BoxTexts().size(), 1);
    EXPECT_TRUE(boxes.BoxTexts().first().contains(backupResult));

    // A backup the clerk cancelled keeps the program open too, with no failure box.
    WriteBackupReminderDate(kToday.addDays(-5));
    backupResult.clear();
    cancelled = true;
    EXPECT_FALSE(check.FormCloseQuery());
    EXPECT_EQ(boxes.BoxTexts().size(), 1);
    EXPECT_FALSE(AppClosing);

    WriteBackupReminderDate(kToday.addDays(-5));
    cancelled = false;
    EXPECT_TRUE(check.FormCloseQuery());
    // Each of the three closes ran the backup once, the failed and the cancelled one included.
    EXPECT_EQ(runs, 3);
    EXPECT_TRUE(AppClosing);
}

TEST_F(CloseFixture, AcceptedCloseWritesTheFirstArgumentIntoRun)
{
    press = [](TCloseQueryFrm &p) { p.XOk1Click(); };
    struct Case
    {
        QStringList args;
        int stored;   // -1: nothing written
    };
    // The first argument is written only when a second one follows: "7 x" stores 7, "abc x" is no
    // number and stores 1, and "9" alone stores nothing.
    const Case cases[] = {{{QStringLiteral("7"), QStringLiteral("x")}, 7},
                          {{QStringLiteral("abc"), QStringLiteral("x")}, 1},
                          {{QStringLiteral("9")}, -1}};
    for (const Case &c : cases) {
        // The key in [run] is check.ProgramFileName. Putting -1 there first keeps the 7 or 1 of an
        // earlier case from passing for the result of this one.
        ConfigIni().WriteInteger(QStringLiteral("run"), QStringLiteral("QapLetter"), -1);
        WriteBackupReminderDate(kToday.addDays(-3));
        check.Arguments = c.args;
        EXPECT_TRUE(check.FormCloseQuery());
        EXPECT_EQ(ConfigIni().ReadInteger(QStringLiteral("run"), QStringLiteral("QapLetter"), -1), c.stored)
            << c.args.join(QLatin1Char(' ')).toStdString();
    }
    // Counted over the whole loop: three accepted closes, two pauses.
    EXPECT_EQ(pauses, 2);
}

// The same rules through the real window: close() returns false when the close query refuses. Only
// ShowPrompt is replaced, so Today is the real date here. db, boxes and shell stand before program
// so that they exist during Start and outlive it.
TEST(MainWindowClose, ClosingTheWindowAsksAndExitKeepsItOpen)
{
    ScratchDb db;
    TScriptedMessageService boxes;
    TShellRecorder shell;
    TQapLetterProgram program;
    ASSERT_EQ(program.Start({}, true), 0);
    TFrmMain *window = program.MainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->CloseBackup().Available && window->CloseBackup().Run);   // the gbak backup
    int prompts = 0;
    window->CloseCheck->ShowPrompt = [&prompts](TCloseQueryFrm &p) {
        ++prompts;
        p.XExit1Click();
    };
    EXPECT_FALSE(window->close());
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(AppClosing);
    EXPECT_TRUE(window->close());   // the reminder's date is today now
    EXPECT_EQ(prompts, 1);
    AppClosing = false;
    StopLogThread();
}

struct TutorialFixture : ::testing::Test
{
    // Creates an empty file and the folders above it. A failing ASSERT leaves this helper only,
    // not the test that called it.
    void Touch(const QString &name)
    {
        QDir().mkpath(QFileInfo(folder.filePath(name)).path());
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TempAppDir folder;
};

// The links stand at 2 + 25 * i: videos at 2, 27 and 52, and the documents go on at 77 because
// BuildTutorialList passes its end on through the global TutorialListOffset. Videos therefore have
// to be built first.
TEST_F(TutorialFixture, LinksStand25ApartAndTheDocumentsFollowTheVideos)
{
    // Endings match in either case, so b.WMV and prices.DOC are listed; notes.txt and new.docx are
    // not.
    for (const char *name : {"video/a.wmv", "video/b.WMV", "video/c.wmv", "video/notes.txt", "Doc/guide.doc",
                             "Doc/prices.DOC", "Doc/new.docx"})
        Touch(QString::fromLatin1(name));
    QWidget box;
    box.resize(300, 400);
    TutorialListOffset = 0;
    const QList<TMylinkEx *> videos = BuildTutorialList(&box, TTutorialKind::Videos);
    const QList<TMylinkEx *> docs = BuildTutorialList(&box, TTutorialKind::Documents);
    ASSERT_EQ(videos.size(), 3);
    ASSERT_EQ(docs.size(), 2);
    EXPECT_EQ(videos.at(0)->y(), 2);
    EXPECT_EQ(videos.at(1)->y(), 27);
    EXPECT_EQ(videos.at(2)->y(), 52);
    EXPECT_EQ(docs.at(0)->y(), 77);
    EXPECT_EQ(docs.at(1)->y(), 102);
    // After the documents the offset holds their own height, 2 * 25, not the 125 of all five
    // links.
    EXPECT_EQ(TutorialListOffset, 50);
    EXPECT_EQ(videos.at(1)->text(), QStringLiteral("(2.) b.WMV"));
    EXPECT_EQ(videos.at(0)->x(), 25);
    // The link fills the box from its left edge at 25: 300 - 25 = 275.
    EXPECT_EQ(videos.at(0)->width(), 275);
    EXPECT_TRUE(docs.at(0)->toolTip().startsWith(QStringLiteral("查看教程\r\n")));
    EXPECT_TRUE(docs.at(0)->toolTip().endsWith(QStringLiteral("/Doc/guide.doc")));
}

TEST_F(TutorialFixture, WithoutVideosTheDocumentsStartAtTheTopAndTheWindowStartsAgain)
{
    Touch(QStringLiteral("Doc/guide.doc"));
    QWidget box;
    TutorialListOffset = 0;
    EXPECT_TRUE(BuildTutorialList(&box, TTutorialKind::Videos).isEmpty());   // no folder at all
    const QList<TMylinkEx *> docs = BuildTutorialList(&box, TTutorialKind::Documents);
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs.at(0)->y(), 2);

    // A left-over offset must not push the window's links down: its constructor starts again, so
    // the single document stands at 2 and not at 502.
    TutorialListOffset = 500;
    TFrmLetterFlash flash;
    ASSERT_EQ(flash.Links.size(), 1);
    EXPECT_EQ(flash.Links.at(0)->y(), 2);
    EXPECT_EQ(flash.windowTitle(), QStringLiteral("教程"));
    EXPECT_TRUE(TutorialSiteUrl().isEmpty());   // no address set: the link opens nothing
}

TEST(About, DatabaseLinesFromARealEmbeddedDatabase)
{
    ScratchDb db;
    const QStringList lines = AboutDatabaseLines(FbDatabaseInfo);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("数据库版本:"))) << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(0).contains(QStringLiteral("3."))) << lines.at(0).toStdString();
    // Firebird 3 writes databases with on-disk structure 12, so this line and the server version
    // above belong together.
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("数据库文件版本:12."))) << lines.at(1).toStdString();
    EXPECT_TRUE(lines.at(2).endsWith(QStringLiteral("QAP_DATA3.FDB"))) << lines.at(2).toStdString();
    EXPECT_TRUE(lines.at(3).startsWith(QStringLiteral("数据库当前内存:"))) << lines.at(3).toStdString();
    EXPECT_TRUE(lines.at(3).endsWith(QStringLiteral(" KB")));
    EXPECT_TRUE(lines.at(4) == QStringLiteral("数据库强制写入:开启") || lines.at(4) == QStringLiteral("数据库强制写入:未开启"));

    const QFont old = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 9));
    TAbout about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("关于..."));
    EXPECT_EQ(about.VersionLabel->text(), QStringLiteral("Ver:5.0 (SP3) 创建于:2014年11月07日"));
    // The window reads the database itself, so its five lines, the memory figure among them, must
    // equal those read above.
    EXPECT_EQ(about.DbMemo->toPlainText().split(QLatin1Char('\n')), lines);
    EXPECT_EQ(about.PageControl->currentIndex(), 0);
    about.show();
    QTest::qWait(20);
    const QString shots = QStringLiteral(QAP_BINARY_DIR "/screenshots");
    QDir().mkpath(shots);
    EXPECT_TRUE(about.grab().save(shots + QStringLiteral("/about.png")));
    about.PageControl->setCurrentIndex(1);
    QTest::qWait(20);
    EXPECT_TRUE(about.grab().save(shots + QStringLiteral("/about-database.png")));
    QApplication::setFont(old);
    StopLogThread();
}

TEST(About, WithoutADatabaseEveryLineSaysUnknown)
{
    // A null information function is allowed and still gives five lines, so callers can rely on
    // the count.
    const QStringList lines = AboutDatabaseLines(nullptr);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines.at(0), QStringLiteral("数据库版本:未知"));
}

} // namespace
