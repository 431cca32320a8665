#pragma once

#include <QFrame>
#include <QRect>

#include <functional>

class QGraphicsOpacityEffect;
class QLabel;
class QTimer;

// How long an alert stays at full strength: the asked time, at least 1000 ms.
int AlertStayMilliseconds(int requested);
// The alert's top-left in an area: its bottom-right corner, 10 pixels in.
QPoint AlertPosition(const QRect &area, const QSize &size);

// The fading desktop alert: header "消息提示:" and the message, at the bottom right of the
// available screen area (or, where the platform ignores the placement of top-level windows, of
// the active window); fades in over 10 steps 25 ms apart, stays, fades out over 10 steps 50 ms
// apart and frees itself. It can be clicked, dragged and closed.
class TDesktopAlert : public QFrame
{
    Q_OBJECT
public:
    // With a host the alert is drawn inside it (the fallback).
    TDesktopAlert(const QString &text, int milliseconds, std::function<void()> onClick, QWidget *host = nullptr);
    void Start();

    // Fade steps so far; 0 to 10 fading in, then 10 down to 0 fading out.
    int Strength() const { return FStrength; }
    enum TPhase { FadingIn, Staying, FadingOut, Done };
    TPhase Phase() const { return FPhase; }
    QLabel *Message = nullptr;
    std::function<void()> OnClick;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void Step();
    void SetStrength(int steps);

    QTimer *FTimer = nullptr;
    QGraphicsOpacityEffect *FEffect = nullptr;
    int FStrength = 0;
    int FStay = 1000;
    TPhase FPhase = FadingIn;
    QPoint FDragStart;
    bool FDragged = false;
};

// True when top-level windows cannot be placed by the program (Wayland).
bool PlatformIgnoresWindowPlacement();
