// The run panel's commands on the sample template of a scratch database: what they store and
// what reopening the template shows.
#include "TemplateSupport.h"

#include "mainwindow/runpanel/RunPanel.h"
#include "mainwindow/runpanel/RunPanelCommands.h"

#include "common/base/Base64.h"
#include "common/db/FbHelpers.h"
#include "printmodel/controls/QapEdit.h"
#include "printmodel/model/ControlClasses.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/model/QapInterfaces.h"
#include "printmodel/page/EditPanels.h"
#include "printmodel/page/TemplateXml.h"
#include "waybill/print/PrintDialogs.h"
#include "waybill/settings/AppGlobals.h"
#include "waybill/templates/TemplateHeader.h"

#include "common/base/IniFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QFontDatabase>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Clicks a button where the clerk sees it: on what lies under its centre, which must be the button
// itself and no control laid over it. A click that closed nothing closes the dialog as cancelled.
void ClickWhereShown(QDialog &d, QPushButton *button)
{
    // childAt takes coordinates of the dialog, while rect() is in the button's own, so the centre
    // is mapped up first.
    const QPoint centre = button->mapTo(&d, button->rect().center());
    QWidget *under = d.childAt(centre);
    EXPECT_EQ(under, button) << qPrintable(button->text()) << " lies under another control";
    // With nothing at that point the button itself takes the click, so a layout failure is
    // reported by the expectation above and not by a null pointer.
    QWidget *target = under ? under : button;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&d, centre));
    // A dialog left open would keep its modal loop running, and the command that opened it would
    // not return.
    if (d.isVisible())
        d.reject();
}

// Wires a real TTemplateManager to a tree, a recent list and a run panel over a scratch database,
// then puts the commands on top. Tests call a command, read the stored header through
// StoredHeader, and use Reopen to see what loading brings back. Dialogs are answered through the
// hooks of the commands object or through OnModal.
class RunPanelFixture : public ::testing::Test
{
protected:
    // The order matters: the control classes are registered before the template tree is loaded,
    // and the manager exists before the commands that take its pointer. Tests may use CurrentPage
    // straight after construction.
    RunPanelFixture()
    {
        RegisterPrintControls();
        CurrentUserIsAdmin = true;
        panel.resize(1200, 760);
        // These are plain pointers to members of the fixture, so the manager has to be gone before
        // they are.
        TTemplateWidgets w;
        w.Tree = &tree;
        w.Recent = &recent;
        w.ScrollBox = panel.PageBox();
        w.RunPanel = &panel;
        manager = std::make_unique<TTemplateManager>(w);
        commands = new TRunPanelCommands(&panel, manager.get());
        manager->LoadTemplateTree();
    }
    // Takes things down in the reverse order of their use: the commands hold the manager's raw
    // pointer and go first, then the manager. The log thread is stopped here because the members,
    // the database among them, are destroyed after this body.
    ~RunPanelFixture() override
    {
        delete commands;
        manager.reset();
        StopLogThread();
    }

    // The stored header of the sample template, decoded.
    static QString StoredHeader() { return Base64DecodeTextSafe(ReadStoredHeader(SampleTemplateId).value_or(QString())); }
    // The page is read and decoded the same way as the header, with an empty string in place of a
    // missing value.
    static QString StoredPage() { return Base64DecodeTextSafe(ReadStoredPage(SampleTemplateId).value_or(QString())); }

    // Goes through the tree node as a user's selection would. Checks after it see what was stored,
    // not what a command left in memory.
    void Reopen() { manager->SelectAndOpen(NodeOfSample()); }
    // Compares trimmed ids, so blanks padding InnerID do not matter. Gives nullptr when no node
    // carries the sample's id.
    TRPNode *NodeOfSample() const
    {
        for (TRPNode *n : manager->AllNodes())
            if (n->Rec.InnerID.trimmed() == SampleTemplateId)
                return n;
        return nullptr;
    }

    // Members are built from the top down and destroyed from the bottom up, so the database is
    // there before the widgets and outlives them.
    ScratchDb db;
    TScriptedMessageService boxes;
    QTreeWidget tree;
    QListWidget recent;
    TRunPanel panel;
    std::unique_ptr<TTemplateManager> manager;
    // A raw pointer owned by the fixture; the destructor deletes it by hand to get it out of the
    // way before the manager.
    TRunPanelCommands *commands = nullptr;
};

// Offsets and layout are saved by two commands into one header, so each save must leave the
// other's values in place.
TEST_F(RunPanelFixture, SaveSettingsAndLayoutAreStoredTogetherAndShownAgain)
{
    ASSERT_NE(CurrentPage, nullptr);
    panel.SetOffsets(false, QStringLiteral("5"), QStringLiteral("-3"));   // 毫米
    // Setting the offsets counts as an edit and raises the flag; the save below clears it.
    EXPECT_TRUE(panel.OffsetsChanged());
    commands->cySpeedButton3Click();
    EXPECT_FALSE(panel.OffsetsChanged());

    // The hook stands in for the layout dialog, and returning true means it was confirmed. The
    // values are the use flag, the column count and width, then the row count and height. The
    // command cuts decimals: 2.9 columns are stored as 2 and a width of 70.5 as 70.
    commands->LayoutDialog = [](TLayoutValues &v) {
        v = {true, 2.9, 70.5, 3, 40};
        return true;
    };
    commands->cySpeedButton4Click();

    const QString header = StoredHeader();
    EXPECT_EQ(GetXmlValue(header, QStringLiteral("PRINTLEFT")), QStringLiteral("5"));
    EXPECT_EQ(GetXmlValue(header, QStringLiteral("PRINTTOP")), QStringLiteral("-3"));
    EXPECT_EQ(GetXmlValue(header, QStringLiteral("REALTYPE")), QStringLiteral("1"));
    // Neither command was given these sizes, yet the header must still hold them: the paper sizes
    // with two decimals, the real sizes as whole numbers.
    EXPECT_EQ(GetXmlValue(header, QStringLiteral("PrintPaperWidth")), QStringLiteral("231.00"));
    EXPECT_EQ(GetXmlValue(header, QStringLiteral("PrintPaperHeight")), QStringLiteral("127.00"));
    EXPECT_EQ(GetXmlValue(header, QStringLiteral("RealWidth")), QStringLiteral("231"));
    EXPECT_EQ(GetXmlValue(header, QStringLiteral("RealHeight")), QStringLiteral("127"));
    EXPECT_EQ(GetXmlValue(header, QStringLiteral("BoUserPrintSetting")), QStringLiteral("1"));
    EXPECT_EQ(GetXmlValue(header, QStringLiteral("PrintXCount")), QStringLiteral("2"));   // cut, not rounded
    EXPECT_EQ(GetXmlValue(header, QStringLiteral("PrintYCount")), QStringLiteral("3"));
    EXPECT_EQ(GetXmlValue(header, QStringLiteral("PrintXWidth")), QStringLiteral("70"));
    EXPECT_EQ(GetXmlValue(header, QStringLiteral("PrintYWidth")), QStringLiteral("40"));   // the row height as such

    // Another save of the offsets keeps the layout (the header in memory is what was saved).
    panel.SetOffsets(false, QStringLiteral("6"), QStringLiteral("-3"));
    commands->cySpeedButton3Click();
    EXPECT_EQ(GetXmlValue(StoredHeader(), QStringLiteral("PrintXCount")), QStringLiteral("2"));

    // The panel and the column count are spoiled on purpose. The 6, the -3 and the 2 expected
    // below can then come only from the stored header.
    panel.ShowOffsets(0, 0, 0);
    manager->PrintXCount = 1;
    Reopen();
    EXPECT_EQ(panel.OffsetXText(), QStringLiteral("6"));
    EXPECT_EQ(panel.OffsetYText(), QStringLiteral("-3"));
    EXPECT_TRUE(panel.OffsetInMillimetres());
    EXPECT_FALSE(panel.OffsetsChanged());   // loading is no change of the user's
    EXPECT_TRUE(manager->BoUserPrintSetting);
    EXPECT_EQ(manager->PrintXCount, 2);
    EXPECT_EQ(manager->PrintYCount, 3);
    EXPECT_EQ(manager->PrintXWidth, 70);
    EXPECT_EQ(manager->PrintYWidth, 40);
    // Loading has to fill the page as well as the panel, since both hold the offsets.
    EXPECT_EQ(CurrentPage->PrintLeft, 6);
    EXPECT_EQ(CurrentPage->PrintTop, -3);
}

// The same two commands run while the tree's current item is a category. They still update
// CurrentPage and the manager, but the sample's header must stay exactly as it was.
TEST_F(RunPanelFixture, ACategorySelectedChangesTheValuesInMemoryOnly)
{
    const QString before = StoredHeader();
    // The sample's parent node serves as the category; a missing sample gives nullptr and is
    // caught by the assertion.
    TRPNode *category = NodeOfSample() ? static_cast<TRPNode *>(NodeOfSample()->parent()) : nullptr;
    ASSERT_NE(category, nullptr);
    tree.setCurrentItem(category);
    panel.SetOffsets(true, QStringLiteral("9"), QStringLiteral("8"));
    commands->cySpeedButton3Click();
    // Only the column count is changed; the other values stay as the command handed them in.
    commands->LayoutDialog = [](TLayoutValues &v) {
        v.XCount = 4;
        return true;
    };
    commands->cySpeedButton4Click();
    EXPECT_EQ(CurrentPage->PrintLeft, 9);
    // Offsets set in pixels make RealType 0, and those in millimetres make it 1.
    EXPECT_EQ(CurrentPage->RealType, 0);
    EXPECT_EQ(manager->PrintXCount, 4);
    EXPECT_EQ(StoredHeader(), before);
}

TEST_F(RunPanelFixture, NudgeButtonsStepByOneThroughTheChangeHandler)
{
    panel.ShowOffsets(0, 0, 1);
    panel.OffSetPtn_LeftClick();
    EXPECT_EQ(panel.OffsetXText(), QStringLiteral("-1"));
    EXPECT_TRUE(panel.OffsetsChanged());
    // Down adds one and up takes one away: 0 + 1 + 1 - 1 gives the 1 expected below.
    panel.OffSetPtn_BottomClick();
    panel.OffSetPtn_BottomClick();
    panel.OffSetPtn_TopClick();
    EXPECT_EQ(panel.OffsetYText(), QStringLiteral("1"));
    panel.OffSetPtn_RightClick();
    EXPECT_EQ(panel.OffsetXText(), QStringLiteral("0"));
    // Switching the unit never converts the numbers.
    panel.SetOffsets(true, QStringLiteral("0"), QStringLiteral("1"));
    EXPECT_EQ(panel.OffsetYText(), QStringLiteral("1"));
    EXPECT_EQ(panel.OffsetXUnit(), QStringLiteral("像素"));

    // The arrows step from the number an edit stands for: a decimal typed rounded, a lone "-"
    // the last number shown.
    panel.ShowOffsets(7, 7, 1);
    // Finds an arrow by its tooltip. The cast on the last return is needed because a bare nullptr
    // has another type, and a lambda's return type is deduced from returns that must agree.
    auto arrow = [this](const char *hint) {
        for (QToolButton *b : panel.findChildren<QToolButton *>())
            if (b->toolTip() == QString::fromUtf8(hint))
                return b;
        return static_cast<QToolButton *>(nullptr);
    };
    // Traced by row: 2.5 becomes 3 and right makes 4; -2.5 becomes -3 and left makes -4; a lone
    // "-" falls back to the 7 shown before and up makes 6; 0.4 becomes 0 and down makes 1. The
    // third row relies on the 7 set above, so it must come before the other row for XEdit4.
    struct
    {
        const char *Edit;
        const char *Keys;
        const char *Arrow;
        const char *Shown;
    } steps[] = {
        {"XEdit3", "2.5", "向右调整偏移", "4"},
        {"XEdit3", "-2.5", "向左调整偏移", "-4"},
        {"XEdit4", "-", "向上调整偏移", "6"},
        {"XEdit4", "0.4", "向下调整偏移", "1"},
    };
    for (const auto &s : steps) {
        auto *edit = panel.findChild<QLineEdit *>(QString::fromLatin1(s.Edit));
        QToolButton *button = arrow(s.Arrow);
        ASSERT_TRUE(edit && button) << s.Arrow;
        edit->clear();
        // Real key events send each character through the edit's own input handling, which setText
        // would not do in the same way. The text must stay as typed until an arrow is pressed.
        QTest::keyClicks(edit, QString::fromLatin1(s.Keys));
        EXPECT_EQ(edit->text(), QString::fromLatin1(s.Keys));
        button->click();
        EXPECT_EQ(edit->text(), QString::fromLatin1(s.Shown)) << s.Keys;
    }
}

// Each of the two commands changes its own pair of sizes, shows it in a link on the page and saves
// the header without losing the other pair.
TEST_F(RunPanelFixture, PaperFeedAndRealSizeSetTheLinksAndSave)
{
    // The paper feed takes decimals, shown and stored with two places: 127.5 becomes 127.50. The
    // real size below works on whole numbers.
    commands->PaperFeedDialog = [](double &w, double &h) {
        w = 230;
        h = 127.5;
        return true;
    };
    commands->cySpeedButton10Click();
    EXPECT_EQ(CurrentPage->PaperFeedLink->text(), QStringLiteral("打印走纸长:[230.00] 宽:[127.50]"));
    EXPECT_EQ(GetXmlValue(StoredHeader(), QStringLiteral("PrintPaperHeight")), QStringLiteral("127.50"));

    commands->RealSizeDialog = [](int &w, int &h) {
        w = 240;
        h = 130;
        return true;
    };
    commands->cySpeedButton15Click();
    EXPECT_EQ(CurrentPage->RangeLink->text(), QStringLiteral("模板打印范围长:[240] 宽:[130]"));
    const QString header = StoredHeader();
    EXPECT_EQ(GetXmlValue(header, QStringLiteral("RealWidth")), QStringLiteral("240"));
    EXPECT_EQ(GetXmlValue(header, QStringLiteral("PrintPaperWidth")), QStringLiteral("230.00"));   // kept

    // The page's links run the same commands.
    int calls = 0;
    // Returning false cancels the command, so this hook merely counts that the link reached it.
    commands->RealSizeDialog = [&calls](int &, int &) {
        ++calls;
        return false;
    };
    CurrentPage->RangeLink->OnClick();
    EXPECT_EQ(calls, 1);
}

// "模板长宽设置" and "打印布局" through their real dialogs: a decimal typed into a size or a count
// is taken and rounded half away from zero, never run together with the digits after it.
TEST_F(RunPanelFixture, RealSizeAndLayoutDialogsRoundADecimalTyped)
{
    // The handler is set up before the command is called, because the command returns only after
    // its dialog has closed.
    OnModal<TFrmPrintAutoPaperSetting>([](TFrmPrintAutoPaperSetting &d) {
        Retype(d.Fedit_1, "181.5");
        Retype(d.Fedit_2, "127.4");
        EXPECT_EQ(d.Fedit_1->text(), QStringLiteral("181.5"));
        EXPECT_EQ(d.Fedit_2->text(), QStringLiteral("127.4"));
        ClickWhereShown(d, d.cySpeedButton9);
    });
    commands->cySpeedButton15Click();
    // 181.5 goes up to 182 and 127.4 down to 127; both the link and the header must show the
    // rounded numbers.
    EXPECT_EQ(CurrentPage->RangeLink->text(), QStringLiteral("模板打印范围长:[182] 宽:[127]"));
    QString header = StoredHeader();
    EXPECT_EQ(GetXmlValue(header, QStringLiteral("RealWidth")), QStringLiteral("182"));
    EXPECT_EQ(GetXmlValue(header, QStringLiteral("RealHeight")), QStringLiteral("127"));

    // The rounding has to happen on the dialog's side: the command itself cuts, so a 2.5 passed on
    // as typed would be stored as 2 and not as the 3 expected below.
    OnModal<TFrmPrintSettings>([](TFrmPrintSettings &d) {
        d.CBBoUserPrintSetting->setChecked(true);
        Retype(d.EdPrintXCount, "2.5");
        Retype(d.EdPrintYCount, "3.4");
        EXPECT_EQ(d.EdPrintXCount->text(), QStringLiteral("2.5"));
        EXPECT_EQ(d.EdPrintYCount->text(), QStringLiteral("3.4"));
        d.cyBitBtn1->click();
    });
    commands->cySpeedButton4Click();
    header = StoredHeader();
    EXPECT_EQ(GetXmlValue(header, QStringLiteral("PrintXCount")), QStringLiteral("3"));
    EXPECT_EQ(GetXmlValue(header, QStringLiteral("PrintYCount")), QStringLiteral("3"));
}

// Every dialog of the run panel that changes the template, typed into and then closed by Esc,
// by its frame or by "取消": the template, the page and the panel keep what they had.
TEST_F(RunPanelFixture, DialogsClosedWithoutOkChangeNothing)
{
    enum TWay { Esc, Frame, Cancel };
    // Escape goes to the focused control, as it would from a keyboard, so an edit that swallowed
    // the key would be noticed. The dialog gets it when nothing has the focus.
    auto close = [](QDialog &d, TWay way, QPushButton *cancel) {
        if (way == Cancel)
            ClickWhereShown(d, cancel);
        else if (way == Frame)
            d.close();
        else
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &d, Qt::Key_Escape);
    };
    // Gathers the stored header and page, the XML in memory, the link texts, the sizes and the
    // printer choice into one list. A single comparison then shows a leak into any of them.
    auto state = [this] {
        return QStringList{StoredHeader(), StoredPage(), CurrentPageXml, CurrentPage->PaperFeedLink->text(),
                           CurrentPage->RangeLink->text(),
                           QStringLiteral("%1 %2 %3 %4").arg(CurrentPage->RealWidth).arg(CurrentPage->RealHeight)
                               .arg(CurrentPage->PrintPaperWidth).arg(CurrentPage->PrintPaperHeight),
                           QStringLiteral("%1 %2 %3").arg(CurrentPage->BoUseDocDefaultPrint).arg(CurrentPage->DefaultPrint)
                               .arg(manager->PrintXCount)};
    };
    const QStringList before = state();
    // Pins the starting width, so that the 200 typed below would really be a change.
    ASSERT_EQ(CurrentPage->RealWidth, 231);
    for (TWay way : {Esc, Frame, Cancel}) {
        // Paper feed and real size share one dialog class, so the same handler serves both
        // commands.
        for (int command : {10, 15}) {
            OnModal<TFrmPrintAutoPaperSetting>([&](TFrmPrintAutoPaperSetting &d) {
                Retype(d.Fedit_1, "200");
                Retype(d.Fedit_2, "100");
                close(d, way, d.BtnCancel);
            });
            command == 10 ? commands->cySpeedButton10Click() : commands->cySpeedButton15Click();
            EXPECT_EQ(state(), before) << "way " << way << " command " << command;
        }
        if (way == Cancel)
            continue;   // the two dialogs below have only "确定"
        // No cancel button is passed here; the Cancel round has already left the loop body, so
        // close does not use the null pointer.
        OnModal<TFrmPrintSettings>([&](TFrmPrintSettings &d) {
            d.CBBoUserPrintSetting->setChecked(true);
            Retype(d.EdPrintXCount, "5");
            close(d, way, nullptr);
        });
        commands->cySpeedButton4Click();
        EXPECT_EQ(state(), before) << "layout, way " << way;
        OnModal<TDefaultPrintFrm>([&](TDefaultPrintFrm &d) {
            d.XCheckBox1->setChecked(true);
            d.PrintList->setCurrentIndex(d.PrintList->count() - 1);
            close(d, way, nullptr);
        });
        commands->Button1Click();
        EXPECT_EQ(state(), before) << "printer, way " << way;
    }
    // "确定" still takes what was typed.
    OnModal<TFrmPrintAutoPaperSetting>([](TFrmPrintAutoPaperSetting &d) {
        Retype(d.Fedit_1, "200");
        // Return in the edit confirms the dialog. This is the counterpart of the loop above:
        // without it, a dialog that ignored all input would pass as well.
        QTest::keyClick(d.Fedit_1, Qt::Key_Return);
    });
    commands->cySpeedButton15Click();
    EXPECT_EQ(GetXmlValue(StoredHeader(), QStringLiteral("RealWidth")), QStringLiteral("200"));
}

// Goes through the printer choice and the rotation twice, on and then off or emptied, with a
// reopening after each round so that both directions are proved from the stored template.
TEST_F(RunPanelFixture, DefaultPrinterAndRotationAreStoredAndReadBack)
{
    commands->DefaultPrinterDialog = [](TDefaultPrinterChoice &c) {
        c.Use = true;
        c.Name = QStringLiteral("QapPdf");
        c.Selected = true;
        return true;
    };
    commands->Button1Click();
    // Clears the panel's box first, so that the tick expected after reopening must come from the
    // loaded template.
    panel.SetRotatePrint(false);
    commands->CbRoatePrintClick(true);
    for (QWidget *control : RunControlList().Controls()) {
        // Controls without a font interface are skipped. The others must carry 900 while rotation
        // is on and go back to 0 when it is off.
        if (auto *font = DesignInterfaceOf<IQAPFontDesign>(control)) {
            EXPECT_EQ(font->GetFontExtStyle(), 900);
        }
    }

    Reopen();
    EXPECT_TRUE(CurrentPage->BoUseDocDefaultPrint);
    EXPECT_EQ(CurrentPage->DefaultPrint, QStringLiteral("QapPdf"));
    EXPECT_TRUE(CurrentPage->BoRoatePrint);
    EXPECT_TRUE(panel.RotatePrint());

    // The box ticked without an entry selected stores an empty name.
    commands->DefaultPrinterDialog = [](TDefaultPrinterChoice &c) {
        // The fields are Use, Name and Selected. The use flag survives even though no printer is
        // named.
        c = {true, QString(), false};
        return true;
    };
    commands->Button1Click();
    commands->CbRoatePrintClick(false);
    for (QWidget *control : RunControlList().Controls()) {
        if (auto *font = DesignInterfaceOf<IQAPFontDesign>(control)) {
            EXPECT_EQ(font->GetFontExtStyle(), 0);
        }
    }
    Reopen();
    EXPECT_TRUE(CurrentPage->BoUseDocDefaultPrint);
    EXPECT_EQ(CurrentPage->DefaultPrint, QString());
    EXPECT_FALSE(CurrentPage->BoRoatePrint);
}

// The limit is inclusive: 700 controls pass without a message, while 701 are refused with one box
// and a false result.
TEST_F(RunPanelFixture, ControlMeterStopsAbove700)
{
    EXPECT_TRUE(panel.ShowControlMeter(700));
    EXPECT_EQ(panel.MeterValue(), 700);
    EXPECT_TRUE(boxes.BoxTexts().isEmpty());
    EXPECT_FALSE(panel.ShowControlMeter(701));
    ASSERT_EQ(boxes.CallsOf(QStringLiteral("box")).size(), 1);
    EXPECT_EQ(boxes.CallsOf(QStringLiteral("box")).at(0).Caption, QStringLiteral("新建纸张失败!"));
    // This command counts the controls on the page afresh and replaces the 700 or 701 shown by the
    // calls above.
    commands->cySpeedButton13Click();
    EXPECT_EQ(panel.MeterValue(), RunControlList().Count());
    // The meter says what it counts, not a bare percentage.
    EXPECT_EQ(panel.MeterText(), QStringLiteral("组件 %1/700").arg(RunControlList().Count()));
}

TEST_F(RunPanelFixture, BatchFontRefusedWhileOneRunsAndAppliedToEveryTextControl)
{
    // Raising the global flag by hand imitates a batch run in progress. It must be lowered again
    // below, or the next call would be refused too.
    QuickFontMode = true;
    commands->FontBtnClick();
    EXPECT_TRUE(boxes.BoxTexts().value(0).contains(QStringLiteral("请稍后再试!")));
    QuickFontMode = false;

    // Setting a runner hands back the one before it, which is kept and restored so that later
    // dialogs do not get this scripted answer.
    const TFontDialogRunner old = SetFontDialogRunner([](TFontChoice &f) {
        f.Name = QStringLiteral("WenQuanYi Micro Hei");
        f.Size = 14;
        f.Bold = true;
        return true;
    });
    commands->FontBtnClick();
    SetFontDialogRunner(old);
    EXPECT_FALSE(QuickFontMode);
    // One control is checked in memory and another after reopening, which covers both the
    // immediate change and the stored one on different text controls.
    auto *name = FindControlById(QStringLiteral("SAMPLE_RECIPIENT_NAME"));
    auto *text = DesignInterfaceOf<IQAPTextDesign>(name);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetFontSize(), 14);
    Reopen();
    // The control is looked up again because a pointer taken before reopening may belong to the
    // page that was replaced.
    text = DesignInterfaceOf<IQAPTextDesign>(FindControlById(QStringLiteral("SAMPLE_SENDER_NAME")));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetFontName(), QStringLiteral("WenQuanYi Micro Hei"));
    EXPECT_EQ(text->GetFontSize(), 14);
    EXPECT_TRUE(text->GetFontBold());
}

// "批量设置字体" through the real font dialog: a decimal size typed is rounded to the nearest
// whole size for every text control, and stored so.
TEST_F(RunPanelFixture, BatchFontDialogRoundsADecimalSizeTyped)
{
    struct
    {
        const char *Keys;
        int Size;
    } cases[] = {{"10.5", 11}, {"12.4", 12}};
    QPushButton *fontButton = nullptr;
    // The button is found by its caption and clicked, so this also covers the connection from the
    // panel to the command, which a direct call would bypass.
    for (QPushButton *b : panel.findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("批量设置字体"))
            fontButton = b;
    ASSERT_NE(fontButton, nullptr);
    for (const auto &c : cases) {
        // Capturing the case by reference works because the dialog opens and closes within the
        // click below, while the loop variable is alive.
        OnModal<TFrmFont>([&c](TFrmFont &d) {
            Retype(d.IntEdit1, c.Keys);
            EXPECT_EQ(d.IntEdit1->text(), QString::fromLatin1(c.Keys)) << "a decimal is taken while typing";
            d.Button1->click();   // "设置字体并关闭"
        });
        fontButton->click();
        auto *text = DesignInterfaceOf<IQAPTextDesign>(FindControlById(QStringLiteral("SAMPLE_RECIPIENT_NAME")));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetFontSize(), c.Size) << c.Keys;
        Reopen();
        text = DesignInterfaceOf<IQAPTextDesign>(FindControlById(QStringLiteral("SAMPLE_SENDER_NAME")));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetFontSize(), c.Size) << c.Keys;
    }
}

// The offset dialog works on the object from RunPanelOffsets, which reads from the run panel and
// writes back to it. Confirming must therefore change the panel and save the header in one go.
TEST_F(RunPanelFixture, PrinterDialogOffsetButtonEditsAndSavesTheRunPanelOffsets)
{
    panel.ShowOffsets(2, 3, 0);
    TRunPanelOffsets &o = RunPanelOffsets();
    // Fills the object from the panel: the 2 and the real type 0 set above arrive as the text "2"
    // and as pixels.
    o.Load(o);
    EXPECT_TRUE(o.Pixels);
    EXPECT_EQ(o.Left, QStringLiteral("2"));
    TFrmPrintOffSet dialog(o);
    dialog.OffSetRd2->setChecked(true);
    dialog.XEdit3->setText(QStringLiteral("-7"));
    // The handler is called directly, so the dialog is not shown and no modal loop runs.
    dialog.XOk1Click();
    EXPECT_EQ(panel.OffsetXText(), QStringLiteral("-7"));
    EXPECT_TRUE(panel.OffsetInMillimetres());
    const QString header = StoredHeader();
    EXPECT_EQ(GetXmlValue(header, QStringLiteral("PRINTLEFT")), QStringLiteral("-7"));
    EXPECT_EQ(GetXmlValue(header, QStringLiteral("REALTYPE")), QStringLiteral("1"));
}

TEST_F(RunPanelFixture, PanelSwitchesPricePanelAndHelpList)
{
    // The price panel has three states here: opened to 300, shrunk below 60 with its list hidden,
    // and brought back to 100 with the list visible.
    panel.cySpeedButton8Click();
    EXPECT_EQ(panel.PricePanelHeight(), 300);
    panel.PriceBtnMinClick();
    EXPECT_FALSE(panel.PriceListVisible());
    EXPECT_LT(panel.PricePanelHeight(), 60);
    panel.cySpeedButton12Click();
    EXPECT_EQ(panel.PricePanelHeight(), 100);
    EXPECT_TRUE(panel.PriceListVisible());

    // "视频教程" switches the run-setting pane off and on again, through its button; with no run
    // settings (the sample template) there is no pane to show.
    QPushButton *video = nullptr;
    for (QPushButton *b : panel.findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("视频教程"))
            video = b;
    ASSERT_NE(video, nullptr);
    // The switch is kept in the configuration, so it is set to a known 0 first. Each click flips
    // it, giving 1, 0, 1 and 0 in turn.
    ConfigIni().WriteInteger(QStringLiteral("Help"), QStringLiteral("HelpList"), 0);
    video->click();
    EXPECT_EQ(ConfigIni().ReadInteger(QStringLiteral("Help"), QStringLiteral("HelpList"), -1), 1);
    EXPECT_FALSE(panel.RunTabsVisible());
    ASSERT_NE(CurrentPage, nullptr);
    // A serial number control gives the panel a run setting to build a pane for. The switch
    // already stands at 1, so the pane shows as soon as it is built.
    QWidget *serial = PrintControlFactory(QStringLiteral("TProductSerial"), CurrentPage->DesignPanel());
    ASSERT_NE(serial, nullptr);
    panel.BuildRunSettingPanels({serial});
    EXPECT_TRUE(panel.RunTabsVisible());
    video->click();
    EXPECT_EQ(ConfigIni().ReadInteger(QStringLiteral("Help"), QStringLiteral("HelpList"), -1), 0);
    EXPECT_FALSE(panel.RunTabsVisible());
    video->click();
    EXPECT_EQ(ConfigIni().ReadInteger(QStringLiteral("Help"), QStringLiteral("HelpList"), -1), 1);
    EXPECT_TRUE(panel.RunTabsVisible());
    video->click();
    EXPECT_FALSE(panel.RunTabsVisible());
}

TEST_F(RunPanelFixture, DefaultTextWithAQuoteIsStoredAndShownExactly)
{
    // The key is stored with a trailing blank while the button's EntryKey has none, so the lookup
    // must ignore the padding.
    ASSERT_TRUE(ExecSql(QStringLiteral("insert into PP_DictDetail (ID, INNERID, TITLE, DICTDATA, DIRID) values "
                                       "(gen_id(GEN_PP_DICTDETAIL_ID, 1), 'SENDER_NAME_ENTRY ', '寄件人', '张三', 'D1')")));
    auto *edit = qobject_cast<TPCostomEdit *>(FindControlById(QStringLiteral("SAMPLE_SENDER_NAME")));
    ASSERT_NE(edit, nullptr);
    auto *button = new TAddrBtn(TAddrBtn::Address, edit, CurrentPageXml, SampleTemplateId);
    button->EntryKey = QStringLiteral("SENDER_NAME_ENTRY");
    button->EntryTitle = QStringLiteral("寄件人");
    // The blanks at both ends must be dropped and the one inside kept. The quote would end an SQL
    // literal early if it were put into the statement as it stands, so it has to reach the column
    // unharmed.
    boxes.InputAnswers = {{true, QStringLiteral("  O'Brien 寄件 ")}};
    button->click();
    ASSERT_EQ(boxes.CallsOf(QStringLiteral("input")).size(), 1);
    const TInputRequest asked = boxes.CallsOf(QStringLiteral("input")).first().Request;
    EXPECT_EQ(asked.Caption, QStringLiteral("修改默认文字"));
    // The text offered comes from the row inserted above, which shows that the key found its
    // entry.
    EXPECT_EQ(asked.DefaultText, QStringLiteral("张三"));
    EXPECT_EQ(asked.OptionCaption, QStringLiteral("设置字体"));
    EXPECT_TRUE(asked.Prompt.contains(QStringLiteral("寄件人")));
    EXPECT_EQ(edit->text(), QStringLiteral("O'Brien 寄件"));
    TScopedQuery q;
    ASSERT_TRUE(OpenQuerySql(q.Query, QStringLiteral("select DictData from PP_DictDetail where Trim(innerid) = 'SENDER_NAME_ENTRY'")));
    EXPECT_EQ(q->FieldAsString(QStringLiteral("DictData")), QStringLiteral("O'Brien 寄件"));
    // A successful save is silent, which also lets the next part count its one box from zero.
    EXPECT_TRUE(boxes.BoxTexts().isEmpty());

    // No row for the key: the edit is still filled and the user is told nothing was stored.
    button->EntryKey = QStringLiteral("NO_SUCH_ENTRY");
    boxes.InputAnswers = {{true, QStringLiteral("李四")}};
    button->click();
    EXPECT_EQ(edit->text(), QStringLiteral("李四"));
    ASSERT_EQ(boxes.BoxTexts().size(), 1);
    EXPECT_TRUE(boxes.BoxTexts().first().contains(QStringLiteral("NO_SUCH_ENTRY")));
    delete button;
}

// Two edits get new fonts one after the other. The second save must build on the result of the
// first, or the size 16 would be lost when 18 is stored.
TEST_F(RunPanelFixture, FontChangesOnTwoEditsAreBothKept)
{
    ASSERT_FALSE(manager->QuickButtons.isEmpty());
    // The list holds guarded pointers, and those whose button is gone are skipped. The return type
    // is spelled out because a QPointer and nullptr would not deduce to one type.
    auto fontButtonOf = [this](const QString &id) -> TAddrBtn * {
        for (const QPointer<TAddrBtn> &b : manager->QuickButtons)
            if (b && b->Kind == TAddrBtn::Font && b->Edit == FindControlById(id))
                return b;
        return nullptr;
    };
    TAddrBtn *a = fontButtonOf(QStringLiteral("SAMPLE_SENDER_NAME"));
    TAddrBtn *b = fontButtonOf(QStringLiteral("SAMPLE_RECIPIENT_NAME"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    int size = 16;
    // The size is captured by reference, so one runner answers 16 for the first button and 18 for
    // the second.
    const TFontDialogRunner old = SetFontDialogRunner([&size](TFontChoice &f) {
        f.Size = size;
        f.Style = 2;
        return true;
    });
    a->click();
    size = 18;
    b->click();
    // Confirming without a change stores nothing and shows no wait box.
    boxes.Calls.clear();
    b->click();
    EXPECT_TRUE(boxes.CallsOf(QStringLiteral("wait")).isEmpty());
    SetFontDialogRunner(old);

    Reopen();
    auto *ta = DesignInterfaceOf<IQAPTextDesign>(FindControlById(QStringLiteral("SAMPLE_SENDER_NAME")));
    auto *tb = DesignInterfaceOf<IQAPTextDesign>(FindControlById(QStringLiteral("SAMPLE_RECIPIENT_NAME")));
    ASSERT_TRUE(ta && tb);
    EXPECT_EQ(ta->GetFontSize(), 16);
    EXPECT_EQ(tb->GetFontSize(), 18);
    EXPECT_EQ(ta->GetTextStyle(), 2);
}

TEST_F(RunPanelFixture, Screenshot)
{
    // The font belongs to the whole application and is put back at the end, so that later tests
    // are laid out as before.
    const QFont old = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 9));
    panel.show();
    panel.AddMessageLine(QStringLiteral("提示: 模板默认打印机未安装"));
    // Runs the event loop briefly so that the panel is laid out and painted before it is grabbed.
    QTest::qWait(50);
    const QString shots = QStringLiteral(QAP_BINARY_DIR "/screenshots");
    // Saving does not create directories, so the path is made first.
    QDir().mkpath(shots);
    EXPECT_TRUE(panel.grab().save(shots + QStringLiteral("/run-panel.png")));
    QApplication::setFont(old);
}

} // namespace
