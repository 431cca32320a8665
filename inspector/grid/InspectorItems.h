#pragma once

// Rows of the property grid: the tree, the row flags and the in-place editing (inline edit,
// drop-down value list, ellipsis button, apply and undo), and the row kinds that turn a data
// object into the text shown and typed.

#include "inspector/grid/InspectorTypes.h"

#include <QColor>
#include <QLineEdit>
#include <QListWidget>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QFont;
class QLineEdit;
class QPainter;
class TJvCustomInspector;
class TJvCustomInspectorData;

// Rectangles the painter gives a row for one paint pass.
enum TInspectorPaintRect {
    iprItem = 0,
    iprButtonArea,
    iprBtnSrcRect,
    iprBtnDstRect,
    iprNameArea,
    iprName,
    iprValueArea,
    iprValue,
    iprEditValue,
    iprEditButton,
    iprCount
};

enum class TInspectorItemSortKind { iskNone, iskName, iskManual, iskCustom };

// The popup list of a value-list row.
class TJvInspectorListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit TJvInspectorListBox(QWidget *parent);
    std::function<void(bool accept)> OnCloseUp;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool FClosing = false;
    friend class TJvCustomInspectorItem;
};

class TJvCustomInspectorItem : public QObject
{
    Q_OBJECT
public:
    TJvCustomInspectorItem(TJvCustomInspectorItem *parent, TJvCustomInspectorData *data);
    ~TJvCustomInspectorItem() override;

    static TJvInspectorItemClass ItemClass();
    virtual QString ClassName() const { return QStringLiteral("TJvCustomInspectorItem"); }

    // Tree
    TJvCustomInspectorItem *Parent() const { return FParent; }
    TJvCustomInspector *Inspector() const;
    TJvCustomInspectorData *Data() const { return FData; }
    int Count() const { return int(FItems.size()); }
    TJvCustomInspectorItem *Item(int index) const { return FItems[size_t(index)].get(); }
    int IndexOf(const TJvCustomInspectorItem *item) const;
    int IndexOfData(const TJvCustomInspectorData *data) const;
    void Add(std::unique_ptr<TJvCustomInspectorItem> item);
    void Insert(int index, std::unique_ptr<TJvCustomInspectorItem> item);
    void Delete(int index);
    void Clear();
    TJvCustomInspectorItem *NextSibling() const;

    // Names and flags
    QString Name() const { return FName; }
    QString DisplayName() const;
    void SetDisplayName(const QString &name);
    int DisplayIndex() const { return FDisplayIndex; }
    TInspectorItemSortKind SortKind() const { return FSortKind; }
    void SetSortKind(TInspectorItemSortKind kind) { FSortKind = kind; }
    TInspectorItemFlags Flags() const { return FFlags; }
    virtual void SetFlags(TInspectorItemFlags flags);
    bool HasFlag(TInspectorItemFlag flag) const { return (FFlags & flag) != 0; }
    void SetFlag(TInspectorItemFlag flag, bool on);
    bool ReadOnly() const { return HasFlag(iifReadonly); }
    void SetReadOnly(bool on) { SetFlag(iifReadonly, on); }
    bool Hidden() const { return HasFlag(iifHidden); }
    void SetHidden(bool on) { SetFlag(iifHidden, on); }
    bool Expanded() const { return HasFlag(iifExpanded); }
    void SetExpanded(bool on) { SetFlag(iifExpanded, on); }
    bool Visible() const { return HasFlag(iifVisible); }
    void SetVisible(bool on) { SetFlag(iifVisible, on); }
    bool AutoUpdate() const { return HasFlag(iifAutoUpdate); }
    void SetAutoUpdate(bool on) { SetFlag(iifAutoUpdate, on); }
    bool MultiLine() const { return HasFlag(iifMultiLine); }
    void SetMultiLine(bool on) { SetFlag(iifMultiLine, on); }
    bool QualifiedNames() const { return HasFlag(iifQualifiedNames); }
    void SetQualifiedNames(bool on) { SetFlag(iifQualifiedNames, on); }
    int DropDownCount() const { return FDropDownCount; }

    QColor NameColor;
    bool UseNameColor = false;

    // Derived values
    int Level() const;
    virtual bool IsCategory() const { return false; }
    virtual bool IsCompoundColumn() const { return false; }
    TJvCustomInspectorItem *Category() const;
    TJvCustomInspectorItem *BaseCategory() const;
    TJvCustomInspectorItem *DisplayParent() const;
    bool HasViewableItems() const;   // children that would be shown
    bool CanEdit() const;

    // Values
    virtual QString DisplayValue() const { return QString(); }
    virtual void ApplyDisplayValue(const QString &) {}
    virtual void FillValueList(QStringList &list);
    std::function<void(TJvCustomInspectorItem *, QStringList &)> OnGetValueList;
    std::function<void(TJvCustomInspectorItem *)> OnValueChanged;
    // After the row's data wrote a value.
    virtual void DoneEdit();

    // Rectangles of the current paint pass (empty when from an earlier pass).
    QRect Rect(int index) const;
    void SetRect(int index, const QRect &rect);

    // Editing
    bool Editing() const { return FEditing; }
    bool DroppedDown() const { return FDroppedDown; }
    QLineEdit *EditCtrl() const { return FEditCtrl; }
    TJvInspectorListBox *ListBox() const { return FListBox; }
    virtual void BeginEdit();
    // Ends editing; without cancel a changed text is written first. False when that write failed
    // with a new error (the row then stays in edit).
    virtual bool EndEdit(bool cancelEdits);
    // Writes the editor text; false when the write failed.
    bool Apply();
    void Undo();
    void DropDown();
    void CloseUp(bool accept);
    void SelectValue(int delta);
    virtual void EditAction();
    // A refused text was reported while editing this row; later refusals stay quiet until a
    // value is written, the text is undone or editing ends.
    bool ErrorShown() const { return FErrorShown; }

    // Drawing
    virtual void DrawName(QPainter &p);
    virtual void DrawValue(QPainter &p);
    virtual void DrawEditor(QPainter &p);

    // Mouse and keys from the grid
    virtual void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods, const QPoint &pos, bool doubleClick);
    virtual void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers mods, const QPoint &pos);
    // Keys pressed while the row is edited; true when consumed.
    virtual bool EditKeyDown(int key, Qt::KeyboardModifiers mods);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    enum class TWriteResult { Written, Refused, RefusedQuietly };
    // Writes a text through ApplyDisplayValue; a refusal is reported unless one was already.
    TWriteResult WriteText(const QString &text, bool withEvents);
    void ReportError(const EJvInspectorError &error);
    void SetEditText(const QString &text);
    void InvalidateItem();
    void InvalidateValue() { InvalidateItem(); }
    void DrawEditButton(QPainter &p);
    void EditChanged(const QString &text);

    TJvCustomInspectorItem *FParent;
    TJvCustomInspectorData *FData;
    TJvCustomInspector *FInspector = nullptr;
    std::vector<std::unique_ptr<TJvCustomInspectorItem>> FItems;
    QString FName;
    QString FDisplayName;
    int FDisplayIndex = -1;
    TInspectorItemSortKind FSortKind = TInspectorItemSortKind::iskManual;
    TInspectorItemFlags FFlags = iifVisible;
    int FDropDownCount = 8;
    bool FEditing = false;
    bool FDroppedDown = false;
    QPointer<QLineEdit> FEditCtrl;
    QPointer<TJvInspectorListBox> FListBox;
    QString FLastEditValue;
    bool FErrorShown = false;
    int FWriting = 0;
    bool FSettingText = false;
    bool FPressed = false;
    bool FTracking = false;
    std::array<QRect, iprCount> FRects{};
    int FRectsGeneration = -1;

    friend class TJvCustomInspector;
};

// The row's value text; empty when reading it fails.
QString SafeDisplayValue(const TJvCustomInspectorItem *item);

// The hidden, read-only top of a grid's tree.
class TJvInspectorRootItem : public TJvCustomInspectorItem
{
public:
    explicit TJvInspectorRootItem(TJvCustomInspector *inspector);
};

class TJvInspectorCustomCategoryItem : public TJvCustomInspectorItem
{
    JV_INSPECTOR_ITEM_CLASS(TJvInspectorCustomCategoryItem)
public:
    TJvInspectorCustomCategoryItem(TJvCustomInspectorItem *parent, TJvCustomInspectorData *data);
    bool IsCategory() const override { return true; }
    void SetFlags(TInspectorItemFlags flags) override;
    QString DisplayValue() const override { return QString(); }
};
