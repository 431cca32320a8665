/*
 * Flattens a tree of rows into a list of visible ones, scrolls and selects within that list, and
 * turns keys and mouse events into selection, expansion and editing calls on the rows. Changes to
 * the tree only mark the list dirty; it is rebuilt when a row is next looked up or painted, or
 * when the outermost EndUpdate runs. Selection and scroll position are indexes into that list, so
 * both are corrected after a rebuild. Rows share one height, which lets pixel offsets and indexes
 * convert by plain multiplication and division. Drawing is left to a linked painter, either the
 * built-in one or one supplied from outside.
 */
#include "inspector/grid/Inspector.h"

#include "inspector/grid/InspectorData.h"
#include "inspector/grid/InspectorPainter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

QList<TJvCustomInspector *> &InspectorList()
{
    // A local static is built on first use, so a grid created during static initialisation still
    // finds a constructed list.
    static QList<TJvCustomInspector *> list;
    return list;
}

}   // namespace

// Returns the live list, not a copy: creating or destroying a grid while iterating over it changes
// it under the loop.
const QList<TJvCustomInspector *> &TJvCustomInspector::Inspectors()
{
    return InspectorList();
}

TJvCustomInspector::TJvCustomInspector(QWidget *parent) : QAbstractScrollArea(parent)
{
    FRoot = std::make_unique<TJvInspectorRootItem>(this);
    FInternalPainter = std::make_unique<TJvInspectorBorlandPainter>();
    FInternalPainter->Link(this);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Without tracking, move events arrive only while a button is held, and the split cursor over
    // the divider would not appear on hovering.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    resize(300, 100);
    InspectorList().append(this);
}

TJvCustomInspector::~TJvCustomInspector()
{
    // Set before anything is torn down: from here on SetSelectedIndex returns early and
    // NotifyPainterGone no longer touches the viewport.
    FDestroying = true;
    InspectorList().removeAll(this);
    if (FPainter)
        FPainter->Unlink();
    FSelectedIndex = -1;
    // The rows go before the internal painter; the implicit member order would destroy the painter
    // first.
    FRoot.reset();
    FInternalPainter.reset();
}

// ---- rows ----

void TJvCustomInspector::AddInstance(QObject *instance, const QString &displayName, bool expanded)
{
    if (!instance)
        return;
    BeginUpdate();
    TJvCustomInspectorItem *parent = FRoot.get();
    if (!displayName.isEmpty()) {
        // The category is built without data and handed to the root, which takes ownership; the
        // raw pointer stays usable as the parent of the new rows.
        auto *category = new TJvInspectorCustomCategoryItem(FRoot.get(), nullptr);
        category->FName = displayName;
        category->FDisplayName = displayName;
        FRoot->Add(std::unique_ptr<TJvCustomInspectorItem>(category));
        parent = category;
    }
    // The lock must be released on failure too, otherwise FLockCount stays above zero and the grid
    // stops repainting on changes. A category already added remains in the tree.
    try {
        TJvInspectorPropData::New(parent, instance);
    } catch (...) {
        EndUpdate();
        throw;
    }
    if (parent != FRoot.get())
        parent->SetExpanded(expanded);
    EndUpdate();
}

void TJvCustomInspector::Clear()
{
    BeginUpdate();
    // Deselecting ends an open edit through EndEdit, which needs the row to exist still, so it
    // comes before the rows are destroyed.
    SetSelectedIndex(-1);
    FRoot->Clear();
    EndUpdate();
}

// Calls nest, and each needs its own EndUpdate. The lock holds back repaints from InvalidateList
// but not rebuilding: asking for a visible row inside an update still brings the list up to date.
void TJvCustomInspector::BeginUpdate()
{
    ++FLockCount;
}

// Only the call that brings the count to zero rebuilds and repaints. A surplus call leaves the
// count at zero and simply refreshes.
void TJvCustomInspector::EndUpdate()
{
    if (FLockCount > 0)
        --FLockCount;
    if (FLockCount > 0)
        return;
    if (FVisibleDirty)
        RebuildVisible();
    viewport()->update();
}

void TJvCustomInspector::InvalidateList()
{
    FVisibleDirty = true;
    if (!Locked())
        viewport()->update();
}

void TJvCustomInspector::ItemsChanged(TJvCustomInspectorItem *)
{
    InvalidateList();
}

void TJvCustomInspector::InvalidateItem(TJvCustomInspectorItem *)
{
    viewport()->update();
}

// Walks depth first, so a parent precedes its children. Hidden and invisible differ here: a hidden
// row is left out itself, but its children are still listed if it is visible and expanded.
static void CollectVisible(TJvCustomInspectorItem *item, std::vector<TJvCustomInspectorItem *> &out)
{
    for (int i = 0; i < item->Count(); ++i) {
        TJvCustomInspectorItem *child = item->Item(i);
        if (!child->Hidden())
            out.push_back(child);
        if (child->Visible() && child->Expanded() && child->Count() > 0)
            CollectVisible(child, out);
    }
}

// Carries the selection over by row pointer, because indexes shift: if the row at index 5 is
// selected and two rows above it disappear, it is found again at 3. The old pointer may be
// dereferenced below, so a selected row has to outlive the rebuild that drops it.
void TJvCustomInspector::RebuildVisible()
{
    TJvCustomInspectorItem *selected = FSelectedIndex >= 0 && FSelectedIndex < int(FVisible.size())
                                           ? FVisible[size_t(FSelectedIndex)]
                                           : nullptr;
    FVisible.clear();
    if (FRoot->Visible() && FRoot->Expanded())
        CollectVisible(FRoot.get(), FVisible);
    // Cleared before EndEdit can run below, so that calls coming back into the grid use the new
    // list and do not start another rebuild.
    FVisibleDirty = false;
    FSelectedIndex = -1;
    if (selected) {
        const auto it = std::find(FVisible.begin(), FVisible.end(), selected);
        if (it != FVisible.end())
            FSelectedIndex = int(it - FVisible.begin());
        else if (selected->Editing())
            selected->EndEdit(false);
    }
    UpdateScrollBar();
}

void TJvCustomInspector::EnsureVisibleList()
{
    if (FVisibleDirty)
        RebuildVisible();
}

int TJvCustomInspector::VisibleCount()
{
    EnsureVisibleList();
    return int(FVisible.size());
}

TJvCustomInspectorItem *TJvCustomInspector::VisibleItem(int index)
{
    EnsureVisibleList();
    return index >= 0 && index < int(FVisible.size()) ? FVisible[size_t(index)] : nullptr;
}

int TJvCustomInspector::VisibleIndex(const TJvCustomInspectorItem *item)
{
    EnsureVisibleList();
    const auto it = std::find(FVisible.begin(), FVisible.end(), item);
    return it == FVisible.end() ? -1 : int(it - FVisible.begin());
}

TJvCustomInspectorItem *TJvCustomInspector::Selected()
{
    return VisibleItem(FSelectedIndex);
}

void TJvCustomInspector::SetSelected(TJvCustomInspectorItem *item)
{
    SetSelectedIndex(item ? VisibleIndex(item) : -1);
}

// Accepts out-of-range values by clamping; -1 means no selection, and is also the result for an
// empty list. BeforeSelection may veto the change, and is asked before the old row's edit is
// ended.
void TJvCustomInspector::SetSelectedIndex(int index)
{
    EnsureVisibleList();
    index = std::clamp(index, -1, VisibleCount() - 1);
    if (index == FSelectedIndex || FDestroying)
        return;
    TJvCustomInspectorItem *newItem = VisibleItem(index);
    if (BeforeSelection) {
        bool allow = true;
        BeforeSelection(this, newItem, allow);
        if (!allow)
            return;
    }
    TJvCustomInspectorItem *old = Selected();
    // A failed write of the old row keeps it selected.
    if (old && old->Editing() && !old->EndEdit(false))
        return;
    // Writing the old value may have added or removed rows, so the target is looked up again by
    // pointer. Its index from before the write could now name another row.
    EnsureVisibleList();
    index = VisibleIndex(newItem);
    FSelectedIndex = index;
    ScrollToSelection();
    if (newItem)
        newItem->BeginEdit();
    if (OnItemSelected)
        OnItemSelected(this);
    viewport()->update();
}

// Scrolls by as little as possible. A row above the top becomes the top; for one below, the top
// advances until the row's bottom edge fits. With 16 pixel rows, a height of 100 and top 0, row 8
// needs 144 pixels, and top 3 is the first to fit, with 96.
void TJvCustomInspector::ScrollToSelection()
{
    TJvCustomInspectorItem *item = Selected();
    while (item && item->Hidden())
        item = item->DisplayParent();
    const int index = VisibleIndex(item);
    if (index < 0)
        return;
    if (index < FTopIndex) {
        SetTopIndex(index);
        return;
    }
    const int clientHeight = viewport()->height();
    int top = FTopIndex;
    while (top < index && IdxToY(index) + FItemHeight - IdxToY(top) > clientHeight)
        ++top;
    if (top != FTopIndex)
        SetTopIndex(top);
}

int TJvCustomInspector::IdxToY(int index)
{
    return std::max(index, 0) * FItemHeight;
}

// Limits the result to the last row, and gives 0 for negative offsets and for an empty list, so a
// caller that needs a real row must check the count itself.
int TJvCustomInspector::YToIdx(int y)
{
    if (y < 0)
        return 0;
    return std::min(y / std::max(FItemHeight, 1), std::max(VisibleCount() - 1, 0));
}

int TJvCustomInspector::TotalHeight()
{
    return VisibleCount() * FItemHeight;
}

// The largest top is the first row from which the rest fits completely, so the last row is never
// cut off by scrolling to the end. Ten rows of 16 pixels in a height of 100 leave 60 pixels over;
// that lies within row 3, which starts at 48, so the limit is rounded up to 4.
int TJvCustomInspector::ClampTop(int index)
{
    const int total = TotalHeight();
    const int client = viewport()->height();
    int maxTop = 0;
    if (total > client) {
        const int y = total - client;
        maxTop = YToIdx(y);
        if (IdxToY(maxTop) < y)
            ++maxTop;
        maxTop = std::min(maxTop, VisibleCount() - 1);
    }
    return std::clamp(index, 0, std::max(maxTop, 0));
}

void TJvCustomInspector::SetTopIndex(int index)
{
    index = ClampTop(index);
    if (index == FTopIndex)
        return;
    FTopIndex = index;
    UpdateScrollBar();
    viewport()->update();
}

// Must follow any change of row count, row height or viewport height. The bar counts in pixels,
// although the grid scrolls by whole rows.
void TJvCustomInspector::UpdateScrollBar()
{
    // Changing the range or value makes the bar call scrollContentsBy, which would overwrite
    // FTopIndex with a half-updated position; the flag makes it return at once.
    FInScroll = true;
    const int total = TotalHeight();
    const int client = viewport()->height();
    QScrollBar *bar = verticalScrollBar();
    // Passing the row count, which is past any valid index, makes ClampTop return its upper limit.
    const int maxY = total > client ? IdxToY(ClampTop(VisibleCount())) : 0;
    bar->setRange(0, maxY);
    bar->setPageStep(std::max(client, 1));
    bar->setSingleStep(FItemHeight);
    FTopIndex = ClampTop(FTopIndex);
    bar->setValue(IdxToY(FTopIndex));
    FInScroll = false;
}

void TJvCustomInspector::scrollContentsBy(int, int)
{
    if (FInScroll)
        return;
    // Snaps to the row containing the bar position: with 16 pixel rows, a value of 40 gives row 2.
    FTopIndex = ClampTop(YToIdx(verticalScrollBar()->value()));
    viewport()->update();
}

// The position is relative to the viewport, so the top row is added: with top 4 and 16 pixel rows,
// y = 40 hits row 6.
int TJvCustomInspector::ItemAt(const QPoint &pos)
{
    if (pos.y() < 0 || pos.y() >= viewport()->height())
        return -1;
    const int index = FTopIndex + pos.y() / std::max(FItemHeight, 1);
    return index < VisibleCount() ? index : -1;
}

bool TJvCustomInspector::Focused() const
{
    if (hasFocus())
        return true;
    QWidget *focus = QApplication::focusWidget();
    return focus && isAncestorOf(focus);
}

QRect TJvCustomInspector::ClientRect() const
{
    return viewport()->rect();
}

// ---- properties ----

void TJvCustomInspector::SetStyle(TInspectorStyle style)
{
    if (style == TInspectorStyle::isItemPainter) {
        FStyle = style;
        return;
    }
    SetPainter(nullptr);
    FStyle = style;
}

// FPainter is a guarded pointer that turns null when its painter is destroyed. The internal
// painter may have been released by then, so the result can be null and paintEvent allows for it.
TJvInspectorPainter *TJvCustomInspector::Painter() const
{
    if (FPainter)
        return FPainter.data();
    return FInternalPainter.get();
}

// The check for a foreign grid precedes any change, so a throw leaves the current painter in
// place. Null returns to the internal painter, which is created again if an outside one had
// replaced it.
void TJvCustomInspector::SetPainter(TJvInspectorPainter *painter)
{
    if (painter == FPainter.data() && painter)
        return;
    if (painter && painter->Inspector() && painter->Inspector() != this)
        throw EJvInspectorError(QStringLiteral("Inspector painter can only be linked to one inspector"));
    if (FPainter)
        FPainter->Unlink();
    FPainter = painter;
    if (painter) {
        FInternalPainter.reset();
        FStyle = TInspectorStyle::isItemPainter;
        painter->Link(this);
    } else {
        FStyle = TInspectorStyle::isBorland;
        if (!FInternalPainter) {
            FInternalPainter = std::make_unique<TJvInspectorBorlandPainter>();
            FInternalPainter->Link(this);
        }
    }
    viewport()->update();
}

void TJvCustomInspector::NotifyPainterGone(TJvInspectorPainter *painter)
{
    if (FPainter.data() == painter)
        FPainter = nullptr;
    if (!FDestroying)
        viewport()->update();
}

void TJvCustomInspector::SetItemHeight(int height)
{
    // At least 1, since row positions are found by dividing by the height.
    FItemHeight = std::max(height, 1);
    UpdateScrollBar();
    viewport()->update();
}

// Stores the value unclamped; it is a percentage of the width when FRelativeDivider is set,
// otherwise pixels.
void TJvCustomInspector::SetDivider(int value)
{
    FDivider = value;
    viewport()->update();
}

int TJvCustomInspector::DividerAbs() const
{
    if (!FRelativeDivider)
        return FDivider;
    const int width = viewport()->width() > 0 ? viewport()->width() : this->width();
    return FDivider * width / 100;
}

void TJvCustomInspector::SetDividerAbs(int pixels)
{
    const int width = viewport()->width() > 0 ? viewport()->width() : this->width();
    // The lower limit is applied last and wins in a narrow grid: at width 50 with 16 pixel rows
    // the upper limit is 18, yet the result is 32.
    pixels = std::min(pixels, width - 2 * FItemHeight);
    pixels = std::max(pixels, 2 * FItemHeight);
    // Whole percentages lose a little: 100 pixels of 300 are stored as 33, which DividerAbs turns
    // back into 99.
    FDivider = FRelativeDivider && width > 0 ? pixels * 100 / width : pixels;
    viewport()->update();
}

// Keeps the divider where it is, apart from rounding, by reading its pixel position under the old
// mode before the switch. At width 300, 75 pixels become 25 percent.
void TJvCustomInspector::SetRelativeDivider(bool on)
{
    if (on == FRelativeDivider)
        return;
    const int pixels = DividerAbs();
    FRelativeDivider = on;
    const int width = viewport()->width() > 0 ? viewport()->width() : this->width();
    FDivider = on && width > 0 ? pixels * 100 / width : pixels;
    viewport()->update();
}

void TJvCustomInspector::SetBandWidth(int width)
{
    FBandWidth = width;
    viewport()->update();
}

void TJvCustomInspector::SetUseBands(bool on)
{
    // Column bands are not built: the rows always form one column.
    FUseBands = on;
    viewport()->update();
}

void TJvCustomInspector::SetReadOnly(bool on)
{
    FReadOnly = on;
    if (TJvCustomInspectorItem *item = Selected()) {
        // Editing restarts after the flag is set, so BeginEdit runs under the new read-only state.
        item->EndEdit(false);
        item->BeginEdit();
    }
    viewport()->update();
}

void TJvCustomInspector::SetButtonImages(const QImage &expand, const QImage &collapse)
{
    ExpandButton = expand;
    CollapseButton = collapse;
    viewport()->update();
}

void TJvCustomInspector::SetEditorFont(const QFont &font)
{
    FEditorFont = font;
    if (TJvCustomInspectorItem *item = Selected())
        if (item->EditCtrl())
            item->EditCtrl()->setFont(font);
}

// ---- painting ----

void TJvCustomInspector::paintEvent(QPaintEvent *)
{
    EnsureVisibleList();
    // Raised before drawing, so that after Paint a selected row still carrying an older generation
    // is known not to have been laid out in this pass.
    ++FPaintGeneration;
    QPainter p(viewport());
    TJvInspectorPainter *painter = Painter();
    if (!painter) {
        p.fillRect(viewport()->rect(), palette().color(QPalette::Window));
        return;
    }
    painter->Setup(&p);
    painter->Paint();
    // The selected row scrolled out of view: its editor hides.
    if (TJvCustomInspectorItem *selected = Selected())
        if (selected->FRectsGeneration != FPaintGeneration)
            selected->SetRect(iprEditValue, QRect());
}

void TJvCustomInspector::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBar();
    viewport()->update();
}

bool TJvCustomInspector::viewportEvent(QEvent *event)
{
    return QAbstractScrollArea::viewportEvent(event);
}

// ---- keys ----

void TJvCustomInspector::ToggleExpanded(TJvCustomInspectorItem *item, bool allDescendants)
{
    if (!item)
        return;
    // The new state is taken from the clicked row alone and applied to its descendants, so a
    // partly expanded branch ends up uniform.
    const bool expand = !item->Expanded();
    BeginUpdate();
    item->SetExpanded(expand);
    if (allDescendants) {
        std::function<void(TJvCustomInspectorItem *)> walk = [&](TJvCustomInspectorItem *parent) {
            for (int i = 0; i < parent->Count(); ++i) {
                TJvCustomInspectorItem *child = parent->Item(i);
                if (child->HasViewableItems())
                    child->SetExpanded(expand);
                walk(child);
            }
        };
        walk(item);
    }
    EndUpdate();
}

void TJvCustomInspector::HandleKey(int key, Qt::KeyboardModifiers mods)
{
    // Asking for the count first refreshes the list, so the selected index read next belongs to
    // the current rows.
    const int count = VisibleCount();
    const int sel = FSelectedIndex;
    const int rowsPerPage = std::max(viewport()->height() / std::max(FItemHeight, 1), 1);
    TJvCustomInspectorItem *item = Selected();
    const bool ctrl = mods & Qt::ControlModifier;
    // The keypad flag is ignored, so arrow keys that carry it still count as unmodified.
    const bool plain = (mods & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (ctrl && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        if (item && (item->Expanded() || item->HasViewableItems()))
            ToggleExpanded(item, false);
        return;
    }
    if (ctrl && key == Qt::Key_Left) {
        if (item && item->Expanded())
            item->SetExpanded(false);
        return;
    }
    if (ctrl && key == Qt::Key_Right) {
        if (item && !item->Expanded() && item->HasViewableItems())
            item->SetExpanded(true);
        return;
    }
    if ((mods & Qt::KeypadModifier) && key == Qt::Key_Plus) {
        if (item && item->HasViewableItems())
            item->SetExpanded(true);
        return;
    }
    if ((mods & Qt::KeypadModifier) && key == Qt::Key_Minus) {
        if (item)
            item->SetExpanded(false);
        return;
    }
    // Backtab is let through because Qt reports Shift+Tab as this key with the Shift modifier
    // still set.
    if (!plain && !(key == Qt::Key_Backtab))
        return;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        if (sel > 0)
            SetSelectedIndex(sel - 1);
        else if (sel < 0 && count > 0)
            SetSelectedIndex(0);
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        if (sel < count - 1)
            SetSelectedIndex(sel + 1);
        break;
    // The first press goes to the top row of the page, and the next one moves a full page back.
    case Qt::Key_PageUp:
        if (sel > FTopIndex)
            SetSelectedIndex(FTopIndex);
        else
            SetSelectedIndex(std::max(sel - rowsPerPage, 0));
        break;
    case Qt::Key_PageDown: {
        // With top 0 and 6 rows per page, Page Down from row 2 goes to row 5, then to row 11 or
        // the last row. An empty list gives -1 throughout, which changes nothing.
        const int lastVisible = std::min(FTopIndex + rowsPerPage - 1, count - 1);
        if (sel < lastVisible)
            SetSelectedIndex(lastVisible);
        else
            SetSelectedIndex(std::min(sel + rowsPerPage, count - 1));
        break;
    }
    case Qt::Key_Tab:
        if (FWantTabs && sel < count - 1)
            SetSelectedIndex(sel + 1);
        break;
    case Qt::Key_Backtab:
        if (FWantTabs && sel > 0)
            SetSelectedIndex(sel - 1);
        break;
    default:
        break;
    }
}

void TJvCustomInspector::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    HandleKey(key, mods);
    // The selection is read after HandleKey, so a key that moved it is passed on to the newly
    // selected row.
    if (TJvCustomInspectorItem *item = Selected())
        if (item->Editing()) {
            if (OnEditorKeyDown)
                OnEditorKeyDown(this, key, mods & ~Qt::KeypadModifier);
            item->EditKeyDown(key, mods & ~Qt::KeypadModifier);
        }
    event->accept();
}

void TJvCustomInspector::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
}

bool TJvCustomInspector::focusNextPrevChild(bool next)
{
    // Returning false stops Qt from moving the focus, and Tab then reaches keyPressEvent as an
    // ordinary key.
    if (FWantTabs)
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void TJvCustomInspector::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (TJvCustomInspectorItem *item = Selected())
        if (item->EditCtrl() && item->EditCtrl()->focusPolicy() != Qt::NoFocus && item->EditCtrl()->isVisible())
            item->EditCtrl()->setFocus();
    viewport()->update();
}

void TJvCustomInspector::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

// ---- mouse ----

void TJvCustomInspector::MouseDown(QMouseEvent *event, bool doubleClick)
{
    const QPoint pos = event->position().toPoint();
    const Qt::MouseButton button = event->button();
    const int index = ItemAt(pos);
    TJvCustomInspectorItem *item = VisibleItem(index);
    if (item && item->Editing() && item->EditCtrl() && item->EditCtrl()->isVisible())
        item->EditCtrl()->setFocus();
    else if (!hasFocus())
        setFocus();
    bool dragging = false;
    if (button == Qt::LeftButton) {
        if (std::abs(pos.x() - DividerAbs()) <= 1) {
            FDraggingDivider = true;
            dragging = true;
        } else if (index >= 0) {
            SetSelectedIndex(index);
        }
        if (!dragging)
            FSelectingByDrag = true;
    }
    // Looked up again because selecting can write the old row's value and so change which row has
    // this index.
    item = VisibleItem(index);
    if (item && (button == Qt::LeftButton || button == Qt::RightButton)
        && (item->HasViewableItems() || item->Expanded())) {
        const bool onImage = item->Rect(iprBtnDstRect).contains(pos) || item->Rect(iprButtonArea).contains(pos);
        // The right button expands or collapses the whole branch, the left one a single level. A
        // double click works anywhere on a category, but only left of the divider on other rows.
        if (onImage || (doubleClick && (item->IsCategory() || pos.x() < DividerAbs())))
            ToggleExpanded(item, button == Qt::RightButton);
    }
    if (item && button == Qt::LeftButton && !dragging
        && (item->Rect(iprNameArea).contains(pos) || item->Rect(iprValueArea).contains(pos)))
        item->MouseDown(button, event->modifiers(), pos, doubleClick);
    if (item && OnEditorMouseDown)
        OnEditorMouseDown(this, item, button, event->modifiers(), pos.x(), pos.y());
}

void TJvCustomInspector::mousePressEvent(QMouseEvent *event)
{
    MouseDown(event, false);
}

void TJvCustomInspector::mouseDoubleClickEvent(QMouseEvent *event)
{
    MouseDown(event, true);
    if (event->button() == Qt::LeftButton && OnItemDoubleClicked) {
        TJvCustomInspectorItem *item = VisibleItem(ItemAt(event->position().toPoint()));
        if (item && !item->Editing() && item->Data() && item->Data()->TypeInfo().Kind == TJvTypeKind::tkClass)
            OnItemDoubleClicked(this, item);
    }
}

void TJvCustomInspector::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (FDraggingDivider) {
        SetDividerAbs(pos.x());
        return;
    }
    // Uses the same one pixel tolerance as MouseDown, so the split cursor shows exactly where a
    // press would start a drag.
    viewport()->setCursor(std::abs(pos.x() - DividerAbs()) <= 1 ? Qt::SplitHCursor : Qt::ArrowCursor);
    if (FSelectingByDrag && (event->buttons() & Qt::LeftButton)) {
        const int index = ItemAt(pos);
        if (index >= 0 && index != FSelectedIndex)
            SetSelectedIndex(index);
    }
}

void TJvCustomInspector::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    FDraggingDivider = false;
    FSelectingByDrag = false;
    // The release goes to the row under the pointer, or to the selected row when the pointer is
    // outside any name or value area, so a press that began there can still be finished.
    TJvCustomInspectorItem *item = VisibleItem(ItemAt(pos));
    if (item && (item->Rect(iprNameArea).contains(pos) || item->Rect(iprValueArea).contains(pos)))
        item->MouseUp(event->button(), event->modifiers(), pos);
    else if (TJvCustomInspectorItem *selected = Selected())
        selected->MouseUp(event->button(), event->modifiers(), pos);
}

void TJvCustomInspector::wheelEvent(QWheelEvent *event)
{
    TJvCustomInspectorItem *item = Selected();
    // An open drop-down list takes the wheel, so the grid does not scroll beneath it.
    if (item && item->DroppedDown() && item->ListBox()) {
        QApplication::sendEvent(item->ListBox()->viewport(), event);
        return;
    }
    if (TotalHeight() <= viewport()->height()) {
        event->accept();
        return;
    }
    const int delta = event->angleDelta().y();
    // A usual wheel notch reports 120, which moves five rows; deltas below 24 round to zero and do
    // not scroll. Turning the wheel away from the user gives a positive delta and moves towards
    // the first row.
    SetTopIndex(std::max(FTopIndex - delta / 24, 0));
    event->accept();
}
