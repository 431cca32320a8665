#include "common/ui/WindowOpening.h"

#include <QEvent>
#include <QWidget>

bool IsWindowOpeningOver(const QWidget *self, const QObject *watched, const QEvent *event)
{
    // A modal window that is no widget of ours (a native file dialog) shows only by blocking it.
    if (event->type() == QEvent::WindowBlocked)
        return watched == self;
    if (event->type() != QEvent::Show || watched == self || !watched->isWidgetType())
        return false;
    const auto *w = static_cast<const QWidget *>(watched);
    if (!w->isWindow() || (self && self->isAncestorOf(w)))
        return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Dialog || type == Qt::Window || w->isModal();
}
