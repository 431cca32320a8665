#pragma once

#include <QFrame>
#include <QPointer>

class QLabel;
class QTimer;

// A balloon hint: a heading above a text, pointing at a control, gone after its time, a click,
// or when another window (a dialog, a modal box) opens over the program.
class TBalloonHint : public QFrame
{
    Q_OBJECT
public:
    TBalloonHint();
    void ShowAt(QWidget *control, const QString &text, const QString &heading, int milliseconds);
    QString Heading() const;
    QString Text() const;
    QWidget *Anchor() const { return m_anchor; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_heading;
    QLabel *m_text;
    QTimer *m_timer;
    QPointer<QWidget> m_anchor;
};

// The balloon hint of the program, made on first use and kept.
TBalloonHint *BalloonHint();
// Shows the balloon below the control for the given time; nothing without a control.
void ShowButtonBalloon(QWidget *control, const QString &text, const QString &heading, int milliseconds);
