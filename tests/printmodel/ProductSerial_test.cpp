/*
 * Drives serial number controls against a scratch Firebird database and checks the text they
 * build, print and hand on to linked controls. A test turns rules into segments, sets generators
 * with RestartSerialCounter, then builds, queries, advances or resets through the designed object
 * and compares the text with the counter. Counters, last dates, typed values and bill ranges live
 * in the database under the control's ID or a counter number, so they outlast the control. User
 * dialogs are replaced by scripted answers, which must be queued before the call that asks for
 * them.
 */
#include "SerialFixture.h"
#include "TextControlFixture.h"

#include "printmodel/controls/BarcodeControl.h"
#include "printmodel/controls/GoodsSN.h"
#include "printmodel/controls/ProductSerial.h"
#include "printmodel/job/PrintItem.h"
#include "printmodel/model/QapHelpers.h"

#include "common/db/FbHelpers.h"
#include "common/ui/ScriptedMessageService.h"
#include "common/ui/XStandard.h"
#include "common/ui/XWin32.h"

#include "support/ScratchDb.h"

#include <QApplication>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Googletest makes a new fixture object for each test, so the scratch database and the saved
// dialog are set up again before a test body runs.
class ProductSerialTest : public TextControlPage
{
protected:
    void TearDown() override
    {
        // Tests replace this global with their own lambdas, and one of them captures a local
        // variable by reference. Without the restore, a later reset could call it after that local
        // is gone.
        ProductSerialRangeDialog = SavedDialog;
        TextControlPage::TearDown();
    }
    // The ID is set before the rules, and the rule count before the rules are stored by index.
    // Values kept in the database are found by this ID, so a second control with the same ID picks
    // up what the first one left.
    TProductSerial *MakeSerial(const QList<TSerialRule> &rules, const QString &id = QStringLiteral("SERIAL1"))
    {
        auto *serial = Make<TProductSerial>();
        serial->SetID(id);
        TProductSerialDesigned *d = serial->SerialDesign();
        d->SetRuleCount(int(rules.size()));
        for (int i = 0; i < rules.size(); ++i)
            d->SetRule(rules[i].Rec, i);
        return serial;
    }
    // A step of 0 reads the counter without moving it, so a check does not disturb the number
    // under test.
    static qint64 Counter(int n) { return GetSerialCounter(n, 0); }

    ScratchDb Db;
    // Copied while the fixture is constructed, before a test body can replace the dialog.
    TBillRangeDialog SavedDialog = ProductSerialRangeDialog;
};

}   // namespace

TEST_F(ProductSerialTest, NumberFromItsSegments)
{
    AddDictionary(QStringLiteral("COLOR"), QStringLiteral("颜色"), {{5, QStringLiteral("红"), QStringLiteral("R")}});
    // Counters belong to the database and not to a control, so the start value can be set before
    // the control exists.
    RestartSerialCounter(1, 11);
    TSerialRule date = DateRule(skDateLong, 1, 9);
    date.SetAddDays(true);
    date.SetDays(365);
    // Four segments in print order: the date 365 days ahead in eight digits, R for entry 5, 0007
    // for the typed 7 with its maximum of 9999, and 00011 for counter 1 at width 5. The dictionary
    // name is given with spaces around it and still has to match COLOR.
    TProductSerial *serial = MakeSerial({
        date,
        DictRule(QStringLiteral("颜色"), QStringLiteral(" COLOR "), 5),
        TypedRule(QStringLiteral("批次"), 7, 0, 9999, 1),
        CounterRule(QStringLiteral("流水"), 1, 5),
    });
    auto *receiver = Make<TQAPEdit>();
    serial->AddLink(receiver->GetID());
    // Gives the build a text to replace, so that PrevText can be checked afterwards.
    serial->setText(QStringLiteral("old"));

    const QDate today = QDate::currentDate();
    const QString expected = today.addDays(365).toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("R000700011");
    EXPECT_EQ(serial->SerialDesign()->BuildSerialText(), expected);
    EXPECT_EQ(serial->text(), expected);
    EXPECT_EQ(serial->PrevText, QStringLiteral("old"));
    EXPECT_TRUE(serial->SerialDesign()->BuildError().isEmpty());
    // The day kept for the next comparison is today, not the printed one.
    EXPECT_EQ(ReadSerialLastDate(serial->GetID(), 1), today);
    EXPECT_EQ(receiver->text(), expected);
    // The print item must carry the built number too, as the control's own text is not what the
    // renderer receives.
    const auto item = serial->GetPrintData()->GetItem(0);
    ASSERT_TRUE(item);
    EXPECT_EQ(GetPrintItemText(*item), expected);

    // A dictionary entry that is not there leaves its part out.
    TSerialRule missing = DictRule(QStringLiteral("颜色"), QStringLiteral("COLOR"), 6);
    // Index 1 is the dictionary segment. Entry 6 does not exist, so R drops out while the eight
    // date digits and the two numbers close up around the gap.
    serial->SerialDesign()->SetRule(missing.Rec, 1);
    EXPECT_EQ(serial->SerialDesign()->BuildSerialText(), expected.left(8) + QStringLiteral("000700011"));
}

TEST_F(ProductSerialTest, LinkedBarcodeShowsTheNumber)
{
    RestartSerialCounter(0, 42);
    TProductSerial *serial = MakeSerial({CounterRule(QStringLiteral("流水"), 0, 6)});
    auto *bar = new TQap1dCode(Page.get());
    auto *barDesign = static_cast<TPBarCodeDesigned *>(bar->DesignObject());
    // The barcode names its source by ID here, whereas AddLink in the test above names the
    // receiver on the serial's side. Building the serial is enough to update the barcode.
    barDesign->SetDateLinkId(serial->GetID());
    serial->SerialDesign()->BuildSerialText();
    EXPECT_EQ(barDesign->BarCodeText(), QStringLiteral("000042"));
}

// The third argument of DateRule names the counter to change when the day differs from the kept
// one. What happens to it is decided by the counter's own rule: from 57, a reset gives 0, an
// increment 58 and no action 57.
TEST_F(ProductSerialTest, NewDayAppliesTheChangeRuleOfTheAffectedCounter)
{
    const struct
    {
        const char *what;
        uint8_t action;
        bool range;
        qint64 after;
    } cases[] = {
        {"reset", caReset, false, 0},
        {"plus one", caIncrement, false, 58},
        {"range restarts at its minimum", caReset, true, 100},
        {"no action", caNone, false, 57},
    };
    int n = 0;
    for (const auto &c : cases) {
        // The kept date is stored under the control's ID and outlasts the control, so each case
        // gets an ID of its own.
        const QString id = QStringLiteral("DAY%1").arg(n++);
        TSerialRule counter = CounterRule(QStringLiteral("流水"), 3, 4);
        counter.SetChangeAction(c.action);
        counter.SetHasRange(c.range);
        // The minimum is set in all four cases but counts only with the range flag: the plain
        // reset goes to 0, the one with a range to 100.
        counter.SetMinValue(100);
        counter.SetMaxValue(9999);
        TProductSerial *serial = MakeSerial({DateRule(skDateShort, 4, 3), counter}, id);
        // With yesterday stored under key 4, the next build sees a new day. That build stores
        // today, which is why the second build below finds no change.
        ASSERT_TRUE(StoreSerialLastDate(id, 4, QDate::currentDate().addDays(-1)));
        RestartSerialCounter(3, 57);

        serial->SerialDesign()->BuildSerialText();
        EXPECT_EQ(Counter(3), c.after) << c.what;
        // The same day again changes nothing.
        GetSerialCounter(3, 1);
        serial->SerialDesign()->BuildSerialText();
        EXPECT_EQ(Counter(3), c.after + 1) << c.what;
        EXPECT_TRUE(serial->text().endsWith(PadLeftText(QString::number(c.after + 1), 4, QStringLiteral("0"))))
            << c.what;
        delete serial;
    }
}

// Follows a bill range through its life: missing, entered, checked at both ends, used up, replaced
// and finally left alone when the dialog is not confirmed.
TEST_F(ProductSerialTest, BillRangeIsInclusiveAndRefusedBeyond)
{
    TScriptedMessageService boxes;
    TProductSerial *serial = MakeSerial({BillRule(QStringLiteral("票据号"), 2, 50)});
    TProductSerialDesigned *d = serial->SerialDesign();
    // The run settings work on the widgets above the panel, so it needs two levels of parents. As
    // locals are destroyed in reverse order, middle leaves outer before outer deletes its
    // children.
    QWidget outer, middle(&outer);
    auto *panel = new QWidget(&middle);
    QString caption;
    d->BuildRunSettings(panel, 0, caption);
    ASSERT_TRUE(d->ResetButton(0));
    EXPECT_EQ(d->ResetButton(0)->text(), QStringLiteral("重设计数器[票据号]"));

    // No range kept yet: nothing prints.
    QString text;
    // A refusal puts the name of the refused segment into the text and makes its reset button
    // flash until a reset succeeds.
    EXPECT_FALSE(d->QueryPrintInfo(text));
    EXPECT_EQ(text, QStringLiteral("\r\n票据号\r\n"));
    EXPECT_TRUE(d->ResetButton(0)->BoFlash);

    int asked = 0;
    // Stands in for the user's dialog. It gets the digit count and the number of bills, and 1001
    // to 1050 is exactly 50 bills with both ends counted.
    ProductSerialRangeDialog = [&](int digits, qint64 count, TSerialBillRange &range) {
        ++asked;
        EXPECT_EQ(digits, 4);
        EXPECT_EQ(count, 50);
        range = {1001, 1050};
        return true;
    };
    boxes.BoxAnswers << IDYES;
    // The click asks the question first, then opens the range dialog, then moves the counter to
    // the first bill and rebuilds the text.
    d->ResetButton(0)->click();
    ASSERT_EQ(asked, 1);
    EXPECT_EQ(boxes.Calls[0].Caption, QStringLiteral("重置票据号?"));
    EXPECT_EQ(boxes.Calls[0].Text, QStringLiteral("票据号\r\n当前票据号: \r\n0"));
    EXPECT_EQ(Counter(2), 1001);
    EXPECT_EQ(serial->text(), QStringLiteral("1001"));
    EXPECT_FALSE(d->ResetButton(0)->BoFlash);

    const struct
    {
        qint64 counter;
        bool prints;
    } cases[] = {{1000, false}, {1001, true}, {1049, true}, {1050, true}, {1051, false}};
    for (const auto &c : cases) {
        RestartSerialCounter(2, c.counter);
        text.clear();
        EXPECT_EQ(d->QueryPrintInfo(text), c.prints) << c.counter;
        // The number is rebuilt from the counter even when the range refuses it, so the control
        // shows 1000 and 1051 as well.
        EXPECT_EQ(serial->text(), QString::number(c.counter));
    }

    // Printing the last bill moves on to one the range refuses.
    RestartSerialCounter(2, 1050);
    text.clear();
    ASSERT_TRUE(d->QueryPrintInfo(text));
    // The advance does not check the range: it goes from 1050 to 1051, and the refusal comes with
    // the next query.
    d->AdvanceValue();
    EXPECT_EQ(serial->text(), QStringLiteral("1051"));
    EXPECT_EQ(serial->PrevText, QStringLiteral("1050"));
    EXPECT_FALSE(d->QueryPrintInfo(text));

    // A new range for the same segment replaces the old one.
    ProductSerialRangeDialog = [](int, qint64, TSerialBillRange &range) {
        range = {2001, 2050};
        return true;
    };
    boxes.BoxAnswers << IDYES;
    d->ResetCounter(0);
    // The range is kept by segment index, here 0, and not by the counter number, which is 2.
    EXPECT_EQ(ReadSerialBillRange(serial->GetID(), 0)->First, 2001);
    EXPECT_EQ(ReadSerialBillRange(serial->GetID(), 0)->Last, 2050);
    text.clear();
    // Prints again because the reset also moved the counter to 2001; the old 1051 lies outside the
    // new range.
    EXPECT_TRUE(d->QueryPrintInfo(text));

    // A dialog that is not confirmed changes nothing and says so.
    ProductSerialRangeDialog = [](int, qint64, TSerialBillRange &) { return false; };
    boxes.Calls.clear();
    boxes.BoxAnswers << IDYES;
    d->ResetCounter(0);
    EXPECT_EQ(boxes.BoxTexts().last(), QStringLiteral("请输入有效的票据号"));
    EXPECT_EQ(Counter(2), 2001);
}

TEST_F(ProductSerialTest, CounterRangeWithoutBillMode)
{
    TSerialRule rule = CounterRule(QStringLiteral("箱号"), 4, 2);
    rule.SetHasRange(true);
    rule.SetMinValue(1);
    rule.SetMaxValue(9);
    // Has the same limits of 1 and 9 but no range flag, so its counter at 50 must not add its name
    // to the refusal text.
    TSerialRule free = CounterRule(QStringLiteral("无范围"), 5, 2);
    free.SetMinValue(1);
    free.SetMaxValue(9);
    RestartSerialCounter(5, 50);   // no range: never refused
    TProductSerialDesigned *d = MakeSerial({rule, free})->SerialDesign();
    for (const auto &[value, prints] : {std::pair{0, false}, {1, true}, {9, true}, {10, false}}) {
        RestartSerialCounter(4, value);
        QString text;
        EXPECT_EQ(d->QueryPrintInfo(text), prints) << value;
        EXPECT_EQ(text, prints ? QString() : QStringLiteral("\r\n箱号\r\n")) << value;
    }
}

// Both segments are counters, but only the one with auto increment moves after a print: 010020
// becomes 011020.
TEST_F(ProductSerialTest, AdvanceMovesThePrintCountersOnly)
{
    RestartSerialCounter(6, 10);
    RestartSerialCounter(7, 20);
    TSerialRule printed = CounterRule(QStringLiteral("A"), 6, 3);
    printed.SetAutoIncrement(true);
    TProductSerial *serial = MakeSerial({printed, CounterRule(QStringLiteral("B"), 7, 3)});
    serial->SerialDesign()->BuildSerialText();
    EXPECT_EQ(serial->text(), QStringLiteral("010020"));
    serial->SerialDesign()->AdvanceValue();
    EXPECT_EQ(serial->text(), QStringLiteral("011020"));
    EXPECT_EQ(serial->PrevText, QStringLiteral("010020"));
}

TEST_F(ProductSerialTest, FailingCounterRefusesThePrintInsteadOfRepeatingTheNumber)
{
    // A counter number outside 0..9 names no generator.
    TProductSerialDesigned *bad = MakeSerial({CounterRule(QStringLiteral("坏"), 10, 3)}, QStringLiteral("BAD"))->SerialDesign();
    QString text;
    EXPECT_FALSE(bad->QueryPrintInfo(text));
    EXPECT_TRUE(text.startsWith(QStringLiteral("\r\n坏: "))) << text.toStdString();
    EXPECT_FALSE(bad->BuildError().isEmpty());

    // An advance that fails after a print is owed and made before the next one.
    RestartSerialCounter(8, 500);
    TSerialRule rule = CounterRule(QStringLiteral("流水"), 8, 3);
    rule.SetAutoIncrement(true);
    TProductSerial *serial = MakeSerial({rule});
    TProductSerialDesigned *d = serial->SerialDesign();
    d->BuildSerialText();
    // With the database closed, the step of the counter fails, so the advance stays owed and the
    // next query must refuse.
    CloseFireBirdDb();
    d->AdvanceValue();
    text.clear();
    EXPECT_FALSE(d->QueryPrintInfo(text));
    EXPECT_TRUE(text.contains(QStringLiteral("流水"))) << text.toStdString();
    OpenFireBirdDb(ScratchDb::RelativeName());
    // The counter still stands at 500, the number already built, so a print without the owed step
    // would repeat it.
    EXPECT_EQ(Counter(8), 500);
    text.clear();
    // This query makes up the owed step before it builds, which takes the counter from 500 to 501.
    EXPECT_TRUE(d->QueryPrintInfo(text)) << text.toStdString();
    EXPECT_EQ(Counter(8), 501);
    EXPECT_EQ(serial->text(), QStringLiteral("501"));
    text.clear();
    EXPECT_TRUE(d->QueryPrintInfo(text));
    EXPECT_EQ(Counter(8), 501);   // owed once only
}

TEST_F(ProductSerialTest, ResetOfACounterWithoutBillMode)
{
    const struct
    {
        const char *what;
        int answer;
        std::optional<QString> input;   // none: the box is cancelled
        int minValue, maxValue;
        qint64 after;
        QString message;
    } cases[] = {
        {"any value without limits", IDYES, QStringLiteral("123456789012"), 0, 0, 123456789012, {}},
        {"within the limits", IDYES, QStringLiteral(" 42 "), 1, 100, 42, {}},
        {"above the limits", IDYES, QStringLiteral("200"), 1, 100, 7, QStringLiteral("请输入有效的计数器新值")},
        {"not a number", IDYES, QStringLiteral("abc"), 0, 0, 7, QStringLiteral("请输入有效的计数器新值")},
        {"input cancelled", IDYES, std::nullopt, 0, 0, 7, {}},
        {"question answered no", IDNO, {}, 0, 0, 7, {}},
    };
    int n = 0;
    for (const auto &c : cases) {
        // A new service for each case drops answers left unused, such as the input queued for the
        // question answered no.
        TScriptedMessageService boxes;
        TSerialRule rule = CounterRule(QStringLiteral("流水"), 9, 2);
        // The range flag stays off, yet a reset still holds the entered value to these limits,
        // unlike the print check, which needs the flag.
        rule.SetMinValue(c.minValue);
        rule.SetMaxValue(c.maxValue);
        TProductSerial *serial = MakeSerial({rule}, QStringLiteral("R%1").arg(n++));
        RestartSerialCounter(9, 7);
        boxes.BoxAnswers << c.answer;
        if (c.input)
            boxes.InputAnswers << TInputAnswer{true, *c.input};
        else
            boxes.InputAnswers << TInputAnswer{false, QString()};
        serial->SerialDesign()->ResetCounter(0);
        EXPECT_EQ(Counter(9), c.after) << c.what;
        const QStringList texts = boxes.BoxTexts();
        EXPECT_EQ(texts.first(), QStringLiteral("流水\r\n当前计数器的值: \r\n7")) << c.what;
        EXPECT_EQ(texts.size() > 1 ? texts.last() : QString(), c.message) << c.what;
        const auto inputs = boxes.CallsOf(QStringLiteral("input"));
        // The input box may appear only after the question is answered yes.
        ASSERT_EQ(inputs.size(), c.answer == IDYES ? 1 : 0) << c.what;
        if (!inputs.isEmpty()) {
            EXPECT_EQ(inputs[0].Request.Caption, QStringLiteral("请输入计数器的新值"));
            EXPECT_EQ(inputs[0].Request.Prompt, QStringLiteral("范围%1-%2").arg(c.minValue).arg(c.maxValue));
        }
        if (c.message.isEmpty() && c.answer == IDYES && c.input) {
            EXPECT_EQ(serial->text(), PadLeftText(QString::number(c.after), 2, QStringLiteral("0"))) << c.what;
        }
        delete serial;
    }
}

TEST_F(ProductSerialTest, RunPanelInputsBuildTheNumber)
{
    AddDictionary(QStringLiteral("SIZE"), QStringLiteral("尺码"),
                  {{21, QStringLiteral("小"), QStringLiteral("S")}, {22, QStringLiteral("大"), QStringLiteral("L")}});
    TSerialRule dict = DictRule(QStringLiteral("尺码"), QStringLiteral("SIZE"), 21);
    // Both the dictionary and the typed segment point at counter 0, whose own change action is a
    // reset, so a new choice in either one starts it again from 0.
    dict.SetAffectedCounter(0);
    TSerialRule typed = TypedRule(QStringLiteral("批次"), 1, 0, 999, 5);
    typed.SetAffectedCounter(0);
    typed.SetPerOperator(true);
    TSerialRule counter = CounterRule(QStringLiteral("流水"), 0, 3);
    counter.SetChangeAction(caReset);
    TSerialRule hand = DateRule(skDateMedium, 6, 7);
    hand.SetHandDate(true);
    const QList<TSerialRule> rules = {dict, typed, counter, hand};
    RestartSerialCounter(0, 30);

    TProductSerial *serial = MakeSerial(rules);
    TProductSerialDesigned *d = serial->SerialDesign();
    d->SetSerialName(QStringLiteral("产品编号"));
    QWidget outer;
    auto *middle = new QWidget(&outer);
    auto *panel = new QWidget(middle);
    QString caption;
    // Building the panel also builds the number from the rules' starting values: S, 001, 030 and
    // today's date.
    d->BuildRunSettings(panel, 0, caption);
    EXPECT_EQ(caption, QStringLiteral("产品编号"));
    EXPECT_GT(outer.height(), 300);

    auto *group = panel->findChild<TXRadioGroup *>();
    auto *spin = panel->findChild<QSpinBox *>();
    auto *calendar = panel->findChild<TXMonthCalendar *>();
    ASSERT_TRUE(group && spin && calendar);
    EXPECT_EQ(group->title(), QStringLiteral("尺码"));
    EXPECT_EQ(group->Items(), (QStringList{QStringLiteral("小"), QStringLiteral("大")}));
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_EQ(spin->maximum(), 999);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
    EXPECT_EQ(serial->text(), QStringLiteral("S001030") + today);

    // Choosing an entry resets the counter it affects.
    group->Button(1)->click();
    EXPECT_EQ(serial->text(), QStringLiteral("L001000") + today);
    // The click left the counter at 0, so it goes back to 30 to make the reset by the spin box
    // visible.
    RestartSerialCounter(0, 30);
    spin->setValue(42);
    EXPECT_EQ(serial->text(), QStringLiteral("L042000") + today);
    // The typed number is kept twice, once for the operator and once without one.
    EXPECT_EQ(ReadSerialLastValue(serial->GetID(), 5, true), 42);
    EXPECT_EQ(ReadSerialLastValue(serial->GetID(), 5, false), 42);
    calendar->setSelectedDate(QDate(2020, 2, 29));
    // Selecting a date from code does not send clicked, so the signal is sent by hand in place of
    // the mouse.
    emit calendar->clicked(QDate(2020, 2, 29));
    EXPECT_EQ(serial->text(), QStringLiteral("L042000200229"));

    // The next run loads the number typed last.
    delete serial;
    // Same ID and rules: the kept 42 wins over the rule's typed value of 1, while the dictionary
    // choice falls back to entry 21 and prints S.
    TProductSerial *again = MakeSerial(rules);
    auto *panel2 = new QWidget(middle);
    again->SerialDesign()->BuildRunSettings(panel2, 0, caption);
    // Without a serial name, the caption is the help text.
    EXPECT_EQ(caption, again->SerialDesign()->GetHelpText());
    EXPECT_EQ(panel2->findChild<QSpinBox *>()->value(), 42);
    EXPECT_TRUE(again->text().startsWith(QStringLiteral("S042")));

    // Typed into the box as a clerk types: a decimal is rounded when the box is left, and an
    // emptied box is 0; the number kept and printed is the one shown.
    outer.show();
    QApplication::setActiveWindow(&outer);
    auto *typedBox = panel2->findChild<QSpinBox *>();
    const struct
    {
        const char *keys;
        int value;
    } typing[] = {{"2.5", 3}, {"", 0}, {"7.49", 7}};
    for (const auto &t : typing) {
        typedBox->setFocus();
        typedBox->selectAll();
        QTest::keyClick(typedBox, Qt::Key_Backspace);
        QTest::keyClicks(typedBox, QString::fromLatin1(t.keys));
        // Moving the focus to the calendar is what leaves the box and commits the text: 2.5
        // becomes 3 and prints as S003.
        panel2->findChild<TXMonthCalendar *>()->setFocus();
        EXPECT_EQ(typedBox->text(), QString::number(t.value)) << t.keys;
        EXPECT_EQ(ReadSerialLastValue(again->GetID(), 5, true), t.value) << t.keys;
        EXPECT_TRUE(again->text().startsWith(QStringLiteral("S%1").arg(t.value, 3, 10, QLatin1Char('0'))))
            << again->text().toStdString();
    }
    // Another operator has no number kept.
    SerialOperatorCode = 5;
    EXPECT_FALSE(ReadSerialLastValue(again->GetID(), 5, true));
    // Puts back the default operator code, the one ResetPrintModelState also sets.
    SerialOperatorCode = -99;
}
