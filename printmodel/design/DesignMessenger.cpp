/*
 * Diverts the input of the widgets on a designed page to one callback. Hooking walks the widget
 * tree below the container and puts an event filter on the widgets it finds, leaving out the drag
 * overlay. The filter hands events to RouteMessage, whose result decides whether the widget still
 * sees them.
 */
#include "printmodel/design/DesignMessenger.h"

#include "printmodel/design/DesignTools.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

// Other event types, and all events while no callback is set, return false and reach the widget as
// usual. Key, move and size events are passed with the point (0, 0).
bool TJvDesignCustomMessenger::RouteMessage(QWidget *sender, QEvent *event)
{
    if (!OnDesignMessage)
        return false;
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return OnDesignMessage(sender, event, QPoint(0, 0));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const QPoint local = static_cast<QMouseEvent *>(event)->position().toPoint();
        return OnDesignMessage(sender, event, ClientPointToContainer(local, sender, Container()));
    }
    default:
        return false;
    }
}

void TJvDesignCustomMessenger::DesignChildren(QWidget *control, bool designing)
{
    if (!control)
        return;
    // Direct children only, because DesignComponent calls back here for the next level down.
    for (QWidget *child : control->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        DesignComponent(child, designing);
}

TJvDesignMessageHook::TJvDesignMessageHook(QWidget *control, TJvDesignCustomMessenger *messenger)
    : FControl(control), FMessenger(messenger), FFocusPolicy(control->focusPolicy()),
      FMouseTracking(control->hasMouseTracking())
{
    // The old settings were read in the initializers above, before they are overwritten here.
    // Tracking is needed to get moves while no button is pressed.
    control->installEventFilter(this);
    control->setFocusPolicy(Qt::NoFocus);
    control->setMouseTracking(true);
}

TJvDesignMessageHook::~TJvDesignMessageHook()
{
    Release();
}

void TJvDesignMessageHook::Release()
{
    // The destructor calls this again after an explicit release; the second call must not
    // overwrite settings made since.
    if (FReleased)
        return;
    FReleased = true;
    if (FControl) {
        FControl->removeEventFilter(this);
        FControl->setFocusPolicy(FFocusPolicy);
        FControl->setMouseTracking(FMouseTracking);
    }
}

bool TJvDesignMessageHook::eventFilter(QObject *watched, QEvent *event)
{
    if (FReleased || watched != FControl || !FMessenger)
        return false;
    return FMessenger->RouteMessage(FControl, event);
}

void TJvDesignMessageHookList::Hook(QWidget *control)
{
    if (!control || FHooks.contains(control))
        return;
    auto *hook = new TJvDesignMessageHook(control, FMessenger);
    hook->setParent(this);
    FHooks.insert(control, hook);
    // The map is keyed by address, so an entry must go with its widget, or a new widget at the
    // same address would count as hooked.
    connect(control, &QObject::destroyed, this, [this, control] {
        if (TJvDesignMessageHook *hook = FHooks.take(control)) {
            hook->Release();
            hook->deleteLater();
        }
    });
}

void TJvDesignMessageHookList::Unhook(QWidget *control)
{
    if (TJvDesignMessageHook *hook = FHooks.take(control)) {
        // Without this, hooking the widget again would leave two connections.
        disconnect(control, &QObject::destroyed, this, nullptr);
        hook->Release();
        hook->deleteLater();
    }
}

void TJvDesignMessageHookList::Clear()
{
    // A copy of the keys, as Unhook changes the map.
    const QList<QWidget *> controls = FHooks.keys();
    for (QWidget *control : controls)
        Unhook(control);
}

TJvDesignWinControlHookMessenger::TJvDesignWinControlHookMessenger()
    : FHooks(new TJvDesignMessageHookList(this))
{
    FHooks->setParent(this);
}

TJvDesignWinControlHookMessenger::~TJvDesignWinControlHookMessenger()
{
    FHooks->Clear();
}

void TJvDesignWinControlHookMessenger::SetContainer(QWidget *container)
{
    TJvDesignCustomMessenger::SetContainer(container);
    DesignChildren(container, true);
}

void TJvDesignWinControlHookMessenger::ClearHooks()
{
    FHooks->Clear();
}

void TJvDesignWinControlHookMessenger::DesignComponent(QObject *component, bool designing)
{
    auto *control = qobject_cast<QWidget *>(component);
    // The drag feedback is no part of the page.
    if (!control || qobject_cast<TDesignOverlay *>(control))
        return;
    if (designing)
        FHooks->Hook(control);
    else
        FHooks->Unhook(control);
    DesignChildren(control, designing);
}
