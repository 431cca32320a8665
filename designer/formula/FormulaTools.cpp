/*
 * Builds formula text from control IDs and moves a template's formula between its header, the
 * shared tools object and the editor window. The row's buttons store IDs in TFormulaTools and then
 * refresh the edit from it, while TFormulaEditorHost loads ExprText and ExprEnabled into an editor
 * and takes them back when it ends. The two halves meet only through the clipboard: nothing here
 * writes CurrExpr into ExprText. The bar and the host keep references to the tools, which must
 * outlive both.
 */
#include "designer/formula/FormulaTools.h"

#include "designer/dialogs/FrmExpr.h"

#include "printmodel/model/ControlRegistry.h"
#include "waybill/templates/TemplateHeader.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// The trimmed ID of a control with a numeric value; empty for any other.
QString NumericId(QWidget *control)
{
    if (!control || !DesignInterfaceOf<IQAPExprFloatValue>(control))
        return QString();
    IQAPElment *element = ElementOf(control);
    return element ? element->GetID().trimmed() : QString();
}

}   // namespace

bool TFormulaTools::TakeTarget(QWidget *control)
{
    const QString id = NumericId(control);
    if (id.isEmpty())
        return false;
    FormulaTarget = id;
    ShowProduct();
    return true;
}

bool TFormulaTools::TakeFactor(QWidget *control)
{
    const QString id = NumericId(control);
    if (id.isEmpty())
        return false;
    FormulaFactor = id;
    ShowProduct();
    return true;
}

bool TFormulaTools::TakeOperand(QWidget *control)
{
    const QString id = NumericId(control);
    if (id.isEmpty())
        return false;
    FormulaOperand = id;
    // Taking the same control again appends its ID again, so it appears twice in the sum.
    if (SumChecked)
        SumTerms.append(id);
    else
        ShowProduct();
    return true;
}

// Parts not taken yet stay blank: with only target A1 the text is "A1 =  *  ;". It replaces
// whatever was typed in the edit.
void TFormulaTools::ShowProduct()
{
    CurrExpr = FormulaTarget + QStringLiteral(" = ") + FormulaFactor + QStringLiteral(" * ")
               + FormulaOperand + QStringLiteral(" ;");
}

// In sum mode the text is rebuilt from the terms, dropping anything typed by hand; otherwise
// CurrExpr is copied as it stands, edits included. The terms are kept, so later picks extend the
// same sum.
QString TFormulaTools::CopyFormula()
{
    if (SumChecked) {
        QString sum;
        for (int i = 0; i < SumTerms.size(); ++i)
            sum += (i == 0 ? QStringLiteral("  ") : QStringLiteral(" + ")) + SumTerms.at(i);
        CurrExpr = FormulaTarget + QStringLiteral(" = ") + sum + QStringLiteral(" ;");
    }
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(CurrExpr);
    return CurrExpr;
}

// SumChecked keeps its state, and the stored formula in ExprText and ExprEnabled is not touched.
void TFormulaTools::ClearFormula()
{
    FormulaTarget.clear();
    FormulaFactor.clear();
    FormulaOperand.clear();
    CurrExpr.clear();
    SumTerms.clear();
}

void TFormulaTools::ReadFromHeader(const TTemplateHeader &header)
{
    ExprText = header.ExprStr;
    ExprEnabled = header.BoExprStr;
}

void TFormulaTools::WriteToHeader(TTemplateHeader &header) const
{
    header.ExprStr = ExprText;
    header.BoExprStr = ExprEnabled;
}

QString FormulaLocateId(const QString &text)
{
    QString id = text.trimmed();
    id.remove(QLatin1Char(';'));
    // "A1 ;" becomes "A1 " once the semicolon is gone, hence the second trim.
    return id.trimmed();
}

QWidget *FindFormulaControl(const QString &text)
{
    const QString id = FormulaLocateId(text);
    return id.isEmpty() ? nullptr : FindControlById(id);
}

TFormulaBar::TFormulaBar(TFormulaTools &tools, std::function<QWidget *()> selectedControl, QWidget *parent)
    : QWidget(parent), FTools(tools), FSelected(std::move(selectedControl))
{
    auto button = [this](const QString &caption) {
        auto *b = new QToolButton(this);
        b->setText(caption);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    ToolButton31 = button(QStringLiteral("公式 A="));
    ToolButton32 = button(QStringLiteral("B * "));
    ToolButton33 = button(QStringLiteral("C"));
    CurrExprEdit = new QLineEdit(this);
    CurrExprEdit->setMinimumWidth(260);
    XButton2 = new QPushButton(QStringLiteral("复制公式"), this);
    XButton1 = new QPushButton(QStringLiteral("清除公式"), this);
    XCheckBox1 = new QCheckBox(QStringLiteral("合计"), this);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 0, 2, 0);
    for (QWidget *w : std::initializer_list<QWidget *>{ToolButton31, ToolButton32, ToolButton33,
                                                        CurrExprEdit, XButton2, XButton1, XCheckBox1})
        row->addWidget(w);
    row->addStretch(1);

    connect(ToolButton31, &QToolButton::clicked, this, [this] {
        // A failed take leaves the edit alone, including text typed into it.
        if (FTools.TakeTarget(SelectedControl()))
            ShowTools();
    });
    connect(ToolButton32, &QToolButton::clicked, this, [this] {
        if (FTools.TakeFactor(SelectedControl()))
            ShowTools();
    });
    connect(ToolButton33, &QToolButton::clicked, this, [this] {
        if (FTools.TakeOperand(SelectedControl()))
            ShowTools();
    });
    // textEdited fires for typing only, so setText in ShowTools does not come back through here.
    connect(CurrExprEdit, &QLineEdit::textEdited, this, [this](const QString &text) { FTools.CurrExpr = text; });
    connect(XCheckBox1, &QCheckBox::toggled, this, [this](bool on) { FTools.SumChecked = on; });
    connect(XButton2, &QPushButton::clicked, this, [this] {
        FTools.CopyFormula();
        ShowTools();
    });
    connect(XButton1, &QPushButton::clicked, this, [this] {
        FTools.ClearFormula();
        ShowTools();
    });
    ShowTools();
}

void TFormulaBar::ShowTools()
{
    CurrExprEdit->setText(FTools.CurrExpr);
    XCheckBox1->setChecked(FTools.SumChecked);
}

TFormulaEditorHost::~TFormulaEditorHost()
{
    CloseModeless();
}

void TFormulaEditorHost::RunModal(QWidget *parent)
{
    TFrmExpr editor(parent);
    editor.SetFormulaEnabled(FTools.ExprEnabled);
    editor.SetFormulaText(FTools.ExprText);
    editor.OnLocate = OnLocate;
    if (ShowModalHook)
        ShowModalHook(editor);
    else
        editor.exec();
    // OnApply is not set for this editor, so the values are read here while it still exists, and
    // they are stored however it was closed.
    FTools.ExprEnabled = editor.FormulaEnabled();
    FTools.ExprText = editor.FormulaText();
    if (OnChanged)
        OnChanged();
}

TFrmExpr *TFormulaEditorHost::OpenModeless(QWidget *parent)
{
    // Must come first: deleting the old editor writes its text into the tools, and the new one
    // then loads that text.
    CloseModeless();
    auto *editor = new TFrmExpr(parent);
    editor->SetFormulaEnabled(FTools.ExprEnabled);
    editor->SetFormulaText(FTools.ExprText);
    editor->OnLocate = OnLocate;
    // Set before show, because changing window flags hides a window already shown.
    editor->setWindowFlag(Qt::WindowStaysOnTopHint);
    editor->OnApply = [this](const QString &text, bool enabled) {
        FTools.ExprText = text;
        FTools.ExprEnabled = enabled;
        if (OnChanged)
            OnChanged();
    };
    editor->setModal(false);
    editor->show();
    FModeless = editor;
    return editor;
}

// Closing the window only hides it, so the editor lives until this runs or its parent deletes it;
// in the latter case the QPointer is null and the delete does nothing. The host's destructor comes
// through here too, so the editor's callback cannot run on a dead host.
void TFormulaEditorHost::CloseModeless()
{
    delete FModeless.data();
    FModeless = nullptr;
}
