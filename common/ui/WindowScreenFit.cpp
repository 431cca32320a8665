/*
 * Keeps windows and dialogs inside the free area of their screen. One event filter on the
 * application sees the Show event of each widget and passes top-level windows of type Window or
 * Dialog on to be shrunk, then moved; pop-ups and tool windows are left alone.
 */
#include "common/ui/WindowScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// Room for a window manager's frame and title bar until the frame is known.
const QSize kFrameAllowance(16, 40);

void FitIntoScreen(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen || window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QRect area = screen->availableGeometry();
    QSize frame = window->frameGeometry().size() - window->size();
    // No difference between the two sizes means that the frame is not known yet.
    if (frame.isNull())
        frame = kFrameAllowance;
    const QSize most = area.size() - frame;
    if (window->width() > most.width() || window->height() > most.height())
        window->resize(window->size().boundedTo(most));
    const QRect outer(window->frameGeometry().topLeft(), window->size() + frame);
    // right() is the last pixel inside, hence the + 1. The outer max lets the left edge win when
    // the window is still too wide.
    const int x = std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width()));
    const int y = std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height()));
    if (x != outer.left() || y != outer.top())
        window->move(x, y);
}

class TWindowScreenFit : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            const Qt::WindowType type = widget->windowType();
            if (widget->isWindow() && (type == Qt::Window || type == Qt::Dialog))
                FitIntoScreen(widget);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void InstallWindowScreenFit()
{
    static TWindowScreenFit *installed = nullptr;
    // Later calls do nothing, so a window is not fitted twice per Show.
    if (installed || !qApp)
        return;
    installed = new TWindowScreenFit(qApp);
    qApp->installEventFilter(installed);
}
