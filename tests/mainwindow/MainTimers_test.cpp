// The main window's timers on a fake clock.
#include "mainwindow/main/MainTimers.h"

#include "waybill/settings/AppGlobals.h"
#include "waybill/settings/ProgramSettings.h"

#include "common/base/IniFile.h"
#include "common/ui/ScriptedMessageService.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

namespace {

// The difference is taken modulo 2^32, read as signed and made positive. 5 - 0xFFFFFFF0 wraps to
// 21, and the swapped pair gives -21 and so 21 too. For 0x80000000 the signed value has no
// positive partner, so the result must be unsigned.
TEST(ElapsedTicks, AbsoluteSigned32BitDifference)
{
    struct Case
    {
        quint32 now, stamp, expected;
    };
    const Case cases[] = {
        {1000, 400, 600},
        {400, 1000, 600},                 // a stamp in the future (start + 120000)
        {5, 0xFFFFFFF0u, 21},             // the tick count wrapped around
        {0xFFFFFFF0u, 5, 21},
        {0x80000000u, 0, 0x80000000u},    // the largest distance stays positive
    };
    for (const Case &c : cases)
        EXPECT_EQ(ElapsedTicks(c.now, c.stamp), c.expected) << c.now << " " << c.stamp;
}

// Gives TMainTimers a clock, a dice and hooks that only count or note their calls. Time passes
// only in Tick, so each limit can be tested to the millisecond without waiting.
class TimersFixture : public ::testing::Test
{
protected:
    TimersFixture()
    {
        t.TickCount = [this] { return now; };
        // lowDraw picks the low end of every range, so waits drawn at random are at their
        // shortest.
        t.RandomInRange = [this](int from, int to) { return lowDraw ? from : to; };
        t.Closing = [this] { return closing; };
        t.OpenSelectedTemplate = [this] { ++opens; };
        t.ShowTip = [this](int i) { tips << i; };
        t.SetBlinkLook = [this](bool blue) { blinks << blue; };
        t.OffsetsChanged = [this] { return changed; };
        t.OffsetXText = [this] { return x; };
        t.OffsetYText = [this] { return y; };
        // The save clears the changed mark; otherwise every later look would save again.
        t.SaveSettings = [this] {
            ++saves;
            changed = false;
        };
        t.ShowTutorial = [this] { ++tutorials; };
        t.OpenInfoPage = [this](int n) { pages << n; };
        t.RunCounter = [this] { return runs; };
        t.SaveConfigInt = [this](int id, int value) {
            stored << qMakePair(id, value);
            return true;
        };
        // The first information page is stamped two minutes into the future. now already has its
        // 500000 here, as member initialisers run before the constructor's body.
        t.InfoPageStamp = now + 120000;
        AppSettings = TProgramSettings();
    }
    ~TimersFixture() override { AppSettings = TProgramSettings(); }

    // One call is one run of both timer handlers after a jump of ms, not a row of ticks during
    // that time.
    void Tick(quint32 ms)
    {
        now += ms;
        t.Timer1Timer();
        t.T3T();
    }

    TempAppDir folder;
    TScriptedMessageService boxes;
    TMainTimers t;
    quint32 now = 500000;
    bool lowDraw = true, closing = false, changed = false;
    QString x = QStringLiteral("0"), y = QStringLiteral("0");
    int opens = 0, saves = 0, tutorials = 0, runs = 10;
    QList<int> tips, pages;
    QList<bool> blinks;
    QList<QPair<int, int>> stored;
};

TEST_F(TimersFixture, DeferredOpenRunsOnceOnTheNextTick)
{
    t.OpenRequest2 = true;
    Tick(100);
    EXPECT_EQ(opens, 1);
    EXPECT_FALSE(t.OpenRequest2);
    Tick(100);
    EXPECT_EQ(opens, 1);
    t.OpenRequest1 = true;
    Tick(100);
    EXPECT_EQ(opens, 2);
}

TEST_F(TimersFixture, OffsetAutoSaveWaitsForANumberAnd350Ms)
{
    Tick(100);
    changed = true;
    // Both texts may be the start of a longer number, so nothing is saved although 400 ms is past
    // the limit.
    for (const char *typing : {"-", "-0"}) {
        x = QString::fromLatin1(typing);
        Tick(400);
        EXPECT_EQ(saves, 0) << typing;
    }
    y = QStringLiteral("-");
    x = QStringLiteral("-5");
    Tick(400);
    EXPECT_EQ(saves, 0);   // the other edit is being typed
    y = QStringLiteral("-0");
    Tick(400);
    EXPECT_EQ(saves, 0);
    y = QStringLiteral("3");
    Tick(100);             // within 350 ms of the last look
    EXPECT_EQ(saves, 0);
    // The look that refused "-0" started the 350 ms again: 100 ms is too early, 100 + 300 = 400 is
    // enough.
    Tick(300);
    EXPECT_EQ(saves, 1);
    Tick(400);
    EXPECT_EQ(saves, 1);   // nothing changed since
}

// The first tick shows tip 0. Each round then adds 6000 + 6001 = 12001 ms, just over the limit, so
// six rounds add six tips and the fifth starts over at 0.
TEST_F(TimersFixture, TipsCycleThroughFiveEvery12Seconds)
{
    Tick(100);
    for (int i = 0; i < 6; ++i) {
        Tick(6000);
        Tick(6001);
    }
    EXPECT_EQ(tips, (QList<int>{0, 1, 2, 3, 4, 0, 1}));
    EXPECT_FALSE(StatusTipText(4).isEmpty());
    EXPECT_FALSE(StatusTipHint(0).isEmpty());
}

// Nothing at 3000 ms, the first switch at 3200. After it 500 ms is too short, and 500 + 100 = 600
// switches back.
TEST_F(TimersFixture, BlinkingStartsAfterThreeSecondsAndSwitchesEvery550Ms)
{
    Tick(100);
    Tick(2900);
    EXPECT_TRUE(blinks.isEmpty());
    Tick(200);
    EXPECT_EQ(blinks, (QList<bool>{true}));
    Tick(500);
    EXPECT_EQ(blinks.size(), 1);
    Tick(100);
    EXPECT_EQ(blinks, (QList<bool>{true, false}));
}

TEST_F(TimersFixture, NothingRunsWhileClosing)
{
    closing = true;
    t.OpenRequest2 = true;
    AppSettings.PrintRecordsQuestionDue = true;
    Tick(100);
    EXPECT_EQ(opens, 0);
    EXPECT_EQ(tutorials, 0);
    EXPECT_TRUE(tips.isEmpty());
    // The question is put off, not used up: its mark stays set.
    EXPECT_TRUE(AppSettings.PrintRecordsQuestionDue);
}

TEST_F(TimersFixture, TutorialOpensOncePerRun)
{
    Tick(100);
    Tick(100);
    EXPECT_EQ(tutorials, 1);
}

TEST_F(TimersFixture, RecordsQuestionComesAtMostTheStoredNumberOfTimes)
{
    // Records on: no question.
    AppSettings.PrintRecordsQuestionDue = true;
    Tick(100);
    EXPECT_TRUE(boxes.BoxTexts().isEmpty());

    // The stored counter starts at 2 and goes up with each question, so the starts at 2 and 3 ask
    // and those at 4 do not. Each No stores 1 again and leaves the records off.
    AppSettings.KeepNoPrintRecords = true;
    ConfigIni().WriteInteger(QStringLiteral("config"), QStringLiteral("BoShowPrintSave"), 2);
    for (int run = 0; run < 4; ++run) {
        AppSettings.PrintRecordsQuestionDue = true;   // one start of the program
        // Assigned, not appended, so an answer left over from a start without a question does not
        // pile up.
        boxes.BoxAnswers = {IDNO};
        Tick(100);
        EXPECT_FALSE(AppSettings.PrintRecordsQuestionDue);
        Tick(100);
    }
    EXPECT_EQ(boxes.BoxTexts().size(), 2);   // at 2 and 3; 4 asks no more
    EXPECT_EQ(ConfigIni().ReadInteger(QStringLiteral("config"), QStringLiteral("BoShowPrintSave"), 0), 4);
    EXPECT_EQ(stored, (QList<QPair<int, int>>{{CfgNoPrintRecords, 1}, {CfgNoPrintRecords, 1}}));
    EXPECT_TRUE(AppSettings.KeepNoPrintRecords);

    // With the counter back at 0 the question comes again; Yes stores 0 and turns the records on.
    ConfigIni().WriteInteger(QStringLiteral("config"), QStringLiteral("BoShowPrintSave"), 0);
    AppSettings.PrintRecordsQuestionDue = true;
    boxes.BoxAnswers = {IDYES};
    Tick(100);
    EXPECT_EQ(stored.last(), qMakePair(int(CfgNoPrintRecords), 0));
    EXPECT_FALSE(AppSettings.KeepNoPrintRecords);
}

TEST_F(TimersFixture, InformationPagesAfter30RunsFirstAboutTwelveMinutesAfterStart)
{
    runs = 30;
    for (int minute = 0; minute < 40; ++minute)
        Tick(60000);
    EXPECT_TRUE(pages.isEmpty());

    runs = 31;
    now = 1000000;
    // The loop below runs 143 ticks, 715 s, which is 595 s past the stamp; 10 s more make 605,
    // past the ten minutes of the lowest draw. While the stamp is still ahead, the distance to it
    // is at most two minutes and opens nothing.
    t.InfoPageStamp = now + 120000;
    // Two minutes until the stamp, then ten past it: not before about 12 minutes.
    for (int second = 0; second < 12 * 60 - 5; second += 5)
        Tick(5000);
    EXPECT_TRUE(pages.isEmpty());
    Tick(10000);
    EXPECT_EQ(pages.size(), 1);
    // The next one about ten minutes later (draws at their lowest).
    for (int second = 0; second < 9 * 60; second += 5)
        Tick(5000);
    EXPECT_EQ(pages.size(), 1);
    for (int second = 0; second < 70; second += 5)
        Tick(5000);
    EXPECT_EQ(pages.size(), 2);
    // From the 100th run the second draw (5 to 12) lets one open after about 5 minutes.
    runs = 100;
    for (int second = 0; second < 5 * 60 + 10; second += 5)
        Tick(5000);
    EXPECT_EQ(pages.size(), 3);
}

} // namespace
