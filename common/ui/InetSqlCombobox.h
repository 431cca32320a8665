#pragma once

#include "common/data/FieldValue.h"

#include <QIcon>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class TDataSet;
class TField;
class TInetDBTreeView;
class TInetDbGrid;
class TInetMemoryDataSet;
class TInetSqlDbSearch;
class TLinkLabel;
class TPNGButton;
class TInetSqlDbCombobox;

// A part of a lookup edit's popup (grid, tree, search bar, panel, button, link). The popup's
// content is made when first needed: reading a part makes it (a null part on the design page).
template <class T>
class TPopupPart
{
public:
    explicit TPopupPart(TInetSqlDbCombobox *owner) : m_owner(owner) {}
    TPopupPart(const TPopupPart &) = delete;
    TPopupPart &operator=(const TPopupPart &) = delete;
    TPopupPart &operator=(T *part)
    {
        m_part = part;
        return *this;
    }

    T *get() const;
    operator T *() const { return get(); }
    T *operator->() const { return get(); }
    // The part as it is now, without making the popup content.
    T *Peek() const { return m_part; }

    friend bool operator==(const TPopupPart &a, const T *b) { return a.get() == b; }
    friend bool operator==(const TPopupPart &a, std::nullptr_t) { return a.get() == nullptr; }

private:
    TInetSqlDbCombobox *m_owner;
    T *m_part = nullptr;
};

// A control's "Tag" is kept as the dynamic property of that name.
int WidgetTag(const QObject *object);
void SetWidgetTag(QObject *object, int tag);

// The borderless popup window of a lookup edit.
class TInetSqlPopupForm : public QWidget
{
    Q_OBJECT
public:
    explicit TInetSqlPopupForm(QWidget *parent = nullptr);
    bool Dropped = false;
    virtual void ShowPopup();

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

class TInetSqlDbPopupForm : public TInetSqlPopupForm
{
    Q_OBJECT
public:
    using TInetSqlPopupForm::TInetSqlPopupForm;
};

// Where a popup of the given size goes below (or above) an edit: clientOrigin is the edit's
// top left on the screen, screen the screen's free area. The popup stays inside it, no larger.
QRect PlacePopupRect(const QPoint &clientOrigin, const QSize &editSize, const QSize &popupSize,
                     const QRect &screen, bool popupLeft, bool edit3D);

// An edit with a drop button that opens a popup window.
class TInetSqlCustomCombobox : public QLineEdit
{
    Q_OBJECT
public:
    explicit TInetSqlCustomCombobox(QWidget *parent = nullptr);
    ~TInetSqlCustomCombobox() override;

    // Owned by the edit, made at the first drop-down or popup content; while dropped down a
    // child window of the edit's window, so a modal window that holds the edit does not block it.
    QPointer<TInetSqlPopupForm> PopupForm;
    unsigned PopupWidth() const { return m_popupWidth; }
    unsigned PopupHeight() const { return m_popupHeight; }
    void SetPopupWidth(unsigned value);
    void SetPopupHeight(unsigned value);
    bool PopupTop = true;
    bool PopupLeft = true;
    bool ShowButton() const { return m_showButton; }
    void SetShowButton(bool value);
    bool DrawLine = false;
    QColor LineColor;
    std::function<void(TInetSqlCustomCombobox *)> OnBeforeDropDown;

    bool ButtonPressed = false;
    bool ButtonHot = false;
    bool ButtonTracking = false;
    QRect ButtonRect() const;

    void DropDown();
    void CloseUp();
    bool Dropped() const { return PopupForm && PopupForm->Dropped; }

    virtual void PlacePopupForm();
    virtual void PopupSizeChanged() {}
    // The size the popup opens with: PopupWidth x PopupHeight.
    virtual QSize PopupSize() const;
    // False until SetPopupWidth is called (the width is then the edit's at its making).
    bool PopupWidthSet() const { return m_popupWidthSet; }
    virtual bool CanDropDown() { return true; }

protected:
    // For a class that makes its own popup in its constructor.
    enum TNoPopup { NoPopup };
    TInetSqlCustomCombobox(QWidget *parent, TNoPopup);
    // Makes the popup window when first needed (CreatePopupForm), sized as set.
    TInetSqlPopupForm *EnsurePopupForm();
    virtual TInetSqlPopupForm *CreatePopupForm();
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    bool m_destroying = false;

private:
    unsigned m_popupWidth = 0;
    unsigned m_popupHeight = 0;
    bool m_popupWidthSet = false;
    bool m_showButton = false;
};

// The lookup edit of the program: a popup with a search bar, a grid or a tree over an
// in-memory data set, an OK button and the links "新建" and "关闭". It keeps a code (CodeField)
// apart from the text it shows (NameField). Owned by a panel whose Tag is 1 (the template
// page's design panel), it has no popup content and no data. Elsewhere the popup content and
// the data set are made on first need (a drop-down, loading data, reading a part); settings
// given before that are applied then.
class TInetSqlDbCombobox : public TInetSqlCustomCombobox
{
    Q_OBJECT
public:
    explicit TInetSqlDbCombobox(QWidget *parent = nullptr);
    ~TInetSqlDbCombobox() override;

    bool IsDesignPage() const { return m_designPage; }

    TInetMemoryDataSet *MemoryData() const;
    TPopupPart<TInetDbGrid> DbGrid{this};
    TPopupPart<TInetDBTreeView> DbTree{this};
    TPopupPart<TInetSqlDbSearch> DbSearch{this};
    TPopupPart<QWidget> TopPanel{this};
    TPopupPart<QWidget> BottomPanel{this};
    TPopupPart<QWidget> LoadingPanel{this};
    TPopupPart<TPNGButton> OkBtn{this};
    TPopupPart<TPNGButton> CancelBtn{this};
    TPopupPart<TLinkLabel> NewLbl{this};
    TPopupPart<TLinkLabel> CloseLbl{this};

    // Makes the popup content and the data set unless they exist (nothing on the design page).
    void EnsurePopupContent();
    bool PopupContentBuilt() const { return m_contentBuilt; }

    QStringList GetSql() const { return m_sql; }
    void SetSql(const QStringList &value) { m_sql = value; }
    unsigned HideFieldCount = 0;
    QString CodeField() const { return m_codeField; }
    void SetCodeField(const QString &value) { m_codeField = value.trimmed(); }
    QString NameField() const { return m_nameField; }
    void SetNameField(const QString &value) { m_nameField = value.trimmed(); }
    QString GetCodeValue() const { return m_codeValue; }
    void SetCodeValue(const QString &value);
    QString Table;
    bool LoadingShown = false;
    bool DisablePopup = false;
    bool NewLblHighlight() const { return m_newLblHighlight; }
    void SetNewLblHighlight(bool value);

    bool ShowNewBtn() const { return m_showNewBtn; }
    void SetShowNewBtn(bool value);
    void SetNewLblCaption(const QString &value);
    QString NewLblCaption() const;
    void SetNewLblLeft(int value);
    void SetNewLblWidth(int value);
    bool ShowDbSearch() const { return m_showDbSearch; }
    void SetShowDbSearch(bool value);
    bool ShowOkBtn() const { return m_showOkBtn; }
    void SetShowOkBtn(bool value);
    bool ShowTreeView() const { return m_showTreeView; }
    void SetShowTreeView(bool value);
    QString DBTreeMasterField, DBTreeDetailField, DBTreeItemField, DBTreeIconField;
    void SetDBTreeMasterField(const QString &value);
    void SetDBTreeDetailField(const QString &value);
    void SetDBTreeItemField(const QString &value);
    void SetDBTreeIconField(const QString &value);
    // The tree's pictures by level (DBTreeIconField numbers them); the three region levels
    // (province, city, county) until set.
    QList<QIcon> GetDBTreeImages() const { return m_treeImages; }
    void SetDBTreeImages(const QList<QIcon> &images);
    bool GetUseDefaultDb() const;
    void SetUseDefaultDb(bool value);

    // Events.
    std::function<void(TInetSqlDbCombobox *, TField *column, int &width, QString &caption)>
        OnDbGridShowColumns;
    std::function<void(TInetSqlDbCombobox *, TDataSet &)> OnAddRecord;
    std::function<void(TInetSqlDbCombobox *)> OnSelectData;
    std::function<void(TInetSqlDbCombobox *, QPainter &, const QRect &)> OnPaintSqlComBoBox;
    // The popup grid's cell drawing hook (see TCustomINetDbGrid::OnDrawColumnCell).
    std::function<void(QPainter &canvas, const QRect &rect, int column, TField *field, bool selected)>
        OnDBGridDrawColumnCell;
    std::function<void(TInetSqlDbCombobox *)> OnChange;  // the shown text changed
    std::function<TInetSqlPopupForm *(QObject *owner)> OnCreatePopupForm;

    // Copies the source's rows into a fresh memory data set, extra empty fields first.
    void LoadFromDataSet(TDataSet &source, const QStringList &extraFieldNames = {},
                         const std::vector<TFieldType> &extraFieldTypes = {});
    void ShowLoadingPanel();
    virtual void AfterLoadTree() {}
    QString GetFieldAsString(const QString &fieldName) const;  // throws EDatabaseError
    qint64 GetFieldAsInt64(const QString &fieldName) const;    // throws EDatabaseError
    void AcceptCurrentRow();
    void NewLblClick();
    void CancelClick();
    void TreeClick();
    void TreeDoubleClick();

    void PlacePopupForm() override;
    void PopupSizeChanged() override;
    // Without a width of its own, the popup is as wide as its grid's columns (at least the
    // edit's width).
    QSize PopupSize() const override;
    // Titles, widths and alignment of the grid's columns, through OnDbGridShowColumns; done
    // after every load and at every drop-down, so the order of setting rows and handler does
    // not matter.
    void LayOutColumns();
    bool CanDropDown() override { return !DisablePopup; }

protected:
    TInetSqlPopupForm *CreatePopupForm() override;
    void paintEvent(QPaintEvent *event) override;
    // Keeps the search bar across the top of its panel.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildPopupContent();
    void ApplyStoredSettings();
    void DataAfterOpen();
    void WireDataSet();
    void TextChanged();

    // Setters given before the popup content exists, whose effect waits for it.
    enum TPendingSetting : unsigned {
        psOkBtn = 1,
        psTreeView = 2,
        psTreeMaster = 4,
        psTreeDetail = 8,
        psTreeItem = 16,
        psTreeShown = 32,    // the tree view was switched on at some time
        psHighlight = 64,    // the New link was highlighted at some time
    };

    bool m_designPage = false;
    bool m_contentBuilt = false;
    unsigned m_pending = 0;
    std::unique_ptr<TInetMemoryDataSet> m_data;
    QStringList m_sql;
    QString m_codeField = QStringLiteral("SID");
    QString m_nameField;
    QString m_codeValue;
    bool m_showNewBtn = false;
    bool m_showDbSearch = true;
    bool m_showOkBtn = true;
    bool m_showTreeView = false;
    bool m_newLblHighlight = false;
    bool m_inDoubleClick = false;
    bool m_settingText = false;
    QList<QIcon> m_treeImages;
};

template <class T>
T *TPopupPart<T>::get() const
{
    if (!m_part)
        m_owner->EnsurePopupContent();
    return m_part;
}
