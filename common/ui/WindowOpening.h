#pragma once

class QEvent;
class QObject;
class QWidget;

// True when the event shows a dialog, a main window or a modal window other than `self` and the
// windows inside it, or blocks `self` for a modal window: a window that opens over what `self`
// stands above. Hints and pop-ups that would stay on top of it watch the application's events
// with this and step aside.
bool IsWindowOpeningOver(const QWidget *self, const QObject *watched, const QEvent *event);
