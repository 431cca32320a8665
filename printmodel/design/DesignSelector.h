/*
 * A selection shown as frames drawn on the designed page. The selector holds a list of frame
 * objects, and each frame ties one control to a container and keeps four strip widgets for it.
 * Points go in through the hit tests and come out as a handle id or a cursor shape, so callers
 * need not know the strips. The abstract selector is the interface the design surface works with,
 * and the concrete one adds the handle width and access to single frames.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <array>

class TJvDesignSurface;

// The sizing square hit on a selection frame.
enum DesignHandleId {
    HandleNone = 0,
    HandleLeftTop,
    HandleMiddleTop,
    HandleRightTop,
    HandleLeftMiddle,
    HandleRightMiddle,
    HandleLeftBottom,
    HandleMiddleBottom,
    HandleRightBottom,
};

Qt::CursorShape DesignHandleCursor(DesignHandleId id);

// One strip of a selection frame: hatched, with sizing squares when sizable.
class TJvDesignHandle : public QWidget
{
    Q_OBJECT
public:
    TJvDesignHandle(QWidget *parent, int handleWidth);
    bool Sizable = true;
    // Square index 0..3 at the point (strip coordinates), -1 for none.
    int HitSquare(QPoint point) const;
    QRect SquareRect(int index) const;
    // Stores the number only; the strip is neither resized nor repainted here, so the caller has
    // to lay it out again.
    void SetHandleWidth(int width) { FHandleWidth = width; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int FHandleWidth;
};

// The frame of one selected control: four strips on the container, top, left, right, bottom.
class TJvDesignHandles : public QObject
{
    Q_OBJECT
public:
    TJvDesignHandles(QObject *owner, int handleWidth);
    ~TJvDesignHandles() override;
    void SetContainer(QWidget *container);
    QWidget *Container() const { return FContainer; }
    void SetControl(QWidget *control);
    QWidget *FrameControl() const { return FControl; }
    bool Sizable() const { return FSizable; }
    void SetSizable(bool on);
    void SetHandleWidth(int width);
    void UpdateHandles();
    void ShowHandles(bool show);
    void PaintHandles();
    DesignHandleId HitRect(QPoint containerPoint) const;
    const std::array<TJvDesignHandle *, 4> &Strips() const { return FStrips; }
    // Hides the strips and frees them once the events now being delivered are done.
    void Discard();

private:
    // Neither widget is owned. Both pointers turn null when the widget is destroyed elsewhere, so
    // Container() and FrameControl() can return null during the life of a frame.
    QPointer<QWidget> FContainer;
    QPointer<QWidget> FControl;
    bool FSizable = true;
    int FHandleWidth;
    // Value-initialised, so the entries are null until strips are assigned.
    std::array<TJvDesignHandle *, 4> FStrips{};
};

class TJvDesignCustomSelector : public QObject
{
    Q_OBJECT
public:
    // The surface is stored but not passed on as QObject parent, so Qt does not delete the
    // selector with it; the surface deletes it in its own destructor.
    explicit TJvDesignCustomSelector(TJvDesignSurface *surface) : FSurface(surface) {}
    TJvDesignSurface *Surface() const { return FSurface; }
    virtual int Count() const = 0;
    virtual QWidget *Selection(int index) const = 0;
    virtual void SetSelection(int index, QWidget *control) = 0;
    virtual bool IsSelected(const QWidget *control) const = 0;
    // The surface compares the result with the argument to tell a control from a part of a frame,
    // so a widget that belongs to no frame has to come back unchanged.
    virtual QWidget *ControlBehind(QWidget *control) const = 0;
    virtual Qt::CursorShape CursorAt(int x, int y) const = 0;
    virtual DesignHandleId HandleAt(int x, int y) const = 0;
    virtual void AddControl(QWidget *control) = 0;
    virtual void ClearAll() = 0;
    virtual void RemoveControl(QWidget *control) = 0;
    virtual void RefreshFrames() = 0;

private:
    TJvDesignSurface *FSurface;
};

class TJvDesignSelector : public TJvDesignCustomSelector
{
    Q_OBJECT
public:
    explicit TJvDesignSelector(TJvDesignSurface *surface) : TJvDesignCustomSelector(surface) {}
    ~TJvDesignSelector() override;
    int Count() const override { return int(FHandles.size()); }
    QWidget *Selection(int index) const override;
    void SetSelection(int index, QWidget *control) override;
    bool IsSelected(const QWidget *control) const override;
    QWidget *ControlBehind(QWidget *control) const override;
    Qt::CursorShape CursorAt(int x, int y) const override;
    DesignHandleId HandleAt(int x, int y) const override;
    void AddControl(QWidget *control) override;
    void ClearAll() override;
    void RemoveControl(QWidget *control) override;
    void RefreshFrames() override;

    int HandleWidth() const { return FHandleWidth; }
    void SetHandleWidth(int width);
    // QList::value gives null for an index out of range, so callers may probe without checking
    // Count() first.
    TJvDesignHandles *Frame(int index) const { return FHandles.value(index); }

private:
    int FHandleWidth = 8;
    QList<TJvDesignHandles *> FHandles;
};
