#include "designer/batch/BatchUnbind.h"
#include "designer/dialogs/FrmClearBind.h"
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
protected:
    QWidget *Bound(const QString &className, int kind)
    {
        QWidget *c = Add(className, 10, 10 + 30 * Count++, 80, 20);
        IQAPDataBind *bind = DesignInterfaceOf<IQAPDataBind>(c);
        bind->SetBindKind(kind);
        bind->SetDataSourceName(QStringLiteral("SRC"));
        bind->SetTableName(QStringLiteral("SHEET1"));
        bind->SetFieldName(QStringLiteral("NAME"));
        return c;
    }
    static int KindOf(QWidget *c) { return DesignInterfaceOf<IQAPDataBind>(c)->GetBindKind(); }
    int Count = 0;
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

TEST_F(DesignDialogs, ClearBindBoxesAndTheQuickBox)
{
    TFrmClearBind dialog;
    EXPECT_FALSE(dialog.XCheckBox1->isChecked());
    EXPECT_FALSE(dialog.XCheckBox2->isChecked());
    EXPECT_TRUE(dialog.XCheckBox3->isChecked());
    EXPECT_TRUE(dialog.XCheckBox4->isChecked());
    EXPECT_TRUE(dialog.XCheckBox5->isChecked());
    dialog.XCheckBox5->click();   // unticked: the others stay
    EXPECT_TRUE(dialog.XCheckBox3->isChecked());
    EXPECT_TRUE(dialog.XCheckBox4->isChecked());
    dialog.XCheckBox3->click();
    dialog.XCheckBox4->click();
    dialog.XCheckBox5->click();   // ticked: three and four follow
    EXPECT_TRUE(dialog.XCheckBox3->isChecked());
    EXPECT_TRUE(dialog.XCheckBox4->isChecked());

    struct Case { TClearBindChoice choice; QList<int> taken; };
    const QList<Case> cases = {
        {{false, false, false, false, false}, {}},
        {{true, false, false, false, false}, {0}},
        {{false, true, false, false, false}, {1}},
        {{false, false, true, false, false}, {3}},
        {{false, false, false, true, false}, {2}},
        {{false, false, false, false, true}, {2, 3, 4}},
    };
    for (const Case &c : cases) {
        QList<int> taken;
        for (int kind = -1; kind <= 5; ++kind)
            if (ClearBindTakes(c.choice, kind))
                taken << kind;
        EXPECT_EQ(taken, c.taken);
    }
}

TEST_F(DesignDialogs, BatchUnbindActsOnlyWhenConfirmed)
{
    QWidget *entry = Bound(QStringLiteral("TQAPEdit"), 0);
    QWidget *source = Bound(QStringLiteral("TQAPEdit"), 2);
    QWidget *image = Bound(QStringLiteral("TQAPImage"), 2);

    // Closed by the frame: every binding stays.
    EXPECT_EQ(RunBatchUnbind(Controls(), [](TFrmClearBind &d) {
                  d.show();
                  d.close();
              }),
              0);
    EXPECT_EQ(RunBatchUnbind(Controls(), [](TFrmClearBind &d) {
                  d.show();
                  QTest::keyClick(&d, Qt::Key_Escape);
              }),
              0);
    EXPECT_EQ(KindOf(entry), 0);
    EXPECT_EQ(KindOf(source), 2);
    EXPECT_EQ(KindOf(image), 2);

    // Confirmed with the defaults: the data-source bindings go, the dictionary entry stays.
    EXPECT_EQ(RunBatchUnbind(Controls(), [](TFrmClearBind &d) {
                  d.show();
                  d.XOk1->click();
              }),
              2);
    EXPECT_EQ(KindOf(entry), 0);
    EXPECT_EQ(KindOf(source), -1);
    EXPECT_EQ(KindOf(image), -1);
    IQAPDataBind *bind = DesignInterfaceOf<IQAPDataBind>(source);
    EXPECT_TRUE(bind->GetDataSourceName().isEmpty());
    EXPECT_TRUE(bind->GetTableName().isEmpty());
    EXPECT_TRUE(bind->GetFieldName().isEmpty());
}
