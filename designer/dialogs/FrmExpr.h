#pragma once

#include <QDialog>
#include <QList>

#include <functional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QWidget;

// The formula editor: the page's numeric controls listed beside the formula text.
class TFrmExpr : public QDialog
{
    Q_OBJECT
public:
    // Lists the numeric controls of the list (the designer's list when none is given).
    explicit TFrmExpr(QWidget *parent = nullptr);
    TFrmExpr(const QList<QWidget *> &controls, QWidget *parent = nullptr);
    ~TFrmExpr() override;

    // One line per visible numeric control: help text, three blanks, ID.
    void FormCreate(const QList<QWidget *> &controls);
    QString FormulaText() const;
    void SetFormulaText(const QString &text);
    bool FormulaEnabled() const;
    void SetFormulaEnabled(bool on);

    QCheckBox *CheckBox1;
    QLabel *Label1;
    QPlainTextEdit *XMemo1;   // the numeric controls
    QPlainTextEdit *XMemo2;   // the formula

    // Given the selected text of a memo when a mouse button goes down on it.
    std::function<void(const QString &text)> OnLocate;
    // Given the formula and the switch when the window closes and again when it goes.
    std::function<void(const QString &text, bool enabled)> OnApply;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void HandBack();
};
