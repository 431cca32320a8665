/*
 * Declares the drag tools and the controller that picks one for each press. The controller holds
 * its tool through the abstract base and feeds it a press, then moves, then one release. The sizer
 * builds on the bander and replaces only how the rectangle is calculated, which widget it is
 * relative to and what the release does. Tools and controller keep plain pointers to the surface
 * and never delete it, so the surface has to outlive their use of it.
 */
#pragma once

#include "printmodel/design/DesignSelector.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <memory>

class TJvDesignSurface;

enum DesignDragMode { DragNone = 0, DragMove, DragResize, DragSelect, DragCreate };

// A drag from press to release. Points are in container coordinates; every drag is snapped to
// 4 pixels, truncated toward zero.
class TJvDesignCustomMouseTool
{
public:
    virtual ~TJvDesignCustomMouseTool() = default;
    // Relative to the container in the bander and to the control's parent in the sizer; the mover
    // leaves it empty. It has its final value only after MouseUp.
    QRect DragRect;
    virtual void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) = 0;
    virtual void MouseMove(Qt::KeyboardModifiers shift, int x, int y) = 0;
    virtual void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) = 0;
    virtual QPoint GetMouseDelta() const = 0;
};

class TJvDesignMouseTool : public TJvDesignCustomMouseTool
{
public:
    explicit TJvDesignMouseTool(TJvDesignSurface *surface) : FSurface(surface) {}
    QPoint GetMouseDelta() const override;

protected:
    TJvDesignSurface *FSurface;
    // Raw mouse positions; snapping happens only in GetMouseDelta, so rounding never adds up over
    // a drag.
    QPoint FLast;
    QPoint FStart;
};

// Drags dotted outlines of every selected control and moves them on release.
class TJvDesignMover : public TJvDesignMouseTool
{
public:
    explicit TJvDesignMover(TJvDesignSurface *surface);
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    void MouseMove(Qt::KeyboardModifiers shift, int x, int y) override;
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;

private:
    void CalcDragRects();
    void PaintDragRects();
    void ApplyDragRects();
    // In global coordinates and in the order of the selection.
    QList<QRect> FDragRects;
};

// Draws the rectangle of a new control or an empty selection band.
class TJvDesignBander : public TJvDesignMouseTool
{
public:
    using TJvDesignMouseTool::TJvDesignMouseTool;
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    void MouseMove(Qt::KeyboardModifiers shift, int x, int y) override;
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;

protected:
    // The widget whose coordinates DragRect uses; null suppresses the painting.
    virtual QWidget *GetClient() const;
    virtual void CalcDragRect();
    void PaintDragRect();
};

// Drags one edge or corner of the first selected control.
class TJvDesignSizer : public TJvDesignBander
{
public:
    TJvDesignSizer(TJvDesignSurface *surface, DesignHandleId handle)
        : TJvDesignBander(surface), FHandle(handle)
    {
    }
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;

protected:
    QWidget *GetClient() const override;
    void CalcDragRect() override;

private:
    // Fixed for the whole drag; HandleNone would move no edge.
    DesignHandleId FHandle;
};

// Interprets the keys and left-button presses of a designed page.
class TJvDesignCustomController
{
public:
    explicit TJvDesignCustomController(TJvDesignSurface *surface) : FSurface(surface) {}
    virtual ~TJvDesignCustomController() = default;
    TJvDesignSurface *Surface() const { return FSurface; }
    virtual QRect DragRect() const = 0;
    virtual bool KeyDown(int key, Qt::KeyboardModifiers shift) = 0;
    virtual bool KeyUp(int key, Qt::KeyboardModifiers shift) = 0;
    virtual bool MouseDown(Qt::MouseButton button, int x, int y, Qt::KeyboardModifiers shift) = 0;
    virtual bool MouseMove(int x, int y, Qt::KeyboardModifiers shift) = 0;
    virtual bool MouseUp(Qt::MouseButton button, int x, int y, Qt::KeyboardModifiers shift) = 0;

private:
    TJvDesignSurface *FSurface;
};

class TJvDesignController : public TJvDesignCustomController
{
public:
    using TJvDesignCustomController::TJvDesignCustomController;
    ~TJvDesignController() override;
    QRect DragRect() const override { return FDragRect; }
    bool KeyDown(int key, Qt::KeyboardModifiers shift) override;
    bool KeyUp(int key, Qt::KeyboardModifiers shift) override;
    bool MouseDown(Qt::MouseButton button, int x, int y, Qt::KeyboardModifiers shift) override;
    bool MouseMove(int x, int y, Qt::KeyboardModifiers shift) override;
    bool MouseUp(Qt::MouseButton button, int x, int y, Qt::KeyboardModifiers shift) override;

    DesignDragMode DragMode() const { return FDragMode; }

private:
    // Becomes null by itself if the control is destroyed during the drag.
    QPointer<QWidget> FClicked;
    DesignDragMode FDragMode = DragNone;
    // Outlives the tool, so the rectangle of the last drag can still be read after the release.
    QRect FDragRect;
    // Modifiers of the latest KeyDown, combined into the next KeyUp and then reset.
    Qt::KeyboardModifiers FKeyDownShift;
    // Separates a drag from plain hovering, and makes a release without a press do nothing.
    bool FMouseIsDown = false;
    std::unique_ptr<TJvDesignCustomMouseTool> FMouseTool;
};
