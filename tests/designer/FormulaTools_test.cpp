/*
 * Checks how formulas are put together from clicked controls, kept in the template header and
 * edited in the formula editor. TFormulaTools holds the shared state: the product text in
 * CurrExpr, the terms of a sum in SumTerms, and the full formula text with its enabled flag. The
 * button row and the editor host both work on that one object, so the tests change it through them
 * and read the result from it. A target is taken first, then its operands, and CopyFormula gives
 * the finished text.
 */
#include "designer/dialogs/FrmExpr.h"
#include "designer/formula/FormulaTools.h"

#include "DesignToolsSupport.h"

#include "waybill/templates/TemplateHeader.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Gives each test a fresh TFormulaTools and a page to put controls on.
class FormulaTools : public DesignToolsFixture
{
protected:
    // A numeric edit with the ID.
    QWidget *Numeric(const QString &id)
    {
        // Each new edit goes 30 pixels below the one before, at 10, 40, 70 and so on, so that
        // edits 20 high never overlap.
        QWidget *edit = Add(QStringLiteral("TQAPEdit"), 10, 10 + 30 * Count++, 80, 20);
        static_cast<TQapElementBase *>(ElementOf(edit))->SetID(id);
        return edit;
    }
    int Count = 0;
    TFormulaTools Tools;
};

}   // namespace

TEST_F(FormulaTools, ProductAndSumTexts)
{
    QWidget *a = Numeric(QStringLiteral("A"));
    QWidget *b = Numeric(QStringLiteral("B"));
    QWidget *c = Numeric(QStringLiteral("C"));
    ASSERT_TRUE(Tools.TakeTarget(a));
    // Taking the target leaves two empty places around the star. TakeFactor fills the left one and
    // TakeOperand the right one.
    EXPECT_EQ(Tools.CurrExpr, QStringLiteral("A =  *  ;"));
    ASSERT_TRUE(Tools.TakeFactor(b));
    ASSERT_TRUE(Tools.TakeOperand(c));
    EXPECT_EQ(Tools.CopyFormula(), QStringLiteral("A = B * C ;"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("A = B * C ;"));

    // The blanks around this ID must not get into the formula: the target reads T.
    QWidget *t = Numeric(QStringLiteral(" T "));
    Tools.SumChecked = true;
    ASSERT_TRUE(Tools.TakeTarget(t));
    for (const QString &id : {QStringLiteral("X1"), QStringLiteral("X2"), QStringLiteral("X3")})
        ASSERT_TRUE(Tools.TakeOperand(Numeric(id)));
    // A new target replaces only the left side, so B * C from before is still there. The summed
    // operands are collected apart and reach the text only when CopyFormula builds it.
    EXPECT_EQ(Tools.CurrExpr, QStringLiteral("T = B * C ;")) << "operands with 合计 leave the edit";
    EXPECT_EQ(Tools.CopyFormula(), QStringLiteral("T =   X1 + X2 + X3 ;"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("T =   X1 + X2 + X3 ;"));
}

TEST_F(FormulaTools, ClearThenSumHoldsOnlyTheNewTerms)
{
    Tools.SumChecked = true;
    Tools.TakeTarget(Numeric(QStringLiteral("T")));
    Tools.TakeOperand(Numeric(QStringLiteral("OLD1")));
    Tools.TakeOperand(Numeric(QStringLiteral("OLD2")));
    // Clearing must drop the collected terms as well as the text, or OLD1 and OLD2 would come back
    // in the next sum. The sum mode itself stays on, as N1 + N2 shows.
    Tools.ClearFormula();
    EXPECT_TRUE(Tools.CurrExpr.isEmpty());
    EXPECT_TRUE(Tools.SumTerms.isEmpty());
    Tools.TakeTarget(Numeric(QStringLiteral("S")));
    Tools.TakeOperand(Numeric(QStringLiteral("N1")));
    Tools.TakeOperand(Numeric(QStringLiteral("N2")));
    EXPECT_EQ(Tools.CopyFormula(), QStringLiteral("S =   N1 + N2 ;"));
}

// A label and a null control are both refused with false, and neither the target nor the text
// changes.
TEST_F(FormulaTools, OnlyNumericControlsGiveTheirId)
{
    QWidget *label = Add(QStringLiteral("TQAPLabel"), 10, 10, 80, 20);
    Tools.TakeTarget(Numeric(QStringLiteral("A")));
    const QString before = Tools.CurrExpr;
    EXPECT_FALSE(Tools.TakeTarget(label));
    EXPECT_FALSE(Tools.TakeFactor(nullptr));
    EXPECT_EQ(Tools.FormulaTarget, QStringLiteral("A"));
    EXPECT_EQ(Tools.CurrExpr, before);
}

TEST_F(FormulaTools, FormulaRowButtonsWorkOnTheSelectedControl)
{
    QWidget *selected = nullptr;
    // The row asks this function for the control at each click, so changing the variable between
    // clicks is enough to act on another control.
    TFormulaBar bar(Tools, [&] { return selected; });
    selected = Numeric(QStringLiteral("A"));
    bar.ToolButton31->click();
    selected = Numeric(QStringLiteral("B"));
    bar.ToolButton32->click();
    selected = Numeric(QStringLiteral("C"));
    bar.ToolButton33->click();
    EXPECT_EQ(bar.CurrExprEdit->text(), QStringLiteral("A = B * C ;"));
    bar.XButton1->click();
    EXPECT_TRUE(bar.CurrExprEdit->text().isEmpty());
    bar.XCheckBox1->setChecked(true);
    selected = Numeric(QStringLiteral("T"));
    bar.ToolButton31->click();
    selected = Numeric(QStringLiteral("P"));
    bar.ToolButton33->click();
    // Copying writes the sum into the edit. A single term stands without a plus sign.
    bar.XButton2->click();
    EXPECT_EQ(bar.CurrExprEdit->text(), QStringLiteral("T =   P ;"));
}

TEST_F(FormulaTools, TheFormulaTravelsInTheTemplateHeader)
{
    // Two lines with Chinese names, so the trip through the header text must keep line breaks and
    // characters beyond ASCII.
    Tools.ExprText = QStringLiteral("运费 = 重量 * 单价 ;\r\nT =   X1 + X2 ;");
    Tools.ExprEnabled = true;
    TTemplateHeader header;
    Tools.WriteToHeader(header);
    const TTemplateHeader back = ReadTemplateHeader(BuildTemplateHeader(header));
    TFormulaTools read;
    read.ReadFromHeader(back);
    EXPECT_EQ(read.ExprText, Tools.ExprText);
    EXPECT_TRUE(read.ExprEnabled);
}

TEST_F(FormulaTools, ALocateTextWithItsSemicolonFindsTheControl)
{
    QWidget *x1 = Numeric(QStringLiteral("X1"));
    // Blanks, the line end and the semicolon are cut off around the ID. The search then ignores
    // case, and a text of which nothing remains finds no control.
    EXPECT_EQ(FormulaLocateId(QStringLiteral("  X1 ;\n")), QStringLiteral("X1"));
    EXPECT_EQ(FindFormulaControl(QStringLiteral("X1;")), x1);
    EXPECT_EQ(FindFormulaControl(QStringLiteral("x1 ; ")), x1);
    EXPECT_EQ(FindFormulaControl(QStringLiteral(" ; ")), nullptr);
    EXPECT_EQ(FindFormulaControl(QStringLiteral("X9")), nullptr);
}

TEST_F(FormulaTools, ModalEditorIsFilledAndReadBack)
{
    Tools.ExprText = QStringLiteral("A = B * C ;");
    Tools.ExprEnabled = false;
    TFormulaEditorHost host(Tools);
    // The hook acts as the user while the editor is up: it sees the values filled in beforehand,
    // and what it sets is read back into Tools after it returns.
    host.ShowModalHook = [](TFrmExpr &editor) {
        EXPECT_EQ(editor.FormulaText(), QStringLiteral("A = B * C ;"));
        EXPECT_FALSE(editor.FormulaEnabled());
        editor.SetFormulaText(QStringLiteral("A = B ;"));
        editor.SetFormulaEnabled(true);
    };
    host.RunModal();
    EXPECT_EQ(Tools.ExprText, QStringLiteral("A = B ;"));
    EXPECT_TRUE(Tools.ExprEnabled);
}

TEST_F(FormulaTools, OneModelessEditorHandsItsTextBack)
{
    TFormulaEditorHost host(Tools);
    int told = 0;
    host.OnChanged = [&] { ++told; };
    TFrmExpr *first = host.OpenModeless();
    // The QPointer turns null when the editor is destroyed, which proves that opening a second one
    // really deletes the first.
    QPointer<TFrmExpr> watch(first);
    EXPECT_TRUE(first->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    first->SetFormulaText(QStringLiteral("first ;"));
    TFrmExpr *second = host.OpenModeless();
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(host.Modeless(), second);
    // The replaced editor hands its text back before the new one is filled, so no typed text is
    // lost between them.
    EXPECT_EQ(Tools.ExprText, QStringLiteral("first ;"));
    EXPECT_EQ(second->FormulaText(), QStringLiteral("first ;"));

    second->SetFormulaText(QStringLiteral("second ;"));
    second->SetFormulaEnabled(true);
    second->close();
    EXPECT_EQ(Tools.ExprText, QStringLiteral("second ;"));
    EXPECT_TRUE(Tools.ExprEnabled);
    EXPECT_EQ(told, 2);   // the replaced editor once, the closed one once
    // The editor has already been closed by now; closing through the host must still leave no
    // modeless editor.
    host.CloseModeless();
    EXPECT_EQ(host.Modeless(), nullptr);
}
