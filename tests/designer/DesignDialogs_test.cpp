#include "designer/binding/FrmClearBind.h"
#include "designer/dialogs/FrmExpr.h"
#include "designer/dialogs/FrmNum.h"

#include "DesignToolsSupport.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>

namespace {

class DesignDialogs : public DesignToolsFixture
{
};

void SelectAll(QPlainTextEdit *memo, int from, int to)
{
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
}

}   // namespace

TEST_F(DesignDialogs, FormulaEditorListsVisibleNumericControls)
{
    {
        TFrmExpr empty;
        EXPECT_TRUE(empty.XMemo1->toPlainText().isEmpty());
    }
    QWidget *edit = Add(QStringLiteral("TQAPEdit"), 10, 10, 80, 20);
    QWidget *hidden = Add(QStringLiteral("TQAPEdit"), 10, 40, 80, 20);
    hidden->hide();
    Add(QStringLiteral("TQAPLabel"), 10, 70, 80, 20);
    IQAPElment *element = ElementOf(edit);
    static_cast<TQapElementBase *>(element)->SetID(QStringLiteral("FEE"));

    TFrmExpr editor;
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("公式>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>设置"));
    EXPECT_EQ(editor.XMemo1->toPlainText(), element->GetDesign()->GetHelpText() + QStringLiteral("   FEE"));
}

TEST_F(DesignDialogs, FormulaEditorLocatesSelectedTextOnly)
{
    TFrmExpr editor;
    QStringList located;
    editor.OnLocate = [&](const QString &text) { located << text; };
    editor.SetFormulaText(QStringLiteral("A = B * C ;"));
    editor.resize(700, 400);
    editor.show();

    SelectAll(editor.XMemo2, 8, 11);   // "C ;"
    QTest::mousePress(editor.XMemo2->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    SelectAll(editor.XMemo2, 1, 2);    // a blank
    QTest::mousePress(editor.XMemo2->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(located, QStringList{QStringLiteral("C ;")});
}

TEST_F(DesignDialogs, FormulaEditorHandsBackOnCloseAndOnRelease)
{
    QStringList handed;
    auto *editor = new TFrmExpr;
    editor->OnApply = [&](const QString &text, bool on) { handed << text + (on ? "|on" : "|off"); };
    editor->SetFormulaText(QStringLiteral("X ;"));
    editor->show();
    editor->close();
    EXPECT_EQ(handed, QStringList{QStringLiteral("X ;|off")});
    editor->SetFormulaEnabled(true);
    delete editor;
    EXPECT_EQ(handed, QStringList({QStringLiteral("X ;|off"), QStringLiteral("X ;|on")}));
}

TEST_F(DesignDialogs, NumberDialogIsConfirmedOnlyByItsButton)
{
    {
        TFrmNum dialog;
        EXPECT_EQ(dialog.ChosenType(), 0);
        dialog.show();
        dialog.RadioButton3->click();
        dialog.close();
        EXPECT_FALSE(dialog.Confirmed);
        EXPECT_EQ(dialog.ChosenType(), 3);
    }
    TFrmNum dialog;
    dialog.show();
    dialog.RadioButton2->click();
    dialog.OkButton->click();
    EXPECT_TRUE(dialog.Confirmed);
    EXPECT_EQ(dialog.ChosenType(), 2);
    EXPECT_TRUE(dialog.isHidden());
}

TEST_F(DesignDialogs, ClearBindIsConfirmedOnlyByItsButton)
{
    for (bool byEsc : {false, true}) {
        TFrmClearBind dialog;
        dialog.show();
        dialog.XCheckBox1->click();
        if (byEsc)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
        EXPECT_TRUE(dialog.isHidden());
        EXPECT_FALSE(dialog.Confirmed);
    }
    TFrmClearBind dialog;
    dialog.show();
    dialog.XCheckBox5->click();   // unticked: three and four stay ticked
    EXPECT_TRUE(dialog.XCheckBox3->isChecked());
    EXPECT_TRUE(dialog.XCheckBox4->isChecked());
    dialog.XOk1->click();
    EXPECT_TRUE(dialog.Confirmed);
    EXPECT_TRUE(dialog.isHidden());
    // The choice that clears nothing clears no kind.
    for (int kind = -1; kind <= 5; ++kind)
        EXPECT_FALSE(BatchUnbindWanted(kind, NoClearBind())) << kind;
}
