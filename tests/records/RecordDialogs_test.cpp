#include "records/dialogs/AutoDelFrm.h"
#include "records/dialogs/AutoEditSNFrm.h"

#include "common/ui/NumEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(AutoEditSN, ConfirmsItselfAtTheExpectedLength)
{
    const struct
    {
        int Expected;
        QString Typed;   // typed one character at a time
        bool Closed;
    } cases[] = {
        {12, QStringLiteral("123456789012"), true},
        {12, QStringLiteral("12345678901"), false},
        {0, QStringLiteral("123456789012345"), false},
        {-1, QStringLiteral("1"), false},
    };
    for (const auto &c : cases) {
        TLetter_AutoEditSN_Frm dialog;
        dialog.ExpectedLength = c.Expected;
        dialog.show();
        QTest::keyClicks(dialog.EdNumber, c.Typed);
        EXPECT_EQ(dialog.Confirmed, c.Closed) << c.Expected << " " << c.Typed.toStdString();
        EXPECT_EQ(dialog.isVisible(), !c.Closed);
        EXPECT_EQ(dialog.Number(), c.Typed);
    }
    // A pasted number longer than expected confirms too; the length counts characters.
    TLetter_AutoEditSN_Frm pasted;
    pasted.ExpectedLength = 12;
    pasted.EdNumber->setText(QStringLiteral("123456789012345"));
    EXPECT_TRUE(pasted.Confirmed);
    TLetter_AutoEditSN_Frm chinese;
    chinese.EdNumber->setText(QStringLiteral("顺丰速运"));
    EXPECT_EQ(chinese.LbNumber->text(), QStringLiteral("新单号  长度:4"));
    EXPECT_FALSE(chinese.Confirmed);
}

TEST(AutoEditSN, CancelEscAndFrameLeaveItUnconfirmed)
{
    for (int way = 0; way < 3; ++way) {
        TLetter_AutoEditSN_Frm dialog;
        dialog.EdNumber->setText(QStringLiteral("abc"));
        QTimer::singleShot(0, &dialog, [&dialog, way] {
            if (way == 0)
                dialog.BtnCancel->click();
            else if (way == 1)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                dialog.close();
        });
        dialog.exec();
        EXPECT_FALSE(dialog.Confirmed) << way;
    }
    TLetter_AutoEditSN_Frm ok;
    ok.EdNumber->setText(QStringLiteral("SF1"));
    QTimer::singleShot(0, &ok, [&ok] { ok.BtnOk->click(); });
    ok.exec();
    EXPECT_TRUE(ok.Confirmed);
}

TEST(AutoDel, AllDisablesTheRangeAndOnlyOkConfirms)
{
    TAutoDel_Frm dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("批量删除"));
    EXPECT_TRUE(dialog.AllChecked());
    EXPECT_FALSE(dialog.EditFrom->isEnabled());
    dialog.CheckAll->click();
    EXPECT_TRUE(dialog.EditFrom->isEnabled());
    EXPECT_TRUE(dialog.EditTo->isEnabled());
    dialog.EditFrom->setText(QStringLiteral("5"));
    dialog.EditTo->setText(QStringLiteral("9"));
    EXPECT_EQ(dialog.FromId(), 5);
    EXPECT_EQ(dialog.ToId(), 9);
    dialog.CheckAll->click();
    EXPECT_FALSE(dialog.EditTo->isEnabled());
    EXPECT_TRUE(dialog.AllChecked());

    for (int way = 0; way < 3; ++way) {
        QTimer::singleShot(0, &dialog, [&dialog, way] {
            if (way == 0)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else if (way == 1)
                dialog.BtnCancel->click();
            else
                dialog.close();
        });
        dialog.exec();
        EXPECT_FALSE(dialog.Confirmed()) << way;
    }
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.BtnOk->click(); });
    dialog.exec();
    EXPECT_TRUE(dialog.Confirmed());
}

} // namespace
