/*
 * Resizes or folds a neighbouring panel by mouse. A press decides between button and drag and
 * records the start position and size; moves go through SetPanelSize, and a release on the button
 * through SetMaximized. Both emit Moved. SetControl must come first, as without a panel the mouse
 * does nothing.
 */
#include "common/ui/NetscapeSplitter.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

TJvNetscapeSplitter::TJvNetscapeSplitter(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent)
    , m_orientation(orientation)
{
    if (orientation == Qt::Horizontal) {
        setFixedWidth(BarThickness);
        setCursor(Qt::SplitHCursor);
    } else {
        setFixedHeight(BarThickness);
        setCursor(Qt::SplitVCursor);
    }
}

void TJvNetscapeSplitter::SetControl(QWidget *control, bool panelBefore)
{
    // Held in a QPointer, which turns null if the panel is deleted; hence the checks before it is
    // used.
    m_control = control;
    m_panelBefore = panelBefore;
}

QSize TJvNetscapeSplitter::sizeHint() const
{
    return m_orientation == Qt::Horizontal ? QSize(BarThickness, ButtonLength)
                                           : QSize(ButtonLength, BarThickness);
}

QRect TJvNetscapeSplitter::ButtonRect() const
{
    if (m_orientation == Qt::Horizontal) {
        // A bar 200 high puts the button at (200 - 60) / 2 = 70; one shorter than 60 is all button
        // and leaves nowhere to drag.
        const int length = std::min(ButtonLength, height());
        return QRect(0, (height() - length) / 2, width(), length);
    }
    const int length = std::min(ButtonLength, width());
    return QRect((width() - length) / 2, 0, length, height());
}

void TJvNetscapeSplitter::SetMaximized(bool value)
{
    if (!m_control || value == Maximized())
        return;
    // Hiding leaves the panel's fixed size alone, which is why it unfolds at its old size.
    m_control->setVisible(!value);
    update();
    emit Moved();
}

int TJvNetscapeSplitter::Along(const QPoint &p) const
{
    return m_orientation == Qt::Horizontal ? p.x() : p.y();
}

int TJvNetscapeSplitter::PanelSize() const
{
    // Does not check m_control; callers must have done so.
    return m_orientation == Qt::Horizontal ? m_control->width() : m_control->height();
}

void TJvNetscapeSplitter::SetPanelSize(int size)
{
    // The panel and the bar share the parent with at least MinSize left for the rest.
    const QWidget *room = parentWidget();
    int most = size;
    if (room)
        most = (m_orientation == Qt::Horizontal ? room->width() : room->height()) - BarThickness - MinSize;
    // MinSize is applied last and wins over the room. With a parent 400 wide the limit is 400 - 8
    // - 30 = 362, so 500 becomes 362; with one 50 wide the limit is 12, yet the panel gets 30.
    size = std::max(MinSize, std::min(size, most));
    if (m_orientation == Qt::Horizontal)
        m_control->setFixedWidth(size);
    else
        m_control->setFixedHeight(size);
    emit Moved();
}

void TJvNetscapeSplitter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window).darker(108));
    const QRect button = ButtonRect();
    p.fillRect(button, palette().color(QPalette::Mid));
    p.setPen(palette().color(QPalette::Dark));
    // drawRect's outline falls one pixel outside on the right and bottom, so the rectangle is
    // shrunk to stay within the button.
    p.drawRect(button.adjusted(0, 0, -1, -1));
    // A small arrow toward where the panel goes when the button is clicked.
    const bool towardPanel = !Maximized();
    // A panel on the left gives a left arrow when open and a right one when folded; a panel on the
    // right gives the reverse.
    const bool pointsBack = m_panelBefore == towardPanel;  // left or up
    const QPoint c = button.center();
    QPolygon arrow;
    if (m_orientation == Qt::Horizontal)
        arrow = pointsBack ? QPolygon({{c.x() + 2, c.y() - 4}, {c.x() - 2, c.y()}, {c.x() + 2, c.y() + 4}})
                           : QPolygon({{c.x() - 2, c.y() - 4}, {c.x() + 2, c.y()}, {c.x() - 2, c.y() + 4}});
    else
        arrow = pointsBack ? QPolygon({{c.x() - 4, c.y() + 2}, {c.x(), c.y() - 2}, {c.x() + 4, c.y() + 2}})
                           : QPolygon({{c.x() - 4, c.y() - 2}, {c.x(), c.y() + 2}, {c.x() + 4, c.y() - 2}});
    p.setBrush(palette().color(QPalette::WindowText));
    p.setPen(Qt::NoPen);
    p.drawPolygon(arrow);
}

void TJvNetscapeSplitter::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_control)
        return;
    m_onButton = ButtonRect().contains(event->position().toPoint());
    m_dragging = !m_onButton && !Maximized();
    // Global coordinates, because the bar itself moves while the panel is resized and local ones
    // would shift under the mouse.
    m_pressAt = Along(event->globalPosition().toPoint());
    m_startSize = PanelSize();
}

void TJvNetscapeSplitter::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !m_control)
        return;
    // Measured from the press, not from the last move, so hitting a limit loses nothing. From size
    // 200, moving 40 right gives 240 for a panel on the left and 160 for one on the right.
    const int delta = Along(event->globalPosition().toPoint()) - m_pressAt;
    SetPanelSize(m_startSize + (m_panelBefore ? delta : -delta));
}

void TJvNetscapeSplitter::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Press and release must both fall on the button; sliding off it cancels the fold.
    if (m_onButton && ButtonRect().contains(event->position().toPoint()))
        SetMaximized(!Maximized());
    m_onButton = false;
    m_dragging = false;
}
