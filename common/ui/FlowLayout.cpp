/*
 * Lays out items from left to right and starts a new row when the next one does not fit, so the
 * height depends on the width. Arrange holds the whole algorithm: heightForWidth runs it only to
 * measure, setGeometry runs it to place the items, and the two therefore agree. Empty items, such
 * as hidden widgets, take neither room nor spacing. FlowGroup ties several widgets into one
 * widget, which the flow then moves as a unit.
 */
#include "common/ui/FlowLayout.h"

#include <QHBoxLayout>
#include <QPair>
#include <QWidget>

#include <algorithm>

TFlowLayout::TFlowLayout(QWidget *parent, int hSpacing, int vSpacing)
    : QLayout(parent), m_hSpacing(hSpacing), m_vSpacing(vSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

TFlowLayout::~TFlowLayout()
{
    // The layout owns its items. takeAt(0) gives null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void TFlowLayout::addItem(QLayoutItem *item) { m_items.append(item); }
int TFlowLayout::count() const { return int(m_items.size()); }
// value() gives null for an index out of range, which Qt relies on when it walks a layout's items.
QLayoutItem *TFlowLayout::itemAt(int index) const { return m_items.value(index); }

QLayoutItem *TFlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations TFlowLayout::expandingDirections() const { return {}; }
bool TFlowLayout::hasHeightForWidth() const { return true; }

int TFlowLayout::heightForWidth(int width) const
{
    return Arrange(QRect(0, 0, width, 0), false);
}

QSize TFlowLayout::minimumSize() const
{
    // As narrow as the widest item; the height then comes from heightForWidth.
    QSize size;
    for (const QLayoutItem *item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TFlowLayout::sizeHint() const
{
    // Everything on one row.
    int width = 0, height = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        width += (width > 0 ? m_hSpacing : 0) + hint.width();
        height = std::max(height, hint.height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void TFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    Arrange(rect, true);
}

// Returns the height used, margins included. For example, with width 100, spacings 10 and 5 and
// items 40x20, 40x30 and 40x20, the first two fill a row 30 high, the third starts at y = 35, and
// the result is 55. The first item is moved down by (30 - 20) / 2 = 5.
int TFlowLayout::Arrange(const QRect &rect, bool place) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    int x = area.x(), y = area.y(), rowHeight = 0;
    QList<QPair<QLayoutItem *, QRect>> row;
    // Each row's items centred on its height.
    auto endRow = [&] {
        if (place)
            for (auto &[item, r] : row)
                item->setGeometry(r.translated(0, (rowHeight - r.height()) / 2));
        row.clear();
    };
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        // An item wider than the area is cut to the area's width; the floor of 1 keeps the bound
        // positive when there is no width at all.
        const QSize hint = item->sizeHint().boundedTo(QSize(std::max(1, area.width()), QWIDGETSIZE_MAX));
        // The first item of a row is not wrapped however wide it is, which would only leave an
        // empty row behind.
        if (x > area.x() && x + hint.width() > area.x() + area.width()) {
            endRow();
            x = area.x();
            y += rowHeight + m_vSpacing;
            rowHeight = 0;
        }
        row.append({item, QRect(QPoint(x, y), hint)});
        x += hint.width() + m_hSpacing;
        rowHeight = std::max(rowHeight, hint.height());
    }
    endRow();
    return y + rowHeight - rect.y() + m.bottom();
}

QWidget *FlowGroup(QWidget *parent, std::initializer_list<QWidget *> widgets, int spacing)
{
    auto *group = new QWidget(parent);
    auto *row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    for (QWidget *w : widgets)
        row->addWidget(w);
    return group;
}
