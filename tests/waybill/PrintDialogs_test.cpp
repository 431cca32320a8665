/*
 * Drives the print dialogs without a user or a real printer: the tests build a dialog, call its
 * handlers or send it clicks and keys, then read its widgets and flags. Time comes from a
 * replaceable tick function and the printer list from a fake printer system, so results don't
 * depend on the machine's clock or queues. The offset dialog works on a caller's struct by
 * reference, and the tests look at that struct to see what was handed back. Process-wide settings
 * that a test replaces, the printer system and the application's display name, are put back when
 * it ends.
 */
#include "waybill/print/PrintDialogs.h"

#include "waybill/print/PrinterSystem.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QTest>
#include <QComboBox>
#include <QCoreApplication>
#include <QRadioButton>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(PrintDialogs, WaitWindowCountsDownInMillisecondsOrWholeSeconds)
{
    // Both forms read this variable through their lambdas, so adding to it moves their time
    // without waiting. TickCount has to be set before FormCreate, which takes the starting tick:
    // 1000 at the start and 1100 at the first timer call leave 5000 - 100 = 4900.
    qint64 now = 1000;
    TFrmAutoPrints small;
    small.TickCount = [&] { return now; };
    small.FormCreate();
    small.Wait = 5000;
    now += 100;
    small.Timer1Timer();
    EXPECT_EQ(small.Label1->text(), QStringLiteral("4900毫秒"));
    now += 4900;
    small.Timer1Timer();
    EXPECT_EQ(small.result(), QDialog::Accepted) << "closes when the wait has passed";
    EXPECT_FALSE(small.Stopped);

    // One millisecond over 5000 switches the label to whole seconds, rounded down: 5001 - 100 =
    // 4901 shows 4, and after 1200 ms the remaining 3801 shows 3.
    TFrmAutoPrints large;
    large.TickCount = [&] { return now; };
    large.FormCreate();
    large.Wait = 5001;
    now += 100;
    large.Timer1Timer();
    EXPECT_EQ(large.Label1->text(), QStringLiteral("4秒"));
    now += 500;
    large.Timer1Timer();
    EXPECT_EQ(large.Label1->text(), QStringLiteral("4秒")) << "updated about once a second";
    now += 600;
    large.Timer1Timer();
    EXPECT_EQ(large.Label1->text(), QStringLiteral("3秒"));
}

TEST(PrintDialogs, EscapeStopsTheWaitFromButtonOrWindow)
{
    for (bool onButton : {true, false}) {
        TFrmAutoPrints wait;
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // sendEvent delivers at once, so the flags can be checked on the next line. The event is
        // built anew in each pass because delivery can change its accepted state.
        QCoreApplication::sendEvent(onButton ? static_cast<QObject *>(wait.cyBitBtn1) : &wait, &esc);
        EXPECT_TRUE(wait.Stopped) << onButton;
        EXPECT_FALSE(wait.Timer1->isActive());
    }
}

TEST(PrintDialogs, FontArrowsStopAt72And1ButTypedSizesAreFree)
{
    TFrmFont font;
    font.IntEdit1->setText(QStringLiteral("71"));
    // The second call in each direction meets the limit: 71 goes to 72 and stays there, and below
    // 2 goes to 1 and stays there.
    font.UpDown1ChangingEx(true);
    font.UpDown1ChangingEx(true);
    EXPECT_EQ(font.IntEdit1->text(), QStringLiteral("72"));
    font.IntEdit1->setText(QStringLiteral("2"));
    font.UpDown1ChangingEx(false);
    font.UpDown1ChangingEx(false);
    EXPECT_EQ(font.IntEdit1->text(), QStringLiteral("1"));
    font.IntEdit1->setText(QStringLiteral("300"));
    EXPECT_EQ(font.IntEdit1->text(), QStringLiteral("300"));
    font.Button2Click();
    EXPECT_FALSE(font.Confirmed);
    font.Button1Click();
    EXPECT_TRUE(font.Confirmed);
}

// Replaces the program's printer system for as long as the object lives. It must be declared
// before the dialogs that use it, so that it is destroyed after them; nested instances unwind in
// reverse order through m_previous, which is not owned.
class TwoPrinters : public IPrinterSystem
{
public:
    TwoPrinters() { m_previous = SetPrinterSystem(this); }
    ~TwoPrinters() override { SetPrinterSystem(m_previous); }
    QStringList PrinterNames() override { return {QStringLiteral("A"), QStringLiteral("B")}; }
    QString DefaultPrinterName() override { return QStringLiteral("A"); }
    std::unique_ptr<QPrinter> NewPrinter() override { return std::make_unique<QPrinter>(); }
    bool SelectPrinter(QPrinter *, const QString &) override { return true; }

private:
    IPrinterSystem *m_previous;
};

TEST(PrintDialogs, TemplatePrinterListAndLayoutSketch)
{
    TwoPrinters printers;
    // The list is already filled when the constructor returns, so the fake must be installed by
    // then.
    TDefaultPrintFrm frm;
    ASSERT_EQ(frm.PrintList->count(), 2);
    frm.SelectPrinterName(QStringLiteral("B"));
    EXPECT_EQ(frm.PrintList->currentIndex(), 1);
    frm.SelectPrinterName(QStringLiteral("b"));
    // A name that isn't found clears the selection instead of leaving B selected from the call
    // before.
    EXPECT_EQ(frm.PrintList->currentIndex(), -1) << "names match exactly";

    TFrmPrintSettings layout;
    layout.EdPrintXCount->setValue(3);
    layout.EdPrintYCount->setValue(2);
    EXPECT_EQ(layout.JvDrawGrid1->columnCount(), 3);
    EXPECT_EQ(layout.JvDrawGrid1->rowCount(), 2);
    layout.EdPrintXCount->setValue(40);
    // The spin box clamps a value set by code as well, so 40 becomes its maximum of 30.
    EXPECT_EQ(layout.EdPrintXCount->value(), 30);
}

// The offset edits take whole numbers, as the run panel's do, and carry its hints; the run panel
// gets what they show.
TEST(PrintDialogs, OffsetEditsTakeWholeNumbersWithTheRunPanelsHints)
{
    // The callbacks are empty here, so OK must work without a Save to call.
    TRunPanelOffsets target{true, QStringLiteral("3"), QStringLiteral("4"), nullptr, nullptr, nullptr};
    TFrmPrintOffSet dialog(target);
    EXPECT_EQ(dialog.XEdit3->toolTip(), QStringLiteral("例如: -10 向左偏移 10 向右偏移 "));
    EXPECT_EQ(dialog.XEdit4->toolTip(), QStringLiteral("例如: -10 向上偏移 10 向下偏移 "));
    dialog.show();
    struct
    {
        QLineEdit *Edit;
        const char *Keys;
        const char *Shown;
    } cases[] = {{dialog.XEdit3, "-1.5a", "-1.5"}, {dialog.XEdit4, "-", "-"}};
    for (const auto &c : cases) {
        c.Edit->setFocus();
        // Selecting all and pressing Backspace empties the edit first, so the typed keys don't
        // join the 3 or 4 it was filled with. The letter is refused while the decimal point is
        // accepted; rounding waits until OK.
        c.Edit->selectAll();
        QTest::keyClick(c.Edit, Qt::Key_Backspace);
        QTest::keyClicks(c.Edit, QString::fromLatin1(c.Keys));
        EXPECT_EQ(c.Edit->text(), QString::fromLatin1(c.Shown));
    }
    dialog.XOk1->click();
    EXPECT_EQ(target.Left, QStringLiteral("-2")) << "a decimal rounded half away from zero";
    EXPECT_EQ(target.Top, QStringLiteral("4")) << "an unfinished number keeps the last one";
    EXPECT_EQ(dialog.XEdit4->text(), QStringLiteral("4"));
}

TEST(PrintDialogs, OffsetsGoBackOnlyWithOkAndPrinterChoiceIsRemembered)
{
    TRunPanelOffsets target{true, QStringLiteral("1"), QStringLiteral("2"), nullptr, nullptr, nullptr};
    int saves = 0;
    // Counts the write-backs: one at the end shows that OK saved once and the cancelled dialog not
    // at all.
    target.Save = [&] { ++saves; };
    {
        TFrmPrintOffSet dialog(target);
        EXPECT_TRUE(dialog.OffSetRd1->isChecked());
        dialog.XEdit3->setText(QStringLiteral("-10"));
        dialog.reject();
    }
    EXPECT_EQ(target.Left, QStringLiteral("1"));
    {
        TFrmPrintOffSet dialog(target);
        // The second radio button stands for the other unit, so OK must turn Pixels from true to
        // false along with the new offset.
        dialog.OffSetRd2->setChecked(true);
        dialog.XEdit3->setText(QStringLiteral("-10"));
        dialog.XOk1Click();
    }
    EXPECT_EQ(target.Left, QStringLiteral("-10"));
    EXPECT_FALSE(target.Pixels);
    EXPECT_EQ(saves, 1);

    TFrmPrint choice;
    EXPECT_FALSE(PrinterChosen);
    // The dialog is never shown, so isVisible would be false for every child; isVisibleTo tells
    // whether the child would appear once its dialog does.
    EXPECT_FALSE(choice.XEdit3->isVisibleTo(&choice));
    choice.ShowOffsetButton(false);
    EXPECT_FALSE(choice.printOffSetBtn->isVisibleTo(&choice));
    choice.XListBox1DblClick();
    // PrinterChosen lives outside the dialog, so the choice stays readable after the form is gone.
    EXPECT_TRUE(PrinterChosen);
}

// Every print dialog shows its whole title, the program's name the frame adds included.
TEST(PrintDialogs, TitlesAreShownWhole)
{
    const QString displayName = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("QapLetter 快递单打印"));
    // Declared before the dialogs because the offset dialog keeps working on it and must be
    // destroyed first.
    TRunPanelOffsets target{true, QStringLiteral("3"), QStringLiteral("4"), nullptr, nullptr, nullptr};
    std::vector<std::unique_ptr<QDialog>> dialogs;
    dialogs.push_back(std::make_unique<TFrmPrint>());
    dialogs.push_back(std::make_unique<TFrmPrintOffSet>(target));
    dialogs.push_back(std::make_unique<TFrmPrintSettings>());
    dialogs.push_back(std::make_unique<TFrmPrintAutoPaperSetting>());
    dialogs.push_back(std::make_unique<TFrmPrintType>());
    dialogs.push_back(std::make_unique<TFrmAutoPrints>());
    dialogs.push_back(std::make_unique<TFrmFont>());
    dialogs.push_back(std::make_unique<TDefaultPrintFrm>());
    dialogs.push_back(std::make_unique<TFrmRePrintComm>());
    for (const auto &dialog : dialogs) {
        dialog->show();
        // The title as the frame writes it, bold, and room for the frame's buttons, measured with
        // the dialog's own font against its width as shown.
        QFont bold = dialog->font();
        bold.setBold(true);
        const QString whole = dialog->windowTitle() + QStringLiteral(" \u2014 QapLetter 快递单打印");
        // The 100 pixels are the allowance for the frame's buttons. EXPECT rather than ASSERT lets
        // the loop go on to the other dialogs and reach the line that restores the display name.
        EXPECT_GE(dialog->width(), QFontMetrics(bold).horizontalAdvance(whole) + 100) << whole.toStdString();
        dialog->hide();
    }
    QGuiApplication::setApplicationDisplayName(displayName);
}

}   // namespace
