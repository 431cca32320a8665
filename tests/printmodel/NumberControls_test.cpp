/*
 * Checks the controls that number a print: the waybill number, the goods number and the page
 * position. The waybill number counts on from its own text and is kept in Config.ini under the
 * control's ID, while the goods number is put together from a database counter. The page position
 * is worked out from the paper count and is neither stored nor advanced. Further tests cover what
 * the controls hold when new, how they pass through page XML and how the waybill edit answers a
 * refused key.
 */
#include "printmodel/controls/GoodsSN.h"
#include "printmodel/controls/LetterSN.h"
#include "printmodel/controls/PaperSN.h"
#include "printmodel/design/DesignTools.h"
#include "printmodel/job/PrintItem.h"
#include "printmodel/model/ControlClasses.h"
#include "printmodel/model/PublishedProps.h"
#include "printmodel/page/PageXml.h"
#include "printmodel/page/TemplateXml.h"

#include "TemplatePageSupport.h"

#include "common/base/IniFile.h"
#include "common/db/FbHelpers.h"

#include "support/ScratchDb.h"
#include "support/TempAppDir.h"

#include <QClipboard>
#include <QDate>
#include <QGuiApplication>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

TEST(LetterSN, NextNumberCarriesThroughTheTrailingDigits)
{
    // Pairs of a number and its successor. In 1234567999999 the six trailing nines turn to zeros
    // and the 7 before them becomes 8. Text without a trailing digit has up to six of its last
    // characters replaced by a number starting at 1, so ABC gives 001 and ABCDEFG keeps just its
    // A.
    const std::pair<const char *, const char *> cases[] = {
        {"A12345678", "A12345679"},
        {"1234567999999", "1234568000000"},   // the length stays
        {"AB0099", "AB0100"},
        {"999999", "1000000"},                // only all nines grow
        {"ABC", "001"},
        {"", "1"},
        {"ABCDEF", "000001"},                 // six characters: all of it is the number
        {"ABCDEFG", "A000001"},               // seven: the last six are
        {"ABCDEFGHIJ", "ABCD000001"},
        // Full-width digits are no number.
        {"A１２３", "0001"},
        {"SF１２３４５６", "SF000001"},
        {"SF１２３4", "SF１２３5"},
    };
    for (auto [from, to] : cases)
        EXPECT_EQ(NextLetterSN(QString::fromUtf8(from)), QString::fromUtf8(to)) << from;
}

TEST(LetterSN, NumberMovesOnAndSurvivesARestartThroughConfigIni)
{
    TempAppDir dir;
    QWidget page;
    auto *sn = new TQapLetterSN(&page);
    // The blanks and the lower case are deliberate: the number is kept below under the key
    // WAYBILL1, so the ID is trimmed and put in capitals first.
    sn->SetID(QStringLiteral(" waybill1 "));
    sn->setText(QStringLiteral("A0099"));
    auto *design = QapQuery<IQapAutoValue>(sn->GetDesign());
    ASSERT_TRUE(design);
    // Advancing does two things at once: the text moves from A0099 to A0100 and the new number is
    // written to Config.ini.
    design->AdvanceValue();
    EXPECT_EQ(sn->text(), QStringLiteral("A0100"));
    EXPECT_EQ(ConfigIni().ReadString(QStringLiteral("LetterSN"), QStringLiteral("WAYBILL1"), QString()),
              QStringLiteral("A0100"));

    // The next run: a control with the same ID takes the number kept.
    QWidget next;
    auto *again = new TQapLetterSN(&next);
    again->SetID(QStringLiteral("WAYBILL1"));
    // Setting the ID comes first because it names the key under which the number is looked up.
    again->LoadFromConfig();
    EXPECT_EQ(again->text(), QStringLiteral("A0100"));

    auto *store = QapQuery<IQAPDBStore>(sn->GetDesign());
    TDataStoreValue value;
    store->GetStoreValue(value);
    EXPECT_EQ(value.TypeCode, 6);
    EXPECT_EQ(value.TextValue, QStringLiteral("A0100"));
    EXPECT_EQ(store->GetDbStoreFlag(), 31);
    EXPECT_EQ(sn->GetPrintData()->GetCount(0), 0);   // into the records only

    // Free text stays; an emptied number is not kept.
    sn->SetBoAbc(true);
    design->AdvanceValue();
    EXPECT_EQ(sn->text(), QStringLiteral("A0100"));
    sn->SetBoAbc(false);
    // Advancing now empties the edit, yet Config.ini still holds A0100, so the run of numbers is
    // not lost with the text.
    sn->AutoEmpty = true;
    design->AdvanceValue();
    EXPECT_TRUE(sn->text().isEmpty());
    EXPECT_EQ(ConfigIni().ReadString(QStringLiteral("LetterSN"), QStringLiteral("WAYBILL1"), QString()),
              QStringLiteral("A0100"));
}

TEST(GoodsSN, NumberFromTheDatabaseCounter)
{
    ScratchDb db;
    QWidget page;
    auto *sn = new TQapGoodsSN(&page);
    auto *design = static_cast<TPGoodsSNDesigned *>(sn->DesignObject());
    design->SetStarStr(QStringLiteral("GS"));
    sn->setText(QStringLiteral("before"));

    // The counter is set to the last number used, so the next one handed out is 42.
    RestartSerialCounter(0, 41);
    sn->Advance(QDate(2026, 12, 16));
    // Put together from the prefix GS, the date 20261216 and the counter filled up to six digits,
    // 000042.
    EXPECT_EQ(sn->text(), QStringLiteral("GS20261216000042"));
    EXPECT_EQ(sn->PrevText, QStringLiteral("before"));
    // The second argument is the step: 0 reads the counter without moving it, 1 takes the next
    // number.
    EXPECT_EQ(GetSerialCounter(0, 0), 42);

    design->SetStarStr(QString());
    design->SetBoPrintDate(false);
    // The length is a minimum. Counter 1234 has four digits and is shown whole, not cut to three.
    design->SetSNLength(3);
    RestartSerialCounter(0, 1233);
    sn->Advance(QDate(2026, 12, 16));
    EXPECT_EQ(sn->text(), QStringLiteral("1234"));

    // Counters are 64-bit and other counters stay apart.
    RestartSerialCounter(4, 5000000000LL);
    EXPECT_EQ(GetSerialCounter(4, 1), 5000000001LL);
    EXPECT_EQ(GetSerialCounter(0, 0), 1234);

    // The length is capped at 100.
    design->SetSNLength(500);
    EXPECT_EQ(design->SNLength(), 100);
    // The flag cannot be chosen from outside: after setting 7 it still reads 1001.
    design->SetDbStoreFlag(7);
    EXPECT_EQ(design->GetDbStoreFlag(), 1001);
    EXPECT_EQ(sn->GetPrintData()->GetCount(0), 1);
}

TEST(GoodsSN, CounterNumbersOutsideTheTenAreRefused)
{
    ScratchDb db;
    // Valid counters run from 0 to 9. Both ends are tried, and the bad number is refused even when
    // the step is 0 and nothing would change.
    EXPECT_THROW(GetSerialCounter(10, 0), EFireBirdError);
    EXPECT_THROW(GetSerialCounter(-1, 1), EFireBirdError);
    EXPECT_THROW(RestartSerialCounter(10, 1), EFireBirdError);
}

TEST(GoodsSN, AFailingCounterLeavesTheText)
{
    ScratchDb db(ScratchDb::FileOnly);   // no connection
    QWidget page;
    auto *sn = new TQapGoodsSN(&page);
    sn->setText(QStringLiteral("GS1"));
    // The database error does not leave Advance; the old number stays in the edit, so a caller
    // learns of the failure from the unchanged text.
    sn->Advance(QDate(2026, 1, 1));
    EXPECT_EQ(sn->text(), QStringLiteral("GS1"));
}

TEST(PaperSN, ShowsThePositionInTheRun)
{
    QWidget page;
    auto *sn = new TQapPaperSN(&page);
    auto *design = static_cast<TPPaperSNDesigned *>(sn->DesignObject());
    // Giving the count is enough to build the text, which starts at the first page.
    sn->SetPaperCount(3);
    EXPECT_EQ(sn->text(), QStringLiteral("(1/3)页"));
    // Setting the index alone does not rebuild the text.
    sn->SetPaperIndex(2);
    EXPECT_EQ(sn->text(), QStringLiteral("(1/3)页"));
    design->SetLableCaption(QStringLiteral("第一页"));
    EXPECT_EQ(sn->text(), QStringLiteral("第一页"));
    // A count of zero empties the text, even over a caption set by hand.
    sn->SetPaperCount(0);
    EXPECT_TRUE(sn->text().isEmpty());

    // A new count builds the text again, so the item below prints (1/2)页 and not the earlier
    // caption.
    sn->SetPaperCount(2);
    IQAPPrintData *print = sn->GetPrintData();
    ASSERT_EQ(print->GetCount(0), 1);
    auto item = print->GetItem(0);
    ASSERT_TRUE(item);
    EXPECT_EQ(GetPrintItemText(*item), QStringLiteral("(1/2)页"));
    design->SetBoPrintLabel(false);
    EXPECT_EQ(print->GetCount(0), 0);
    EXPECT_FALSE(print->GetItem(0));
    // Without these two interfaces the page position is not written to the records and is not
    // moved on after a print.
    EXPECT_FALSE(QapQuery<IQAPDBStore>(sn->GetDesign()));
    EXPECT_FALSE(QapQuery<IQapAutoValue>(sn->GetDesign()));
}

TEST(NumberControls, NewControlsStartEmptyAndTheirDesignTextIsCleared)
{
    PageFixture f;
    QWidget *panel = f.Page->DesignPanel();
    // The factory works from the class name as text; the casts give null if it made another class
    // or nothing, which the assertion below catches.
    auto *waybill = qobject_cast<TQapLetterSN *>(PrintControlFactory(QStringLiteral("TQapLetterSN"), panel));
    auto *goods = qobject_cast<TQapGoodsSN *>(PrintControlFactory(QStringLiteral("TQapGoodsSN"), panel));
    auto *page = qobject_cast<TQapPaperSN *>(PrintControlFactory(QStringLiteral("TQapPaperSN"), panel));
    ASSERT_TRUE(waybill && goods && page);
    EXPECT_EQ(GetPublishedProp(waybill, QStringLiteral("Text")), QVariant(QString()));
    EXPECT_EQ(GetPublishedProp(goods, QStringLiteral("Text")), QVariant(QString()));
    // The page number is a label whose own text would otherwise be saved and printed.
    EXPECT_EQ(GetPublishedProp(page, QStringLiteral("Caption")), QVariant(QString()));
    page->show();
    const QString xml = SavePageToXml(f.Page.get());
    EXPECT_TRUE(xml.contains(QLatin1String("<LableCaption VALUE=\"\" TYPE=\"CHAR\" />"))) << xml.toStdString();
    EXPECT_FALSE(xml.contains(QStringLiteral("标签")));

    // Placed in the designer: the edits are emptied, the page number gets two blanks.
    waybill->setText(QStringLiteral("123"));
    goods->setText(QStringLiteral("456"));
    page->setText(QStringLiteral("标签"));
    ClearDesignTimeText(waybill);
    ClearDesignTimeText(goods);
    ClearDesignTimeText(page);
    EXPECT_EQ(waybill->text(), QString());
    EXPECT_EQ(goods->text(), QString());
    EXPECT_EQ(page->text(), QStringLiteral("  "));
}

TEST(LetterSN, NumberingRuleIsStoredByNameAndReadInBothForms)
{
    PageFixture f;
    auto *sn = f.Add<TQapLetterSN>(10, 10, 120, 30);
    sn->show();
    const QString xml = SavePageToXml(f.Page.get());
    EXPECT_TRUE(xml.contains(QLatin1String("<LetterSNType VALUE=\"LSTStd\" TYPE=\"ENUM\" />"))) << xml.toStdString();

    TQAPXMLDocument doc;
    // The rule may be stored as a number or by name. A new control is loaded for each form, so the
    // first result cannot carry over to the second.
    for (const char *stored : {"<E><LetterSNType VALUE=\"0\" TYPE=\"NUM\"/></E>",
                               "<E><LetterSNType VALUE=\"LSTStd\" TYPE=\"ENUM\"/></E>"}) {
        TQapLetterSN loaded;
        ASSERT_TRUE(doc.LoadText(QString::fromLatin1(stored)));
        ApplyXmlProperties(doc.Root(), loaded.DesignObject(), true);
        EXPECT_EQ(GetPropText(loaded.DesignObject(), QStringLiteral("LetterSNType")), QStringLiteral("LSTStd"))
            << stored;
    }
    TQapLetterSN other;
    // There is no rule 7: the setter reports failure and the control keeps the rule it had.
    EXPECT_FALSE(SetPropText(other.DesignObject(), QStringLiteral("LetterSNType"), QStringLiteral("7")));
    EXPECT_EQ(other.LetterSNType(), LSTStd);
}

// A letter typed or pasted into a digits-only waybill number is refused with a visible hint at the
// control; with letters allowed it goes in without one.
TEST(LetterSN, ALetterTypedWhereDigitsOnlyAreTakenIsSaid)
{
    QWidget page;
    page.resize(300, 120);
    auto *sn = new TQapLetterSN(&page);
    sn->move(20, 40);
    sn->setText(QStringLiteral("1000"));
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    struct
    {
        bool Letters;
        const char *Paste;   // typed key by key when null
        const char *Shown;
        bool Hint;
    } cases[] = {
        {false, nullptr, "1000", true},
        {false, "SF123", "1000", true},
        {false, "5", "10005", false},
        {true, nullptr, "1000A", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Paste ? c.Paste : "A typed");
        sn->SetBoAbc(c.Letters);
        sn->setText(QStringLiteral("1000"));
        // A hint from the row before must not be taken for one raised by this row.
        QToolTip::hideText();
        QTest::mouseClick(sn, Qt::LeftButton, {}, sn->rect().center());
        // Puts the cursor behind the last digit with nothing selected, so that input is appended
        // and does not replace the text.
        sn->end(false);
        if (c.Paste) {
            QGuiApplication::clipboard()->setText(QString::fromLatin1(c.Paste));
            QTest::keyClick(sn, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(sn, QStringLiteral("A"));
        }
        EXPECT_EQ(sn->text(), QString::fromLatin1(c.Shown));
        EXPECT_EQ(QToolTip::isVisible(), c.Hint);
        if (c.Hint) {
            EXPECT_EQ(QToolTip::text(), LetterSNDigitsOnlyText());
        }
    }
    // The hint has to name the option that lets letters in, so that the user knows what to change.
    EXPECT_TRUE(LetterSNDigitsOnlyText().contains(QStringLiteral("允许字母及符号")));
}
