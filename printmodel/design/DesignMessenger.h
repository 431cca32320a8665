#pragma once

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class QEvent;
class QWidget;

// Sender, event, point in container coordinates -> handled.
using TJvDesignMessageEvent = std::function<bool(QWidget *sender, QEvent *event, QPoint point)>;

// Routes the events of a designed page to the surface.
class TJvDesignCustomMessenger : public QObject
{
    Q_OBJECT
public:
    TJvDesignCustomMessenger() = default;
    QWidget *Container() const { return FContainer; }
    virtual void SetContainer(QWidget *container) { FContainer = container; }
    // Passes key, mouse, move and size events to OnDesignMessage; true when it handled them.
    virtual bool RouteMessage(QWidget *sender, QEvent *event);
    virtual void ClearHooks() {}
    virtual void DesignComponent(QObject *component, bool designing) = 0;
    void DesignChildren(QWidget *control, bool designing);

    TJvDesignMessageEvent OnDesignMessage;

private:
    QPointer<QWidget> FContainer;
};

// Takes the events of one widget in place of its own handling (an event filter). While it is
// installed the widget takes no focus by click and reports mouse moves; Release puts everything
// back. It is released at once and freed later, so it may be switched off while it delivers.
class TJvDesignMessageHook : public QObject
{
    Q_OBJECT
public:
    TJvDesignMessageHook(QWidget *control, TJvDesignCustomMessenger *messenger);
    ~TJvDesignMessageHook() override;
    void Release();
    QWidget *Control() const { return FControl; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> FControl;
    QPointer<TJvDesignCustomMessenger> FMessenger;
    Qt::FocusPolicy FFocusPolicy;
    bool FMouseTracking;
    bool FReleased = false;
};

// One hook per designed widget; a destroyed widget loses its hook.
class TJvDesignMessageHookList : public QObject
{
    Q_OBJECT
public:
    explicit TJvDesignMessageHookList(TJvDesignCustomMessenger *messenger) : FMessenger(messenger) {}
    ~TJvDesignMessageHookList() override { Clear(); }
    void Hook(QWidget *control);
    void Unhook(QWidget *control);
    void Clear();
    bool IsHooked(QWidget *control) const { return FHooks.contains(control); }
    int Count() const { return int(FHooks.size()); }

private:
    TJvDesignCustomMessenger *FMessenger;
    QHash<QWidget *, TJvDesignMessageHook *> FHooks;
};

// The router of the template pages: hooks every widget below the container.
class TJvDesignWinControlHookMessenger : public TJvDesignCustomMessenger
{
    Q_OBJECT
public:
    TJvDesignWinControlHookMessenger();
    ~TJvDesignWinControlHookMessenger() override;
    void SetContainer(QWidget *container) override;
    void ClearHooks() override;
    void DesignComponent(QObject *component, bool designing) override;
    TJvDesignMessageHookList *Hooks() const { return FHooks; }

private:
    TJvDesignMessageHookList *FHooks;
};
