/*
 * Turns key strokes and mouse drags on a designed page into moves, resizes, selections and new
 * controls. A press picks a drag mode, settles the selection and creates one mouse tool; moves go
 * to that tool, and the release lets it finish before the controller reads its rectangle and drops
 * it. The tools work from a start point and a last point, and change no control's geometry until
 * the release. The selection has to be settled before a tool exists, because the mover counts the
 * selected controls in its constructor.
 */
#include "printmodel/design/DesignController.h"

#include "printmodel/design/DesignSurface.h"
#include "printmodel/design/DesignTools.h"

#include <QGuiApplication>
#include <QWidget>

namespace {

constexpr int GridStep = 4;

// Integer division drops the remainder on each axis, so (11, -6) becomes (8, -4), and a drag of
// less than 4 pixels becomes no movement at all.
QPoint snapped(QPoint delta)
{
    return QPoint(delta.x() / GridStep * GridStep, delta.y() / GridStep * GridStep);
}

QRect boundsOf(const QWidget *w)
{
    return w->geometry();
}

} // namespace

QPoint TJvDesignMouseTool::GetMouseDelta() const
{
    return snapped(FLast - FStart);
}

TJvDesignMover::TJvDesignMover(TJvDesignSurface *surface) : TJvDesignMouseTool(surface)
{
    FDragRects.resize(surface->Count());
}

// Starts from the control's present geometry, which this tool leaves alone until the release, so
// the full delta is added once and never piles up. Geometry is relative to the parent, hence the
// shift by the parent's global origin. An entry without a control keeps its former rectangle.
void TJvDesignMover::CalcDragRects()
{
    const QPoint delta = GetMouseDelta();
    for (int i = 0; i < FDragRects.size(); ++i) {
        QWidget *control = FSurface->Selection(i);
        if (!control)
            continue;
        QRect r = boundsOf(control).translated(delta);
        if (QWidget *parent = control->parentWidget())
            r.translate(parent->mapToGlobal(QPoint(0, 0)));
        FDragRects[i] = r;
    }
}

void TJvDesignMover::PaintDragRects()
{
    for (const QRect &r : FDragRects)
        PaintRubberBandRect(FSurface->Container(), r, Qt::DotLine);
}

// Works in each parent's own coordinates, so no global offset is added here. A drag that snaps to
// zero returns before RaiseChange, so a mere click reports no change.
void TJvDesignMover::ApplyDragRects()
{
    const QPoint delta = GetMouseDelta();
    if (delta.isNull())
        return;
    for (int i = 0; i < FSurface->Count(); ++i)
        if (QWidget *control = FSurface->Selection(i))
            control->setGeometry(boundsOf(control).translated(delta));
    FSurface->RaiseChange();
}

void TJvDesignMover::MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)
{
    FStart = FLast = QPoint(x, y);
    CalcDragRects();
    PaintDragRects();
}

void TJvDesignMover::MouseMove(Qt::KeyboardModifiers, int x, int y)
{
    // Passes the outlines of the previous position once more; this has to come before
    // CalcDragRects overwrites them.
    PaintDragRects();
    FLast = QPoint(x, y);
    CalcDragRects();
    PaintDragRects();
}

void TJvDesignMover::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)
{
    PaintDragRects();
    FLast = QPoint(x, y);
    ApplyDragRects();
}

QWidget *TJvDesignBander::GetClient() const
{
    return FSurface->Container();
}

// Only the distance is snapped, not the start: a press at (10, 10) dragged to (33, 21) gives the
// corners (10, 10) and (30, 18). Dragging left or up leaves the corners swapped, so PaintDragRect
// and the controller normalize the rectangle.
void TJvDesignBander::CalcDragRect()
{
    DragRect = RectFromCorners(FStart, FStart + GetMouseDelta());
}

// DragRect is relative to the widget GetClient returns and is shifted to global coordinates for
// painting. GetClient and CalcDragRect are virtual, which lets the sizer reuse the press and move
// handling unchanged.
void TJvDesignBander::PaintDragRect()
{
    QWidget *client = GetClient();
    if (!client)
        return;
    const QRect band = NormalizeRect(DragRect);
    PaintRubberBandRect(FSurface->Container(), band.translated(client->mapToGlobal(QPoint(0, 0))),
                        Qt::DotLine);
}

void TJvDesignBander::MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)
{
    FStart = FLast = QPoint(x, y);
    CalcDragRect();
    PaintDragRect();
}

void TJvDesignBander::MouseMove(Qt::KeyboardModifiers, int x, int y)
{
    PaintDragRect();
    FLast = QPoint(x, y);
    CalcDragRect();
    PaintDragRect();
}

void TJvDesignBander::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    PaintDragRect();
    CalcDragRect();
}

QWidget *TJvDesignSizer::GetClient() const
{
    QWidget *first = FSurface->Selection(0);
    return first ? first->parentWidget() : nullptr;
}

// The two switches treat vertical and horizontal movement separately, so a corner handle moves one
// edge in each and a middle handle one edge in total. For a control at (10, 20) sized 100 x 50,
// dragging the right bottom handle by (9, -6) snaps to (8, -4) and moves that corner from (110,
// 70) to (118, 66).
void TJvDesignSizer::CalcDragRect()
{
    QWidget *first = FSurface->Selection(0);
    if (!first)
        return;
    const QPoint d = GetMouseDelta();
    const QRect b = boundsOf(first);
    // Right and bottom are position plus size, because QRect::right() and bottom() give one pixel
    // less.
    int left = b.x(), top = b.y(), right = b.x() + b.width(), bottom = b.y() + b.height();
    switch (FHandle) {
    case HandleLeftTop:
    case HandleMiddleTop:
    case HandleRightTop:
        top += d.y();
        break;
    case HandleLeftBottom:
    case HandleMiddleBottom:
    case HandleRightBottom:
        bottom += d.y();
        break;
    default:
        break;
    }
    switch (FHandle) {
    case HandleLeftTop:
    case HandleLeftMiddle:
    case HandleLeftBottom:
        left += d.x();
        break;
    case HandleRightTop:
    case HandleRightMiddle:
    case HandleRightBottom:
        right += d.x();
        break;
    default:
        break;
    }
    // An edge dragged past the opposite one turns the rectangle inside out; normalizing puts the
    // corners back in order before setGeometry gets it.
    DragRect = NormalizeRect(RectFromCorners({left, top}, {right, bottom}));
}

void TJvDesignSizer::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    PaintDragRect();
    CalcDragRect();
    if (QWidget *first = FSurface->Selection(0))
        first->setGeometry(DragRect);
    FSurface->RaiseChange();
}

TJvDesignController::~TJvDesignController() = default;

// Control is tested before Shift, so with both held an arrow moves the selection instead of
// resizing it. The modifiers are kept for the next KeyUp.
bool TJvDesignController::KeyDown(int key, Qt::KeyboardModifiers shift)
{
    FKeyDownShift = shift;
    bool handled = false;
    if (shift & Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_Left:
            Surface()->MoveSelectionBy(-1, 0);
            handled = true;
            break;
        case Qt::Key_Right:
            Surface()->MoveSelectionBy(1, 0);
            handled = true;
            break;
        case Qt::Key_Up:
            Surface()->MoveSelectionBy(0, -1);
            handled = true;
            break;
        case Qt::Key_Down:
            Surface()->MoveSelectionBy(0, 1);
            handled = true;
            break;
        }
    } else if (shift & Qt::ShiftModifier) {
        switch (key) {
        case Qt::Key_Right:
            Surface()->ResizeSelectionBy(1, 0);
            handled = true;
            break;
        case Qt::Key_Left:
            Surface()->ResizeSelectionBy(-1, 0);
            handled = true;
            break;
        case Qt::Key_Down:
            Surface()->ResizeSelectionBy(0, 1);
            handled = true;
            break;
        case Qt::Key_Up:
            Surface()->ResizeSelectionBy(0, -1);
            handled = true;
            break;
        }
    }
    if (handled)
        Surface()->RefreshFrames();
    return handled;
}

// Modifiers from the last KeyDown count together with those held now, and are cleared at the end
// so that they affect one release only. Escape and Delete work only when neither Control nor Shift
// is among them.
bool TJvDesignController::KeyUp(int key, Qt::KeyboardModifiers current)
{
    const Qt::KeyboardModifiers shift = FKeyDownShift | current;
    bool handled = false;
    if (shift & Qt::ControlModifier) {
        // No clipboard for controls: the keys only lay the frames out again.
        if (key == Qt::Key_C || key == Qt::Key_X || key == Qt::Key_V) {
            Surface()->RefreshFrames();
            handled = true;
        }
    } else if (!(shift & Qt::ShiftModifier)) {
        if (key == Qt::Key_Escape) {
            Surface()->SelectParentOfFirst();
            Surface()->RefreshFrames();
            handled = true;
        } else if (key == Qt::Key_Delete) {
            Surface()->RequestDelete();
            Surface()->RefreshFrames();
            handled = true;
        }
    }
    FKeyDownShift = Qt::NoModifier;
    return handled;
}

bool TJvDesignController::MouseDown(Qt::MouseButton button, int x, int y,
                                    Qt::KeyboardModifiers shift)
{
    TJvDesignSurface *surface = Surface();
    QWidget *container = surface->Container();
    // Focus the page first; the surface is switched off and on around it.
    if (container && !container->hasFocus() && container->isVisible() && container->isEnabled()
        && container->isActiveWindow()) {
        if (surface->Active()) {
            surface->SetActive(false);
            container->setFocus(Qt::MouseFocusReason);
            surface->SetActive(true);
        } else {
            container->setFocus(Qt::MouseFocusReason);
        }
    }
    FMouseIsDown = true;
    // The whole drag arrives at the page (the offscreen platform has no grab; the implicit grab
    // of the pressed widget, which is hooked too, does the same there).
    if (container && container->isVisible() && QGuiApplication::platformName() != QLatin1String("offscreen"))
        container->grabMouse();

    FClicked = nullptr;
    DesignHandleId handle = HandleNone;
    // Control forces a selection band even over a handle or a control; FClicked stays empty and
    // falls back to the container below.
    if (shift & Qt::ControlModifier) {
        FDragMode = DragSelect;
    } else if ((handle = surface->HandleAt(x, y)) != HandleNone) {
        FClicked = surface->Selection(0);
        FDragMode = DragResize;
    } else {
        QWidget *clicked = surface->ControlAt(x, y);
        if (clicked == container || qobject_cast<TJvDesignHandle *>(clicked))
            clicked = nullptr;
        FClicked = clicked;
        // The callback may replace or clear the class. A class that is not empty wins over moving,
        // and the clicked control is then selected on release, just before AddComponent.
        QString addClass = surface->AddClass;
        if (surface->OnGetAddClass)
            surface->OnGetAddClass(surface, addClass);
        surface->AddClass = addClass;
        if (!addClass.isEmpty())
            FDragMode = DragCreate;
        else if (FClicked)
            FDragMode = DragMove;
        else
            FDragMode = DragSelect;
    }
    if (!FClicked)
        FClicked = container;

    switch (FDragMode) {
    case DragMove:
        // Shift adds to the selection. Without it, pressing a control that is already selected
        // keeps the group, so several controls can be dragged by any one of them.
        if (shift & Qt::ShiftModifier)
            surface->Selector()->AddControl(FClicked);
        else if (!surface->Selector()->IsSelected(FClicked))
            surface->Select(FClicked);
        FMouseTool = std::make_unique<TJvDesignMover>(surface);
        break;
    case DragResize:
        if (!surface->Selector()->IsSelected(FClicked))
            surface->Select(FClicked);
        FMouseTool = std::make_unique<TJvDesignSizer>(surface, handle);
        break;
    default:
        surface->ClearSelection();
        FMouseTool = std::make_unique<TJvDesignBander>(surface);
        break;
    }
    FMouseTool->MouseDown(button, shift, x, y);
    return true;
}

bool TJvDesignController::MouseMove(int x, int y, Qt::KeyboardModifiers shift)
{
    if (FMouseIsDown) {
        if (FMouseTool)
            FMouseTool->MouseMove(shift, x, y);
    } else {
        Surface()->ShowCursor(Surface()->CursorAt(x, y));
    }
    return true;
}

bool TJvDesignController::MouseUp(Qt::MouseButton button, int x, int y,
                                  Qt::KeyboardModifiers shift)
{
    if (!FMouseIsDown)
        return true;
    FMouseIsDown = false;
    TJvDesignSurface *surface = Surface();
    if (QWidget *container = surface->Container(); container && QWidget::mouseGrabber() == container)
        container->releaseMouse();
    if (FMouseTool) {
        // The tool computes its final rectangle in MouseUp, so DragRect is read afterwards.
        // FDragRect is stored before AddComponent so that DragRect() already returns it.
        FMouseTool->MouseUp(button, shift, x, y);
        FDragRect = NormalizeRect(FMouseTool->DragRect);
        if (FDragMode == DragCreate) {
            surface->Select(FClicked);
            surface->AddComponent();
        } else {
            surface->RaiseSelectionChange();
        }
        FMouseTool.reset();
    }
    if (FClicked && surface->Selector() && surface->Selector()->IsSelected(FClicked))
        surface->RefreshFrames();
    FClicked = nullptr;
    FDragMode = DragNone;
    return true;
}
