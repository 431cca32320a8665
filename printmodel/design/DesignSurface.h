#pragma once

#include "printmodel/design/DesignController.h"
#include "printmodel/design/DesignMessenger.h"
#include "printmodel/design/DesignSelector.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QScrollArea>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

class QEvent;

using TNotifyEvent = std::function<void(QObject *sender)>;
using TJvDesignGetAddClassEvent = std::function<void(QObject *sender, QString &addClass)>;
using TJvDesignObjectArray = QList<QObject *>;

// Raised when the surface is switched on without a container or one of its parts.
class EDesignError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Turns a page's panel into an editing canvas while active: the page's widgets stop reacting to
// the left mouse button and the keys; the surface selects, moves, sizes and creates controls and
// reports every change through its events.
class TJvDesignSurface : public QObject
{
    Q_OBJECT
public:
    explicit TJvDesignSurface(QObject *owner = nullptr);
    ~TJvDesignSurface() override;

    bool Active() const { return FActive; }
    void SetActive(bool on);
    QWidget *Container() const { return FContainer; }
    void SetContainer(QWidget *container) { FContainer = container; }

    QString AddClass;

    TNotifyEvent OnChange;
    TNotifyEvent OnSelectionChange;
    TJvDesignGetAddClassEvent OnGetAddClass;
    TNotifyEvent OnDelete;

    // The parts the surface makes on first activation.
    std::function<std::unique_ptr<TJvDesignCustomController>(TJvDesignSurface *)> ControllerClass;
    std::function<TJvDesignCustomSelector *(TJvDesignSurface *)> SelectorClass;
    std::function<TJvDesignCustomMessenger *()> MessengerClass;
    TJvDesignCustomController *Controller() const { return FController.get(); }
    TJvDesignCustomSelector *Selector() const { return FSelector; }
    TJvDesignCustomMessenger *Messenger() const { return FMessenger; }

    virtual QWidget *ControlAt(int x, int y) const;
    virtual Qt::CursorShape CursorAt(int x, int y) const;
    virtual DesignHandleId HandleAt(int x, int y) const;
    virtual void RefreshFrames();

    QWidget *AddComponent();
    void SetSelection(const TJvDesignObjectArray &selection);
    TJvDesignObjectArray GetSelection() const;
    int Count() const;
    QWidget *Selection(int index) const;
    void Select(QWidget *control);
    void ClearSelection();
    QWidget *TargetContainer() const;
    QRect NewControlBounds() const;
    void MoveSelectionBy(int dx, int dy);
    void ResizeSelectionBy(int dw, int dh);
    void SelectParentOfFirst();
    void RequestDelete();
    void RaiseChange();
    void RaiseSelectionChange();
    bool HandleDesignMessage(QWidget *sender, QEvent *event, QPoint point);
    // Shows the cursor over the widget the current mouse event came from.
    void ShowCursor(Qt::CursorShape shape);

private:
    void NeedContainer();
    void NeedController();
    void NeedSelector();
    void NeedMessenger();
    void ReleaseMessenger();

    bool FActive = false;
    bool FDestroying = false;
    bool FRefreshing = false;
    QPointer<QWidget> FContainer;
    std::unique_ptr<TJvDesignCustomController> FController;
    TJvDesignCustomSelector *FSelector = nullptr;
    TJvDesignCustomMessenger *FMessenger = nullptr;
    TJvDesignMessageHook *FContainerHook = nullptr;
    QList<QPointer<QWidget>> FCursorWidgets;
    QPointer<QWidget> FSender;
};

// The scroll area that holds the designer's page: focusing a control on it never scrolls it.
class TJvDesignScrollBox : public QScrollArea
{
    Q_OBJECT
public:
    using QScrollArea::QScrollArea;

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
    bool eventFilter(QObject *watched, QEvent *event) override;
};
