/*
 * Rows of a property grid form an owned tree; each row may point to a data object, and the row
 * being edited gets a line edit plus, for value lists, a popup list. Text from typing, the list or
 * the edit button reaches the data through WriteText, which calls ApplyDisplayValue, raises the
 * grid's events and reports refusals. Editing runs from BeginEdit to EndEdit, with Apply and Undo
 * in between, and the flags for writing, dropped-down and error-shown state guard against calls
 * that come back in meanwhile. Painting hands each row its rectangles through SetRect, and the
 * same rectangles place the editor and hit-test the mouse. The root and category rows at the end
 * differ mainly in their fixed flags.
 */
#include "inspector/grid/InspectorItems.h"

#include "inspector/grid/Inspector.h"
#include "inspector/grid/InspectorData.h"
#include "inspector/grid/InspectorPainter.h"
#include "common/ui/MessageService.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionButton>

#include <algorithm>


// ---- list box ----

TJvInspectorListBox::TJvInspectorListBox(QWidget *parent) : QListWidget(parent)
{
    // A popup window is hidden by Qt on a click outside it, and hideEvent turns that into a
    // cancelled choice.
    setWindowFlags(Qt::Popup);
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TJvInspectorListBox::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class finishes with the release first, because the callback reads the current entry
    // and hides the list. A release on empty space below the entries leaves the popup open.
    QListWidget::mouseReleaseEvent(event);
    if (itemAt(event->position().toPoint()) && OnCloseUp)
        OnCloseUp(true);
}

void TJvInspectorListBox::keyPressEvent(QKeyEvent *event)
{
    // Without a callback both keys fall through to the normal list handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && OnCloseUp) {
        OnCloseUp(true);
        return;
    }
    if (event->key() == Qt::Key_Escape && OnCloseUp) {
        OnCloseUp(false);
        return;
    }
    QListWidget::keyPressEvent(event);
}

// CloseUp raises FClosing around its own hide, so the callback fires here just for hides that come
// from elsewhere. Without the flag an accepted choice would be followed by a second, cancelling
// call.
void TJvInspectorListBox::hideEvent(QHideEvent *event)
{
    QListWidget::hideEvent(event);
    // A click outside closes the popup without a choice.
    if (!FClosing && OnCloseUp)
        OnCloseUp(false);
}

// ---- item base ----

TJvInspectorItemClass TJvCustomInspectorItem::ItemClass()
{
    // The record is a function-local static, so the returned pointer stays valid and is the same
    // on each call.
    static const TJvInspectorItemClassInfo info{
        "TJvCustomInspectorItem", [](TJvCustomInspectorItem *parent, TJvCustomInspectorData *data)
                                      -> TJvCustomInspectorItem * { return new TJvCustomInspectorItem(parent, data); }};
    return &info;
}

// Storing the parent does not put the row into the parent's list; Insert does that and takes
// ownership.
TJvCustomInspectorItem::TJvCustomInspectorItem(TJvCustomInspectorItem *parent, TJvCustomInspectorData *data)
    : FParent(parent), FData(data)
{
    // The name is copied once, here. Name and display name start out equal, and SetDisplayName
    // changes just the latter.
    if (data)
        FName = data->Name();
    FDisplayName = FName;
}

// Open edits are dropped, not written. Children go from last to first, each detaching itself from
// its own data, before this row detaches from its data object.
TJvCustomInspectorItem::~TJvCustomInspectorItem()
{
    if (FEditing)
        EndEdit(true);
    while (!FItems.empty())
        FItems.pop_back();
    if (FData)
        FData->RemoveItem(this);
}

TJvCustomInspector *TJvCustomInspectorItem::Inspector() const
{
    return FInspector;
}

// Looks at direct children and gives -1 for a row that is deeper in the tree or not in it.
int TJvCustomInspectorItem::IndexOf(const TJvCustomInspectorItem *item) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == item)
            return int(i);
    return -1;
}

int TJvCustomInspectorItem::IndexOfData(const TJvCustomInspectorData *data) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->FData == data)
            return int(i);
    return -1;
}

// FInspector is protected, so this free function cannot name it; Insert, a member, passes a
// pointer to the field instead. The whole subtree is updated, since rows may be built up before
// they are attached to a grid.
static void SetInspectorDeep(TJvCustomInspectorItem *item, TJvCustomInspector *grid,
                             TJvCustomInspector *TJvCustomInspectorItem::*member)
{
    item->*member = grid;
    for (int i = 0; i < item->Count(); ++i)
        SetInspectorDeep(item->Item(i), grid, member);
}

void TJvCustomInspectorItem::Add(std::unique_ptr<TJvCustomInspectorItem> item)
{
    Insert(Count(), std::move(item));
}

// Accepts a row with no parent or with this one as its parent. On the throw the row is destroyed,
// as the by-value unique_ptr already owns it.
void TJvCustomInspectorItem::Insert(int index, std::unique_ptr<TJvCustomInspectorItem> item)
{
    if (item->FParent && item->FParent != this)
        throw EJvInspectorError(QStringLiteral("Item already assigned to another parent"));
    item->FParent = this;
    SetInspectorDeep(item.get(), FInspector, &TJvCustomInspectorItem::FInspector);
    // Positions out of range are pulled in rather than rejected: with three children, 10 appends
    // at 3 and -1 inserts at 0.
    index = std::clamp(index, 0, Count());
    FItems.insert(FItems.begin() + index, std::move(item));
    if (FInspector)
        FInspector->InvalidateList();
}

// An index out of range is ignored. The order matters: move the selection away, end the edit,
// unlink the row, tell the grid, then destroy the row.
void TJvCustomInspectorItem::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    TJvCustomInspectorItem *item = FItems[size_t(index)].get();
    if (TJvCustomInspector *grid = FInspector) {
        TJvCustomInspectorItem *selected = grid->Selected();
        bool inside = false;
        // Walks up from the selected row to see whether it is the deleted row or lies somewhere
        // beneath it.
        for (TJvCustomInspectorItem *p = selected; p && !inside; p = p->FParent)
            inside = p == item;
        if (inside) {
            // The selection moves to the nearest shown ancestor. If the grid still reports the old
            // row afterwards, the selection is cleared, so it does not point into a destroyed
            // subtree.
            grid->SetSelected(item->DisplayParent());
            if (grid->Selected() == selected)
                grid->SetSelectedIndex(-1);
        }
    }
    item->EndEdit(true);
    // Ownership is taken out of the vector first, so the row's destructor runs when the tree no
    // longer lists it and the grid has been notified.
    std::unique_ptr<TJvCustomInspectorItem> owned = std::move(FItems[size_t(index)]);
    FItems.erase(FItems.begin() + index);
    if (FInspector)
        FInspector->InvalidateList();
    owned.reset();
}

// The update bracket lets the grid treat the deletions as one change. Taking the last child each
// time avoids shifting the remaining ones.
void TJvCustomInspectorItem::Clear()
{
    TJvCustomInspector *grid = FInspector;
    if (grid)
        grid->BeginUpdate();
    while (Count() > 0)
        Delete(Count() - 1);
    if (grid)
        grid->EndUpdate();
}

// Null for a row without a parent and for the last child. The position is searched for on each
// call, so stepping through many siblings this way takes quadratic time.
TJvCustomInspectorItem *TJvCustomInspectorItem::NextSibling() const
{
    if (!FParent)
        return nullptr;
    const int i = FParent->IndexOf(this);
    return i >= 0 && i + 1 < FParent->Count() ? FParent->Item(i + 1) : nullptr;
}

// The parent's flag decides, not the row's own, and the parent's name is built by the same rule.
// Under a qualifying parent "Font", a row "Size" shows as "Font.Size".
QString TJvCustomInspectorItem::DisplayName() const
{
    if (FParent && FParent->QualifiedNames())
        return FParent->DisplayName() + QLatin1Char('.') + FDisplayName;
    return FDisplayName;
}

// Strips the prefix that DisplayName would add, so a name read from there can be written back:
// "Font.Size" is stored as "Size" and does not grow to "Font.Font.Size".
void TJvCustomInspectorItem::SetDisplayName(const QString &name)
{
    QString n = name;
    if (FParent && FParent->QualifiedNames()) {
        const QString prefix = FParent->DisplayName() + QLatin1Char('.');
        if (n.startsWith(prefix))
            n = n.mid(prefix.size());
    }
    FDisplayName = n;
    InvalidateItem();
}

void TJvCustomInspectorItem::SetFlags(TInspectorItemFlags flags)
{
    // A maximum-height or variable owner-drawn list wins over a fixed one, so those flags never
    // stay together with the fixed flag. The flags that refine a list then switch the value list
    // itself on.
    if ((flags & iifOwnerDrawListFixed) && (flags & iifOwnerDrawListMaxHeight))
        flags &= ~iifOwnerDrawListFixed;
    if ((flags & iifOwnerDrawListFixed) && (flags & iifOwnerDrawListVariable))
        flags &= ~iifOwnerDrawListFixed;
    if (flags & (iifAllowNonListValues | iifOwnerDrawListFixed | iifOwnerDrawListVariable | iifOwnerDrawListMaxHeight))
        flags |= iifValueList;
    // The difference is taken after the adjustments above, so a request that settles on the
    // present flags does not count as a change.
    const TInspectorItemFlags changed = flags ^ FFlags;
    FFlags = flags;
    if (!FInspector)
        return;
    // These three flags can alter which rows the grid lists; the others need just a repaint of
    // this row.
    if (changed & (iifHidden | iifExpanded | iifVisible))
        FInspector->ItemsChanged(this);
    else
        InvalidateItem();
}

void TJvCustomInspectorItem::SetFlag(TInspectorItemFlag flag, bool on)
{
    SetFlags(on ? TInspectorItemFlags(FFlags | flag) : TInspectorItemFlags(FFlags & ~flag));
}

// Counts the non-hidden rows from here to the top, less one. Beneath a hidden root a category is
// at level 0 and its child at 1, while the root itself gives -1.
int TJvCustomInspectorItem::Level() const
{
    int n = 0;
    for (const TJvCustomInspectorItem *p = this; p; p = p->FParent)
        if (!p->Hidden())
            ++n;
    return n - 1;
}

TJvCustomInspectorItem *TJvCustomInspectorItem::Category() const
{
    for (TJvCustomInspectorItem *p = FParent; p; p = p->FParent)
        if (p->IsCategory())
            return p;
    return nullptr;
}

// A top-level category is its own base. Otherwise the walk keeps overwriting the result, so the
// outermost match wins; null means there is no such ancestor.
TJvCustomInspectorItem *TJvCustomInspectorItem::BaseCategory() const
{
    if (IsCategory() && Level() == 0)
        return const_cast<TJvCustomInspectorItem *>(this);
    TJvCustomInspectorItem *result = nullptr;
    for (TJvCustomInspectorItem *p = FParent; p; p = p->FParent)
        if (p->IsCategory() && p->Level() < 1)
            result = p;
    return result;
}

// Skips hidden ancestors but stops at the topmost one even if it is hidden. A top-level row
// therefore gets the hidden root, and null is returned just for a row without a parent.
TJvCustomInspectorItem *TJvCustomInspectorItem::DisplayParent() const
{
    TJvCustomInspectorItem *p = FParent;
    while (p && p->Hidden() && p->FParent)
        p = p->FParent;
    return p;
}

// A hidden child still counts when something beneath it can be shown, hence the recursion.
bool TJvCustomInspectorItem::HasViewableItems() const
{
    for (const auto &child : FItems)
        if (!child->Hidden() || child->HasViewableItems())
            return true;
    return false;
}

// Data that is initialized but unassigned can be edited; BeginEdit then starts with empty text.
// The null test on FData has to come before the calls on it.
bool TJvCustomInspectorItem::CanEdit() const
{
    if (IsCategory() || ReadOnly() || (FInspector && FInspector->ReadOnly()) || !FData)
        return false;
    return FData->IsInitialized() && FData->HasValue();
}

void TJvCustomInspectorItem::FillValueList(QStringList &list)
{
    if (OnGetValueList)
        OnGetValueList(this, list);
}

void TJvCustomInspectorItem::DoneEdit()
{
    if (OnValueChanged)
        OnValueChanged(this);
}

// Rectangles from an earlier paint pass read as empty, so a row that was not laid out in the
// current pass is not hit by the mouse.
QRect TJvCustomInspectorItem::Rect(int index) const
{
    if (!FInspector || FRectsGeneration != FInspector->PaintGeneration())
        return QRect();
    return FRects[size_t(index)];
}

void TJvCustomInspectorItem::SetRect(int index, const QRect &rect)
{
    if (!FInspector)
        return;
    // The first rectangle of a new pass wipes the old set, so any rectangle the painter leaves out
    // reads as empty instead of stale.
    if (FRectsGeneration != FInspector->PaintGeneration()) {
        FRects.fill(QRect());
        FRectsGeneration = FInspector->PaintGeneration();
    }
    FRects[size_t(index)] = rect;
    // The inline editor follows its rectangle and is hidden, not destroyed, when the row gets
    // none. An open list was positioned for the earlier layout, so it is closed without a choice.
    if (index == iprEditValue && FEditCtrl) {
        if (rect.isEmpty()) {
            FEditCtrl->hide();
        } else {
            if (FEditCtrl->geometry() != rect)
                FEditCtrl->setGeometry(rect);
            FEditCtrl->show();
        }
        if (FDroppedDown)
            CloseUp(false);
    }
}

void TJvCustomInspectorItem::InvalidateItem()
{
    if (FInspector)
        FInspector->InvalidateItem(this);
}

// ---- editing ----

QString SafeDisplayValue(const TJvCustomInspectorItem *item)
{
    // Just inspector errors become empty text; other exceptions pass through.
    try {
        return item->DisplayValue();
    } catch (const EJvInspectorError &) {
        return QString();
    }
}

void TJvCustomInspectorItem::SetEditText(const QString &text)
{
    if (!FEditCtrl)
        return;
    // EditChanged returns at once while this flag is set, so text put in by code is not written
    // back as typing.
    FSettingText = true;
    FEditCtrl->setText(text);
    FSettingText = false;
}

void TJvCustomInspectorItem::BeginEdit()
{
    // Calling this again while an editor exists, or from a handler during a write, refreshes the
    // flag and creates no second editor.
    FEditing = CanEdit();
    if (!FEditing || FWriting > 0 || FEditCtrl)
        return;
    // The row must belong to a grid by now, as the editor becomes a child of its viewport.
    TJvCustomInspector *grid = FInspector;
    auto *edit = new QLineEdit(grid->viewport());
    edit->setFrame(false);
    edit->setFont(grid->EditorFont());
    edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    FEditCtrl = edit;
    // A fixed row can be changed through its button or list but not by typing, and its editor
    // takes no focus.
    if (HasFlag(iifEditFixed)) {
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
    }
    // A closed value list without free text ignores typing.
    if (HasFlag(iifValueList) && !HasFlag(iifAllowNonListValues))
        edit->setReadOnly(true);
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, &TJvCustomInspectorItem::EditChanged);
    // The handler can adjust the new editor, but text it sets is overwritten further down.
    if (grid->BeforeEdit)
        grid->BeforeEdit(grid, this, edit);
    if (HasFlag(iifValueList)) {
        FListBox = new TJvInspectorListBox(grid);
        FListBox->hide();
        // The callback captures this row, so EndEdit clears it before letting go of the list.
        FListBox->OnCloseUp = [this](bool accept) { CloseUp(accept); };
    }
    // Empty when the row has not been laid out in this pass; the editor then stays hidden until
    // SetRect places it.
    const QRect r = Rect(iprEditValue);
    if (!r.isEmpty()) {
        edit->setGeometry(r);
        edit->show();
    } else {
        edit->hide();
    }
    const bool assigned = FData && FData->IsAssigned();
    SetEditText(assigned ? SafeDisplayValue(this) : QString());
    // The baseline is read back from the control, because QLineEdit may alter text it is given,
    // for example by cutting it at its maximum length.
    FLastEditValue = edit->text();
    FErrorShown = false;
    edit->setModified(false);
    edit->selectAll();
    // Focus moves into the editor just when the grid already has it, so beginning an edit from
    // code does not take focus from another widget.
    if (grid->hasFocus())
        edit->setFocus();
}

bool TJvCustomInspectorItem::EndEdit(bool cancelEdits)
{
    if (!FEditing)
        return true;
    // A handler may try to end the edit while WriteText is still running. The editor is kept then,
    // and the caller is told all is well.
    if (FWriting > 0)
        return true;
    if (FDroppedDown)
        CloseUp(false);
    if (!cancelEdits && FEditCtrl) {
        const QString text = FEditCtrl->text();
        const bool assigned = FData && FData->IsAssigned();
        // With auto-update each keystroke is already in the data, so comparing with the data would
        // show no change. If editing began at "10" and "12" was typed, the data says "12" too, but
        // the baseline "10" still reveals the change and the events are raised. Unassigned data is
        // written even when the text is unchanged.
        const bool changed = AutoUpdate() ? text != FLastEditValue : text != SafeDisplayValue(this);
        // A refusal reported now keeps the row in edit; one reported before lets it go.
        if ((changed || !assigned) && WriteText(text, true) == TWriteResult::Refused)
            return false;
    }
    if (FListBox) {
        // Hiding the list triggers its hideEvent, which would call back into this row, so the
        // callback goes first. Deletion is deferred because this can run inside one of the
        // widget's own events.
        FListBox->OnCloseUp = nullptr;
        FListBox->hide();
        FListBox->deleteLater();
        FListBox = nullptr;
    }
    // The pointer is cleared and the filter removed before hiding, since hiding a focused editor
    // sends it a focus-out that would otherwise apply the text again. Focus has to be queried
    // before the hide for the same reason.
    if (FEditCtrl) {
        QLineEdit *edit = FEditCtrl;
        FEditCtrl = nullptr;
        const bool hadFocus = edit->hasFocus();
        edit->removeEventFilter(this);
        disconnect(edit, nullptr, this, nullptr);
        edit->hide();
        edit->deleteLater();
        if (hadFocus && FInspector)
            FInspector->setFocus();
    }
    FEditing = false;
    FErrorShown = false;
    return true;
}

void TJvCustomInspectorItem::ReportError(const EJvInspectorError &error)
{
    // A handler on the grid takes the place of the message box.
    TJvCustomInspector *grid = FInspector;
    if (grid && grid->OnItemValueError) {
        grid->OnItemValueError(grid, this, error);
        return;
    }
    AppMessageBox(nullptr, error.Message(), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
}

TJvCustomInspectorItem::TWriteResult TJvCustomInspectorItem::WriteText(const QString &text, bool withEvents)
{
    QString value = text;
    TJvCustomInspector *grid = FInspector;
    // A veto counts as written: the caller may leave the row, and Apply puts the data's own text
    // back into the editor.
    if (withEvents && grid && grid->OnItemValueChanging) {
        bool allow = true;
        grid->OnItemValueChanging(grid, this, value, allow);
        if (!allow)
            return TWriteResult::Written;
    }
    // A handler told of the write may clear the grid and with it this row.
    QPointer<TJvCustomInspectorItem> self(this);
    // BeginEdit and EndEdit leave the editor alone while this is above zero. It is a counter so
    // that a nested write does not lift the guard of the outer one.
    ++FWriting;
    try {
        ApplyDisplayValue(value);
    } catch (const EJvInspectorError &e) {
        // If the row has been destroyed, no member may be touched, not even the counter.
        if (!self)
            return TWriteResult::Refused;
        --FWriting;
        // The first refusal is reported and returns Refused; the next one returns RefusedQuietly,
        // which EndEdit lets pass. The flag is set before reporting because a message box takes
        // the focus, and the resulting focus-out applies the same text again.
        if (FErrorShown)
            return TWriteResult::RefusedQuietly;
        FErrorShown = true;
        ReportError(e);
        return TWriteResult::Refused;
    }
    if (!self)
        return TWriteResult::Written;
    --FWriting;
    FErrorShown = false;
    InvalidateItem();
    if (withEvents && grid && grid->OnItemValueChanged)
        grid->OnItemValueChanged(grid, this);
    return TWriteResult::Written;
}

// Nothing to write counts as success.
bool TJvCustomInspectorItem::Apply()
{
    if (!FEditing || !FEditCtrl)
        return true;
    const QString text = FEditCtrl->text();
    const bool assigned = FData && FData->IsAssigned();
    bool ok = true;
    // The write is skipped when assigned data already shows this text and, with auto-update, the
    // baseline agrees as well. Otherwise keystrokes written silently would never raise the events.
    if (!(assigned && SafeDisplayValue(this) == text && (!AutoUpdate() || FLastEditValue == text))) {
        QPointer<TJvCustomInspectorItem> self(this);
        ok = WriteText(text, true) == TWriteResult::Written;
        if (!self)
            return ok;
        // Reading the value back shows the data's own form of what was typed and makes it the new
        // baseline. After a refusal the typed text stays, selected, ready to be corrected.
        if (ok && FEditCtrl) {
            SetEditText(SafeDisplayValue(this));
            FLastEditValue = FEditCtrl->text();
        }
    }
    if (FEditCtrl) {
        FEditCtrl->selectAll();
        FEditCtrl->setModified(false);
    }
    return ok;
}

// Goes back to what the data holds now, not to a copy taken when editing began. Clearing the error
// flag means the next refusal is reported again.
void TJvCustomInspectorItem::Undo()
{
    if (!FEditCtrl)
        return;
    const bool assigned = FData && FData->IsAssigned();
    SetEditText(assigned ? SafeDisplayValue(this) : QString());
    FErrorShown = false;
    FEditCtrl->setModified(false);
    FEditCtrl->selectAll();
}

void TJvCustomInspectorItem::EditChanged(const QString &text)
{
    // The baseline FLastEditValue is left as it was, which is how Apply and EndEdit can still
    // notice the change later.
    if (FSettingText || !AutoUpdate())
        return;
    // Every keystroke is written at once, without the changing and changed events.
    WriteText(text, false);
}

void TJvCustomInspectorItem::DropDown()
{
    if (!FListBox || !FEditCtrl || FDroppedDown)
        return;
    TJvInspectorListBox *list = FListBox;
    list->clear();
    QStringList values;
    // The values are fetched afresh on each opening, so the list follows whatever the callback
    // supplies at that moment.
    FillValueList(values);
    list->addItems(values);
    list->setFont(FEditCtrl->font());
    const QFontMetrics fm(list->font());
    const int entryHeight = std::max(fm.height() + 2, 11);
    const QRect screen = FEditCtrl->screen() ? FEditCtrl->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    // Twenty values with a limit of 8 show 8 rows, and an empty list still gets one. The loop then
    // drops rows until the popup fits the screen: 8 rows of 18 pixels need 148.
    int visible = std::clamp(int(values.size()), 1, FDropDownCount);
    while (visible > 1 && visible * entryHeight + 4 > screen.height())
        --visible;
    const int height = visible * entryHeight + 4;
    const int match = values.indexOf(FEditCtrl->text());
    if (match >= 0)
        list->setCurrentRow(match);
    const bool scroll = values.size() > visible;
    const int scrollWidth = scroll ? list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    const QRect valueArea = Rect(iprValueArea).isEmpty() ? FEditCtrl->geometry() : Rect(iprValueArea);
    int width = valueArea.width();
    // The list is at least as wide as the value area and grows to its longest entry plus the
    // scroll bar, up to the screen's width.
    for (const QString &v : values)
        width = std::max(width, fm.horizontalAdvance(v) + 4 + scrollWidth + 4);
    width = std::min(width, screen.width());
    QWidget *viewport = FInspector->viewport();
    // The popup's right edge lines up with the value area: with that edge at 299 and a width of
    // 200 it starts at 100. If it would cross the left screen edge it aligns left instead, and if
    // there is no room below it opens above.
    QPoint topRight = viewport->mapToGlobal(QPoint(valueArea.right(), FEditCtrl->y() + valueArea.height()));
    QPoint pos(topRight.x() - width + 1, topRight.y());
    if (pos.x() < screen.left())
        pos.setX(viewport->mapToGlobal(valueArea.topLeft()).x());
    if (pos.y() + height > screen.bottom())
        pos.setY(viewport->mapToGlobal(QPoint(0, valueArea.top())).y() - height);
    // The inner maximum keeps the bounds in order, as std::clamp requires. On a screen from 0 to
    // 1919 with a list 1920 wide, the upper bound would be -1 without it.
    pos.setX(std::clamp(pos.x(), screen.left(), std::max(screen.left(), screen.right() - width)));
    list->setGeometry(QRect(pos, QSize(width, height)));
    // Set before the list is shown, so events raised by showing it already find it open.
    FDroppedDown = true;
    FInspector->FSelectingByDrag = false;
    list->show();
}

void TJvCustomInspectorItem::CloseUp(bool accept)
{
    if (!FDroppedDown || !FListBox)
        return;
    // Cleared first, so a call that comes back in while the list is hiding returns at once.
    FDroppedDown = false;
    FPressed = false;
    QListWidgetItem *chosen = FListBox->currentItem();
    const QString text = chosen ? chosen->text() : QString();
    FListBox->FClosing = true;
    FListBox->hide();
    FListBox->FClosing = false;
    // A chosen entry takes the same path as typed text, including the events and any refusal.
    if (accept && chosen && FEditCtrl) {
        SetEditText(text);
        Apply();
    }
}

void TJvCustomInspectorItem::SelectValue(int delta)
{
    QStringList values;
    FillValueList(values);
    if (values.isEmpty())
        return;
    const int current = values.indexOf(SafeDisplayValue(this));
    const int n = int(values.size());
    // Wraps at both ends; adding n corrects the negative remainder C++ gives. With three values,
    // -1 from index 0 gives 2. A value not in the list has index -1, so a step of 1 starts at the
    // first entry.
    const int next = ((current + delta) % n + n) % n;
    // With an editor open the text goes through it, so that editor and data stay in step;
    // otherwise it is written directly.
    if (FEditCtrl) {
        SetEditText(values[next]);
        Apply();
    } else {
        WriteText(values[next], true);
    }
}

void TJvCustomInspectorItem::EditAction()
{
    TJvCustomInspector *grid = FInspector;
    if (grid && grid->OnItemEdit && FData) {
        // Typed text that is still pending is written first, so the handler starts from it and not
        // from the older value.
        if (FEditCtrl && FEditCtrl->text() != SafeDisplayValue(this))
            Apply();
        QString text = SafeDisplayValue(this);
        const QString before = text;
        grid->OnItemEdit(grid, this, text);
        if (text != before)
            WriteText(text, true);
    }
    if (FEditCtrl) {
        // The baseline moves along with the text, so EndEdit does not take the handler's result
        // for another change.
        SetEditText(SafeDisplayValue(this));
        FLastEditValue = FEditCtrl->text();
    }
}

// ---- drawing ----

void TJvCustomInspectorItem::DrawName(QPainter &p)
{
    QRect r = Rect(iprName);
    if (r.isEmpty())
        return;
    TJvInspectorPainter *painter = FInspector ? FInspector->Painter() : nullptr;
    QString text = DisplayName();
    const bool ellipsis = painter && painter->DrawNameEndEllipsis;
    // Two pixels are held back before the text is measured, so the ellipsis keeps clear of the
    // edge.
    if (ellipsis)
        r.setRight(r.right() - 2);
    p.save();
    p.setClipRect(Rect(iprNameArea));
    if (UseNameColor)
        p.setPen(NameColor);
    if (ellipsis)
        text = p.fontMetrics().elidedText(text, Qt::ElideRight, r.width());
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    p.restore();
}

void TJvCustomInspectorItem::DrawValue(QPainter &p)
{
    const QRect area = Rect(iprValueArea);
    if (area.isEmpty())
        return;
    QString text;
    // The order of the tests matters: DisplayValue is asked just once the data is initialized, has
    // a value and is assigned. An inspector error becomes the row's text, so it does not escape
    // from painting.
    if (!FData) {
        text = QStringLiteral("(uninitialized)");
    } else {
        try {
            if (!FData->IsInitialized())
                text = QStringLiteral("(uninitialized)");
            else if (!FData->HasValue())
                text = QStringLiteral("(no value)");
            else if (!FData->IsAssigned())
                text = QStringLiteral("(unassigned)");
            else
                text = DisplayValue();
        } catch (const EJvInspectorError &e) {
            text = QStringLiteral("Exception ") + e.ClassName() + QStringLiteral(": ") + e.Message();
        }
    }
    // The line edit shows the text itself, so just the background and the button are painted here.
    if (FEditing && FEditCtrl) {
        p.fillRect(area, QApplication::palette().color(QPalette::Base));
        DrawEditor(p);
        return;
    }
    const QRect r = Rect(iprValue);
    p.save();
    p.setClipRect(area);
    if (MultiLine())
        p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    else
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    p.restore();
}

void TJvCustomInspectorItem::DrawEditButton(QPainter &p)
{
    const QRect r = Rect(iprEditButton);
    if (r.isEmpty())
        return;
    QStyle *style = FInspector->style();
    // A row with both flags gets the drop-down arrow, matching the order of the tests in
    // MouseDown.
    if (HasFlag(iifValueList)) {
        QStyleOptionButton opt;
        opt.rect = r;
        opt.state = QStyle::State_Enabled | (FPressed || FDroppedDown ? QStyle::State_Sunken : QStyle::State_Raised);
        style->drawPrimitive(QStyle::PE_PanelButtonCommand, &opt, &p, FInspector);
        QStyleOption arrow;
        arrow.rect = r.adjusted(3, 3, -3, -3);
        arrow.state = QStyle::State_Enabled;
        arrow.palette = FInspector->palette();
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &p, FInspector);
    } else if (HasFlag(iifEditButton)) {
        QStyleOptionButton opt;
        opt.rect = r;
        opt.state = QStyle::State_Enabled | (FPressed ? QStyle::State_Sunken : QStyle::State_Raised);
        style->drawPrimitive(QStyle::PE_PanelButtonCommand, &opt, &p, FInspector);
        // Sizes three square dots to the button. At width 17 the dots are 2 pixels wide with gaps
        // of 1, 8 in total, so they start 4 pixels in. A pressed button moves them one pixel right
        // and down.
        const int w = r.width() - 4 >= 9 ? 2 : 1;
        const int gap = std::clamp((r.width() - 4 - 3 * w) / 4, 1, 3);
        const int total = 3 * w + 2 * gap;
        int x = r.left() + (r.width() - total) / 2 + (FPressed ? 1 : 0);
        const int y = r.top() + (r.height() - w) / 2 + (FPressed ? 1 : 0);
        for (int i = 0; i < 3; ++i, x += w + gap)
            p.fillRect(QRect(x, y, w, w), Qt::black);
    }
}

void TJvCustomInspectorItem::DrawEditor(QPainter &p)
{
    // The inline editor is a child widget and paints itself; the button is ours.
    DrawEditButton(p);
}

// ---- mouse and keys ----

void TJvCustomInspectorItem::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint &pos, bool doubleClick)
{
    if (button != Qt::LeftButton)
        return;
    // The button responds just while the row is being edited. A value list opens on the press
    // itself, while the edit button waits for the release in MouseUp.
    if (Rect(iprEditButton).contains(pos) && FEditing) {
        if (HasFlag(iifValueList)) {
            if (FDroppedDown)
                CloseUp(false);
            else
                DropDown();
        } else if (HasFlag(iifEditButton)) {
            FPressed = true;
            FTracking = true;
            InvalidateItem();
        }
        return;
    }
    if (doubleClick && Rect(iprValueArea).contains(pos) && HasFlag(iifValueList) && CanEdit())
        SelectValue(1);
}

void TJvCustomInspectorItem::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint &pos)
{
    if (button != Qt::LeftButton || !FTracking)
        return;
    // As with ordinary buttons, releasing outside cancels. The flags are reset before EditAction,
    // whose handler may take a while, so the button is not left looking pressed.
    const bool run = FPressed && Rect(iprEditButton).contains(pos);
    FPressed = false;
    FTracking = false;
    InvalidateItem();
    if (run)
        EditAction();
}

bool TJvCustomInspectorItem::EditKeyDown(int key, Qt::KeyboardModifiers mods)
{
    const bool list = HasFlag(iifValueList);
    // While the list is open this branch decides alone, so Ctrl with an arrow moves within the
    // list instead of stepping the value.
    if (list && FDroppedDown) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter || ((mods & Qt::AltModifier) && (key == Qt::Key_Up || key == Qt::Key_Down))) {
            CloseUp(true);
            return true;
        }
        if (key == Qt::Key_Escape) {
            CloseUp(false);
            return true;
        }
        if (FListBox && (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
            const int row = FListBox->currentRow();
            const int step = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : key == Qt::Key_PageUp ? -FDropDownCount : FDropDownCount;
            // The target is held within the list: from row 5 of 10, a page down of 8 aims at 13
            // and stops at 9.
            FListBox->setCurrentRow(std::clamp(row + step, 0, FListBox->count() - 1));
            return true;
        }
        return false;
    }
    if ((mods & Qt::AltModifier) && (key == Qt::Key_Up || key == Qt::Key_Down) && list) {
        DropDown();
        return true;
    }
    if (mods & Qt::ControlModifier) {
        if ((key == Qt::Key_Return || key == Qt::Key_Enter)) {
            if (list)
                SelectValue(1);
            else if (HasFlag(iifEditButton))
                EditAction();
            // Consumed just when the row has a list or a button; otherwise the key goes on to the
            // caller.
            return list || HasFlag(iifEditButton);
        }
        if (list && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            SelectValue(key == Qt::Key_Up ? -1 : 1);
            return true;
        }
        return false;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Applying may run a handler that removes this row, so the pointer is tested before any
        // member is used.
        QPointer<TJvCustomInspectorItem> self(this);
        Apply();
        // Drops the selection Apply made and puts the cursor at the end, so further typing adds to
        // the text instead of replacing it.
        if (self && FEditCtrl)
            FEditCtrl->end(false);
        return true;
    }
    if (key == Qt::Key_Escape) {
        Undo();
        if (FEditCtrl)
            FEditCtrl->end(false);
        return true;
    }
    return false;
}

bool TJvCustomInspectorItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != FEditCtrl.data() || !FInspector)
        return QObject::eventFilter(watched, event);
    TJvCustomInspector *grid = FInspector;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *ke = static_cast<QKeyEvent *>(event);
        const int key = ke->key();
        // Without the keypad bit, Enter and the arrows on the numeric pad count as plain keys.
        const Qt::KeyboardModifiers mods = ke->modifiers() & ~Qt::KeypadModifier;
        // The handlers are told before the row acts, and nothing they return is used to stop the
        // key.
        if (grid->OnEditorKeyDown)
            grid->OnEditorKeyDown(grid, key, mods);
        if (grid->OnEditorKeyPress && !ke->text().isEmpty())
            grid->OnEditorKeyPress(grid, ke->text().at(0));
        if (EditKeyDown(key, mods))
            return true;
        // Keys the row declined that move between rows go to the grid. Up and Down do so just
        // while the list is closed, and Tab just when the grid wants tabs.
        const bool plain = mods == Qt::NoModifier;
        if (plain && (key == Qt::Key_PageUp || key == Qt::Key_PageDown
                      || (!FDroppedDown && (key == Qt::Key_Up || key == Qt::Key_Down))
                      || (grid->WantTabs() && key == Qt::Key_Tab))) {
            grid->HandleKey(key, mods);
            return true;
        }
        // Qt reports Shift+Tab as Backtab with the Shift modifier set, so the plain test above
        // would miss it.
        if (grid->WantTabs() && key == Qt::Key_Backtab) {
            grid->HandleKey(key, mods);
            return true;
        }
        return false;
    }
    case QEvent::FocusOut: {
        // Leaving the grid writes the text; a new error brings the focus back.
        if (static_cast<QFocusEvent *>(event)->reason() == Qt::PopupFocusReason)
            return false;   // our own value list opened
        QWidget *next = QApplication::focusWidget();
        // Moving to the grid, one of its children or the value list does not count as leaving. No
        // focus widget at all does.
        const bool outside = !next || (next != grid && !grid->isAncestorOf(next) && next != FListBox.data());
        if (outside && FEditing && FEditCtrl) {
            // Remembered before Apply, which may set the flag itself. The first refusal brings the
            // focus back; a repeated one lets the user go.
            const bool shownBefore = FErrorShown;
            if (!Apply() && !shownBefore && FEditCtrl)
                FEditCtrl->setFocus();
        }
        InvalidateItem();
        return false;
    }
    case QEvent::KeyRelease:
        if (grid->OnEditorKeyUp) {
            auto *ke = static_cast<QKeyEvent *>(event);
            grid->OnEditorKeyUp(grid, ke->key(), ke->modifiers() & ~Qt::KeypadModifier);
        }
        return false;
    case QEvent::ContextMenu:
        if (grid->OnEditorContextPopup) {
            bool handled = false;
            // If the handler deals with the request, returning true keeps the line edit's own menu
            // from opening.
            grid->OnEditorContextPopup(grid, FEditCtrl, static_cast<QContextMenuEvent *>(event)->pos(), handled);
            return handled;
        }
        return false;
    case QEvent::Wheel:
        // The wheel goes to the viewport instead of the editor, and is swallowed while the list is
        // open.
        if (!FDroppedDown)
            QApplication::sendEvent(grid->viewport(), event);
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

// ---- root and category ----

TJvInspectorRootItem::TJvInspectorRootItem(TJvCustomInspector *inspector) : TJvCustomInspectorItem(nullptr, nullptr)
{
    // The root is the source of the grid pointer that Insert hands down to each subtree added.
    FInspector = inspector;
    // The field is set directly because SetFlags would call into the grid from this constructor.
    // Being hidden, the root adds nothing to Level, so its children are at level 0.
    FFlags = iifReadonly | iifHidden | iifExpanded | iifVisible;
}

TJvInspectorCustomCategoryItem::TJvInspectorCustomCategoryItem(TJvCustomInspectorItem *parent,
                                                               TJvCustomInspectorData *data)
    : TJvCustomInspectorItem(parent, data)
{
    // Without iifExpanded, a category starts collapsed.
    FFlags = iifVisible | iifReadonly | iifEditFixed;
}

void TJvInspectorCustomCategoryItem::SetFlags(TInspectorItemFlags flags)
{
    // All the list flags are cleared, as any one left over would make the base class switch the
    // value list back on. SetFlag ends up here too, so SetReadOnly(false) has no effect on a
    // category.
    flags &= ~(iifAutoUpdate | iifMultiLine | iifValueList | iifAllowNonListValues | iifOwnerDrawListFixed
               | iifOwnerDrawListVariable | iifEditButton | iifOwnerDrawListMaxHeight);
    flags |= iifReadonly | iifEditFixed;
    TJvCustomInspectorItem::SetFlags(flags);
}
