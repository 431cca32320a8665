#pragma once

// The property grid: a tree of rows shown as a list of name/value rows, with a movable
// divider, scrolling, keyboard and mouse handling and in-place editing of the selected row.
// All drawing goes to a painter object.

#include "inspector/grid/InspectorItems.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QLineEdit;
class TJvInspectorPainter;

enum class TInspectorStyle { isBorland, isDotNet, isItemPainter };

class TJvCustomInspector : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit TJvCustomInspector(QWidget *parent = nullptr);
    ~TJvCustomInspector() override;

    // Rows
    TJvCustomInspectorItem *Root() const { return FRoot.get(); }
    // One row per published property of the instance, under a category titled displayName
    // (expanded as asked) or, with an empty name, under the root.
    void AddInstance(QObject *instance, const QString &displayName, bool expanded);
    void Clear();
    void BeginUpdate();
    void EndUpdate();
    bool Locked() const { return FLockCount > 0; }

    // Properties
    TInspectorStyle Style() const { return FStyle; }
    void SetStyle(TInspectorStyle style);
    TJvInspectorPainter *Painter() const;
    // Raises EJvInspectorError when the painter is linked to another grid.
    void SetPainter(TJvInspectorPainter *painter);
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int height);
    int Divider() const { return FDivider; }
    void SetDivider(int value);
    bool RelativeDivider() const { return FRelativeDivider; }
    void SetRelativeDivider(bool on);
    int DividerAbs() const;
    // Clamped to at most width - 2 x ItemHeight and then at least 2 x ItemHeight.
    void SetDividerAbs(int pixels);
    int BandWidth() const { return FBandWidth; }
    void SetBandWidth(int width);
    bool UseBands() const { return FUseBands; }
    void SetUseBands(bool on);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool on);
    bool WantTabs() const { return FWantTabs; }
    void SetWantTabs(bool on) { FWantTabs = on; }
    bool AutoComplete = true;
    bool AutoDropDown = false;
    QImage ExpandButton, CollapseButton;
    void SetButtonImages(const QImage &expand, const QImage &collapse);
    // Font of the inline editors.
    QFont EditorFont() const { return FEditorFont; }
    void SetEditorFont(const QFont &font);

    // Visible rows
    int VisibleCount();
    TJvCustomInspectorItem *VisibleItem(int index);
    int VisibleIndex(const TJvCustomInspectorItem *item);
    int SelectedIndex() const { return FSelectedIndex; }
    void SetSelectedIndex(int index);
    TJvCustomInspectorItem *Selected();
    void SetSelected(TJvCustomInspectorItem *item);
    int TopIndex() const { return FTopIndex; }
    void SetTopIndex(int index);
    int IdxToY(int index);       // pixel offset of a row: the heights of the rows before it
    int YToIdx(int y);           // the row containing pixel offset y
    int ItemAt(const QPoint &pos);   // viewport point; -1 when no row
    int TotalHeight();
    int PaintGeneration() const { return FPaintGeneration; }
    bool Focused() const;
    QRect ClientRect() const;
    void ScrollToSelection();
    void InvalidateItem(TJvCustomInspectorItem *item);
    void InvalidateList();     // rebuild the visible rows
    void ItemsChanged(TJvCustomInspectorItem *item);   // a row's visible/hidden/expanded changed

    // Events
    std::function<void(TJvCustomInspector *, TJvCustomInspectorData *)> AfterDataCreate;
    std::function<void(TJvCustomInspector *, TJvCustomInspectorData *, TJvInspectorItemClass &)> BeforeItemCreate;
    std::function<void(TJvCustomInspector *, TJvCustomInspectorItem *)> AfterItemCreate;
    std::function<void(TJvCustomInspector *, TJvCustomInspectorItem *, bool &)> BeforeSelection;
    std::function<void(TJvCustomInspector *)> OnItemSelected;
    std::function<void(TJvCustomInspector *, TJvCustomInspectorItem *, QString &, bool &)> OnItemValueChanging;
    std::function<void(TJvCustomInspector *, TJvCustomInspectorItem *)> OnItemValueChanged;
    std::function<void(TJvCustomInspector *, TJvCustomInspectorItem *, const EJvInspectorError &)> OnItemValueError;
    std::function<void(TJvCustomInspector *, TJvCustomInspectorData *)> OnDataValueChanged;
    std::function<void(TJvCustomInspector *, TJvCustomInspectorItem *, QString &)> OnItemEdit;
    std::function<void(TJvCustomInspector *, TJvCustomInspectorItem *, QLineEdit *)> BeforeEdit;
    std::function<void(TJvCustomInspector *, TJvCustomInspectorItem *)> OnItemDoubleClicked;
    std::function<void(TJvCustomInspector *, int key, Qt::KeyboardModifiers)> OnEditorKeyDown;
    std::function<void(TJvCustomInspector *, QChar key)> OnEditorKeyPress;
    std::function<void(TJvCustomInspector *, int key, Qt::KeyboardModifiers)> OnEditorKeyUp;
    // The inline editor's context menu is asked for; handled = true suppresses the editor's own.
    std::function<void(TJvCustomInspector *, QLineEdit *, const QPoint &pos, bool &handled)> OnEditorContextPopup;
    std::function<void(TJvCustomInspector *, TJvCustomInspectorItem *, Qt::MouseButton,
                       Qt::KeyboardModifiers, int x, int y)> OnEditorMouseDown;

    // Every grid alive, for a refresh of all of them.
    static const QList<TJvCustomInspector *> &Inspectors();

    // Sends a key to the grid as if it had the focus (the inline editor posts its keys here).
    void HandleKey(int key, Qt::KeyboardModifiers mods);
    // Expands or collapses a row; with allDescendants every nested expandable row too.
    void ToggleExpanded(TJvCustomInspectorItem *item, bool allDescendants);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool viewportEvent(QEvent *event) override;

private:
    friend class TJvCustomInspectorItem;
    friend class TJvInspectorPainter;
    void RebuildVisible();
    void EnsureVisibleList();
    void UpdateScrollBar();
    int ClampTop(int index);
    void MouseDown(QMouseEvent *event, bool doubleClick);
    void NotifyPainterGone(TJvInspectorPainter *painter);

    std::unique_ptr<TJvInspectorRootItem> FRoot;
    std::vector<TJvCustomInspectorItem *> FVisible;
    bool FVisibleDirty = true;
    bool FRebuildPending = false;
    int FSelectedIndex = -1;
    int FTopIndex = 0;
    int FLockCount = 0;
    bool FDestroying = false;
    TInspectorStyle FStyle = TInspectorStyle::isBorland;
    std::unique_ptr<TJvInspectorPainter> FInternalPainter;
    QPointer<TJvInspectorPainter> FPainter;
    int FItemHeight = 16;
    int FDivider = 75;
    bool FRelativeDivider = false;
    int FBandWidth = 150;
    bool FUseBands = false;
    bool FReadOnly = false;
    bool FWantTabs = false;
    QFont FEditorFont;
    int FPaintGeneration = 0;
    bool FDraggingDivider = false;
    bool FSelectingByDrag = false;
    bool FInScroll = false;
};

class TJvInspector : public TJvCustomInspector
{
    Q_OBJECT
public:
    using TJvCustomInspector::TJvCustomInspector;
};

// The designer's grid.
class TQAPPInspector : public TJvInspector
{
    Q_OBJECT
public:
    using TJvInspector::TJvInspector;
};
