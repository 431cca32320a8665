#pragma once

// The designer's formula: the text and switch carried in the template header, the formula row
// that composes assignments from control IDs, and the formula editor, modal or modeless.
// Formulas are stored with the template and never evaluated.

#include "designer/dialogs/FrmExpr.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;
struct TTemplateHeader;

class TFormulaTools
{
public:
    QString ExprText;        // the formula, decoded
    bool ExprEnabled = false;

    QString FormulaTarget;   // "公式 A="
    QString FormulaFactor;   // "B * "
    QString FormulaOperand;  // "C"
    QStringList SumTerms;    // the operands taken with "合计" checked
    QString CurrExpr;        // what the row's edit shows
    bool SumChecked = false; // "合计"

    // Take the ID of a control with a numeric value; false and nothing changes for any other.
    bool TakeTarget(QWidget *control);
    bool TakeFactor(QWidget *control);
    // With "合计" checked the ID is added to the sum terms and the edit keeps its text.
    bool TakeOperand(QWidget *control);
    // "复制公式": "A = B * C ;" or, with "合计", "T =   X1 + X2 ;"; the text also goes to the
    // clipboard.
    QString CopyFormula();
    // "清除公式": target, factor, operand, the edit's text and the sum terms emptied.
    void ClearFormula();

    void ReadFromHeader(const TTemplateHeader &header);
    void WriteToHeader(TTemplateHeader &header) const;

private:
    void ShowProduct();
};

// The ID a locate text names: every ";" removed, trimmed.
QString FormulaLocateId(const QString &text);
// The control that text names; none when no control has the ID.
QWidget *FindFormulaControl(const QString &text);

// The formula row (toolbar row 5), wired to the tools; the selected control is asked of the
// designer each time.
class TFormulaBar : public QWidget
{
    Q_OBJECT
public:
    TFormulaBar(TFormulaTools &tools, std::function<QWidget *()> selectedControl,
                QWidget *parent = nullptr);
    // The edit and the check box from the tools.
    void ShowTools();

    QToolButton *ToolButton31;   // "公式 A="
    QToolButton *ToolButton32;   // "B * "
    QToolButton *ToolButton33;   // "C"
    QLineEdit *CurrExprEdit;
    QPushButton *XButton2;       // "复制公式"
    QPushButton *XButton1;       // "清除公式"
    QCheckBox *XCheckBox1;       // "合计"

private:
    TFormulaTools &FTools;
    std::function<QWidget *()> FSelected;
    QWidget *SelectedControl() const { return FSelected ? FSelected() : nullptr; }
};

// The formula editor, shown modally ("公式解析") or without waiting ("公式解析（非模态窗口）");
// one modeless editor at a time.
class TFormulaEditorHost
{
public:
    explicit TFormulaEditorHost(TFormulaTools &tools) : FTools(tools) {}
    ~TFormulaEditorHost();
    TFormulaEditorHost(const TFormulaEditorHost &) = delete;
    TFormulaEditorHost &operator=(const TFormulaEditorHost &) = delete;

    // Selects the control a memo's selected text names.
    std::function<void(const QString &text)> OnLocate;
    // Told after an editor handed its formula back into the tools.
    std::function<void()> OnChanged;
    // How a modal editor is shown; exec unless a test shows it otherwise.
    std::function<void(TFrmExpr &)> ShowModalHook;

    void RunModal(QWidget *parent = nullptr);
    // Frees an editor still open, then opens a new one on top that hands its text back.
    TFrmExpr *OpenModeless(QWidget *parent = nullptr);
    // Frees the modeless editor (it hands its text back once more).
    void CloseModeless();
    TFrmExpr *Modeless() const { return FModeless; }

private:
    TFormulaTools &FTools;
    QPointer<TFrmExpr> FModeless;
};
