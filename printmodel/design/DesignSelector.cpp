/*
 * Frames the selected controls of a designed page with four thin strips each and finds which grip
 * lies under a point. The selector keeps one frame per control, in the order of selection, and
 * only the first frame answers hit tests. A frame lays its strips out in container coordinates and
 * hides them when there is nothing to frame. It does not follow its control by itself, so frames
 * have to be refreshed after a control moves or changes size.
 */
#include "printmodel/design/DesignSelector.h"

#include "printmodel/design/DesignMessenger.h"
#include "printmodel/design/DesignSurface.h"
#include "printmodel/design/DesignTools.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPalette>

#include <stdexcept>

namespace {

// The 4 x 2 hatch of the frame strips.
const QImage &hatch()
{
    // Built on first use and kept, so a later palette change does not reach it.
    static const QImage image = [] {
        const QRgb face = QPalette().color(QPalette::Button).rgb();
        const QRgb grey = qRgb(0x80, 0x80, 0x80);
        QImage img(4, 2, QImage::Format_RGB32);
        const QRgb rows[2][4] = {{face, face, grey, face}, {face, grey, face, face}};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                img.setPixel(x, y, rows[y][x]);
        return img;
    }();
    return image;
}

// The squares a strip has: three along a wide strip, one on a tall one.
QList<int> squaresOf(bool wide)
{
    return wide ? QList<int>{0, 1, 2} : QList<int>{3};
}

} // namespace

Qt::CursorShape DesignHandleCursor(DesignHandleId id)
{
    switch (id) {
    case HandleNone:
        return Qt::PointingHandCursor;
    case HandleLeftTop:
    case HandleRightBottom:
        return Qt::SizeFDiagCursor;
    case HandleMiddleTop:
    case HandleMiddleBottom:
        return Qt::SizeVerCursor;
    case HandleRightTop:
    case HandleLeftBottom:
        return Qt::SizeBDiagCursor;
    case HandleLeftMiddle:
    case HandleRightMiddle:
        return Qt::SizeHorCursor;
    }
    return Qt::ArrowCursor;
}

TJvDesignHandle::TJvDesignHandle(QWidget *parent, int handleWidth)
    : QWidget(parent), FHandleWidth(handleWidth)
{
    // Tells Qt not to clear the background first; paintEvent therefore has to fill the whole
    // strip.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

// Squares 0 to 2 sit at the left, middle and right of a wide strip, 3 halfway down a tall one. On
// a strip 108 wide with a handle width of 8, the first three start at x = 0, 50 and 100.
QRect TJvDesignHandle::SquareRect(int index) const
{
    const int w = FHandleWidth, W = width(), H = height();
    switch (index) {
    case 0:
        return QRect(0, 0, w, w);
    case 1:
        return QRect((W - w) / 2, 0, w, w);
    case 2:
        return QRect(W - w, 0, w, w);
    case 3:
        return QRect(0, (H - w) / 2, w, w);
    default:
        return QRect();
    }
}

// The strip's own shape decides which squares it has; equal sides count as tall. The point is
// relative to the strip, and -1 means no square was hit.
int TJvDesignHandle::HitSquare(QPoint point) const
{
    const bool wide = width() > height();
    for (int i : squaresOf(wide))
        if (SquareRect(i).contains(point))
            return i;
    return -1;
}

void TJvDesignHandle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QBrush(hatch()));
    if (!Sizable)
        return;
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    const bool wide = width() > height();
    for (int i : squaresOf(wide)) {
        const QRect r = SquareRect(i);
        // A one pixel pen draws a rectangle one pixel larger than its size, so an unadjusted
        // square would spill over its edge.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

TJvDesignHandles::TJvDesignHandles(QObject *owner, int handleWidth)
    : QObject(owner), FHandleWidth(handleWidth)
{
}

TJvDesignHandles::~TJvDesignHandles()
{
    for (TJvDesignHandle *strip : FStrips)
        delete strip;
}

// Creates missing strips and moves existing ones to the new container. They stay hidden until
// UpdateHandles places them.
void TJvDesignHandles::SetContainer(QWidget *container)
{
    FContainer = container;
    for (TJvDesignHandle *&strip : FStrips) {
        if (!strip) {
            strip = new TJvDesignHandle(container, FHandleWidth);
            strip->Sizable = FSizable;
        }
        strip->hide();
        strip->setParent(container);
    }
}

void TJvDesignHandles::SetControl(QWidget *control)
{
    if (control == FControl)
        return;
    // A strip is never framed.
    if (qobject_cast<TJvDesignHandle *>(control))
        control = nullptr;
    FControl = control;
    UpdateHandles();
}

void TJvDesignHandles::SetSizable(bool on)
{
    FSizable = on;
    for (TJvDesignHandle *strip : FStrips)
        if (strip)
            strip->Sizable = on;
}

void TJvDesignHandles::SetHandleWidth(int width)
{
    FHandleWidth = width;
    for (TJvDesignHandle *strip : FStrips)
        if (strip)
            strip->SetHandleWidth(width);
}

// The strips straddle the control's edge, half inside and half outside. For a 100 x 40 control at
// (20, 30) and a width of 8, left, top, right and bottom are 24, 34, 116 and 66, so the top strip
// spans (16, 26) to (124, 34) and the left one (16, 34) to (24, 66). The corners belong to the top
// and bottom strips. The container itself gets no frame.
void TJvDesignHandles::UpdateHandles()
{
    if (!FControl || !FContainer || FControl == FContainer || !FStrips[0]) {
        ShowHandles(false);
        return;
    }
    const int w = FHandleWidth, half = w / 2;
    const QPoint origin = ClientPointToContainer(QPoint(0, 0), FControl, FContainer);
    const int left = origin.x() + half, top = origin.y() + half;
    const int right = origin.x() + FControl->width() - half;
    const int bottom = origin.y() + FControl->height() - half;
    FStrips[0]->setGeometry(RectFromCorners({left - w, top - w}, {right + w, top}));
    FStrips[1]->setGeometry(RectFromCorners({left - w, top}, {left, bottom}));
    FStrips[2]->setGeometry(RectFromCorners({right, top}, {right + w, bottom}));
    FStrips[3]->setGeometry(RectFromCorners({left - w, bottom}, {right + w, bottom + w}));
    ShowHandles(true);
}

void TJvDesignHandles::ShowHandles(bool show)
{
    for (TJvDesignHandle *strip : FStrips) {
        if (!strip)
            continue;
        strip->setVisible(show);
        if (show) {
            strip->raise();
            strip->update();
        }
    }
}

void TJvDesignHandles::PaintHandles()
{
    for (TJvDesignHandle *strip : FStrips)
        if (strip)
            strip->update();
}

DesignHandleId TJvDesignHandles::HitRect(QPoint p) const
{
    // Rows follow the strips as UpdateHandles places them: top, left, right, bottom. Columns are
    // the square numbers of SquareRect.
    static const DesignHandleId ids[4][4] = {
        {HandleLeftTop, HandleMiddleTop, HandleRightTop, HandleNone},
        {HandleNone, HandleNone, HandleNone, HandleLeftMiddle},
        {HandleNone, HandleNone, HandleNone, HandleRightMiddle},
        {HandleLeftBottom, HandleMiddleBottom, HandleRightBottom, HandleNone},
    };
    for (int s = 0; s < 4; ++s) {
        if (!FStrips[s])
            continue;
        const int square = FStrips[s]->HitSquare(p - FStrips[s]->pos());
        if (square >= 0 && ids[s][square] != HandleNone)
            return ids[s][square];
    }
    return HandleNone;
}

// Deletion waits for the event loop, since a strip may be delivering an event right now. The
// entries are set to null so that the destructor does not delete the strips a second time.
void TJvDesignHandles::Discard()
{
    for (TJvDesignHandle *&strip : FStrips) {
        if (strip) {
            strip->hide();
            strip->deleteLater();
        }
        strip = nullptr;
    }
    deleteLater();
}

TJvDesignSelector::~TJvDesignSelector()
{
    qDeleteAll(FHandles);
}

QWidget *TJvDesignSelector::Selection(int index) const
{
    return index >= 0 && index < FHandles.size() ? FHandles[index]->FrameControl() : nullptr;
}

void TJvDesignSelector::SetSelection(int index, QWidget *control)
{
    if (index >= 0 && index < FHandles.size())
        FHandles[index]->SetControl(control);
}

bool TJvDesignSelector::IsSelected(const QWidget *control) const
{
    for (TJvDesignHandles *h : FHandles)
        if (h->FrameControl() == control)
            return true;
    return false;
}

QWidget *TJvDesignSelector::ControlBehind(QWidget *control) const
{
    if (auto *strip = qobject_cast<TJvDesignHandle *>(control))
        for (TJvDesignHandles *h : FHandles)
            for (TJvDesignHandle *s : h->Strips())
                if (s == strip)
                    return h->FrameControl();
    return control;
}

DesignHandleId TJvDesignSelector::HandleAt(int x, int y) const
{
    return FHandles.isEmpty() ? HandleNone : FHandles.first()->HitRect(QPoint(x, y));
}

Qt::CursorShape TJvDesignSelector::CursorAt(int x, int y) const
{
    return DesignHandleCursor(HandleAt(x, y));
}

void TJvDesignSelector::AddControl(QWidget *control)
{
    if (!control)
        throw std::invalid_argument("Cannot add a nil selection.");
    if (IsSelected(control))
        return;
    auto *frame = new TJvDesignHandles(this, FHandleWidth);
    frame->SetContainer(Surface()->Container());
    // Read before the append: the first control gets resize squares, later ones do not.
    frame->SetSizable(FHandles.isEmpty());
    FHandles.append(frame);
    frame->SetControl(control);
    // A control destroyed while selected leaves the selection.
    connect(control, &QObject::destroyed, frame, [this, frame] {
        // RemoveControl or ClearAll may have taken the frame out already; whoever takes it out of
        // the list discards it.
        if (FHandles.removeOne(frame))
            frame->Discard();
    });
    // The step from one to two takes the squares away from the first frame; from the third on, the
    // earlier frames need no change.
    if (FHandles.size() == 2) {
        for (TJvDesignHandles *h : FHandles) {
            h->SetSizable(FHandles.size() == 1);
            h->PaintHandles();
        }
    } else {
        frame->UpdateHandles();
    }
    // Hooked strips send their mouse events through the messenger, so a press on a grip reaches
    // the same callback as one on a control.
    if (TJvDesignCustomMessenger *messenger = Surface()->Messenger())
        for (TJvDesignHandle *strip : frame->Strips())
            messenger->DesignComponent(strip, true);
}

void TJvDesignSelector::RemoveControl(QWidget *control)
{
    for (int i = 0; i < FHandles.size(); ++i)
        if (FHandles[i]->FrameControl() == control) {
            FHandles.takeAt(i)->Discard();
            Surface()->RaiseSelectionChange();
            return;
        }
}

// The list is emptied before any frame is discarded. Unlike RemoveControl, this raises no
// selection change.
void TJvDesignSelector::ClearAll()
{
    const QList<TJvDesignHandles *> frames = std::exchange(FHandles, {});
    for (TJvDesignHandles *h : frames)
        h->Discard();
}

void TJvDesignSelector::RefreshFrames()
{
    for (TJvDesignHandles *h : FHandles)
        h->UpdateHandles();
}

void TJvDesignSelector::SetHandleWidth(int width)
{
    FHandleWidth = width;
    for (TJvDesignHandles *h : FHandles) {
        // The width has to be set first, because UpdateHandles sizes the strips from it.
        h->SetHandleWidth(width);
        h->UpdateHandles();
    }
}
