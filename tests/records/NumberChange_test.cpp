// The waybill-number changes of the record viewer through their real dialogs and real keys.
#include "RecordsSupport.h"

#include "records/dialogs/AutoEditSNFrm.h"
#include "records/letters/LetterRecords.h"

#include "common/ui/InputStrFrm.h"
#include "common/ui/QtMessageService.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Keys as a clerk or a barcode scanner sends them: one after the other, each to the widget that
// has the focus when it arrives, so a key that follows a closing dialog lands in the next one.
// Only dialogs of the kind D take keys, once they have the focus; "\n" is Enter, "\x1b" Esc.
template <typename D> class TKeyStream
{
public:
    explicit TKeyStream(const QString &keys) : FKeys(keys)
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Next(); });
        FTimer.start(5);
    }
    bool Done() const { return FKeys.isEmpty(); }

private:
    void Next()
    {
        auto *dialog = qobject_cast<D *>(QApplication::activeModalWidget());
        QWidget *target = QApplication::focusWidget();
        if (FKeys.isEmpty() || !dialog || !dialog->isVisible() || !target || target->window() != dialog)
            return;
        const QChar key = FKeys.front();
        FKeys.remove(0, 1);
        if (key == u'\n')
            QTest::keyClick(target, Qt::Key_Return);
        else if (key == u'\x1b')
            QTest::keyClick(target, Qt::Key_Escape);
        else
            QTest::keyClick(target, key.toLatin1());
    }

    QString FKeys;
    QTimer FTimer;
};

QString NumberOf(qint64 id)
{
    return TextOf(QStringLiteral("select VALUE_31 from PP_EXT_LETTER where ID = :Id"), {{QStringLiteral("Id"), id}});
}

// The real input dialog for 修改单号 and 批量修改单号's length; other boxes scripted.
struct TRealInput : TScriptedMessageService
{
    TInputAnswer Input(const TInputRequest &request) override { return RealMessageService().Input(request); }
};

class NumberChange : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int id = 1; id <= 4; ++id)
            AddLetterRow(id, t, QStringLiteral("N%1").arg(id), QStringLiteral("r%1").arg(id));
        ASSERT_TRUE(browser.OpenFirst());   // newest first: ids 4, 3, 2, 1
    }

    ScratchDb db;
    TScriptedMessageService boxes;
    const QDateTime t{QDate(2013, 3, 5), QTime(8, 0)};
    TLetterRecordBrowser browser;   // the real number dialog
};

// Length 7: "7000004" confirms at its seventh digit and the Enter after it reaches the next row's
// dialog, which must not take it as an empty number; a shorter number is confirmed by its Enter.
TEST_F(NumberChange, BatchTakesEachTypedNumberOnceWithTheEnterAfterIt)
{
    const struct
    {
        const char *Keys;
        QStringList Numbers;   // ids 4, 3, 2, 1 afterwards
        int Changed;
    } cases[] = {
        {"7000004\n7000005\n\x1b", {"7000004", "7000005", "N2", "N1"}, 2},
        {"7000006\nSF12\n\n\x1b", {"7000006", "SF12", "N2", "N1"}, 2},
        {"\n\n\x1b", {"7000006", "SF12", "N2", "N1"}, 0},
    };
    for (const auto &c : cases) {
        boxes.InputAnswers = {{true, QStringLiteral("7")}};
        TKeyStream<TLetter_AutoEditSN_Frm> keys(QString::fromLatin1(c.Keys));
        EXPECT_EQ(browser.BatchChangeNumbers(0), c.Changed) << c.Keys;
        EXPECT_TRUE(keys.Done()) << c.Keys;
        EXPECT_EQ((QStringList{NumberOf(4), NumberOf(3), NumberOf(2), NumberOf(1)}), c.Numbers) << c.Keys;
    }
    EXPECT_EQ(LogRows(7), 4);
    EXPECT_FALSE(boxes.BoxTexts().contains(QStringLiteral("单号不能为空!")));
}

// "确定" on an empty or blank number: refused with a message, the dialog stays open.
TEST_F(NumberChange, BatchDialogRefusesABlankNumber)
{
    for (const QString &typed : {QString(), QStringLiteral("   ")}) {
        TLetter_AutoEditSN_Frm dialog;
        dialog.show();
        QTest::keyClicks(dialog.EdNumber, typed);
        QTest::mouseClick(dialog.BtnOk, Qt::LeftButton);
        EXPECT_FALSE(dialog.Confirmed);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(boxes.BoxTexts().value(boxes.BoxTexts().size() - 1), QStringLiteral("单号不能为空!"));
    }
}

// A blank number reaching the browser is never stored, from the single or the batch change.
TEST_F(NumberChange, BlankNumbersAreNeverStored)
{
    for (const QString &blank : {QString(), QStringLiteral("  ")}) {
        boxes.Calls.clear();
        boxes.InputAnswers = {{true, blank}};
        EXPECT_EQ(browser.ChangeNumber(0), -1);
        boxes.InputAnswers = {{true, QStringLiteral("7")}};
        browser.AskNumber = [&](int, const QString &, QString &number) {
            number = blank;
            return true;
        };
        EXPECT_EQ(browser.BatchChangeNumbers(0), 0);
        EXPECT_EQ(boxes.BoxTexts(), (QStringList{"单号不能为空!", "单号不能为空!"}));
    }
    EXPECT_EQ(NumberOf(4), QStringLiteral("N4"));
    EXPECT_EQ(LogRows(7), 0);
}

// 修改单号 through the real input dialog: typed over the old number after Ctrl+A, then Enter.
TEST_F(NumberChange, SingleChangeTakesEnter)
{
    TRealInput service;
    QTimer::singleShot(0, [] {
        auto *form = qobject_cast<TFrmInputStr *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Edit->text(), QStringLiteral("N4"));
        QTest::keyClick(form->Edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(form->Edit, QStringLiteral("SF999"));
        QTest::keyClick(form->Edit, Qt::Key_Return);
        QTimer::singleShot(0, form, [form] { form->reject(); });   // Enter did nothing
    });
    const int row = browser.ChangeNumber(0);
    ASSERT_GE(row, 0);
    EXPECT_EQ(browser.Model().Value(row, QStringLiteral("ID")).toLongLong(), 4);
    EXPECT_EQ(NumberOf(4), QStringLiteral("SF999"));
}

// A scanner sends its digits and Enter into the box as it opens, without Ctrl+A: the shown old
// number is replaced, in the record and in the log.
TEST_F(NumberChange, SingleChangeTakesAScannedNumberOverTheShownOne)
{
    TRealInput service;
    TKeyStream<TFrmInputStr> keys(QStringLiteral("990000000013\n"));
    const int row = browser.ChangeNumber(0);
    ASSERT_GE(row, 0);
    EXPECT_TRUE(keys.Done());
    EXPECT_EQ(NumberOf(4), QStringLiteral("990000000013"));
    EXPECT_EQ(LastLog(7), QStringLiteral("修改单号 数据 编号:4 旧单号:N4 新单号:990000000013"));
}

// 请输入单号长度 shows 12; a typed 7 replaces it, so a seven-digit number confirms itself.
TEST_F(NumberChange, BatchLengthIsTypedOverTheShownTwelve)
{
    TRealInput service;
    TKeyStream<TFrmInputStr> length(QStringLiteral("7\n"));
    TKeyStream<TLetter_AutoEditSN_Frm> numbers(QStringLiteral("7000004\x1b"));
    EXPECT_EQ(browser.BatchChangeNumbers(0), 1);
    EXPECT_TRUE(length.Done());
    EXPECT_TRUE(numbers.Done());
    EXPECT_EQ((QStringList{NumberOf(4), NumberOf(3)}), (QStringList{"7000004", "N3"}));
}

} // namespace
