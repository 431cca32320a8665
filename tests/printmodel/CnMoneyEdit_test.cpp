/*
 * Checks a money control that spreads a whole-yuan amount over five cells of capital digits. An
 * amount comes in through the input (set, typed or pasted) or through the data binding, is rounded
 * to whole yuan, and from there fills the cells, the value text and the print items. An amount
 * outside 0 to 99999 leaves the control in a refused state with empty cells and nothing to print,
 * and a message box is recorded by the page's scripted message service. The layout tests set
 * published properties on the design object and read the child widgets' places.
 */
#include "CellControlsSupport.h"
#include "support/ClickAt.h"

#include "printmodel/controls/CnMoneyEdit.h"
#include "printmodel/model/PublishedProps.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

namespace {

using CnMoneyEdit = CellPage;

TEST_F(CnMoneyEdit, CapitalsCellsForAmounts)
{
    auto *edit = Add<TQapCnMoneyEdit>();
    // Digits fill the cells from the right and "￥" takes the cell before the first digit: "7"
    // gives three empty cells, then ￥ and 柒. Five digits leave no cell for the sign. An empty
    // input counts as 0 and still shows 零.
    const struct { const char *typed; QStringList cells; const char *value; } rows[] = {
        {"1050", {"￥", "壹", "零", "伍", "零"}, "1050"},
        {"99999", {"玖", "玖", "玖", "玖", "玖"}, "99999"},
        {"7", {"", "", "", "￥", "柒"}, "7"},
        {"", {"", "", "", "￥", "零"}, "0"},
    };
    for (const auto &row : rows) {
        edit->AmountInput()->setText(QString::fromLatin1(row.typed));
        EXPECT_EQ(CellTexts(edit), row.cells) << row.typed;
        EXPECT_EQ(edit->GetValueText(), QString::fromLatin1(row.value));
    }
    // The cells print as shown.
    edit->AmountInput()->setText(QStringLiteral("1050"));
    EXPECT_EQ(GetPrintItemText(*edit->GetPrintData()->GetItem(0)), QStringLiteral("￥"));
    EXPECT_EQ(GetPrintItemText(*edit->GetPrintData()->GetItem(3)), QStringLiteral("伍"));
}

TEST_F(CnMoneyEdit, BoundValuesInRangeOnly)
{
    auto *edit = Add<TQapCnMoneyEdit>();
    auto *bind = DesignInterfaceOf<IQAPDataBind>(edit);
    // Halves round up: 12.5 becomes 13, while 13.4 stays at 13. Text that is no number counts as 0
    // and is accepted without a warning. 100000 is the first whole amount too large, and 1e40 must
    // be refused as a number far out of range, not cut down to something that fits.
    const struct { const char *text; const char *value; bool refused; } rows[] = {
        {"1050", "1050", false}, {"12.5", "13", false}, {"13.4", "13", false}, {"abc", "0", false},
        {"99999", "99999", false}, {"100000", "0", true}, {"-5", "0", true}, {"1e40", "0", true},
    };
    int warnings = 0;
    for (const auto &row : rows) {
        bind->SetBoundValue(QString::fromLatin1(row.text));
        EXPECT_EQ(edit->GetValueText(), QString::fromLatin1(row.value)) << row.text;
        EXPECT_EQ(edit->Refused(), row.refused) << row.text;
        // The recorded boxes are never cleared here, so the running total proves both sides: a
        // refused value adds exactly one box, an accepted one adds none.
        warnings += row.refused;
        EXPECT_EQ(Messages.BoxTexts().size(), warnings);
        if (row.refused) {
            // The value text is "0" for a refused amount as well as for a real zero; the empty
            // cells and the print count of 0 tell the two apart.
            EXPECT_EQ(edit->GetCellText(), QString());
            EXPECT_EQ(edit->GetPrintData()->GetCount(0), 0);
        }
    }
}

TEST_F(CnMoneyEdit, StoreFlagAndFiguresItem)
{
    auto *edit = Add<TQapCnMoneyEdit>(20, 30);
    QObject *design = DesignOf(edit)->GetDesignObject();
    EXPECT_EQ(GetPublishedProp(design, "DbStoreFlag").toInt(), 1101);
    SetPublishedProp(design, "DbStoreFlag", 30);
    EXPECT_EQ(GetPublishedProp(design, "DbStoreFlag").toInt(), 30);
    // The store type is 6 although the flag was just set to 30, so the two are separate values.
    EXPECT_EQ(DesignInterfaceOf<IQAPDBStore>(edit)->GetStoreType(), 6);

    // The figures item has to take its alignment from this field, see HAlign below.
    edit->TextStyle = 3;
    edit->AmountInput()->setText(QStringLiteral("250"));
    IQAPPrintData *print = edit->GetPrintData();
    // Items 0 to 4 are the cells. The figures become item 5 only while BoPrintSmallMoney is on;
    // before that, asking for item 5 gives null.
    EXPECT_EQ(print->GetCount(0), 5);
    EXPECT_EQ(print->GetItem(5), nullptr);
    SetPublishedProp(design, "BoPrintSmallMoney", true);
    SetPublishedProp(design, "PrintSmallMoneyOffSetX", 4);
    EXPECT_EQ(print->GetCount(0), 6);
    const auto item = print->GetItem(5);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(GetPrintItemText(*item), QStringLiteral("250"));
    EXPECT_EQ(item->HAlign(), 3);
    // A control made now prints its figures where its input is shown, inside it.
    const QRect input = edit->AmountInput()->geometry();
    // 20 and 30 are the control's place on the page and 4 is the offset set above. The item's
    // rectangles are in page coordinates, while the input's geometry is relative to the control.
    EXPECT_EQ(item->PrintRect().Left, 20 + input.x() + 4);
    EXPECT_EQ(item->PrintRect().Top, 30 + input.y());
    EXPECT_EQ(item->DesignRect().Top, 30 + input.y());
    // Without the property (a stored template): at the layout's place beside the cells.
    SetPublishedProp(design, "SmallMoneyInside", false);
    // The item is fetched again after the property change. It now prints 68 plus the offset of 4
    // to the right of the last cell, level with the control's top, but its design place is at the
    // bottom, 2 pixels above the control's lower edge.
    const auto stored = print->GetItem(5);
    const TXEdit *last = edit->GetCellEdit(4);
    EXPECT_EQ(stored->PrintRect().Left, 20 + last->x() + last->width() + 68 + 4);
    EXPECT_EQ(stored->PrintRect().Top, 30);
    EXPECT_EQ(stored->DesignRect().Top, 30 + edit->height() - edit->AmountInput()->height() - 2);
}

TEST_F(CnMoneyEdit, PromptAndInputPlaces)
{
    auto *edit = Add<TQapCnMoneyEdit>();
    ShowPage();
    edit->resize(500, 50);   // room for the prompt and the input beside the cells
    QObject *design = DesignOf(edit)->GetDesignObject();
    const int withPrompt = edit->AmountInput()->x();
    // Switching this property off also switches the prompt off, as the next check shows. The input
    // then moves 65 pixels left into the prompt's place and returns when the prompt is switched on
    // again.
    SetPublishedProp(design, "BoShowMoneyEditRight", false);
    EXPECT_FALSE(GetPublishedProp(design, "BoShowMoneylabel").toBool());
    EXPECT_EQ(edit->AmountInput()->x(), withPrompt - 65);
    SetPublishedProp(design, "BoShowMoneylabel", true);
    EXPECT_EQ(edit->AmountInput()->x(), withPrompt);
    SetPublishedProp(design, "BoShowMoneyEditRight", true);
    SetPublishedProp(design, "BoShowMoneylabel", true);
    const TXEdit *last = edit->GetCellEdit(4);
    EXPECT_EQ(edit->Prompt()->x(), last->x() + last->width() + 2);
    EXPECT_EQ(edit->AmountInput()->y(), edit->Prompt()->y());
}

// The input lies inside the control at every size, right of the prompt where there is room:
// a click there reaches it, at the palette's size too, and 1234.56 typed fills the capitals.
TEST_F(CnMoneyEdit, AmountInputIsInsideTheControlAtEverySize)
{
    auto *edit = Add<TQapCnMoneyEdit>();
    EXPECT_EQ(edit->size(), QSize(150, 50));
    QObject *design = DesignOf(edit)->GetDesignObject();
    ShowPage();
    const struct
    {
        int width, height;
        bool right, label;
        bool besidePrompt;   // the input does not cover the prompt
    } rows[] = {
        {150, 50, false, true, true},  {150, 50, true, true, true},   {150, 50, false, false, true},
        {309, 50, false, true, true},  {122, 50, false, true, true},  {100, 50, false, true, false},
        {60, 30, false, true, false},  {400, 30, true, true, true},   {240, 50, true, true, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.width << "x" << row.height << " right " << row.right << " label " << row.label);
        // The order matters: setting BoShowMoneyEditRight to false clears BoShowMoneylabel, so the
        // label's value has to be set last.
        SetPublishedProp(design, "BoShowMoneyEditRight", row.right);
        SetPublishedProp(design, "BoShowMoneylabel", row.label);
        edit->resize(row.width, row.height);
        const QRect input = edit->AmountInput()->geometry();
        EXPECT_TRUE(edit->rect().contains(input)) << input.x() << "," << input.y() << " " << input.width();
        // The narrowest row is 60 wide, which gives qMin(50, 56) = 50, so 50 is the least width at
        // all these sizes. The second term would count only for controls narrower than 54.
        EXPECT_GE(input.width(), qMin(50, row.width - 4));
        if (row.label && row.besidePrompt) {
            EXPECT_FALSE(input.intersects(edit->Prompt()->geometry()));
        }
        // childAt gives the topmost visible child at the point, so a cell or the prompt lying over
        // the input would be found here instead.
        EXPECT_EQ(edit->childAt(input.center()), edit->AmountInput());
    }

    edit->resize(150, 50);
    SetPublishedProp(design, "BoShowMoneyEditRight", false);
    SetPublishedProp(design, "BoShowMoneylabel", true);
    // The click must land on the input before keys are typed, as they go to whichever widget has
    // the focus.
    ASSERT_EQ(ClickAt(Page.get(), edit->mapTo(Page.get(), ShownCentre(edit->AmountInput()))), edit->AmountInput());
    TypeKeys(QStringLiteral("1234.56"));
    // 1234.56 rounds to 1235, hence 伍 in the last cell.
    EXPECT_EQ(CellTexts(edit), QStringList({"￥", "壹", "贰", "叁", "伍"}));
}

// A "." ends the whole yuan: the amount is rounded as the whole-number edits round, and shown
// whole once the input is left; the capitals and the figures print that amount.
TEST_F(CnMoneyEdit, TypedDecimalIsRoundedToWholeYuan)
{
    auto *edit = Add<TQapCnMoneyEdit>();
    edit->BoPrintSmallMoney = true;
    // A second edit that can take the focus, so that the amount input can be left by a click.
    auto *other = Add<TXEdit>(10, 100);
    ShowPage();
    // 99999.4 is close to the limit but rounds down to 99999 and fits. "12." ends with a bare
    // point and must read as 12.
    const struct
    {
        const char *typed;
        QStringList cells;
        const char *left;   // the input once left, and the figures printed
    } rows[] = {
        {"1234.56", {"￥", "壹", "贰", "叁", "伍"}, "1235"},
        {"2.5", {"", "", "", "￥", "叁"}, "3"},
        {"2.49", {"", "", "", "￥", "贰"}, "2"},
        {"0.5", {"", "", "", "￥", "壹"}, "1"},
        {"99999.4", {"玖", "玖", "玖", "玖", "玖"}, "99999"},
        {"12.", {"", "", "￥", "壹", "贰"}, "12"},
    };
    IQAPPrintData *print = edit->GetPrintData();
    for (const auto &row : rows) {
        QTest::mouseClick(edit->AmountInput(), Qt::LeftButton);
        // Selects the amount of the row before, so that the typed text replaces it instead of
        // being added to it.
        KeyToFocus(Qt::Key_A, Qt::ControlModifier);
        TypeKeys(QString::fromLatin1(row.typed));
        // While the input has the focus it keeps the text exactly as typed; the cells and the
        // printed figures are already rounded at that point. Only leaving the input rewrites its
        // text.
        EXPECT_EQ(edit->AmountInput()->text(), QString::fromLatin1(row.typed));
        EXPECT_EQ(CellTexts(edit), row.cells) << row.typed;
        EXPECT_EQ(GetPrintItemText(*print->GetItem(5)), QString::fromLatin1(row.left)) << row.typed;
        QTest::mouseClick(other, Qt::LeftButton);
        EXPECT_EQ(edit->AmountInput()->text(), QString::fromLatin1(row.left)) << row.typed;
        EXPECT_EQ(edit->GetValueText(), QString::fromLatin1(row.left));
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(GetPrintItemText(*print->GetItem(i)), row.cells[i]) << row.typed << i;
    }
    // No state on the way may warn either: reading 1234.56 as 123456 at the last key would have
    // raised a box.
    EXPECT_TRUE(Messages.BoxTexts().isEmpty());
}

// More yuan than five boxes hold: refused with the warning, nothing printed, never 12345.
TEST_F(CnMoneyEdit, AmountLongerThanTheBoxesIsRefusedWithAWarning)
{
    auto *edit = Add<TQapCnMoneyEdit>();
    ShowPage();
    // The second amount has only five digits before the point but rounds to 100000. The warning
    // quotes the text as typed, not the rounded value.
    for (const char *typed : {"123456", "99999.5"}) {
        // Cleared on each pass so that the count of 1 below belongs to this amount alone.
        Messages.Calls.clear();
        QTest::mouseClick(edit->AmountInput(), Qt::LeftButton);
        KeyToFocus(Qt::Key_A, Qt::ControlModifier);
        TypeKeys(QString::fromLatin1(typed));
        ASSERT_EQ(Messages.BoxTexts().size(), 1) << typed;
        EXPECT_EQ(Messages.BoxTexts()[0],
                  QStringLiteral("代收货款金额 %1 超出了 0 到 99999 元的范围，未填入。").arg(QString::fromLatin1(typed)));
        EXPECT_TRUE(edit->Refused());
        EXPECT_EQ(edit->AmountInput()->text(), QString());
        EXPECT_EQ(edit->GetCellText(), QString());
        EXPECT_EQ(edit->GetPrintData()->GetCount(0), 0);
    }
    // Typing again starts a new amount.
    TypeKeys(QStringLiteral("7"));
    EXPECT_FALSE(edit->Refused());
    EXPECT_EQ(CellTexts(edit), QStringList({"", "", "", "￥", "柒"}));
    QTest::keyClicks(edit->GetCellEdit(0), QStringLiteral("9"));   // the cells are read-only
    EXPECT_EQ(edit->GetCellEdit(3)->text(), QStringLiteral("￥"));

    // A paste goes the same way.
    QGuiApplication::clipboard()->setText(QStringLiteral("200001"));
    KeyToFocus(Qt::Key_A, Qt::ControlModifier);
    KeyToFocus(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(edit->Refused());
    // One box is left from 99999.5, as the list was last cleared before it, and the paste adds the
    // second. Typing 7 added none.
    EXPECT_EQ(Messages.BoxTexts().size(), 2);
}

TEST_F(CnMoneyEdit, BaseEditInputDrivesCellsWithinItsLimits)
{
    auto *edit = Add<TQapCnMoneyEdit>();
    TQapBaseEdit *input = edit->AmountInput();
    EXPECT_FALSE(input->ShowButton());
    int changes = 0;
    // Listeners must be given the money control as sender, not the inner input where the change
    // begins.
    edit->OnMoneyChange = [&](QObject *sender) {
        EXPECT_EQ(sender, edit);
        ++changes;
    };
    Page->show();
    QApplication::setActiveWindow(Page.get());
    input->setFocus();
    // Letters are refused, and "-": no amount goes below 0. The digits after the "." are no
    // more yuan (3.05 is 3, never 305).
    QTest::keyClicks(input, QStringLiteral("-3.0x5"));
    EXPECT_EQ(input->text(), QStringLiteral("3.05"));
    EXPECT_EQ(CellTexts(edit), QStringList({"", "", "", "￥", "叁"}));
    EXPECT_GE(changes, 3);
    input->setText(QStringLiteral("305"));
    QTest::keyClick(input, Qt::Key_Backspace);
    EXPECT_EQ(CellTexts(edit), QStringList({"", "", "￥", "叁", "零"}));

    // The input's limits hold for values set on it.
    input->SetValue(123456);
    EXPECT_EQ(edit->GetValueText(), QStringLiteral("99999"));
    EXPECT_EQ(CellTexts(edit), QStringList(5, QStringLiteral("玖")));
    input->SetValue(-5);
    EXPECT_EQ(edit->GetValueText(), QStringLiteral("0"));
    EXPECT_EQ(CellTexts(edit), QStringList({"", "", "", "￥", "零"}));

    // The input keeps its own font when the cells' font grows.
    const QFont before = input->font();
    // The new size is taken relative to the input's own, so it differs from it whatever the
    // default font is.
    SetPublishedProp(DesignOf(edit)->GetDesignObject(), "FontSize", before.pointSize() + 10);
    EXPECT_NE(edit->GetCellEdit(0)->font().pointSize(), before.pointSize());
    EXPECT_EQ(input->font().pointSizeF(), before.pointSizeF());
}

} // namespace
