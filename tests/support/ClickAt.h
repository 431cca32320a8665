#pragma once

// A click where the pointer is: the widget that shows at that point of a window gets it, as a
// user's click would reach it (a child moved outside its parent, or covered, does not).

#include <QPoint>
#include <QTest>
#include <QWidget>

// The widget hit; null when the point shows none of the window's children.
inline QWidget *ClickAt(QWidget *window, QPoint at)
{
    QWidget *hit = window->childAt(at);
    if (hit)
        QTest::mouseClick(hit, Qt::LeftButton, Qt::NoModifier, hit->mapFrom(window, at));
    return hit;
}

// The centre of the part of a widget its parent shows; (-1, -1) when none shows.
inline QPoint ShownCentre(const QWidget *widget)
{
    const QRect shown = widget->geometry() & widget->parentWidget()->rect();
    return shown.isEmpty() ? QPoint(-1, -1) : shown.center();
}
