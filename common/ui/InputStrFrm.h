#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;
class TXSpeedButton;

// The text and number input dialog: a prompt, one input box, "确定" and "取消", and an
// optional extra button. Enter in the box is "确定". The box comes up with the focus and its
// text selected, so what is typed or scanned replaces the default.
class TFrmInputStr : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmInputStr(QWidget *parent = nullptr);

    // Whole numbers only in the box; a decimal typed is rounded (read it with WholeNumberText).
    void SetIntegerOnly();
    // Shows the option button with Caption + "..." and grows the form; a click closes the form,
    // then runs the handler with the button as sender.
    void SetOption(const QString &caption, std::function<void(QObject *sender)> handler);
    // Set by "确定" only.
    bool Confirmed() const { return m_confirmed; }

    QLabel *JvHTLabel1;
    QLineEdit *Edit;
    QToolButton *PNGButton1;
    QToolButton *PNGButton2;
    TXSpeedButton *OptBtn;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_confirmed = false;
    std::function<void(QObject *sender)> m_optionHandler;
};
