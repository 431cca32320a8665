/*
 * Shows a formula for editing beside a read-only list of numeric controls. Text and switch go in
 * through the setters and come out either by the getters or through OnApply, which HandBack calls
 * from both done and the destructor. Mouse presses on either memo are seen here first, so that a
 * selected control ID can be passed to OnLocate.
 */
#include "designer/dialogs/FrmExpr.h"

#include "common/base/Log.h"
#include "printmodel/model/ControlRegistry.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TFrmExpr::TFrmExpr(QWidget *parent)
    : TFrmExpr(DesignerControlList().Controls(), parent)
{
}

TFrmExpr::TFrmExpr(const QList<QWidget *> &controls, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("公式>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>设置"));
    resize(760, 460);
    CheckBox1 = new QCheckBox(QStringLiteral("启用公式"), this);
    Label1 = new QLabel(QStringLiteral("每一行公式，都需要；当作结尾"), this);
    XMemo1 = new QPlainTextEdit(this);
    XMemo1->setReadOnly(true);
    XMemo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    XMemo2 = new QPlainTextEdit(this);
    XMemo2->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto *top = new QHBoxLayout;
    top->addWidget(CheckBox1);
    top->addWidget(Label1, 1);
    auto *memos = new QHBoxLayout;
    memos->addWidget(XMemo1, 2);
    memos->addWidget(XMemo2, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(memos, 1);

    // Seen before the memo moves its cursor, so the selection is the one the user made.
    XMemo1->viewport()->installEventFilter(this);
    XMemo2->viewport()->installEventFilter(this);
    FormCreate(controls);
}

TFrmExpr::~TFrmExpr()
{
    // Runs while the memo and check box still exist: child widgets are deleted later, by the base
    // class destructor.
    HandBack();
}

void TFrmExpr::FormCreate(const QList<QWidget *> &controls)
{
    QStringList lines;
    for (QWidget *c : controls) {
        // isHidden is true only for a control that is hidden itself, so one whose parent is not
        // showing is still listed.
        if (!c || c->isHidden())
            continue;
        IQAPElment *element = ElementOf(c);
        IQAPDesign *design = element ? element->GetDesign() : nullptr;
        if (!design || !QapQuery<IQAPExprFloatValue>(design))
            continue;
        lines << design->GetHelpText() + QStringLiteral("   ") + element->GetID();
    }
    XMemo1->setPlainText(lines.join(QLatin1Char('\n')));
}

QString TFrmExpr::FormulaText() const
{
    return XMemo2->toPlainText();
}

void TFrmExpr::SetFormulaText(const QString &text)
{
    XMemo2->setPlainText(text);
}

bool TFrmExpr::FormulaEnabled() const
{
    return CheckBox1->isChecked();
}

void TFrmExpr::SetFormulaEnabled(bool on)
{
    CheckBox1->setChecked(on);
}

bool TFrmExpr::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && OnLocate) {
        QPlainTextEdit *memo = watched == XMemo1->viewport() ? XMemo1
                               : watched == XMemo2->viewport() ? XMemo2
                                                               : nullptr;
        if (memo) {
            // Paragraph breaks inside a selection come back as U+2029.
            const QString text = memo->textCursor().selectedText().replace(QChar(0x2029), QLatin1Char('\n'));
            if (!text.trimmed().isEmpty())
                OnLocate(text);
        }
    }
    // The press is not swallowed, so the memo still places its cursor.
    return QDialog::eventFilter(watched, event);
}

void TFrmExpr::done(int result)
{
    // The frame button, Esc and accept all end here.
    HandBack();
    QDialog::done(result);
}

// The callback gets the current text whatever the dialog result, so rejecting the dialog does not
// discard edits.
void TFrmExpr::HandBack()
{
    if (OnApply)
        OnApply(FormulaText(), FormulaEnabled());
}
