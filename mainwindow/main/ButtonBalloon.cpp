/*
 * Shows one frameless tip window below a control and takes it away again. ShowButtonBalloon gets
 * the shared window from BalloonHint and hands it to ShowAt, which fills, measures, places and
 * times it. The timer, a click and another opening window all end in hide(), and hideEvent then
 * removes the event filter that showEvent put on the application.
 */
#include "mainwindow/main/ButtonBalloon.h"

#include "common/ui/WindowOpening.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TBalloonHint::TBalloonHint()
    : QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("BalloonHint"));
    setFrameShape(QFrame::Box);
    setStyleSheet(QStringLiteral("#BalloonHint { background: #ffffe1; border: 1px solid #767676; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 8);
    layout->setSpacing(3);
    m_heading = new QLabel(this);
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    m_text = new QLabel(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_text);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &QWidget::hide);
}

void TBalloonHint::ShowAt(QWidget *control, const QString &text, const QString &heading, int milliseconds)
{
    m_anchor = control;
    m_heading->setText(heading);
    m_text->setText(text);
    // The size must be settled before the position, which is limited by width() and height()
    // below.
    adjustSize();
    QPoint at = control->mapToGlobal(QPoint(control->width() / 2, control->height() + 2));
    if (const QScreen *screen = control->screen()) {
        const QRect area = screen->availableGeometry();
        // Keeps the balloon on the screen: with an area from 0 to 1919 and a width of 300, an x of
        // 1800 becomes 1619. The inner max keeps the upper bound from falling below the lower one,
        // which std::clamp does not allow, when the balloon is wider than the screen.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - height())));
    }
    move(at);
    show();
    raise();
    // Starting a running timer restarts it, so a second balloon gets its full time whatever was
    // left of the first.
    m_timer->start(std::max(0, milliseconds));
}

QString TBalloonHint::Heading() const { return m_heading->text(); }
QString TBalloonHint::Text() const { return m_text->text(); }

void TBalloonHint::mousePressEvent(QMouseEvent *)
{
    hide();
}

// While shown, every window that opens is looked at: a dialog or a modal window hides the balloon,
// which would otherwise stand above it.
void TBalloonHint::showEvent(QShowEvent *event)
{
    qApp->installEventFilter(this);
    QFrame::showEvent(event);
}

void TBalloonHint::hideEvent(QHideEvent *event)
{
    qApp->removeEventFilter(this);
    QFrame::hideEvent(event);
}

bool TBalloonHint::eventFilter(QObject *watched, QEvent *event)
{
    // The event is not consumed: the opening window still receives it after the balloon is hidden.
    if (IsWindowOpeningOver(this, watched, event))
        hide();
    return QFrame::eventFilter(watched, event);
}

TBalloonHint *BalloonHint()
{
    // The pointer turns null if the window is ever deleted, and the next call then makes a new
    // one.
    static QPointer<TBalloonHint> hint;
    if (!hint)
        hint = new TBalloonHint;   // kept to the end of the program
    return hint;
}

void ShowButtonBalloon(QWidget *control, const QString &text, const QString &heading, int milliseconds)
{
    if (control)
        BalloonHint()->ShowAt(control, text, heading, milliseconds);
}
