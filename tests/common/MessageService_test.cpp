/*
 * Tests the message boxes, input forms, choice list and wait window from two sides, along with two
 * small version helpers. Free functions such as ErrorBox go to the service that MessageService()
 * returns; a TScriptedMessageService puts itself there while it lives, hands out prepared answers
 * and records the calls for CallsOf. The RealDialogs tests mostly call a TQtMessageService
 * directly. Its modal calls block, so the user's part is queued with WhenModal before the call and
 * has to end the dialog.
 */
#include "common/ui/DialogUi.h"
#include "common/ui/FrmWait.h"
#include "common/ui/InputStrFrm.h"
#include "common/ui/MessageService.h"
#include "common/ui/QtMessageService.h"
#include "common/ui/ScriptedMessageService.h"
#include "common/ui/SelFrmUtils.h"
#include "common/ui/XStandard.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

TEST(MessageBoxes, CaptionsIconsAndTexts)
{
    // Has to exist before the first box call, since its constructor is what routes the calls to
    // it.
    TScriptedMessageService service;
    // The first switch asks for the copy hint, the second for the local time. So the error box has
    // both, the warning only the time, and the information box only the hint.
    ErrorBox("e", true, true);
    WarningBox("w", false, true);
    InfoBox("i", true, true);
    const auto boxes = service.CallsOf("box");
    ASSERT_EQ(boxes.size(), 3);

    EXPECT_EQ(boxes[0].Caption, QStringLiteral("错误"));
    EXPECT_EQ(boxes[0].Flags & MB_ICONMASK, MB_ICONERROR);
    EXPECT_TRUE(boxes[0].Text.startsWith(QStringLiteral("Ctrl+C 拷贝以下信息:\r\n\r\ne\r\n\r\n本机时间:")))
        << boxes[0].Text.toStdString();
    // Takes all that follows the time label, so the text must end with the time: anything after it
    // would make the date invalid.
    EXPECT_TRUE(QDateTime::fromString(boxes[0].Text.section(QStringLiteral("本机时间:"), 1),
                                      "yyyy-MM-dd hh:mm:ss").isValid());

    EXPECT_EQ(boxes[1].Caption, QStringLiteral("提示"));
    EXPECT_EQ(boxes[1].Flags & MB_ICONMASK, MB_ICONWARNING);
    EXPECT_TRUE(boxes[1].Text.startsWith(QStringLiteral("w\r\n\r\n本机时间:")));

    // The information icon lacks the error bit: never a time.
    EXPECT_EQ(boxes[2].Caption, QStringLiteral("信息"));
    EXPECT_EQ(boxes[2].Text, QStringLiteral("Ctrl+C 拷贝以下信息:\r\n\r\ni"));
}

TEST(MessageBoxes, AskYesNoDefaultsAndAnswers)
{
    TScriptedMessageService service;
    EXPECT_FALSE(AskYesNo("q"));      // Enter on the default No
    EXPECT_TRUE(AskYesNo("q", true)); // Enter on the default Yes
    // Answers are used up in order, one per box. Both go against the default of their question,
    // which shows that the answer counts and not the default.
    service.BoxAnswers = {IDYES, IDNO};
    EXPECT_TRUE(AskYesNo("q"));
    EXPECT_FALSE(AskYesNo("q", true));
    const auto boxes = service.CallsOf("box");
    EXPECT_EQ(boxes[0].Caption, QStringLiteral("请选择    "));
    // The default moves to the second button, No. A default of Yes needs no flag, as the next
    // check shows.
    EXPECT_EQ(boxes[0].Flags, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    EXPECT_EQ(boxes[1].Flags, MB_YESNO | MB_ICONQUESTION);
}

TEST(MessageBoxes, ConfirmDeleteNamesWhatGoes)
{
    TScriptedMessageService service;
    service.BoxAnswers = {IDYES, IDNO, IDYES};
    EXPECT_TRUE(ConfirmDelete());
    EXPECT_FALSE(ConfirmDelete(QStringLiteral("删除模板[快递单]")));
    // A text of blanks counts as no text and gives the general question; any other text goes
    // between "确定要" and the question mark.
    EXPECT_TRUE(ConfirmDelete(QStringLiteral("  ")));
    const auto boxes = service.CallsOf("box");
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[0].Text, QStringLiteral("确定要删除?"));
    EXPECT_EQ(boxes[1].Text, QStringLiteral("确定要删除模板[快递单]?"));
    EXPECT_EQ(boxes[2].Text, QStringLiteral("确定要删除?"));
    for (const auto &box : boxes) {
        EXPECT_EQ(box.Caption, QStringLiteral("提示:"));
        // Compares the whole flag word, so a lost MB_TOPMOST or a default moved to Yes would fail
        // for each of the three boxes.
        EXPECT_EQ(box.Flags, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_TOPMOST);
    }
}

TEST(InputDialogs, ResultsThroughTheService)
{
    TScriptedMessageService service;
    QString text = "old";
    int value = 9;
    // Each answer is the confirmed state and the text, taken in the order of the four calls below.
    service.InputAnswers = {{true, "abc"}, {false, "ignored"}, {true, "42"}, {false, {}}};
    EXPECT_TRUE(InputText("p", "d", text));
    EXPECT_EQ(text, "abc");
    EXPECT_FALSE(InputText("p", "d", text));
    // Cancelling empties the caller's variable: neither the earlier "abc" nor the answer's
    // "ignored" stays. Callers that want to keep the old value must test the result first.
    EXPECT_EQ(text, "");
    EXPECT_TRUE(InputInteger("n", 7, value));
    EXPECT_EQ(value, 42);
    EXPECT_FALSE(InputInteger("n", 7, value));
    // A cancelled number becomes 0, not the default 7 and not the earlier 42.
    EXPECT_EQ(value, 0);

    const auto inputs = service.CallsOf("input");
    EXPECT_EQ(inputs[0].Request.Caption, QStringLiteral("请输入"));
    EXPECT_EQ(inputs[0].Request.DefaultText, "d");
    EXPECT_FALSE(inputs[0].Request.IntegerOnly);
    EXPECT_TRUE(inputs[2].Request.IntegerOnly);
    // The number offered as default travels as text, and IntegerOnly is what tells the two kinds
    // of request apart.
    EXPECT_EQ(inputs[2].Request.DefaultText, "7");
}

TEST(InputDialogs, OptionButtonRunsHandlerAndCancels)
{
    TScriptedMessageService service;
    // This special text stands for a press of the option button. Although the answer says
    // confirmed, the call must run the handler once, return false and empty the text.
    service.InputAnswers = {{true, TScriptedMessageService::kPressOption}};
    int runs = 0;
    QString text = "x";
    EXPECT_FALSE(InputTextWithOption("p", text, "d", "cap", QStringLiteral("设置字体"),
                                     [&](QObject *) { ++runs; }));
    EXPECT_EQ(text, "");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(service.CallsOf("input")[0].Request.Caption, "cap");
}

TEST(ChoiceDialog, SelectFromListThroughTheService)
{
    TScriptedMessageService service;
    // With no answer prepared, the index passed in comes back, the same result as Escape in the
    // real dialog.
    EXPECT_EQ(SelectFromList("c", "l", 1, {"a", "b"}), 1);
    service.SelectAnswers = {0};
    EXPECT_EQ(SelectFromList("c", "l", 1, {"a", "b"}), 0);
    EXPECT_EQ(service.CallsOf("select")[0].Items, QStringList({"a", "b"}));
}

TEST(WaitWindow, ShownAndHiddenThroughTheService)
{
    TScriptedMessageService service;
    ShowWait("busy");
    EXPECT_TRUE(service.WaitShown);
    HideWait();
    EXPECT_FALSE(service.WaitShown);
    EXPECT_EQ(service.CallsOf("wait")[0].Text, "busy");
}

TEST(ServiceInstall, ScopedServicesNestAndRestore)
{
    // Remembers whichever service is in place, as the end of the test must find the very same
    // object.
    IMessageService *real = &MessageService();
    {
        TScriptedMessageService outer;
        {
            TScriptedMessageService inner;
            EXPECT_EQ(&MessageService(), &inner);
        }
        // The end of inner brings back outer, not the service from before both. Scripted services
        // must therefore end in the reverse order of their making, as scopes do.
        EXPECT_EQ(&MessageService(), &outer);
    }
    EXPECT_EQ(&MessageService(), real);
}

TEST(CompareVersionTest, Table)
{
    // True when version a.b is not above c.d. The first number decides and the second only breaks
    // ties: 4.9 against 5.0 is true although 9 is above 0, while 5.4 against 5.3 is false.
    struct Row { int a, b, c, d; bool expected; };
    const Row rows[] = {{0, 0, 5, 3, true}, {5, 3, 5, 3, true}, {5, 4, 5, 3, false},
                        {4, 9, 5, 0, true}, {6, 0, 5, 9, false}};
    for (const Row &r : rows)
        EXPECT_EQ(CompareVersion(r.a, r.b, r.c, r.d), r.expected) << r.a << "." << r.b;
}

TEST(FileVersion, OnlyTheRunningProgramHasOne)
{
    // A file that is not the running program gives an empty text, just like a path that does not
    // exist.
    EXPECT_EQ(GetFileVersionText("/bin/sh"), "");
    EXPECT_EQ(GetFileVersionText("/no/such/file"), "");
    // The version belongs to the whole process, so it is put back for the tests that follow.
    const QString previous = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion("3.1");
    // Missing parts are filled with zeros up to four.
    EXPECT_EQ(GetFileVersionText(QCoreApplication::applicationFilePath()), "3.1.0.0");
    QCoreApplication::setApplicationVersion(previous);
}

// The real dialogs, driven while they run modally.
template <typename F> void WhenModal(F action)
{
    // The timer fires only once an event loop runs, which here is the dialog's own. So this must
    // be called before the blocking call, and the action must close the dialog or that call does
    // not return.
    QTimer::singleShot(0, [action] {
        QWidget *modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        action(modal);
    });
}

TEST(RealDialogs, MessageBoxEnterAnswersTheDefaultButton)
{
    TQtMessageService real;
    // The cast is unchecked and relies on the service showing a real QMessageBox.
    WhenModal([](QWidget *w) { static_cast<QMessageBox *>(w)->defaultButton()->click(); });
    EXPECT_EQ(real.MessageBox("q", "c", MB_YESNO | MB_DEFBUTTON2), IDNO);
    WhenModal([](QWidget *w) { static_cast<QMessageBox *>(w)->defaultButton()->click(); });
    // Without MB_DEFBUTTON2 the first button, Yes, is the default.
    EXPECT_EQ(real.MessageBox("q", "c", MB_YESNO), IDYES);
}

// The copy hint some boxes begin with holds: Ctrl+C in the box puts its text on the clipboard.
TEST(RealDialogs, CtrlCCopiesTheBoxText)
{
    TQtMessageService real;
    // Known text that the box does not contain, so a copy that never happened cannot pass.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    WhenModal([](QWidget *w) {
        // To the button that has the box's focus, as a clerk's key goes.
        QWidget *focus = w->focusWidget() ? w->focusWidget() : w;
        QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier);
        // Copying leaves the box open, so it has to be closed here.
        w->close();
    });
    real.MessageBox(QStringLiteral("Ctrl+C 拷贝以下信息:\r\n\r\n保存失败 lock conflict"), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
    // Looks for the message only, as the copied text holds more than that, the hint for one.
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("保存失败 lock conflict")))
        << QApplication::clipboard()->text().toStdString();
}

// MB_TOPMOST keeps the box above every window, the main program's too.
TEST(RealDialogs, TopmostBoxStaysAboveOtherWindows)
{
    TQtMessageService real;
    for (const unsigned flags : {MB_OK | MB_ICONINFORMATION, MB_OK | MB_ICONINFORMATION | MB_TOPMOST}) {
        bool onTop = false;
        WhenModal([&onTop](QWidget *w) {
            // Read while the box is up, since it cannot be asked after the call. Writing to onTop
            // by reference is fine because the call returns only after the action has run.
            onTop = w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            w->close();
        });
        real.MessageBox("t", "c", flags);
        EXPECT_EQ(onTop, (flags & MB_TOPMOST) != 0) << flags;
    }
}

TEST(RealDialogs, InputFormConfirmCancelAndOption)
{
    TQtMessageService real;
    TInputRequest request;
    request.DefaultText = "abc";
    // The buttons are found by object name. If one were renamed, findChild would give null and the
    // click would crash instead of failing a check.
    WhenModal([](QWidget *w) { w->findChild<QToolButton *>("PNGButton1")->click(); });
    TInputAnswer answer = real.Input(request);
    EXPECT_TRUE(answer.Confirmed);
    EXPECT_EQ(answer.Text, "abc");

    WhenModal([](QWidget *w) { w->findChild<QToolButton *>("PNGButton2")->click(); });
    EXPECT_FALSE(real.Input(request).Confirmed);

    // Closing the window counts as cancelling, the same as the second button.
    WhenModal([](QWidget *w) { w->close(); });
    EXPECT_FALSE(real.Input(request).Confirmed);

    QString sender;
    request.OptionCaption = "opt";
    // Notes which object the handler is given, so its name can be checked after the form has gone.
    request.OptionHandler = [&](QObject *s) { sender = s ? s->objectName() : "none"; };
    WhenModal([](QWidget *w) {
        auto *option = w->findChild<QToolButton *>("OptBtn");
        EXPECT_EQ(option->text(), "opt...");
        // With an option button the form is 50 higher than its usual 264.
        EXPECT_EQ(w->height(), 264 + 50);
        option->click();
    });
    // The option ends the form without confirming, which matches what the scripted service does.
    EXPECT_FALSE(real.Input(request).Confirmed);
    EXPECT_EQ(sender, "OptBtn"); // the form, and the button, still live while it runs
}

// The integer box takes whole numbers; a decimal is taken while typing and answered rounded half
// away from zero, never with its digits run together.
TEST(RealDialogs, InputIntegerBoxTakesWholeNumbersOnly)
{
    TQtMessageService real;
    TInputRequest request;
    request.IntegerOnly = true;
    request.DefaultText = "12";
    // Keys are typed, Typed is what the box then shows, and Answer is what confirming returns.
    // From "1a2.5" the letter is refused, 12.5 stays and 13 is answered; -2.5 goes to -3. A lone
    // minus is no number, so the default 12 comes back.
    const struct
    {
        const char *Keys;
        const char *Typed;
        const char *Answer;
    } cases[] = {{"1a2.5", "12.5", "13"}, {"-2.5", "-2.5", "-3"}, {"7", "7", "7"}, {"-", "-", "12"}};
    for (const auto &c : cases) {
        WhenModal([&c](QWidget *w) {
            QLineEdit *edit = qobject_cast<TFrmInputStr *>(w)->Edit;
            // Removes the default text first, or the keys would be added to the 12.
            edit->clear();
            QTest::keyClicks(edit, c.Keys);
            EXPECT_EQ(edit->text(), c.Typed);
            w->findChild<QToolButton *>("PNGButton1")->click();
        });
        const TInputAnswer answer = real.Input(request);
        EXPECT_TRUE(answer.Confirmed);
        EXPECT_EQ(answer.Text, c.Answer) << c.Keys;
    }
}

TEST(RealDialogs, SelectFromListEscapeKeepsTheChoice)
{
    TQtMessageService real;
    WhenModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(real.SelectFromList("c", "l", 2, {"a", "b", "c"}), 2);
    WhenModal([](QWidget *w) {
        // A choice followed by closing the window is enough: there is no cancelled result, and the
        // call returns the index selected at the end.
        w->findChild<TXRadioGroup *>("XRadioGroup1")->SetItemIndex(0);
        w->close();
    });
    EXPECT_EQ(real.SelectFromList("c", "l", 2, {"a", "b", "c"}), 0);
}

TEST(RealDialogs, DialogUiShowsCaptionTextAndLink)
{
    // The form is filled but never shown; Setup alone must set the labels and the title.
    TDialogUiFrm form;
    form.Setup(QStringLiteral("版本错误"), "text", "download", Qt::red, "");
    // The label puts a prefix before the caption, while the window title below carries it bare.
    EXPECT_EQ(form.XLabel10->text(), QStringLiteral("提示：版本错误"));
    EXPECT_EQ(form.XLabel11->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("版本错误"));
}

} // namespace

namespace {

TEST(RealDialogs, WaitWindowShowsItsTextWithoutBlocking)
{
    TQtMessageService real;
    real.ShowWait(QStringLiteral("正在导出..."));
    QLabel *label = nullptr;
    // Searches the top-level windows by name and skips hidden ones. The label stays null if the
    // service shows no wait window.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == "FrmWait" && w->isVisible())
            label = w->findChild<QLabel *>("XLabel1");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("正在导出..."));
    real.HideWait();
    // HideWait hides the window without destroying it, so the label can still be asked; the test
    // then deletes the window itself.
    EXPECT_FALSE(label->window()->isVisible());
    delete label->window();
}

// The wait window with 取消: the button runs its handler, and the other windows take no input
// meanwhile; the plain wait window after it has neither.
TEST(RealDialogs, CancellableWaitWindowKeepsOtherWindowsFromInput)
{
    TQtMessageService real;
    QWidget other;
    other.show();
    int cancels = 0;
    real.ShowCancellableWait(QStringLiteral("备份数据库..."), [&cancels] { ++cancels; });
    TFrmWait *wait = real.WaitWindow();
    ASSERT_NE(wait, nullptr);
    ASSERT_TRUE(wait->CancelButton->isVisible());
    // The call has already returned, yet the window is modal; that is what keeps input from the
    // other window.
    EXPECT_EQ(QApplication::activeModalWidget(), wait);
    QTest::mouseClick(wait->CancelButton, Qt::LeftButton);
    EXPECT_EQ(cancels, 1);
    // The handler only counts, so taking the window down is left to HideWait, which must also end
    // the modal state.
    real.HideWait();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    real.ShowWait(QStringLiteral("正在导出..."));
    // The pointer is used again after HideWait, so the window must outlive being hidden. The plain
    // call must not leave the button or the modal state of the earlier one behind.
    EXPECT_FALSE(wait->CancelButton->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    real.HideWait();
    delete wait;
}

} // namespace
