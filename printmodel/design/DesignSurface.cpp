/*
 * Runs the editing mode of a page: activation builds a controller, a selector and a messenger
 * through replaceable factories and hooks the container. Events then arrive in
 * HandleDesignMessage, which passes keys and left-button mouse actions to the controller and lets
 * frames follow controls that move or resize. The public methods for selecting, moving, sizing and
 * creating controls work on the selector's list and report through the callbacks. Controller and
 * selector outlast a switch-off, while the messenger and the container hook are made anew for each
 * activation.
 */
#include "printmodel/design/DesignSurface.h"

#include "printmodel/design/DesignTools.h"
#include "printmodel/model/ControlClasses.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

TJvDesignSurface::TJvDesignSurface(QObject *owner) : QObject(owner)
{
    // The factories run only when their part is missing. A replacement for the controller or
    // selector must therefore be set before the first activation, while a new messenger factory
    // takes effect at the next one.
    ControllerClass = [](TJvDesignSurface *s) { return std::make_unique<TJvDesignController>(s); };
    SelectorClass = [](TJvDesignSurface *s) { return new TJvDesignSelector(s); };
    MessengerClass = [] { return new TJvDesignWinControlHookMessenger(); };
}

TJvDesignSurface::~TJvDesignSurface()
{
    // Silences RaiseSelectionChange from here on, so no listener is called with a surface that is
    // being torn down.
    FDestroying = true;
    if (FContainerHook)
        FContainerHook->Release();
    delete FContainerHook;
    if (FSelector)
        FSelector->ClearAll();
    // Schedules the messenger for deletion, but it is also a child of the surface, so it goes at
    // the latest with the QObject base.
    ReleaseMessenger();
    FController.reset();
    delete FSelector;
    for (const QPointer<QWidget> &w : FCursorWidgets)
        if (w)
            w->unsetCursor();
}

void TJvDesignSurface::NeedContainer()
{
    // An owner that is a widget stands in for an unset container. FContainer also turns null when
    // its widget is destroyed, so the fallback can apply again on a later activation.
    if (!FContainer)
        if (auto *owner = qobject_cast<QWidget *>(parent()))
            FContainer = owner;
    if (!FContainer)
        throw EDesignError("TJvDesignSurface: Container is nil");
}

void TJvDesignSurface::NeedController()
{
    // An empty factory is skipped rather than called, so it ends in the same EDesignError as a
    // factory that returns null.
    if (!FController && ControllerClass)
        FController = ControllerClass(this);
    if (!FController)
        throw EDesignError("TJvDesignSurface: Controller is nil");
}

void TJvDesignSurface::NeedSelector()
{
    if (!FSelector && SelectorClass)
        FSelector = SelectorClass(this);
    if (!FSelector)
        throw EDesignError("TJvDesignSurface: Selector is nil");
}

void TJvDesignSurface::NeedMessenger()
{
    if (!FMessenger && MessengerClass) {
        FMessenger = MessengerClass();
        if (FMessenger)
            FMessenger->setParent(this);
    }
    if (!FMessenger)
        throw EDesignError("TJvDesignSurface: Messenger is nil");
    // Set on each activation because ReleaseMessenger clears it. The lambda holds a bare pointer
    // to the surface and must not be called after the surface is gone.
    FMessenger->OnDesignMessage = [this](QWidget *sender, QEvent *event, QPoint point) {
        return HandleDesignMessage(sender, event, point);
    };
}

// The router may be delivering the event that switches the surface off: its hooks let go at
// once, the objects themselves are freed later.
void TJvDesignSurface::ReleaseMessenger()
{
    if (!FMessenger)
        return;
    // The callback is cut before the hooks go, so an event that arrives during ClearHooks no
    // longer reaches the surface.
    FMessenger->OnDesignMessage = nullptr;
    FMessenger->ClearHooks();
    FMessenger->deleteLater();
    FMessenger = nullptr;
}

// A Need method may throw halfway through switching on. FActive then stays false, and the parts
// already made are kept for the next attempt.
void TJvDesignSurface::SetActive(bool on)
{
    if (on == FActive)
        return;
    if (on) {
        // The container comes first because the messenger and the hook below are both given it.
        NeedContainer();
        NeedController();
        NeedSelector();
        NeedMessenger();
        FMessenger->SetContainer(FContainer);
        FContainerHook = new TJvDesignMessageHook(FContainer, FMessenger);
        FContainerHook->setParent(this);
    } else {
        if (FContainerHook) {
            FContainerHook->Release();
            // Deletion waits for the event loop, since the hook may still be on the call stack of
            // the event that led here.
            FContainerHook->deleteLater();
            FContainerHook = nullptr;
        }
        ClearSelection();
        ReleaseMessenger();
        // The member is emptied before the loop, so neither a later switch-off nor the destructor
        // resets the same cursors again.
        for (const QPointer<QWidget> &w : std::exchange(FCursorWidgets, {}))
            if (w)
                w->unsetCursor();
    }
    // Changed only after the parts are in place or released, so events during setup are ignored by
    // HandleDesignMessage, and the listener called next already reads the new state.
    FActive = on;
    RaiseSelectionChange();
    if (FContainer)
        FContainer->update();
}

namespace {

// The topmost visible direct child of the parent at the point (the drag feedback excluded).
QWidget *directChildAt(const QWidget *parent, QPoint point)
{
    // Qt keeps child widgets in stacking order with the topmost last, hence the walk from the end.
    const QObjectList &children = parent->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto *w = qobject_cast<QWidget *>(*it);
        // Asking for visibility relative to the parent also works while the page itself is not on
        // screen.
        if (!w || w->isWindow() || !w->isVisibleTo(parent)
            || w->testAttribute(Qt::WA_TransparentForMouseEvents))
            continue;
        if (w->geometry().contains(point))
            return w;
    }
    return nullptr;
}

} // namespace

// Descends one level at a time, turning the point into the coordinates of each widget found. With
// a panel at (30,20) on the container, (50,40) becomes (20,20) in the panel and is then tested
// against the panel's children. A bare spot yields the container itself.
QWidget *TJvDesignSurface::ControlAt(int x, int y) const
{
    if (!FContainer)
        return nullptr;
    QPoint p(x, y);
    QWidget *found = directChildAt(FContainer, p);
    while (found) {
        p -= found->pos();
        QWidget *child = directChildAt(found, p);
        // The inner parts of a print control belong to the control.
        if (!child || ComponentOwner(child) != ComponentOwner(found))
            break;
        found = child;
    }
    if (!found)
        found = FContainer;
    // A hit on a selection strip has to count as a hit on the control it frames.
    return FSelector ? FSelector->ControlBehind(found) : found;
}

Qt::CursorShape TJvDesignSurface::CursorAt(int x, int y) const
{
    // Only the first selected control gets a special cursor. A Count() above zero also proves that
    // FSelector is set for the call below.
    if (Count() == 0 || ControlAt(x, y) != Selection(0))
        return Qt::ArrowCursor;
    return FSelector->CursorAt(x, y);
}

DesignHandleId TJvDesignSurface::HandleAt(int x, int y) const
{
    return FSelector ? FSelector->HandleAt(x, y) : HandleNone;
}

void TJvDesignSurface::RefreshFrames()
{
    if (FSelector)
        FSelector->RefreshFrames();
}

// Picks the parent for a new control. With none or several selected it is the container; a single
// selected control is used itself if it accepts controls, otherwise its parent is used.
QWidget *TJvDesignSurface::TargetContainer() const
{
    if (Count() != 1)
        return FContainer;
    QWidget *only = Selection(0);
    if (!only || only == FContainer || AcceptsControls(only))
        return only ? only : FContainer.data();
    return only->parentWidget();
}

// Turns the drag rectangle from container coordinates into those of the target. A drag of (100,80)
// sized -40 by -30 normalises to (60,50) sized 40 by 30, and a target at (40,30) on the container
// makes that (20,20) with the same size.
QRect TJvDesignSurface::NewControlBounds() const
{
    QRect r = FController ? NormalizeRect(FController->DragRect()) : QRect();
    for (QWidget *w = TargetContainer(); w && w != FContainer; w = w->parentWidget())
        r.translate(-w->pos());
    return r;
}

// An unknown class name or a missing target returns null and leaves AddClass as it was. If the
// creation itself fails, the events are still raised and AddClass is cleared.
QWidget *TJvDesignSurface::AddComponent()
{
    const QString className = FindControlClass(AddClass);
    QWidget *target = TargetContainer();
    if (className.isEmpty() || !target)
        return nullptr;
    // Must be computed before Select() below, because the target, and with it the offset, depends
    // on the current selection.
    const QRect bounds = NewControlBounds();
    QWidget *control = CreateControlOfClass(className, FContainer);
    if (control) {
        control->setObjectName(MakeUniqueComponentName(FContainer, className));
        ClearDesignTimeText(control);
        // Changing the parent hides a widget in Qt, which is why show() has to follow.
        if (control->parentWidget() != target)
            control->setParent(target);
        // A side of zero length, as after a click without a drag, keeps the control's own size;
        // width and height are decided separately.
        control->setGeometry(bounds.x(), bounds.y(),
                             bounds.width() == 0 ? control->width() : bounds.width(),
                             bounds.height() == 0 ? control->height() : bounds.height());
        control->show();
        Select(control);
        // The messenger was given the container at activation, so a control made later is handed
        // over here. There is no messenger while the surface is inactive.
        if (FMessenger)
            FMessenger->DesignComponent(control, FActive);
    }
    RaiseSelectionChange();
    RaiseChange();
    AddClass.clear();
    return control;
}

void TJvDesignSurface::SetSelection(const TJvDesignObjectArray &selection)
{
    ClearSelection();
    if (!FSelector)
        return;
    // Null entries and objects that are not widgets are skipped. OnSelectionChange is not raised
    // here; that is left to the caller.
    for (QObject *o : selection)
        if (auto *control = qobject_cast<QWidget *>(o))
            FSelector->AddControl(control);
}

// Null entries are left out, so the result can be shorter than Count().
TJvDesignObjectArray TJvDesignSurface::GetSelection() const
{
    TJvDesignObjectArray selection;
    for (int i = 0; i < Count(); ++i)
        if (QWidget *w = Selection(i))
            selection.append(w);
    return selection;
}

int TJvDesignSurface::Count() const
{
    return FSelector ? FSelector->Count() : 0;
}

QWidget *TJvDesignSurface::Selection(int index) const
{
    return FSelector ? FSelector->Selection(index) : nullptr;
}

void TJvDesignSurface::Select(QWidget *control)
{
    ClearSelection();
    if (control && FSelector)
        FSelector->AddControl(control);
}

void TJvDesignSurface::ClearSelection()
{
    if (FSelector)
        FSelector->ClearAll();
}

void TJvDesignSurface::MoveSelectionBy(int dx, int dy)
{
    for (int i = 0; i < Count(); ++i)
        if (QWidget *w = Selection(i))
            w->move(w->x() + dx, w->y() + dy);
    RaiseChange();
}

void TJvDesignSurface::ResizeSelectionBy(int dw, int dh)
{
    // Each side stops at 1 pixel: a width of 5 changed by -10 becomes 1, not -5.
    for (int i = 0; i < Count(); ++i)
        if (QWidget *w = Selection(i))
            w->resize(std::max(1, w->width() + dw), std::max(1, w->height() + dh));
    RaiseChange();
}

void TJvDesignSurface::SelectParentOfFirst()
{
    if (Count() > 0)
        if (QWidget *first = Selection(0))
            Select(first->parentWidget());
}

// Deletes nothing itself; the OnDelete handler decides what happens to the selection.
void TJvDesignSurface::RequestDelete()
{
    if (Count() > 0 && OnDelete)
        OnDelete(this);
}

void TJvDesignSurface::RaiseChange()
{
    if (OnChange)
        OnChange(this);
}

void TJvDesignSurface::RaiseSelectionChange()
{
    if (OnSelectionChange && !FDestroying)
        OnSelectionChange(this);
}

void TJvDesignSurface::ShowCursor(Qt::CursorShape shape)
{
    // FSender is set only while a mouse event is being handled; at other times the container takes
    // the cursor. Each widget is remembered once so that switching off can undo the change.
    QWidget *w = FSender ? FSender.data() : FContainer.data();
    if (!w)
        return;
    w->setCursor(shape);
    if (!FCursorWidgets.contains(w))
        FCursorWidgets.append(w);
}

// The result says whether the event was consumed. Move and Resize always return false, since they
// are only observed.
bool TJvDesignSurface::HandleDesignMessage(QWidget *sender, QEvent *event, QPoint point)
{
    if (!FActive || !FController)
        return false;
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        // A control moved or sized elsewhere: its frame follows. Strips move with their frames.
        if (!FRefreshing && FSelector && FSelector->ControlBehind(sender) == sender) {
            // Laying out frames can cause further Move and Resize events, and the flag keeps those
            // from starting another refresh.
            FRefreshing = true;
            RefreshFrames();
            FRefreshing = false;
        }
        return false;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        return FController->KeyDown(key->key(), key->modifiers());
    }
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        return FController->KeyUp(key->key(), key->modifiers());
    }
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A mouse move carries no button of its own, so only presses and releases are filtered;
        // those of other buttons are left unhandled.
        if (event->type() != QEvent::MouseMove && mouse->button() != Qt::LeftButton)
            return false;
        // The controller may switch the surface off and on: keep it alive meanwhile.
        TJvDesignCustomController *controller = FController.get();
        // Restored afterwards because a handler may run a nested event loop that delivers another
        // mouse event through here.
        const QPointer<QWidget> previous = FSender;
        FSender = sender;
        bool handled = false;
        if (event->type() == QEvent::MouseMove)
            handled = controller->MouseMove(point.x(), point.y(), mouse->modifiers());
        else if (event->type() == QEvent::MouseButtonPress)
            handled = controller->MouseDown(Qt::LeftButton, point.x(), point.y(), mouse->modifiers());
        else
            handled = controller->MouseUp(Qt::LeftButton, point.x(), point.y(), mouse->modifiers());
        FSender = previous;
        return handled;
    }
    default:
        return false;
    }
}

bool TJvDesignScrollBox::eventFilter(QObject *watched, QEvent *event)
{
    // QScrollArea scrolls a focused child into view; the designer's page never moves on a press.
    if (event->type() == QEvent::FocusIn)
        return QAbstractScrollArea::eventFilter(watched, event);
    // Other events still need the QScrollArea version, which adjusts the scroll bars when the page
    // is resized.
    return QScrollArea::eventFilter(watched, event);
}
