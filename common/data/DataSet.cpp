/*
 * Keeps rows in memory and moves a cursor over them. Values sit in m_columns by physical row;
 * m_order lists those row numbers in sort order and m_view is its filtered subset, so sorting and
 * filtering never move values. m_pos indexes whichever list View() returns. Edits go into m_buffer
 * and reach the columns only in Post, which cursor moves, sorting and locating trigger through
 * CheckBrowseMode. Changes are announced to the attached links by Notify, which holds events back
 * while controls are disabled.
 */
#include "DataSet.h"

#include <algorithm>
#include <numeric>

// ---- TDataLink ----

TDataLink::~TDataLink()
{
    // Detaching here keeps the data set from holding a pointer to a destroyed link.
    SetDataSet(nullptr);
}

void TDataLink::SetDataSet(TDataSet *dataSet)
{
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet) {
        auto &links = m_dataSet->m_links;
        links.erase(std::remove(links.begin(), links.end(), this), links.end());
    }
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->m_links.push_back(this);
}

// ---- TDataSet: structure and state ----

TDataSet::TDataSet() = default;

TDataSet::~TDataSet()
{
    // The list is copied and cleared, and each link is detached before it is told, so a handler
    // that calls SetDataSet(nullptr) returns at once and does not reach into the dying data set.
    const auto links = m_links;
    m_links.clear();
    for (TDataLink *link : links) {
        link->m_dataSet = nullptr;
        link->DataEvent(deDataSetDestroyed);
    }
}

void TDataSet::AddFieldDef(const QString &name, TFieldType type, int size, bool required)
{
    if (m_active)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
    for (const TFieldDef &def : m_defs) {
        if (def.Name.compare(name, Qt::CaseInsensitive) == 0)
            throw EDatabaseError(QStringLiteral("Duplicate field name '%1'").arg(name));
    }
    m_defs.push_back(TFieldDef{name, type, size, required});
}

void TDataSet::CreateFields()
{
    if (m_active)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
    // The old TField objects are destroyed here, so pointers to them must not be kept across this
    // call. Labels and visibility set on them go too.
    m_fields.clear();
    for (size_t i = 0; i < m_defs.size(); ++i)
        m_fields.push_back(std::unique_ptr<TField>(new TField(this, int(i), m_defs[i])));
    Notify(deLayoutChange);
}

void TDataSet::ClearFields()
{
    if (m_active)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
    m_defs.clear();
    m_fields.clear();
    m_columns.clear();
    Notify(deLayoutChange);
}

void TDataSet::CopyStructure(const TDataSet &source)
{
    if (m_active)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
    m_defs = source.m_defs;
    CreateFields();
}

TField *TDataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_fields[size_t(index)].get();
}

TField *TDataSet::FindField(const QString &name) const
{
    for (const auto &field : m_fields) {
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    }
    return nullptr;
}

TField &TDataSet::FieldByName(const QString &name) const
{
    TField *field = FindField(name);
    if (!field)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return *field;
}

void TDataSet::Open()
{
    if (m_active)
        return;
    // This runs while the data set is still closed, because AddFieldDef and CreateFields refuse to
    // work on an open one. A throw from here leaves the data set inactive.
    InternalInitFieldDefs();
    // Fields already made are kept, with their labels and widths, as long as their number matches
    // the definitions.
    if (m_fields.size() != m_defs.size())
        CreateFields();
    m_columns.assign(m_fields.size(), std::vector<QVariant>());
    m_rowIds.clear();
    m_order.clear();
    m_view.clear();
    m_nextId = 0;
    m_viewDirty = false;
    // The data set counts as open before InternalOpen so that code there can use the calls that
    // check for an open data set.
    m_active = true;
    m_state = dsBrowse;
    InternalOpen();
    ResetCursor();
    RowsChanged();
    Notify(deLayoutChange);
    Notify(deDataSetChange);
    DoAfterOpen();
    // AfterOpen may have closed the data set again, hence the second look at m_active.
    if (m_active && !IsEmpty())
        Scrolled();
}

void TDataSet::DoAfterOpen()
{
    if (AfterOpen)
        AfterOpen(*this);
}

void TDataSet::Close()
{
    if (!m_active)
        return;
    // A pending edit is dropped, not posted. The columns are then emptied but keep one entry per
    // field, which matches the fields that stay.
    m_buffer.clear();
    m_active = false;
    m_state = dsInactive;
    m_columns.assign(m_fields.size(), std::vector<QVariant>());
    m_rowIds.clear();
    m_order.clear();
    m_view.clear();
    m_nextId = 0;
    m_viewDirty = false;
    ResetCursor();
    RowsChanged();
    Notify(deDataSetChange);
    if (AfterClose)
        AfterClose(*this);
}

void TDataSet::CheckActive() const
{
    if (!m_active)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    // Post can throw, for instance on an empty required field; the move, sort or search that
    // called this then does not happen and the edit stays open.
    if (m_state == dsEdit || m_state == dsInsert)
        Post();
}

void TDataSet::Notify(TDataEvent event)
{
    // Held events are remembered only as two flags. A layout change sets both, because bound
    // controls must reread the rows as well.
    if (m_disableCount > 0) {
        if (event == deLayoutChange)
            m_pendingLayout = true;
        m_pendingChange = true;
        return;
    }
    // Handlers may attach or detach links while being told. The loop therefore runs over a copy
    // and skips a link that has left m_links in the meantime.
    const auto links = m_links;
    for (TDataLink *link : links) {
        if (std::find(m_links.begin(), m_links.end(), link) != m_links.end())
            link->DataEvent(event);
    }
}

void TDataSet::EnableControls()
{
    // Calls nest: after two DisableControls only the second EnableControls sends what was held. A
    // surplus call does nothing, so the count cannot go below zero.
    if (m_disableCount == 0 || --m_disableCount > 0)
        return;
    const bool layout = m_pendingLayout;
    const bool change = m_pendingChange;
    // The flags are cleared before sending, so a handler that disables controls again starts with
    // a clean record.
    m_pendingLayout = m_pendingChange = false;
    if (layout)
        Notify(deLayoutChange);
    if (change)
        Notify(deDataSetChange);
}

// ---- cursor ----

const std::vector<int> &TDataSet::View() const
{
    // A stale filter is judged here, on first use, so several InvalidateFilter calls cost one
    // pass. This can move m_pos even from a const call, so code that uses m_pos with the view must
    // fetch the view first.
    if (m_viewDirty)
        const_cast<TDataSet *>(this)->RebuildView(true);
    return m_filtered ? m_view : m_order;
}

void TDataSet::ResetCursor()
{
    m_pos = View().empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_pos < 0;
}

void TDataSet::Scrolled()
{
    Notify(deDataSetScroll);
    if (AfterScroll)
        AfterScroll(*this);
}

int TDataSet::CurrentPhysicalRow() const
{
    const auto &view = View();
    if (!m_active || m_pos < 0 || m_pos >= int(view.size()))
        return -1;
    return view[size_t(m_pos)];
}

void TDataSet::First()
{
    CheckBrowseMode();
    ResetCursor();
    Scrolled();
}

void TDataSet::Last()
{
    CheckBrowseMode();
    const int count = VisibleCount();
    m_pos = count - 1;
    m_eof = true;
    m_bof = count == 0;
    Scrolled();
}

int TDataSet::MoveBy(int distance)
{
    CheckBrowseMode();
    if ((distance > 0 && m_eof) || (distance < 0 && m_bof) || distance == 0)
        return 0;
    const int count = VisibleCount();
    // With 5 rows and m_pos 3, a move by 4 is clamped to 4, so moved is 1 and Eof is set. Arriving
    // exactly on the last row leaves Eof false; only the next step, which moves 0, sets it. That
    // is what lets a loop on Eof and Next handle the last row.
    const int target = std::clamp(m_pos + distance, 0, std::max(count - 1, 0));
    const int moved = target - m_pos;
    m_pos = count == 0 ? -1 : target;
    m_eof = distance > 0 && moved != distance;
    m_bof = distance < 0 && moved != distance;
    if (count == 0)
        m_bof = m_eof = true;
    Scrolled();
    return moved;
}

int TDataSet::RecNo() const
{
    // A row being appended has no place in the view yet, so it is numbered one past the visible
    // rows: 6 when 5 are shown.
    if (!m_active || (m_state == dsInsert && m_insertAtEnd))
        return m_active ? VisibleCount() + 1 : 0;
    return CurrentPhysicalRow() < 0 ? 0 : m_pos + 1;
}

void TDataSet::SetRecNo(int recNo)
{
    CheckBrowseMode();
    if (recNo < 1 || recNo > VisibleCount())
        return;
    m_pos = recNo - 1;
    m_bof = m_eof = false;
    Scrolled();
}

TBookmark TDataSet::GetBookmark() const
{
    const int row = CurrentPhysicalRow();
    return row < 0 ? InvalidBookmark : m_rowIds[size_t(row)];
}

int TDataSet::PhysicalIndexOf(TBookmark bookmark) const
{
    // Binary search needs m_rowIds ascending. It stays so because ids are handed out by counting
    // up, removal keeps the order of the rest, and sorting touches only m_order.
    const auto it = std::lower_bound(m_rowIds.begin(), m_rowIds.end(), bookmark);
    if (it == m_rowIds.end() || *it != bookmark)
        return -1;
    return int(it - m_rowIds.begin());
}

int TDataSet::ViewIndexOf(int physicalRow) const
{
    const auto &view = View();
    const auto it = std::find(view.begin(), view.end(), physicalRow);
    return it == view.end() ? -1 : int(it - view.begin());
}

bool TDataSet::BookmarkValid(TBookmark bookmark) const
{
    if (!m_active || bookmark < 0)
        return false;
    const int row = PhysicalIndexOf(bookmark);
    return row >= 0 && ViewIndexOf(row) >= 0;
}

bool TDataSet::GotoBookmark(TBookmark bookmark)
{
    CheckBrowseMode();
    const int row = bookmark < 0 ? -1 : PhysicalIndexOf(bookmark);
    const int pos = row < 0 ? -1 : ViewIndexOf(row);
    if (pos < 0)
        return false;
    m_pos = pos;
    m_bof = m_eof = false;
    Scrolled();
    return true;
}

// ---- values ----

const QVariant &TDataSet::CurrentValue(int fieldIndex) const
{
    static const QVariant null;
    // The judged row comes first, so a filter handler reads the row under test even while another
    // row is current or being edited. Next comes the edit buffer, then the stored row; without a
    // current row the value is null.
    if (m_judgeRow >= 0)
        return m_columns[size_t(fieldIndex)][size_t(m_judgeRow)];
    if (m_state == dsEdit || m_state == dsInsert)
        return m_buffer[size_t(fieldIndex)];
    const int row = CurrentPhysicalRow();
    return row < 0 ? null : m_columns[size_t(fieldIndex)][size_t(row)];
}

void TDataSet::SetCurrentValue(int fieldIndex, const QVariant &value)
{
    if (m_state != dsEdit && m_state != dsInsert)
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    m_buffer[size_t(fieldIndex)] = value;
    Notify(deFieldChange);
}

// ---- editing ----

void TDataSet::Append()
{
    StartInsert(true);
}

void TDataSet::Insert()
{
    StartInsert(false);
}

void TDataSet::StartInsert(bool atEnd)
{
    CheckBrowseMode();
    m_buffer.assign(m_fields.size(), QVariant());
    // Without a current row there is nothing to insert before, so Insert acts as Append. m_pos is
    // left alone, which lets Cancel return to the row that was current.
    m_insertAtEnd = atEnd || CurrentPhysicalRow() < 0;
    m_state = dsInsert;
    Notify(deUpdateState);
    if (AfterInsert)
        AfterInsert(*this);
}

void TDataSet::Edit()
{
    CheckActive();
    if (m_state == dsEdit || m_state == dsInsert)
        return;
    const int row = CurrentPhysicalRow();
    if (row < 0)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    // The stored row is copied, so the columns keep the old values until Post and Cancel only has
    // to drop the buffer.
    m_buffer.resize(m_fields.size());
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_buffer[i] = m_columns[i][size_t(row)];
    m_state = dsEdit;
    Notify(deUpdateState);
}

void TDataSet::Post()
{
    CheckActive();
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    // BeforePost runs ahead of the required check and may still fill in values. If it or the check
    // throws, buffer and state are untouched, so the caller can correct the row and post again, or
    // cancel.
    if (BeforePost)
        BeforePost(*this);
    for (const auto &field : m_fields) {
        const QVariant &v = m_buffer[size_t(field->Index())];
        if (field->Required() && (!v.isValid() || v.isNull()))
            throw EDatabaseError(QStringLiteral("Field '%1' must have a value").arg(field->FieldName()));
    }
    if (m_state == dsEdit) {
        const int row = CurrentPhysicalRow();
        for (size_t i = 0; i < m_fields.size(); ++i)
            m_columns[i][size_t(row)] = std::move(m_buffer[i]);
    } else {
        // The new values go to the end of the columns; only the lists of row numbers place them.
        // With m_order 2, 0, 1 and row 0 current, new row 3 gives 2, 3, 0, 1, and the unchanged
        // m_pos now points at the new row.
        const int current = CurrentPhysicalRow();
        const int row = RecordCount();
        AppendRawRow(m_buffer.data());
        // AppendRawRow put the row last; an insert moves it before the current row.
        if (!m_insertAtEnd && current >= 0) {
            m_order.pop_back();
            m_order.insert(std::find(m_order.begin(), m_order.end(), current), row);
            if (m_filtered) {
                m_view.pop_back();
                m_view.insert(m_view.begin() + m_pos, row);
            }
        } else {
            m_pos = VisibleCount() - 1;
        }
        m_bof = m_eof = false;
    }
    m_buffer.clear();
    m_state = dsBrowse;
    RowsChanged();
    Notify(deDataSetChange);
    if (AfterPost)
        AfterPost(*this);
}

void TDataSet::Cancel()
{
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    m_buffer.clear();
    m_state = dsBrowse;
    Notify(deUpdateState);
    Notify(deRecordChange);
}

void TDataSet::AppendRawRow(QVariant *values)
{
    // The new physical row number is the count before the id is added, so it must be read first.
    // All columns, m_rowIds and m_order grow together and must keep equal lengths.
    const int row = RecordCount();
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_columns[i].push_back(std::move(values[i]));
    m_rowIds.push_back(m_nextId++);
    m_order.push_back(row);
    // A new row shows until the filter next judges the rows.
    if (m_filtered)
        m_view.push_back(row);
}

void TDataSet::ReserveRows(int count)
{
    for (auto &column : m_columns)
        column.reserve(size_t(count));
    m_rowIds.reserve(size_t(count));
    m_order.reserve(size_t(count));
}

void TDataSet::AppendRecord(const QVariantList &values)
{
    Append();
    try {
        for (int i = 0; i < FieldCount() && i < values.size(); ++i)
            m_fields[size_t(i)]->SetValue(values[i]);
        Post();
    } catch (...) {
        // Cancel brings the data set back to browse state, so a refused value leaves no
        // half-filled row behind.
        Cancel();
        throw;
    }
}

void TDataSet::RemovePhysicalRow(int row)
{
    for (auto &column : m_columns)
        column.erase(column.begin() + row);
    m_rowIds.erase(m_rowIds.begin() + row);
    // Rows behind the removed one move up, so their numbers drop by one: removing row 1 turns 2,
    // 0, 1, 3 into 1, 0, 2. Bookmarks of other rows stay good, since their ids move along with
    // them.
    for (std::vector<int> *list : {&m_order, &m_view}) {
        list->erase(std::remove(list->begin(), list->end(), row), list->end());
        for (int &r : *list) {
            if (r > row)
                --r;
        }
    }
}

void TDataSet::Delete()
{
    CheckActive();
    // A row still being inserted is not stored yet, so deleting it only cancels it.
    if (m_state == dsInsert) {
        Cancel();
        return;
    }
    m_buffer.clear();
    m_state = dsBrowse;
    const int row = CurrentPhysicalRow();
    if (row < 0)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    RemovePhysicalRow(row);
    const int count = VisibleCount();
    // m_pos now names the row that followed the deleted one. After deleting the last row it steps
    // back by one, and it becomes -1 when no row is left.
    if (m_pos >= count)
        m_pos = count - 1;
    m_bof = m_pos <= 0;
    m_eof = count == 0;
    RowsChanged();
    Notify(deDataSetChange);
}

void TDataSet::EmptyTable()
{
    if (!m_active)
        return;
    m_buffer.clear();
    m_state = dsBrowse;
    for (auto &column : m_columns)
        column.clear();
    m_rowIds.clear();
    m_order.clear();
    m_view.clear();
    // Ids start at 0 again, so bookmarks taken before this must not be used for the new rows.
    m_nextId = 0;
    m_viewDirty = false;
    ResetCursor();
    RowsChanged();
    Notify(deDataSetChange);
}

// ---- locate ----

bool TDataSet::Locate(const QString &keyFields, const QVariant &keyValues, int options)
{
    // A pending edit is posted first, so the search sees its values. When nothing matches, the
    // cursor stays where it was.
    CheckBrowseMode();
    const QStringList names = keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.isEmpty())
        return false;
    QVariantList values;
    if (names.size() == 1)
        values << keyValues;
    else
        values = keyValues.toList();
    if (values.size() != names.size())
        return false;

    struct Key {
        const TField *field;
        bool text;
        QVariant value;
    };
    std::vector<Key> keys;
    for (int i = 0; i < names.size(); ++i) {
        const TField &field = FieldByName(names[i].trimmed());
        const bool text = ValueKindOf(field.DataType()) == TValueKind::Text;
        QVariant value;
        try {
            // Keys are converted once, before the scan. A null key keeps an invalid value, which
            // marks it for the null test below.
            if (values[i].isValid() && !values[i].isNull())
                value = text ? QVariant(values[i].toString()) : ToFieldValue(field.DataType(), values[i]);
        } catch (const EDatabaseError &) {
            return false;  // a key that does not fit its field matches no row
        }
        keys.push_back(Key{&field, text, value});
    }
    const Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const auto &view = View();
    for (size_t pos = 0; pos < view.size(); ++pos) {
        const int row = view[pos];
        bool match = true;
        for (const Key &key : keys) {
            const QVariant &cell = m_columns[size_t(key.field->Index())][size_t(row)];
            // Null matches only null: keys 1 and null for "A;B" find a row where A is 1 and B is
            // null. An empty text in B does not match.
            if (!key.value.isValid() || !cell.isValid()) {
                match = key.value.isValid() == cell.isValid();
            } else if (key.text) {
                const QString s = cell.toString();
                const QString k = key.value.toString();
                // loPartialKey and loCaseInsensitive affect text fields only; other types are
                // compared by value.
                match = (options & loPartialKey) ? s.startsWith(k, cs) : s.compare(k, cs) == 0;
            } else {
                match = CompareFields(cell, key.value, key.field->DataType(), false) == 0;
            }
            if (!match)
                break;
        }
        if (match) {
            m_pos = int(pos);
            m_bof = m_eof = false;
            Scrolled();
            return true;
        }
    }
    return false;
}

// ---- filter ----

void TDataSet::InvalidateFilter()
{
    if (!m_filtered || !m_active)
        return;
    // The rows are not judged here. Outside a disabled stretch the event usually makes a control
    // read the view, and that read starts the pass.
    m_viewDirty = true;
    Notify(deDataSetChange);
}

bool TDataSet::AcceptRow(int physicalRow)
{
    if (!OnFilterRecord)
        return true;
    // The guard resets m_judgeRow even when the handler throws; otherwise later field reads would
    // keep returning the judged row.
    struct Guard {
        int &slot;
        ~Guard() { slot = -1; }
    } guard{m_judgeRow};
    m_judgeRow = physicalRow;
    bool accept = true;
    OnFilterRecord(*this, accept);
    return accept;
}

void TDataSet::RebuildView(bool keepCurrent)
{
    // Cleared first, because anything in the pass that calls View() would otherwise start another
    // pass inside this one.
    m_viewDirty = false;
    // The current row is remembered by physical number, since its position can change. If row 7
    // was at position 4 and two rows before it are now refused, m_pos becomes 2. If row 7 itself
    // is refused, the cursor goes to the first row.
    int current = -1;
    if (keepCurrent && m_pos >= 0) {
        const auto &old = m_filtered ? m_view : m_order;
        if (m_pos < int(old.size()))
            current = old[size_t(m_pos)];
    }
    m_view.clear();
    if (m_filtered && m_active) {
        FilterPassStarted();
        for (int row : m_order) {
            if (AcceptRow(row))
                m_view.push_back(row);
        }
        FilterPassDone();
    }
    const auto &view = m_filtered ? m_view : m_order;
    const auto it = current < 0 ? view.end() : std::find(view.begin(), view.end(), current);
    if (it != view.end()) {
        m_pos = int(it - view.begin());
    } else {
        m_pos = view.empty() ? -1 : 0;
        m_bof = true;
        m_eof = view.empty();
    }
}

void TDataSet::SetFiltered(bool filtered)
{
    // Only switching off an inactive filter is skipped. Setting true again judges the rows anew,
    // and on a closed data set the flag is just kept for the next filter pass.
    if (!filtered && !m_filtered)
        return;
    if (m_active)
        CheckBrowseMode();
    m_filtered = filtered;
    if (!m_active)
        return;
    RebuildView(false);
    ResetCursor();
    Notify(deDataSetChange);
    if (!IsEmpty())
        Scrolled();
}

void TDataSet::Refresh()
{
    CheckBrowseMode();
    RebuildView(true);
    Notify(deDataSetChange);
}

// ---- sort ----

QVariant TDataSet::SortValue(int fieldIndex, int physicalRow) const
{
    return m_columns[size_t(fieldIndex)][size_t(physicalRow)];
}

int TDataSet::CompareFields(const QVariant &a, const QVariant &b, TFieldType type,
                            bool caseInsensitive) const
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    // Null sorts before every value and equals another null, so ascending order puts nulls first
    // and descending order puts them last.
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    auto order = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (ValueKindOf(type)) {
    case TValueKind::Text:
        return QString::compare(a.toString(), b.toString(),
                                caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    case TValueKind::Int: case TValueKind::Int64: case TValueKind::Money: case TValueKind::Bool:
        // Money is compared as whole 1/10000 units, which avoids rounding.
        return order(a.toLongLong(), b.toLongLong());
    case TValueKind::Float:
        return order(a.toDouble(), b.toDouble());
    case TValueKind::Date:
        return order(a.toDate(), b.toDate());
    case TValueKind::Time:
        return order(a.toTime(), b.toTime());
    case TValueKind::DateTime:
        return order(a.toDateTime(), b.toDateTime());
    case TValueKind::Bytes:
        return order(a.toByteArray(), b.toByteArray());
    case TValueKind::Other:
        break;
    }
    return QString::compare(a.toString(), b.toString());
}

void TDataSet::SortOnField(const QString &fieldName, bool caseInsensitive, bool descending)
{
    CheckBrowseMode();
    const TField &field = FieldByName(fieldName);
    // This also brings a stale filter up to date, so the m_view used below holds a current choice
    // of rows.
    const int current = CurrentPhysicalRow();
    const int rows = RecordCount();
    // Sort values are fetched once per row, not at each comparison, which matters when SortValue
    // is overridden with something costly. The keys are indexed by physical row, as are the
    // entries of m_order.
    std::vector<QVariant> keys(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row)
        keys[size_t(row)] = SortValue(field.Index(), row);
    const TFieldType type = field.DataType();
    // The sort is stable, so sorting on B and then on A leaves rows with equal A in B order.
    // Descending tests c > 0 instead of reversing the result, so ties keep their earlier order
    // there too.
    std::stable_sort(m_order.begin(), m_order.end(), [&](int x, int y) {
        const int c = CompareFields(keys[size_t(x)], keys[size_t(y)], type, caseInsensitive);
        return descending ? c > 0 : c < 0;
    });
    if (m_filtered) {
        // Same rows as before, in the new order.
        std::vector<char> shown(size_t(rows), 0);
        for (int row : m_view)
            shown[size_t(row)] = 1;
        m_view.clear();
        for (int row : m_order) {
            if (shown[size_t(row)])
                m_view.push_back(row);
        }
    }
    // The cursor follows its row to the new position.
    const int pos = current < 0 ? -1 : ViewIndexOf(current);
    if (pos >= 0)
        m_pos = pos;
    Notify(deDataSetChange);
}
