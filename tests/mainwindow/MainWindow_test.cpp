/*
 * Starts the whole program on a scratch database for each test of the window and works it as a
 * user would, mostly by clicking buttons. The results are read from the widgets, the stored
 * templates, the scripted message boxes and the recorded addresses. The open template and the
 * print routine are reached through globals such as CurrentPage, CurrentHeaderXml and PrintRoad,
 * so a test that changes one has to put it back. A command that opens a modal window blocks until
 * it closes, so its answer is queued on a timer before the click. Several tests also save pictures
 * for a person to look at.
 */
#include "StartupSupport.h"

#include "mainwindow/main/About.h"
#include "mainwindow/main/ButtonBalloon.h"
#include "mainwindow/main/FrmLetterFlash.h"
#include "mainwindow/main/MainTimers.h"
#include "printmodel/controls/RegisterControls.h"
#include "mainwindow/main/FrmMain.h"
#include "mainwindow/runpanel/RunPanelCommands.h"
#include "mainwindow/main/QapLetterProgram.h"
#include "mainwindow/main/Ribbon.h"
#include "mainwindow/runpanel/RunPanel.h"
#include "waybill/print/PrintRoutine.h"
#include "mainwindow/templates/TemplateManager.h"

#include "common/base/AppFolder.h"
#include "common/base/Base64.h"
#include "common/base/IniFile.h"
#include "common/ui/MyLinkEx.h"
#include "printmodel/controls/RegisterControls.h"
#include "printmodel/model/ControlClasses.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/page/EditPanels.h"
#include "printmodel/page/PageXml.h"
#include "printmodel/page/TemplateXml.h"
#include "waybill/templates/TemplateHeader.h"
#include "waybill/templates/TemplateStore.h"

#include "common/ui/ScriptedMessageService.h"
#include "common/ui/SingleTableEditFrm.h"
#include "common/ui/QtMessageService.h"
#include "mainwindow/templates/TemplateDialogs.h"
#include "common/db/FbHelpers.h"
#include "waybill/templates/TemplateOpen.h"
#include "common/data/InetMemoryData.h"
#include "printmodel/controls/QapEdit.h"
#include "support/ScratchDb.h"
#include "support/SmallScreen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QToolButton>
#include <QTest>
#include <QTreeWidget>
#include <QHeaderView>

#include <functional>
#include <optional>

namespace {

// The order of the members matters: the database, the message service and the shell recorder must
// stand before the program uses them in Start, and they are destroyed after it. A failing ASSERT
// in SetUp keeps the test's body from running, so the tests may use window without a check.
class MainWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterPrintControls();   // as the program's entry point does
        ASSERT_EQ(program.Start({}, true), 0);
        window = program.MainWindow();
        ASSERT_NE(window, nullptr);
    }
    ScratchDb db;
    TScriptedMessageService boxes;
    TShellRecorder shell;
    TQapLetterProgram program;
    TFrmMain *window = nullptr;
};

// Goes through PlacedButtons in its own order, so comparing the result with a list checks the
// order of the buttons as well as their captions.
QStringList Captions(const TFrmMain *window, int page)
{
    QStringList captions;
    for (TCommandButton *b : window->PlacedButtons)
        if (window->ButtonPage(b->objectName()) == page)
            captions << b->Caption();
    return captions;
}

TEST_F(MainWindow, RibbonHasThePagesAndButtonsInOrder)
{
    const QStringList pages{QStringLiteral("打印"), QStringLiteral("模板管理"), QStringLiteral("数据导入"),
                            QStringLiteral("客户及价格管理"), QStringLiteral("查询统计"), QStringLiteral("设置中心"),
                            QStringLiteral("购买咨询及版本信息")};
    ASSERT_EQ(window->Ribbon->PageCount(), pages.size());
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_EQ(window->Ribbon->TabCaption(i), pages[i]);
    EXPECT_EQ(window->Ribbon->ActivePage(), 0);
    EXPECT_EQ(Captions(window, 0),
              (QStringList{QStringLiteral("打印"), QStringLiteral("快速连续打印"), QStringLiteral("录单"),
                           QStringLiteral("重复打印"), QStringLiteral("批量重复打印"), QStringLiteral("预览"),
                           QStringLiteral("历史纪录"), QStringLiteral("地址识别"), QStringLiteral("加入QQ群")}));
    EXPECT_EQ(Captions(window, 5), (QStringList{QStringLiteral("操作日志"), QStringLiteral("备份数据库"),
                                                QStringLiteral("还原数据库"), QStringLiteral("设置中心")}));
    EXPECT_EQ(window->windowTitle(), ProductTitle() + QStringLiteral("  Ver: 5.0 "));
    EXPECT_EQ(window->Ribbon->Caption(), window->windowTitle());
    EXPECT_TRUE(CurrentUserIsAdmin);
    // The hidden toolbar's commands are not placed.
    EXPECT_FALSE(window->PlacedButtons.contains(window->Button(QStringLiteral("PNGButton12"))));
}

// The window, the About box and the log's start line name one version; the frame writes each
// title once: Qt adds the application's display name to every title not ending with it, so none
// is set (the main window's title holds the product's name already, a box's "提示" would be cut).
TEST_F(MainWindow, OneVersionAndTitlesWrittenOnce)
{
    const QString version = AppVersionText();
    EXPECT_EQ(version, QStringLiteral("5.0"));
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("Ver: ") + version));
    TAbout about;
    EXPECT_TRUE(about.VersionLabel->text().startsWith(QStringLiteral("Ver:") + version + u' ')) << about.VersionLabel->text().toStdString();
    EXPECT_EQ(StartLogLine(), QStringLiteral("QapLetter 启动, 版本 5.0 (SP3)"));
    // Qt returns the application's name as display name when none was set, so equality is the way
    // to see that none is.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
}

// The links to the makers' pages open their page, or say why they cannot: an address the
// settings leave empty.
TEST_F(MainWindow, MakerLinksOpenTheirPageOrSayWhyNot)
{
    // The window has to be shown, as the links are worked with real mouse clicks. Boxes are
    // counted from the number before each click, so earlier ones do no harm.
    window->show();
    const struct
    {
        TMylinkEx *Link;
        const char *Key;
    } links[] = {{window->MylinkEx2, "TemplatePageUrl"}, {window->MylinkEx3, "VideoPageUrl"}};
    for (const auto &l : links) {
        const int before = boxes.BoxTexts().size();
        QTest::mouseClick(l.Link, Qt::LeftButton);
        ASSERT_EQ(boxes.BoxTexts().size(), before + 1) << l.Key;
        EXPECT_TRUE(boxes.BoxTexts().last().contains(QString::fromLatin1(l.Key))) << boxes.BoxTexts().last().toStdString();
        EXPECT_TRUE(shell.Urls.isEmpty());
    }
    const int before = boxes.BoxTexts().size();
    QTest::mouseClick(window->WebLink_BarCode, Qt::LeftButton);
    ASSERT_EQ(boxes.BoxTexts().size(), before + 1);
    EXPECT_TRUE(boxes.BoxTexts().last().contains(QStringLiteral("PromotionUrl"))) << boxes.BoxTexts().last().toStdString();

    // Written while the window is already up, and the very next click uses it: the address is read
    // at the click, not at the start.
    ConfigIni().WriteString(QStringLiteral("Maker"), QStringLiteral("TemplatePageUrl"), QStringLiteral("http://example.invalid/t"));
    QTest::mouseClick(window->MylinkEx2, Qt::LeftButton);
    EXPECT_EQ(shell.Urls, QStringList{QStringLiteral("http://example.invalid/t?qap?2?mainver=5?subver=0")});
    EXPECT_EQ(boxes.BoxTexts().size(), before + 1);
    // A browser that does not start is said too.
    const TUrlOpener old = SetUrlOpener([](const QString &) { return false; });
    QTest::mouseClick(window->MylinkEx2, Qt::LeftButton);
    SetUrlOpener(old);
    ASSERT_EQ(boxes.BoxTexts().size(), before + 2);
    EXPECT_TRUE(boxes.BoxTexts().last().endsWith(QStringLiteral("http://example.invalid/t?qap?2?mainver=5?subver=0")));
}

// Each button starts 6 pixels after the end of the one before. With a first button 60 wide, for
// example, the second stands at 5 + 60 + 6 = 71.
TEST_F(MainWindow, ButtonsStandFiveFromTheLeftAndSixApartAndArePlacedOnce)
{
    for (int page = 0; page < window->Ribbon->PageCount(); ++page) {
        QList<TCommandButton *> buttons;
        for (TCommandButton *b : window->PlacedButtons)
            if (window->ButtonPage(b->objectName()) == page)
                buttons << b;
        ASSERT_FALSE(buttons.isEmpty()) << page;
        EXPECT_EQ(buttons.first()->x(), 5);
        for (int i = 1; i < buttons.size(); ++i)
            EXPECT_EQ(buttons[i]->x(), buttons[i - 1]->x() + buttons[i - 1]->width() + 6);
        EXPECT_EQ(buttons.first()->y(), 5);
    }
    TCommandButton *print = window->Button(QStringLiteral("PNGButton1"));
    const QPoint where = print->pos();
    const int placed = window->PlacedButtons.size();
    // Placing a button that is already placed must change nothing; a second entry would move the
    // buttons after it and list its caption twice.
    window->PlaceCommandButton(print);
    EXPECT_EQ(print->pos(), where);
    EXPECT_EQ(window->PlacedButtons.size(), placed);
}

TEST_F(MainWindow, EveryCommandIsEnabled)
{
    // Every command's work is built, so every command can be reached.
    for (const char *name : {"PNGButton1", "PNGButton3", "PNGButton11", "PNGButton28", "PNGButton29", "PNGButton43",
                             "PNGButton5", "PNGButton4", "PNGButton18", "PNGButton6", "PNGButton40", "PNGButton13",
                             "PNGButton16", "PNGButton36", "PNGButton37", "PNGButton38"})
        EXPECT_TRUE(window->Button(QString::fromLatin1(name))->isEnabled()) << name;
    // An enabled button is not enough for this command: it also needs its designer hook set.
    EXPECT_TRUE(window->RunCommands->QuickFontDesigner) << "批量设置字体 goes through the designer";
    EXPECT_EQ(window->SearchEdit->placeholderText(), QStringLiteral("查找摸板 例：韵达 YD"));
}

TEST_F(MainWindow, BackupWritesADatedFileAndTheProgramKeepsRunning)
{
    // Boxes from the start are dropped, so the counts below belong to the backup alone.
    boxes.Calls.clear();
    emit window->Button(QStringLiteral("PNGButton28"))->clicked();
    // The backup runs without starting another program and without closing this one. The query
    // further down shows that the database connection survived it.
    EXPECT_TRUE(shell.Programs.isEmpty());
    EXPECT_FALSE(AppClosing);
    const QStringList files = QDir(AppFilePath(QStringLiteral("backup"))).entryList({QStringLiteral("*.fbk")});
    ASSERT_EQ(files.size(), 1) << boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(files.first().startsWith(QStringLiteral("QAP_DATA3_") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
    ASSERT_EQ(boxes.BoxTexts().size(), 1);
    EXPECT_TRUE(boxes.BoxTexts().first().startsWith(QStringLiteral("数据库已备份到:")));
    EXPECT_TRUE(Scalar(QStringLiteral("select count(*) from PP_ITEMS")).isValid()) << "the connection stays open";

    // Restore of that file after a change: the change is gone, the tree is loaded again.
    Exec({QStringLiteral("update PP_ITEMS set TITLE = 'changed'")});
    // Stands in for the file dialog and names the backup just written. The row was changed after
    // that backup, so the old title can only come back out of the file.
    window->AskRestoreFile = [&] { return AppFilePath(QStringLiteral("backup/") + files.first()); };
    boxes.Calls.clear();
    // Answers the question before the restore. Two boxes are expected in all: that question and
    // the report of the result.
    boxes.BoxAnswers = {IDYES};
    emit window->Button(QStringLiteral("PNGButton29"))->clicked();
    ASSERT_EQ(boxes.BoxTexts().size(), 2) << boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(boxes.BoxTexts().last().startsWith(QStringLiteral("数据库已还原。"))) << boxes.BoxTexts().last().toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from PP_ITEMS where TITLE = 'changed'")).toInt(), 0);
    EXPECT_FALSE(window->Templates->AllNodes().isEmpty());
    // The tree holds copies of the titles, so it has to be loaded anew after a restore; an old
    // node would still show a title the database no longer has.
    for (TRPNode *node : window->Templates->AllNodes())
        EXPECT_NE(node->text(0), QStringLiteral("changed"));
}

TEST_F(MainWindow, PrintAndQuickPrintShowTheOffsetBalloonToNewUsers)
{
    ASSERT_NE(CurrentPage, nullptr);
    CurrentPage->RealWidth = 0;   // every print is refused: the balloon comes after a failure, too
    for (const char *name : {"PNGButton1", "PNGButton2"}) {
        // Hidden before each click, so a balloon left by the first button cannot pass for that of
        // the second.
        BalloonHint()->hide();
        RunCounter = 5;
        emit window->Button(QString::fromLatin1(name))->clicked();
        EXPECT_TRUE(BalloonHint()->isVisible()) << name;
        EXPECT_EQ(BalloonHint()->Heading(), QStringLiteral("点此设置打印偏移")) << name;
        EXPECT_EQ(BalloonHint()->Text(), QStringLiteral("提示")) << name;
        EXPECT_EQ(BalloonHint()->Anchor(), window->RunPanel->OffsetAnchor()) << name;
    }
    BalloonHint()->hide();
    // The balloon is for new users only: it comes at 5 runs and no longer at 20.
    RunCounter = 20;
    emit window->Button(QStringLiteral("PNGButton1"))->clicked();
    EXPECT_FALSE(BalloonHint()->isVisible()) << "not after 20 runs";
    // A fresh print routine, so the next test finds nothing of the refused prints.
    PrintRoad() = TPrintRoad();
}

// Whether the offset balloon was visible when the command's first modal window opened; every
// modal window is closed as it opens.
std::optional<bool> BalloonWhenAWindowOpens(const std::function<void()> &command)
{
    // Stays empty when no window opened. The callers compare with false, so a command that opens
    // nothing fails the check just as a visible balloon does.
    std::optional<bool> visible;
    bool done = false;
    // Runs every 20 ms inside the modal window's own event loop, because command() does not return
    // while the window is open. Only the first window is noted; later ones are just closed so that
    // the command can end.
    std::function<void()> closeNext = [&] {
        if (done)
            return;
        if (QWidget *modal = QApplication::activeModalWidget()) {
            if (!visible)
                visible = BalloonHint()->isVisible();
            modal->close();
        }
        QTimer::singleShot(20, closeNext);
    };
    QTimer::singleShot(20, closeNext);
    command();
    // The queued shots use these locals by reference. done stops the chain, and the 50 ms wait
    // lets the last 20 ms shot run while the locals still exist.
    done = true;
    QTest::qWait(50);   // the last shot finds the command done
    return visible;
}

// The balloon goes when another window opens over the program: a record window from the ribbon,
// or a box of the next (refused) print.
TEST_F(MainWindow, OffsetBalloonGoesWhenADialogOrABoxOpens)
{
    ASSERT_NE(CurrentPage, nullptr);
    CurrentPage->RealWidth = 0;   // every print is refused
    RunCounter = 5;
    TCommandButton *print = window->Button(QStringLiteral("PNGButton1"));
    emit print->clicked();
    ASSERT_TRUE(BalloonHint()->isVisible());
    EXPECT_EQ(BalloonWhenAWindowOpens([&] { emit window->Button(QStringLiteral("PNGButton40"))->clicked(); }),
              std::optional<bool>(false))
        << "under the waybill records";

    emit print->clicked();
    ASSERT_TRUE(BalloonHint()->isVisible());
    // The scripted service opens no window, so the balloon would have nothing to give way to. The
    // real one is put in for this single print and must be taken out again before it goes out of
    // scope.
    TQtMessageService real;
    IMessageService *scripted = SetMessageService(&real);
    EXPECT_EQ(BalloonWhenAWindowOpens([&] { emit print->clicked(); }), std::optional<bool>(false))
        << "under the refused print's box";
    SetMessageService(scripted);
    BalloonHint()->hide();
    PrintRoad() = TPrintRoad();
}

TEST_F(MainWindow, OperationLogViewerShowsThisProgramsRows)
{
    // Two rows go into the same table, one for this program and one under another name. The
    // viewer's own SQL is then run directly, and only the first row may come back.
    LogOperation(4, QStringLiteral("删除了一条打印记录"));
    LogOperation(1, 5, QStringLiteral("other"), QStringLiteral("别的程序"));
    TSingleTable_Edit_Frm editor;
    SetUpOperationLogViewer(editor);
    ASSERT_TRUE(editor.OpenData()) << FbLastError.toStdString();
    const QString sql = editor.BuildSelectSql();
    EXPECT_TRUE(sql.contains(QStringLiteral("PP_LOG"), Qt::CaseInsensitive)) << sql.toStdString();
    TScopedQuery query;
    ASSERT_TRUE(OpenQuerySql(query.Query, sql)) << sql.toStdString();
    ASSERT_EQ(query->RecordCount(), 1);
    EXPECT_EQ(query->FieldAsString(QStringLiteral("MSG")), QStringLiteral("删除了一条打印记录"));
}

TEST_F(MainWindow, OpenTemplateSetsItsSizeAndOffsetUnitOnTheRunPanel)
{
    ASSERT_NE(CurrentPage, nullptr) << "the sample template opens at start";
    EXPECT_EQ(window->RunPanel->DocInfo(), QStringLiteral("模板真实宽度 231[毫米]   高度127[毫米]"));
    EXPECT_TRUE(window->RunPanel->OffsetInMillimetres());
    EXPECT_FALSE(window->RunPanel->OffsetInPixels());
    EXPECT_EQ(window->RunPanel->OffsetXUnit(), QStringLiteral("毫米"));

    // The same template stored in pixels (REALTYPE 0) and opened again.
    TRPNode *node = window->Templates->SelectedNode();
    ASSERT_NE(node, nullptr);
    // The header is changed as XML and stored in Base64, the form in which templates keep it.
    // REALTYPE 0 switches the offset unit to pixels; the size in DocInfo stays in millimetres, as
    // the last check shows.
    ASSERT_TRUE(SaveTemplateSettings(
        Base64EncodeTextSafe(SetXmlValue(CurrentHeaderXml, QStringLiteral("REALTYPE"), QStringLiteral("0"), true)),
        node->Rec.InnerID));
    // Opening again is needed because the run panel takes its unit from the stored header when a
    // template opens.
    window->Templates->OpenSelectedTemplate();
    EXPECT_TRUE(window->RunPanel->OffsetInPixels());
    EXPECT_FALSE(window->RunPanel->OffsetInMillimetres());
    EXPECT_EQ(window->RunPanel->OffsetXUnit(), QStringLiteral("像素"));
    EXPECT_EQ(window->RunPanel->OffsetYUnit(), QStringLiteral("像素"));
    EXPECT_EQ(window->RunPanel->DocInfo(), QStringLiteral("模板真实宽度 231[毫米]   高度127[毫米]"));
}

// The print routine's warnings show in the run panel's memo and go when a template opens.
TEST_F(MainWindow, PrintWarningsShowOnTheRunPanelUntilATemplateOpens)
{
    RegisterPrintControls();   // as the program's start does
    window->Templates->OpenSelectedTemplate();
    ASSERT_NE(CurrentPage, nullptr);
    // The memo is folded away while it is empty: at most 10 pixels high here, 89 once it has a
    // line to show.
    EXPECT_LE(window->RunPanel->MessageMemoHeight(), 10) << "no warning yet";
    QLineEdit *recipient = nullptr;
    // The recipient's field is found by what it stores, flag 2, and not by its ID. With several
    // matches the last one would be taken.
    for (QWidget *control : RunControlList().Controls())
        if (control->inherits("TQAPEdit") && DesignInterfaceOf<IQAPDBStore>(control)->GetDbStoreFlag() == 2)
            recipient = qobject_cast<QLineEdit *>(control);
    ASSERT_NE(recipient, nullptr);
    recipient->setText(QStringLiteral("张三"));
    // The coloured text is what brings the warning; the same field in black would give none.
    DesignInterfaceOf<IQAPTextDesign>(recipient)->SetFontColor(0x0000FF);

    QList<QByteArray> previews;
    TPrintRunOptions options;
    options.OwnPrinter = true;
    options.CollectOnly = true;
    // The options hold a pointer to the list, so previews has to live until the print has
    // returned.
    options.Previews = &previews;
    ASSERT_EQ(PrintRoad().PrintCurrentTemplate(PrinterModeDefault, options), TPrintResult::Ok);
    const QString coloured = QStringLiteral("打印数据中有彩色文字，打印机可能不支持此功能而无打印结果");
    EXPECT_EQ(window->RunPanel->MessageLines(), QStringList{coloured});
    EXPECT_EQ(window->RunPanel->MessageMemoHeight(), 89);

    window->setWindowState(Qt::WindowNoState);
    window->resize(1280, 760);
    const QString folder = QStringLiteral(QAP_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(window->RunPanel->grab().toImage().save(folder + QStringLiteral("/runpanel-warnings.png")));

    window->Templates->OpenSelectedTemplate();
    // Opening a template clears both places: the lines on the panel and those the print routine
    // keeps. Lines left in the routine could come back with the next warning.
    EXPECT_TRUE(window->RunPanel->MessageLines().isEmpty());
    EXPECT_TRUE(PrintRoad().MemoLines().isEmpty());
}

TEST_F(MainWindow, ClearRecentLinkDeletesTheUseCountersForTheNextStart)
{
    TRPNode *node = window->Templates->SelectedNode();
    ASSERT_NE(node, nullptr);
    // The use counters are stored under the template's trimmed ID in the section "histroy". That
    // spelling is the stored name; another one would not find the existing counters.
    const QString key = node->Rec.InnerID.trimmed();
    ASSERT_GT(ConfigIni().ReadInteger(QStringLiteral("histroy"), key, 0), 0) << "opened at start";
    ASSERT_EQ(window->RecentList->count(), 1);
    ASSERT_NE(window->XSpeedButton2, nullptr);
    boxes.Calls.clear();
    emit window->XSpeedButton2->clicked();
    EXPECT_EQ(boxes.BoxTexts(), QStringList{QStringLiteral("最近使用的模板列表已清除，重启程序后生效")});
    EXPECT_FALSE(ConfigIni().ValueExists(QStringLiteral("histroy"), key));
    EXPECT_EQ(window->RecentList->count(), 1) << "the shown list stays until the next start";
    // Builds the list as the next start would: with the counters gone nothing is left to show.
    window->Templates->BuildRecentList();
    EXPECT_EQ(window->RecentList->count(), 0);
}

TEST_F(MainWindow, SalesPrintIsAHiddenToolbarCommand)
{
    TCommandButton *button = window->Button(QStringLiteral("SpeedButton3"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Caption(), QStringLiteral("快速连续开单销售打印"));
    // Page -1 means that the button stands on no ribbon page. It is still built and its click
    // still works, which the rest of the test uses.
    EXPECT_EQ(window->ButtonPage(QStringLiteral("SpeedButton3")), -1);
    EXPECT_FALSE(window->PlacedButtons.contains(button));
    int asked = 0;
    // Returning false cancels at the question for the number of copies, so nothing is printed. The
    // hook counts into a local variable and must not outlive the test, hence the reset at the end.
    PrintRoad().AskRepeat = [&](int &, int &) {
        ++asked;
        return false;
    };
    boxes.Calls.clear();
    emit button->clicked();
    EXPECT_EQ(boxes.BoxTexts(), QStringList{QStringLiteral("每次打印均会生成对账记录和历史打印记录")});
    EXPECT_EQ(asked, 1);
    ResetPrintRoad();
}

// Days six apart share a link. 1, 7, 13 and so on leave remainder 1 and give index 0; multiples of
// six give 3, and so do 4 and 10 with remainder 4. The function is static, so no program has to be
// started.
TEST(MainWindowPromotion, DayOfMonthChoosesTheLink)
{
    for (int day : {1, 7, 13, 19, 25, 31})
        EXPECT_EQ(TFrmMain::PromotionIndex(day), 0) << day;
    for (int day : {6, 12, 18, 24, 30, 4, 10})
        EXPECT_EQ(TFrmMain::PromotionIndex(day), 3) << day;
}

// Renders the window for a person to look at: build/screenshots/mainwindow.png.
TEST_F(MainWindow, RendersWithItsChineseCaptions)
{
    // The maximised state is taken off first, as a maximised window need not keep the size asked
    // for. The picture is checked against exactly 1280 by 760 below.
    window->setWindowState(Qt::WindowNoState);
    window->resize(1280, 760);
    window->show();
    QApplication::processEvents();
    // The sample template open, with a waybill number: no text is covered or cut.
    const QStringList problems = CoveredOrCutTexts(window);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    const QImage image = window->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1280, 760));
    const QString folder = QStringLiteral(QAP_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(folder + QStringLiteral("/mainwindow.png")));
}

} // namespace

namespace {

// Closes the modal windows as they open, naming each; the view choice takes the text view.
QStringList RunAndCloseModals(const std::function<void()> &command, int count, bool textView)
{
    // count has to be the number of windows the command opens one after the other, because the
    // chain of shots ends only when that many have been seen.
    QStringList opened;
    std::function<void()> closeNext = [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            opened << QString::fromLatin1(modal->metaObject()->className());
            // The choice is made before the window closes, as it decides which window the command
            // opens next.
            if (textView)
                for (auto *radio : modal->findChildren<QRadioButton *>())
                    if (radio->text().startsWith(QStringLiteral("以文本")))
                        radio->setChecked(true);
            modal->close();
        }
        if (opened.size() < count)
            QTimer::singleShot(20, closeNext);
    };
    QTimer::singleShot(20, closeNext);
    command();
    return opened;
}

} // namespace

TEST_F(MainWindow, RecordCommandsOpenTheirWindows)
{
    // Returns the click as a function instead of clicking: RunAndCloseModals must have its timer
    // queued before the command blocks in its first window.
    auto click = [this](const char *name) {
        return [this, name] { emit window->Button(QString::fromLatin1(name))->clicked(); };
    };
    EXPECT_EQ(RunAndCloseModals(click("PNGButton6"), 2, false), (QStringList{"TFrmViewType", "TFrmView"}));
    EXPECT_EQ(RunAndCloseModals(click("PNGButton6"), 2, true), (QStringList{"TFrmViewType", "TFrmViewExt_Letter2"}));
    EXPECT_EQ(RunAndCloseModals(click("PNGButton40"), 1, false), QStringList{"TFrmViewExt_Letter2"});
    EXPECT_EQ(RunAndCloseModals(click("PNGButton13"), 1, false), QStringList{"TFrmGoodsListPrn"});
}

// The total's "=" button on the sample template of a new database: the picker opens, its
// "选择" takes the line, and freight and total are written from the decimal weight.
TEST_F(MainWindow, EqualsButtonPricesTheSampleTemplateFromItsDecimalWeight)
{
    // The three rows hang together by their numbers: detail 5 points to price name 1 through
    // ROOTID, and the price line points to detail 5. Its price is 10 for the first weight unit and
    // 5 for each further one.
    for (const char *sql :
         {"insert into PP_EXT_LETTERPRICENAME (ID, APPID, PRICENAME, INNERID) values (1, 2, '中通', 'N1')",
          "insert into PP_EXT_LETTERPRICENAMEDETAIL (ID, APPID, ROOTID, PRICENAME, INNERID) values (5, 2, 1, '标准', 'D5')",
          "insert into PP_EXT_LETTERPRICELIST (ID, APPID, ROOTID, AREAID, BASEWEIGHT, BASEPRICE, ADDWEIGHT, ADDPRICE, "
          "INNERID) values (10, 2, 5, 11, 1, 10, 1, 5, 'L10')"})
        ASSERT_TRUE(ExecSql(QString::fromUtf8(sql))) << FbLastError.toStdString();
    ASSERT_NE(CurrentPage, nullptr) << "the sample template opens at start";
    auto *weight = qobject_cast<TQAPEdit *>(FindControlById(QStringLiteral("SAMPLE_WEIGHT")));
    auto *freight = qobject_cast<TQAPEdit *>(FindControlById(QStringLiteral("SAMPLE_FREIGHT")));
    auto *total = qobject_cast<TQAPEdit *>(FindControlById(QStringLiteral("SAMPLE_TOTAL")));
    ASSERT_TRUE(weight && freight && total);
    TAddrBtn *equals = nullptr;
    // Other fields may have a calculator button as well, so the one that belongs to the total is
    // picked by its Edit.
    for (TAddrBtn *b : CurrentPage->DesignPanel()->findChildren<TAddrBtn *>())
        if (b->Kind == TAddrBtn::Calculator && b->Edit == total)
            equals = b;
    ASSERT_NE(equals, nullptr) << "the total has its calculator button";
    EXPECT_EQ(equals->toolTip(), QStringLiteral("单击设置-->计算金额"));

    // With base 1 at 10 and 5 for each step of 1: weight 10 costs 10 + 9 * 5 = 55, weight 1 just
    // the base 10. For 3.5 the 2.5 above the base count as two steps, 10 + 2 * 5 = 20. Digits run
    // together would price 35 instead.
    for (const auto &[typed, expected] : {std::pair{"10", 55.0}, std::pair{"3.5", 20.0}, std::pair{"1", 10.0}}) {
        weight->setText(QString::fromLatin1(typed));
        boxes.Calls.clear();
        QStringList pickers;
        // Queued before the click, because the click does not return until the picker closes. If
        // something else is open, nothing is noted and the check on pickers fails.
        QTimer::singleShot(20, [&] {
            auto *picker = qobject_cast<TSingleTable_Edit_Frm *>(QApplication::activeModalWidget());
            if (!picker)
                return;
            pickers << picker->windowTitle();
            // The picker takes the current line, so the data is put on its first line before the
            // button is pressed.
            picker->MainData()->First();
            picker->BtnSave->click();   // "选择"
        });
        QTest::mouseClick(equals, Qt::LeftButton);
        EXPECT_EQ(pickers.size(), 1) << typed;
        EXPECT_TRUE(boxes.BoxTexts().isEmpty()) << boxes.BoxTexts().join(QLatin1Char('\n')).toStdString();
        EXPECT_DOUBLE_EQ(freight->text().toDouble(), expected) << typed;
        EXPECT_DOUBLE_EQ(total->text().toDouble(), expected) << typed;
    }
}

// On a 1366 x 768 screen with a task bar the window, frame included, stays within the available
// area even where a window manager does not maximise it.
TEST_F(MainWindow, FitsTheAvailableAreaOfASmallScreen)
{
    // The 728 are the 768 of the screen less 40 for the task bar.
    const QRect available(0, 0, 1366, 728);
    window->FitToScreen(available);
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    // Taking the maximised state off shows the size the window falls back to. With 16 pixels
    // across and 40 down allowed for the frame, it may be at most 1350 by 688.
    window->setWindowState(window->windowState() & ~Qt::WindowMaximized);
    const QRect normal = window->geometry();
    EXPECT_LE(normal.width() + 16, available.width()) << normal.width();
    EXPECT_LE(normal.height() + 40, available.height()) << normal.height();
    EXPECT_TRUE(available.contains(QRect(window->pos(), normal.size() + QSize(16, 40))));
    // A minimum above the normal size would make the window grow past the limit again, so both
    // sides are compared.
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    EXPECT_LE(least.width(), normal.width());
    EXPECT_LE(least.height(), normal.height());

    // As the start shows it on this screen, for a person to look at.
    window->FitToScreen(window->screen()->availableGeometry());
    window->show();
    QApplication::processEvents();
    const QString folder = QStringLiteral(QAP_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/mainwindow-screen.png")));
}

// BuildTimers' hooks reach the tip label, the save command, the blinking button and the tutorial
// window, which opens only with something to list.
TEST_F(MainWindow, TimerHooksReachTheirLabelCommandButtonAndWindow)
{
    // The hooks are called directly, so the test does not wait for the timers. The timing itself
    // is tested on a fake clock elsewhere; here it matters that each hook reaches the right
    // widget.
    ASSERT_TRUE(window->Timers);
    TMainTimers &t = *window->Timers;
    for (int i = 0; i < 5; ++i) {
        t.ShowTip(i);
        EXPECT_EQ(window->LblHint->text(), StatusTipText(i)) << i;
        EXPECT_EQ(window->LblHint->toolTip(), StatusTipHint(i)) << i;
    }
    TCommandButton *blink = window->Button(QStringLiteral("PNGButton8"));
    ASSERT_NE(blink, nullptr);
    t.SetBlinkLook(true);
    EXPECT_TRUE(blink->styleSheet().contains(QStringLiteral("#0000ff"))) << blink->styleSheet().toStdString();
    t.SetBlinkLook(false);
    EXPECT_TRUE(blink->styleSheet().contains(QStringLiteral("#000000"))) << blink->styleSheet().toStdString();

    ASSERT_NE(CurrentPage, nullptr);
    window->RunPanel->SetOffsets(false, QStringLiteral("-7"), QStringLiteral("9"));
    // SetOffsets alone is not relied on to mark the change; the mark is what the auto-save asks
    // for first.
    window->RunPanel->SetOffsetsChanged(true);
    EXPECT_TRUE(t.OffsetsChanged());
    EXPECT_EQ(t.OffsetXText(), QStringLiteral("-7"));
    EXPECT_EQ(t.OffsetYText(), QStringLiteral("9"));
    t.SaveSettings();
    // The save has to clear the mark, or the timer would save the same offsets over and over. The
    // numbers must have reached the header of the open template as well.
    EXPECT_FALSE(window->RunPanel->OffsetsChanged());
    EXPECT_EQ(GetXmlValue(CurrentHeaderXml, QStringLiteral("PRINTLEFT")), QStringLiteral("-7"));
    EXPECT_EQ(GetXmlValue(CurrentHeaderXml, QStringLiteral("PRINTTOP")), QStringLiteral("9"));

    // The tutorial window is a child of the main window. It is looked up anew at each call, so the
    // counts before and after ShowTutorial can be compared.
    auto flashes = [this] { return window->findChildren<TFrmLetterFlash *>(); };
    // The next check means something only while the folder is missing, so this is made sure of
    // first.
    ASSERT_FALSE(QDir(AppFilePath(QStringLiteral("video"))).exists());
    t.ShowTutorial();
    EXPECT_TRUE(flashes().isEmpty()) << "nothing to list: no window";
    ASSERT_TRUE(QDir().mkpath(AppFilePath(QStringLiteral("video"))));
    QFile video(AppFilePath(QStringLiteral("video/入门.wmv")));
    ASSERT_TRUE(video.open(QIODevice::WriteOnly));
    // An empty file is enough, since only its name is listed.
    video.close();
    t.ShowTutorial();
    ASSERT_EQ(flashes().size(), 1);
    EXPECT_TRUE(flashes().first()->isVisible());
    ASSERT_EQ(flashes().first()->Links.size(), 1);
    EXPECT_TRUE(flashes().first()->Links.first()->text().endsWith(QStringLiteral("入门.wmv")));
    flashes().first()->close();
    QDir(AppFilePath(QStringLiteral("video"))).removeRecursively();
}

// The start installs Qt's Chinese texts: the file dialog of a template export speaks Chinese and
// offers the filter as Qt writes it.
TEST_F(MainWindow, QtFileDialogSpeaksChineseWithTheTemplateFilter)
{
    // translate returns the source text when no translation is found, so a different text shows
    // that the Chinese texts are installed.
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));

    TFrmExports exports(QString(), QString(), window);
    QPushButton *browse = nullptr;
    // The button has no name to look for, so it is found by its "..." text.
    for (QPushButton *b : exports.findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("..."))
            browse = b;
    ASSERT_NE(browse, nullptr);
    browse->click();
    // The scripted service only notes the request for a file name. The filter taken from it goes
    // to the real dialog below, so both halves of the test use what the program really asks for.
    ASSERT_EQ(boxes.CallsOf(QStringLiteral("save")).size(), 1);
    const QString filter = boxes.CallsOf(QStringLiteral("save")).first().Text;
    EXPECT_EQ(filter, QStringLiteral("QAP 模板 (*.qap *.QAP)"));

    // The Qt dialog the program shows for it, as a user sees it the first time: Qt keeps the
    // widths of its columns from the last dialog.
    QSettings(QSettings::UserScope, QStringLiteral("QtProject")).remove(QStringLiteral("FileDialog"));
    QStringList texts, filters;
    // Runs inside the dialog's event loop, since GetSaveFileName returns only when the dialog is
    // closed. What it finds is copied into texts and filters and compared afterwards.
    QTimer::singleShot(50, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // At the size the program gives it, a file's whole date is shown beside its name.
        // (No ASSERT here: the dialog must be closed whatever is found.)
        auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        // The file list is filled in the background, so up to 200 * 10 ms, two seconds, are
        // allowed for the first row.
        for (int waited = 0; view && waited < 200 && view->model()->rowCount(view->rootIndex()) == 0; ++waited)
            QTest::qWait(10);
        if (!view || view->model()->rowCount(view->rootIndex()) == 0) {
            ADD_FAILURE() << "no file list in the dialog";
        } else {
            const QString date = view->model()->index(0, 3, view->rootIndex()).data().toString();
            // Column 3 holds the date. The cast is needed because QTreeView makes
            // sizeHintForColumn protected, while the base class has it public.
            EXPECT_GE(view->header()->sectionSize(3), static_cast<QAbstractItemView *>(view)->sizeHintForColumn(3))
                << date.toStdString() << " in " << view->header()->sectionSize(3) << " px";
        }
        // Only visible texts count: the dialog may hold hidden parts that a user never reads.
        for (QLabel *l : dialog->findChildren<QLabel *>())
            if (l->isVisible())
                texts << l->text();
        for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>())
            if (b->isVisible() && !b->text().isEmpty())
                texts << b->text();
        filters = dialog->nameFilters();
        const QString folder = QStringLiteral(QAP_BINARY_DIR "/screenshots");
        QDir().mkpath(folder);
        dialog->grab().save(folder + QStringLiteral("/filedialog-zh.png"));
        dialog->reject();
    });
    TQtMessageService qt;
    EXPECT_TRUE(qt.GetSaveFileName(QStringLiteral("导出模板"), filter, QStringLiteral("Qap"), QStringLiteral("示例")).isEmpty());
    // The dialog must take the filter as one unchanged entry; a differently written one would be
    // split or altered here.
    EXPECT_EQ(filters, QStringList{filter});
    ASSERT_FALSE(texts.isEmpty());
    // The names are listed with and without the "&" of their keyboard shortcut, because text()
    // returns it as it is set.
    for (const char *english : {"Look in:", "File name:", "Files of type:", "&Save", "Save", "Cancel", "&Cancel"})
        EXPECT_FALSE(texts.contains(QString::fromLatin1(english))) << english << ": " << texts.join(QLatin1Char('|')).toStdString();
}

namespace {

// A template of the sample's size holding one product serial, stored in the sample's category.
void StoreSerialTemplate(const QString &id)
{
    // The page is built in an inner block and leaves it only as XML, so its widgets are gone
    // before the template is stored. The ASSERTs end this helper alone, so the caller has to look
    // at HasFailure.
    QString pageXml;
    {
        QScrollArea area;
        TEditPanels page(0, &area);
        page.DBID = id;
        QWidget *serial = PrintControlFactory(QStringLiteral("TProductSerial"), page.DesignPanel());
        ASSERT_NE(serial, nullptr);
        serial->setGeometry(40, 80, 220, 26);
        DesignOf(serial)->GetDesignObject()->setProperty("ControlId", QStringLiteral("SERIAL_PANE"));
        pageXml = SavePageToXml(&page);
    }
    TTemplateHeader header;
    // The sample's size in millimetres, used for the paper too, so that switching between the two
    // templates changes only the fields and not the page.
    header.RealWidth = 231;
    header.RealHeight = 127;
    header.PrintPaperWidth = 231;
    header.PrintPaperHeight = 127;
    QString error;
    ASSERT_TRUE(InsertNewTemplate(id, QStringLiteral("5A3C0E7B9D1F4A6C8E2B7D5F1A3C9E00"), QStringLiteral("流水号模板"),
                                  Base64EncodeTextSafe(pageXml), Base64EncodeTextSafe(BuildTemplateHeader(header)),
                                  &error))
        << error.toStdString();
}

// Whether the widget is drawn whole: nothing of it cut off by the scroll box or the pane.
bool ShownWhole(const QWidget *w)
{
    // visibleRegion leaves out what the parents cut off. If a field is half scrolled out of view,
    // its bounding rectangle is smaller than rect() and the answer is false; a null widget gives
    // false too.
    return w && w->isVisible() && w->visibleRegion().boundingRect() == w->rect();
}

} // namespace

// After a template with a product serial, one without opens with neither its run settings nor
// their tab "模板运行参数": the form's right edge (phone field, 合计(元) and its = button) is in view.
TEST_F(MainWindow, RunSettingPaneGoesWithTheTemplateThatFilledIt)
{
    const QString serialId = QStringLiteral("6B4D1F8C0E2A5B7D9F3C8E6A2B4D0F12");
    const QString sampleId = QStringLiteral("5A3C0E7B9D1F4A6C8E2B7D5F1A3C9E01");
    StoreSerialTemplate(serialId);
    ASSERT_FALSE(HasFailure());
    // The tree was filled at the start, before the serial template was stored, so it has to be
    // loaded again to offer it.
    window->Templates->ClearTemplateTree();   // as an import does
    window->Templates->LoadTemplateTree();
    window->setWindowState(Qt::WindowNoState);
    window->resize(1280, 760);
    window->show();
    QApplication::processEvents();

    QTreeWidget *tree = window->XTreeView1;
    // Opens a template as a user does, by a click on its line. The line is scrolled into view
    // first, because a click outside the viewport would hit nothing. IDs are trimmed before they
    // are compared, as the stored ones may carry blanks.
    auto clickNode = [&](const QString &id) {
        TRPNode *node = nullptr;
        for (TRPNode *n : window->Templates->AllNodes())
            if (n->Rec.InnerID.trimmed() == id)
                node = n;
        ASSERT_NE(node, nullptr);
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(node).center());
        QApplication::processEvents();
        ASSERT_NE(CurrentPage, nullptr);
        EXPECT_EQ(CurrentPage->DBID.trimmed(), id);
    };
    const QString shots = QStringLiteral(QAP_BINARY_DIR "/screenshots");
    QDir().mkpath(shots);

    clickNode(serialId);
    // Shows that the serial really brings the pane and its tab. Without this the checks in the
    // loop would hold even if the pane never appeared.
    EXPECT_EQ(window->RunPanel->RunSettingPanelCount(), 1);
    EXPECT_TRUE(window->RunPanel->RunSettingTabVisible());
    EXPECT_TRUE(window->RunPanel->RunTabsVisible());
    EXPECT_TRUE(window->grab().save(shots + QStringLiteral("/runpanel-serial.png")));

    for (int round = 0; round < 2; ++round) {   // and again: the pane stays away
        clickNode(sampleId);
        EXPECT_EQ(window->RunPanel->RunSettingPanelCount(), 0);
        EXPECT_FALSE(window->RunPanel->RunSettingTabVisible());
        EXPECT_FALSE(window->RunPanel->RunTabsVisible());
        // Looked up anew in each round, since opening a template may replace the widgets of the
        // round before.
        QWidget *phone = FindControlById(QStringLiteral("SAMPLE_RECIPIENT_PHONE"));
        auto *total = qobject_cast<TQAPEdit *>(FindControlById(QStringLiteral("SAMPLE_TOTAL")));
        ASSERT_TRUE(phone && total);
        TAddrBtn *equals = nullptr;
        for (TAddrBtn *b : CurrentPage->DesignPanel()->findChildren<TAddrBtn *>())
            if (b->Kind == TAddrBtn::Calculator && b->Edit == total)
                equals = b;
        EXPECT_TRUE(ShownWhole(phone));
        EXPECT_TRUE(ShownWhole(total));
        EXPECT_TRUE(ShownWhole(equals)) << "the = button";
        // "合计(元)" is drawn on the form's picture left of the total, from x 660.
        QScrollArea *box = window->RunPanel->PageBox();
        // The label is part of a picture and no widget, so ShownWhole cannot be asked. A rectangle
        // around it, 70 wide from x 655, is moved into the viewport's coordinates and must lie
        // inside as a whole.
        const QRect label(CurrentPage->DesignPanel()->mapTo(box->viewport(), QPoint(655, 345)), QSize(70, 24));
        EXPECT_TRUE(box->viewport()->rect().contains(label));
        // In view without scrolling: a bar moved to the right could bring the edge into view as
        // well.
        EXPECT_EQ(box->horizontalScrollBar()->value(), 0);
    }
    EXPECT_TRUE(window->grab().save(shots + QStringLiteral("/runpanel-after-serial.png")));
}

namespace {

// The run panel's offset edits take a decimal while typing; the offset auto-save of the window's
// timer stores it rounded half away from zero (a half-typed "2." as 2), never the digits run
// together, and an edit shows the rounded number once left. A lone "-" saves nothing.
TEST_F(MainWindow, DecimalOffsetsTypedOnTheRunPanelAreSavedRounded)
{
    ASSERT_NE(CurrentPage, nullptr);
    window->show();
    // Key input and the change of focus need an active window; without it an edit would not notice
    // that it was left, and would not show its rounded number.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    TRunPanel *panel = window->RunPanel;
    auto *left = panel->findChild<QLineEdit *>(QStringLiteral("XEdit3"));
    auto *top = panel->findChild<QLineEdit *>(QStringLiteral("XEdit4"));
    ASSERT_TRUE(left && top);
    const QString id = window->Templates->SelectedNode()->Rec.InnerID;
    // Reads the header back from the database and not from the open page, so it shows what was
    // really saved. A header that is not found gives an empty text, which matches no expected
    // number.
    auto stored = [&id](const char *key) {
        return GetXmlValue(Base64DecodeTextSafe(ReadStoredHeader(id).value_or(QString())), QString::fromLatin1(key));
    };
    // The old text is selected and deleted first, so the keys replace it. With no keys the edit is
    // left empty, which one of the cases needs.
    auto type = [](QLineEdit *edit, const char *keys) {
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, QString::fromLatin1(keys));
    };
    // The window's own timer does the saving, so the test waits for the changed mark to go, for
    // three seconds at most.
    auto autoSaved = [panel] { return QTest::qWaitFor([panel] { return !panel->OffsetsChanged(); }, 3000); };

    struct
    {
        QLineEdit *Edit;
        const char *Keys;
        const char *Saved;   // what the auto-save stores, and the edit shows once left
        const char *Key;
    } cases[] = {
        {left, "2.", "2", "PRINTLEFT"},
        {left, "2.5", "3", "PRINTLEFT"},
        {top, "-2.5", "-3", "PRINTTOP"},
        {top, "181.49", "181", "PRINTTOP"},
        {left, "", "0", "PRINTLEFT"},   // emptied: 0, not the number it held
        {left, "-0.5", "-1", "PRINTLEFT"},
    };
    for (const auto &c : cases) {
        // Each case goes through three stages: the text as typed, the rounded number in the
        // database while the edit still shows the typed text, and the rounded number in the edit
        // once the other one has the focus. Rewriting the text during the save would disturb
        // someone still typing.
        type(c.Edit, c.Keys);
        EXPECT_EQ(c.Edit->text(), QString::fromLatin1(c.Keys)) << "a decimal is taken while typing";
        EXPECT_TRUE(autoSaved()) << c.Keys;
        EXPECT_EQ(stored(c.Key), QString::fromLatin1(c.Saved)) << c.Keys;
        EXPECT_EQ(c.Edit->text(), QString::fromLatin1(c.Keys)) << "the save leaves the typing alone";
        (c.Edit == left ? top : left)->setFocus();
        EXPECT_EQ(c.Edit->text(), QString::fromLatin1(c.Saved)) << c.Keys;
    }
    // Leaving the last edit replaced its text, so the mark is waited for once more before the
    // page's numbers are read.
    EXPECT_TRUE(autoSaved());
    // From the last case of each edit: "-0.5" gives -1 on the left and "181.49" gives 181 at the
    // top.
    EXPECT_EQ(CurrentPage->PrintLeft, -1);
    EXPECT_EQ(CurrentPage->PrintTop, 181);

    // A negative number begun: nothing is saved until a digit follows.
    type(left, "-");
    // Longer than the 350 ms after which the auto-save looks at a change, so a wrong save would
    // have happened by now.
    QTest::qWait(600);
    EXPECT_TRUE(panel->OffsetsChanged());
    EXPECT_EQ(stored("PRINTLEFT"), QStringLiteral("-1"));
    // The keys follow the "-" already there, so the text is "-4.5" and is stored as -5.
    QTest::keyClicks(left, QStringLiteral("4.5"));
    EXPECT_TRUE(autoSaved());
    EXPECT_EQ(stored("PRINTLEFT"), QStringLiteral("-5"));
}

}   // namespace

// On a 1024 x 768 screen the started window fits the screen: every ribbon command of every page,
// every command of the run panel and the status bar's button are shown whole inside it.
TEST_F(MainWindow, ShowsEveryCommandOnA1024By768Screen)
{
    // On another screen the test only starts itself again through RunOnSmallScreen and takes over
    // the result; the checks below run in that second pass. The name handed over has to be the
    // full name of this test, so it must be changed together with it.
    if (!OnSmallScreen()) {
        EXPECT_TRUE(RunOnSmallScreen(QStringLiteral("MainWindow.ShowsEveryCommandOnA1024By768Screen")));
        return;
    }
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QApplication::processEvents();
    const QRect screen = window->screen()->availableGeometry();
    // frameGeometry counts the title bar and borders too, which geometry would leave out.
    EXPECT_TRUE(screen.contains(window->frameGeometry()))
        << window->frameGeometry().width() << "x" << window->frameGeometry().height();
    EXPECT_LE(window->minimumSizeHint().width(), screen.width());

    const QString folder = QStringLiteral(QAP_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    for (int page = 0; page < window->Ribbon->PageCount(); ++page) {
        // Only the buttons of the active page can be on the screen, so every page is brought to
        // the front before its buttons are checked. One picture per page is saved under the page's
        // number.
        window->Ribbon->SetActivePage(page);
        QApplication::processEvents();
        for (TCommandButton *b : window->PlacedButtons) {
            if (window->ButtonPage(b->objectName()) == page) {
                EXPECT_TRUE(ShownWholeOnScreen(b)) << DescribeOnScreen(b);
            }
        }
        EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/mainwindow-1024x768-page%1.png").arg(page)));
    }
    window->Ribbon->SetActivePage(0);
    QApplication::processEvents();
    EXPECT_TRUE(ShownWholeOnScreen(window->Ribbon->HelpButton));
    EXPECT_TRUE(ShownWholeOnScreen(window->PNGButton41));
    // The run panel's two command rows (the form below them scrolls).
    auto *rows = window->RunPanel->findChild<QWidget *>(QStringLiteral("XPanel11"));
    ASSERT_NE(rows, nullptr);
    int shown = 0;
    for (QWidget *w : rows->findChildren<QWidget *>()) {
        // isVisibleTo skips controls that are hidden on purpose but still counts those pushed out
        // of view, and these are the ones to find.
        if ((qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)) && w->isVisibleTo(window)) {
            ++shown;
            EXPECT_TRUE(ShownWholeOnScreen(w)) << DescribeOnScreen(w);
        }
    }
    // Guards the loop above: if the row lost its controls, there would be nothing to check and the
    // test would pass.
    EXPECT_GE(shown, 20);
}

// On a 1024 x 768 screen every field of the sample template lies inside the page area's view
// with its sideways scroll at the start, and the template list stays: no field needs scrolling
// sideways (the page scrolls down only).
TEST_F(MainWindow, RunPanelFieldsNeedNoSidewaysScrollOnA1024By768Screen)
{
    if (!OnSmallScreen()) {
        // As in the test above, the name must match this test's own.
        EXPECT_TRUE(RunOnSmallScreen(QStringLiteral("MainWindow.RunPanelFieldsNeedNoSidewaysScrollOnA1024By768Screen")));
        return;
    }
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->Templates->OpenSelectedTemplate();
    QApplication::processEvents();
    ASSERT_GE(RunControlList().Count(), 19);
    QScrollArea *box = window->RunPanel->PageBox();
    // The fields sit at different depths inside the page, so the view and each field are compared
    // in screen coordinates.
    const QRect view(box->viewport()->mapToGlobal(QPoint(0, 0)), box->viewport()->size());
    EXPECT_EQ(box->horizontalScrollBar()->value(), 0);
    int fields = 0;
    for (int i = 0; i < RunControlList().Count(); ++i) {
        QWidget *control = RunControlList().Control(i);
        if (!control || !control->isVisibleTo(window))
            continue;
        ++fields;
        const QRect r(control->mapToGlobal(QPoint(0, 0)), control->size());
        // Only left and right are compared. A field below the view is allowed, as the page scrolls
        // down.
        EXPECT_TRUE(r.left() >= view.left() && r.right() <= view.right())
            << DescribeOnScreen(control) << " beside the view " << view.left() << ".." << view.right();
    }
    // Hidden fields are left out above, so this makes sure that enough of them were really
    // measured.
    EXPECT_GE(fields, 15);
    EXPECT_TRUE(window->LeftPanel->isVisible());
    EXPECT_TRUE(ShownWholeOnScreen(window->XTreeView1)) << DescribeOnScreen(window->XTreeView1);
    const QString folder = QStringLiteral(QAP_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/runpanel-1024x768.png")));
}

// On a 1024 x 768 screen the recipients' address book (a table editor of 1050 pixels) opens
// inside the screen with its commands whole.
TEST_F(MainWindow, AddressBookEditorFitsA1024By768Screen)
{
    if (!OnSmallScreen()) {
        EXPECT_TRUE(RunOnSmallScreen(QStringLiteral("MainWindow.AddressBookEditorFitsA1024By768Screen")));
        return;
    }
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Tells whether the checks in the shot ran at all; without it the test would pass when no
    // editor opened.
    bool seen = false;
    // A shot of 0 ms runs as soon as events are handled, and that has to be in the editor's own
    // loop. Handling events between here and the click would run it too early and report "no
    // editor".
    QTimer::singleShot(0, [&] {
        auto *editor = qobject_cast<TSingleTable_Edit_Frm *>(QApplication::activeModalWidget());
        if (!editor) {
            ADD_FAILURE() << "no editor";
            return;
        }
        seen = true;
        QApplication::processEvents();
        const QRect screen = editor->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(editor->frameGeometry())) << editor->frameGeometry().x() << "," << editor->frameGeometry().y()
                                                              << " " << editor->frameGeometry().width() << "x" << editor->frameGeometry().height();
        // Only the search and close buttons are looked at here, by their captions; BtnClose is
        // checked once more by its member below.
        for (QAbstractButton *b : editor->findChildren<QAbstractButton *>()) {
            if (b->isVisible() && (b->text() == QStringLiteral("搜索") || b->text() == QStringLiteral("关闭"))) {
                EXPECT_TRUE(ShownWholeOnScreen(b)) << DescribeOnScreen(b);
            }
        }
        EXPECT_TRUE(ShownWholeOnScreen(editor->BtnClose)) << DescribeOnScreen(editor->BtnClose);
        // Ends the editor's loop. Without it the mouse click at the end of the test would never
        // return.
        editor->close();
    });
    // 编辑 in the recipients' drop-down opens it.
    window->Templates->OpenSelectedTemplate();
    auto *recipient = qobject_cast<TQAPEdit *>(FindControlById(QStringLiteral("SAMPLE_RECIPIENT_NAME")));
    ASSERT_NE(recipient, nullptr);
    // The field is scrolled into view first, so that its drop-down opens beside a visible field.
    window->RunPanel->PageBox()->ensureWidgetVisible(recipient);
    recipient->DropDown();
    // NewLbl is the entry that opens the editor. It is checked only after DropDown, since it has
    // to be on the screen to take the click.
    ASSERT_TRUE(recipient->NewLbl && recipient->NewLbl->isVisible());
    QTest::mouseClick(recipient->NewLbl, Qt::LeftButton, {}, recipient->NewLbl->rect().center());
    EXPECT_TRUE(seen);
}

