#pragma once

#include "FieldValue.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class TDataSet;

// One field definition: what a field is before the data set makes it.
struct TFieldDef
{
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;  // characters for text fields, the scale for ftBCD, 0 for most others
    bool Required = false;
};

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// What a data set tells the controls bound to it.
enum TDataEvent {
    deFieldChange,      // a field of the edited row changed
    deRecordChange,     // the current row's values changed (posted)
    deDataSetChange,    // rows came, went or were reordered; anything may have changed
    deDataSetScroll,    // the current row moved
    deLayoutChange,     // fields, their labels, visibility or alignment changed
    deUpdateState,      // browse / edit / insert changed
    deDataSetDestroyed  // the data set is being destroyed; the link is already detached
};

// A control's link to a data set. Events are held back while the data set's controls are
// disabled; EnableControls then sends one deDataSetChange (after a deLayoutChange when needed).
class TDataLink
{
public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink &) = delete;
    TDataLink &operator=(const TDataLink &) = delete;

    TDataSet *DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet *dataSet);

protected:
    virtual void DataEvent(TDataEvent event) = 0;

private:
    friend class TDataSet;
    TDataSet *m_dataSet = nullptr;
};

// One column of a data set. Reads give the current row (the edit buffer while editing); writes
// need the data set in edit or insert state.
class TField
{
public:
    TField(const TField &) = delete;
    TField &operator=(const TField &) = delete;

    const QString &FieldName() const { return m_name; }
    TFieldType DataType() const { return m_type; }
    int Size() const { return m_size; }
    int Index() const { return m_index; }
    bool Required() const { return m_required; }
    TDataSet *DataSet() const { return m_dataSet; }

    // The column title; the field name until set.
    QString DisplayLabel() const { return m_label.isEmpty() ? m_name : m_label; }
    void SetDisplayLabel(const QString &label);
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    // Numbers right, everything else left, until set.
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment alignment);
    int DisplayWidth() const { return m_displayWidth; }
    void SetDisplayWidth(int width);

    bool IsNull() const;
    QVariant Value() const;  // money as 1/10000 (qint64); null is an invalid QVariant
    void SetValue(const QVariant &value);
    void Clear() { SetValue(QVariant()); }

    QString AsString() const;
    void SetAsString(const QString &value);
    int AsInteger() const;
    void SetAsInteger(int value);
    qint64 AsLargeInt() const;
    void SetAsLargeInt(qint64 value);
    double AsFloat() const;
    void SetAsFloat(double value);
    qint64 AsCurrency() const;  // 1/10000
    void SetAsCurrency(qint64 value);
    bool AsBoolean() const;
    void SetAsBoolean(bool value);
    QDateTime AsDateTime() const;
    void SetAsDateTime(const QDateTime &value);
    QByteArray AsBytes() const;
    void SetAsBytes(const QByteArray &value);
    QString DisplayText() const { return AsString(); }

private:
    friend class TDataSet;
    TField(TDataSet *dataSet, int index, const TFieldDef &def);

    TDataSet *m_dataSet;
    int m_index;
    QString m_name;
    TFieldType m_type;
    int m_size;
    bool m_required;
    QString m_label;
    bool m_visible = true;
    Qt::Alignment m_alignment;
    int m_displayWidth = 0;
};

using TBookmark = qint64;
constexpr TBookmark InvalidBookmark = -1;
using TDataSetNotifyEvent = std::function<void(TDataSet &)>;
using TFilterRecordEvent = std::function<void(TDataSet &, bool &accept)>;
enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };

// The data set of every list: fields, rows kept in memory column by column, a cursor over the
// rows that the filter accepts in the current sort order, bookmarks, a filter hook, a sort on
// one field, and the events the windows hook. Closing a data set drops its rows; its fields stay.
class TDataSet
{
public:
    TDataSet();
    virtual ~TDataSet();
    TDataSet(const TDataSet &) = delete;
    TDataSet &operator=(const TDataSet &) = delete;

    // Structure (only while closed).
    void AddFieldDef(const QString &name, TFieldType type, int size = 0, bool required = false);
    const std::vector<TFieldDef> &FieldDefs() const { return m_defs; }
    void CreateFields();  // fields from the definitions; Open does it when there are none
    void ClearFields();   // definitions and fields
    void CopyStructure(const TDataSet &source);

    int FieldCount() const { return int(m_fields.size()); }
    TField *Fields(int index) const;
    TField *FindField(const QString &name) const;    // case-insensitive; nullptr when absent
    TField &FieldByName(const QString &name) const;  // throws EDatabaseError when absent

    void Open();
    void Close();
    bool Active() const { return m_active; }
    void SetActive(bool active) { active ? Open() : Close(); }
    TDataSetState State() const { return m_state; }

    // Cursor over the visible rows. Leaving a row posts a pending edit first.
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    int MoveBy(int distance);
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool IsEmpty() const { return VisibleCount() == 0; }
    int RecNo() const;  // 1-based among the visible rows; 0 without a current row
    void SetRecNo(int recNo);
    int RecordCount() const { return int(m_rowIds.size()); }  // all rows, filtered or not
    int VisibleCount() const { return int(View().size()); }

    TBookmark GetBookmark() const;
    bool BookmarkValid(TBookmark bookmark) const;
    bool GotoBookmark(TBookmark bookmark);  // false (cursor kept) when the row is not visible

    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    void AppendRecord(const QVariantList &values);
    void EmptyTable();

    // Locates the first visible row whose fields ("A;B") hold the values (one value, or a
    // QVariantList for several fields).
    bool Locate(const QString &keyFields, const QVariant &keyValues, int options = 0);

    bool Filtered() const { return m_filtered; }
    void SetFiltered(bool filtered);  // judges every row again and goes to the first one
    void Refresh();                   // judges every row again and keeps the current one
    TFilterRecordEvent OnFilterRecord;

    // Reorders the rows on one field; the filter's choice of rows is kept.
    void SortOnField(const QString &fieldName, bool caseInsensitive, bool descending);

    void DisableControls() { ++m_disableCount; }
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }

    TDataSetNotifyEvent AfterOpen;
    TDataSetNotifyEvent AfterClose;
    TDataSetNotifyEvent BeforePost;
    TDataSetNotifyEvent AfterPost;
    TDataSetNotifyEvent AfterInsert;
    TDataSetNotifyEvent AfterScroll;

    // Direct reads for grids and filters, without moving the cursor.
    int PhysicalRow(int visibleRow) const { return View()[size_t(visibleRow)]; }
    int CurrentPhysicalRow() const;  // -1 without a current row
    const QVariant &CellValue(int fieldIndex, int physicalRow) const
    {
        return m_columns[size_t(fieldIndex)][size_t(physicalRow)];
    }

    // Bulk load: appends one row from values already in their fields' form (see ToFieldValue),
    // moved out of the array of FieldCount() values. No per-row events; the caller announces
    // the change (EnableControls or Refresh).
    void AppendRawRow(QVariant *values);
    void ReserveRows(int count);

protected:
    // Sort hooks: the value a row sorts by and the comparison of two such values.
    virtual QVariant SortValue(int fieldIndex, int physicalRow) const;
    virtual int CompareFields(const QVariant &a, const QVariant &b, TFieldType type,
                              bool caseInsensitive) const;
    virtual void DoAfterOpen();
    // For a data set that brings its own fields and rows (a query, a file): the first runs at
    // the start of Open, still closed, and may set the field definitions or throw to refuse;
    // the second runs inside Open, before AfterOpen, with the fields made and no rows yet.
    virtual void InternalInitFieldDefs() {}
    virtual void InternalOpen() {}
    // Around one pass of the filter over all rows.
    virtual void FilterPassStarted() {}
    virtual void FilterPassDone() {}
    // After any change of the stored rows.
    virtual void RowsChanged() {}

    // Marks the filter's choice stale; it is made again when next needed.
    void InvalidateFilter();
    // The row being judged by the filter (-1 outside a filter pass).
    int JudgedRow() const { return m_judgeRow; }

    void Notify(TDataEvent event);

private:
    friend class TField;
    friend class TDataLink;

    const std::vector<int> &View() const;
    void RebuildView(bool keepCurrent);
    bool AcceptRow(int physicalRow);
    int PhysicalIndexOf(TBookmark bookmark) const;
    int ViewIndexOf(int physicalRow) const;
    void CheckActive() const;
    void CheckBrowseMode();
    // A new empty row, placed at the end or before the current row.
    void StartInsert(bool atEnd);
    void ResetCursor();
    void Scrolled();
    void RemovePhysicalRow(int row);
    const QVariant &CurrentValue(int fieldIndex) const;
    void SetCurrentValue(int fieldIndex, const QVariant &value);

    std::vector<TFieldDef> m_defs;
    std::vector<std::unique_ptr<TField>> m_fields;
    std::vector<std::vector<QVariant>> m_columns;
    std::vector<TBookmark> m_rowIds;  // per physical row, ascending
    TBookmark m_nextId = 0;
    std::vector<int> m_order;  // physical rows in sort order
    std::vector<int> m_view;   // the rows the filter accepts, in sort order (when filtered)
    bool m_viewDirty = false;
    bool m_active = false;
    bool m_filtered = false;
    TDataSetState m_state = dsInactive;
    int m_pos = -1;  // index into View()
    bool m_bof = true;
    bool m_eof = true;
    std::vector<QVariant> m_buffer;  // the row in edit or insert state
    bool m_insertAtEnd = true;
    int m_judgeRow = -1;
    int m_disableCount = 0;
    bool m_pendingChange = false;
    bool m_pendingLayout = false;
    std::vector<TDataLink *> m_links;
};
