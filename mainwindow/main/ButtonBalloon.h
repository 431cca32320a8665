#pragma once

#include <QFrame>
#include <QPointer>

class QLabel;
class QTimer;

// A balloon hint: a heading above a text, pointing at a control, gone after its time or a click.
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
