/*
 * Shows a small message box at the bottom right that fades in, stays and fades out, driven by one
 * timer and a phase. ShowDesktopAlert chooses the host, builds the alert and calls Start; from
 * then on Step makes each change of strength and phase until close() frees the widget. The mouse
 * handlers share a drag offset and a flag, so that dragging the box does not also run its click
 * action.
 */
#include "waybill/print/DesktopAlert.h"

#include "waybill/print/PrintDialogs.h"

#include "common/base/Log.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

int AlertStayMilliseconds(int requested)
{
    return std::max(requested, 1000);
}

QPoint AlertPosition(const QRect &area, const QSize &size)
{
    // QRect::right() is left plus width minus 1, hence the + 1. In a 1920x1080 area at 0,0 an
    // alert of 300x80 goes to 1919 - 300 - 10 + 1 = 1610 and 1079 - 80 - 10 + 1 = 990, which
    // leaves 10 pixels free on both sides.
    return {area.right() - size.width() - 10 + 1, area.bottom() - size.height() - 10 + 1};
}

bool PlatformIgnoresWindowPlacement()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

TDesktopAlert::TDesktopAlert(const QString &text, int milliseconds, std::function<void()> onClick, QWidget *host)
    : QFrame(host), OnClick(std::move(onClick)), FStay(AlertStayMilliseconds(milliseconds))
{
    if (!host) {
        setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setAttribute(Qt::WA_ShowWithoutActivating);
    }
    // close() deletes the alert, from the button or after the fade, so it must be created with
    // new.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("TDesktopAlert { background: #fffbe6; border: 1px solid #c8a000; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 6, 6, 10);
    auto *head = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("消息提示:"), this);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    auto *closeButton = new QToolButton(this);
    closeButton->setText(QStringLiteral("×"));
    closeButton->setAutoRaise(true);
    head->addWidget(title);
    head->addStretch();
    head->addWidget(closeButton);
    layout->addLayout(head);
    Message = new QLabel(text, this);
    Message->setWordWrap(true);
    Message->setMinimumWidth(220);
    Message->setMaximumWidth(360);
    Message->setCursor(Qt::PointingHandCursor);
    layout->addWidget(Message);
    connect(closeButton, &QToolButton::clicked, this, &QWidget::close);
    FTimer = new QTimer(this);
    connect(FTimer, &QTimer::timeout, this, &TDesktopAlert::Step);
    if (host) {
        // Window opacity works on top-level windows only; an alert inside a host needs an effect
        // to fade.
        FEffect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(FEffect);
    }
    // Start places the alert by its size, so the size must be settled here.
    adjustSize();
}

void TDesktopAlert::SetStrength(int steps)
{
    FStrength = steps;
    const double opacity = steps / 10.0;
    if (FEffect)
        FEffect->setOpacity(opacity);
    else
        setWindowOpacity(opacity);
}

void TDesktopAlert::Start()
{
    QRect area;
    if (QWidget *host = parentWidget())
        area = host->rect();
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    move(AlertPosition(area, size()));
    // Strength 0 is set before show(), or the alert would flash at full strength first.
    SetStrength(0);
    FPhase = FadingIn;
    show();
    raise();
    FTimer->start(25);
}

void TDesktopAlert::Step()
{
    switch (FPhase) {
    case FadingIn:
        SetStrength(FStrength + 1);
        if (FStrength >= 10) {
            FPhase = Staying;
            // Restarting the timer with the stay time makes the next timeout the end of the stay.
            // For 3000 ms the whole run is 10 x 25 + 3000 + 10 x 50 = 3750 ms.
            FTimer->start(FStay);
        }
        break;
    case Staying:
        FPhase = FadingOut;
        FTimer->start(50);
        break;
    case FadingOut:
        SetStrength(FStrength - 1);
        if (FStrength <= 0) {
            FPhase = Done;
            FTimer->stop();
            close();
        }
        break;
    case Done:
        break;
    }
}

void TDesktopAlert::mousePressEvent(QMouseEvent *event)
{
    // Only differences of positions are used, so the drag works the same for screen and host
    // coordinates.
    FDragStart = event->globalPosition().toPoint() - pos();
    FDragged = false;
}

void TDesktopAlert::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton) {
        FDragged = true;
        move(event->globalPosition().toPoint() - FDragStart);
    }
}

void TDesktopAlert::mouseReleaseEvent(QMouseEvent *event)
{
    if (!FDragged && OnClick && Message->geometry().contains(event->position().toPoint()))
        OnClick();
}

void ShowDesktopAlert(const QString &text, int milliseconds, bool, std::function<void()> onClick)
{
    try {
        QWidget *host = nullptr;
        // Without an active window the host stays null and the alert is a top-level window after
        // all.
        if (PlatformIgnoresWindowPlacement())
            host = QApplication::activeWindow();
        auto *alert = new TDesktopAlert(text, milliseconds, std::move(onClick), host);
        alert->Start();
    } catch (const std::exception &e) {
        LogError(QStringLiteral("桌面提示: ") + QString::fromUtf8(e.what()));
    }
}
