/*
 * Adds filter conditions, sorting by pinyin initials and registration with a data host to
 * TDataSet. The condition functions store a condition and invalidate the filter; a later pass sets
 * AcceptedCount to 0, judges rows in FilterRecord and ends with OnFilter. Text filters and text
 * sorts share the initials kept by CellInitials, which RowsChanged drops. For sorting, SetSortInfo
 * makes one field active and ApplySort then sorts by it.
 */
#include "InetMemoryData.h"

#include "InetSqlHost.h"
#include "common/base/Identifiers.h"
#include "common/base/Pinyin.h"

#include <cmath>
#include <cstring>

// The positions are the operator codes kept in TFilterCondition, and the cases of
// CompareByOperator follow the same order, so the two must change together.
const char *const FilterOperatorTexts[6] = {">", ">=", "=", "<", "<=", "<>"};

int FindOperator(const QString &text)
{
    for (int i = 0; i < 6; ++i) {
        if (text == QLatin1String(FilterOperatorTexts[i]))
            return i;
    }
    return -1;
}

// ---- TCustomInetMemoryData ----

TCustomInetMemoryData::TCustomInetMemoryData()
    : DataSetGuid(NewGuid())
    , m_hostWindow(new THostWindow(this))
{
    OnFilterRecord = [this](TDataSet &dataSet, bool &accept) { FilterRecord(dataSet, accept); };
    // The initializers have already made the GUID and the window, and the host is given both.
    HostRegister(this, m_hostWindow->Handle(), &DataSetGuid);
    m_hostEvent = true;
}

TCustomInetMemoryData::~TCustomInetMemoryData()
{
    // The body runs before the members are destroyed, so the GUID and the window still exist while
    // the host is told.
    HostUnregister(&DataSetGuid);
}

void TCustomInetMemoryData::DoAfterOpen()
{
    TDataSet::DoAfterOpen();
    AcceptedCount = 0;
}

QString TCustomInetMemoryData::SearchFieldName() const
{
    // The stored name is not cleared when its field is gone, so it counts again once a field of
    // that name is back.
    for (int i = 0; i < FieldCount(); ++i) {
        if (Fields(i)->FieldName() == m_searchFieldName)
            return m_searchFieldName;
    }
    return QString();
}

void TCustomInetMemoryData::SetSqlText(const QString &text)
{
    QString normal = text;
    // CR LF must go first, or its CR would become a second line end. "a\r\nb\r\n" then splits into
    // "a", "b" and an empty piece, which is dropped below; an empty text splits into one empty
    // piece and so ends as an empty list.
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_sql = normal.split(QLatin1Char('\n'));
    if (normal.endsWith(QLatin1Char('\n')) || normal.isEmpty())
        m_sql.removeLast();
}

QString TCustomInetMemoryData::SqlText() const
{
    QString text;
    for (const QString &line : m_sql)
        text += line + QLatin1String("\r\n");
    return text;
}

void TCustomInetMemoryData::ConditionsChanged()
{
    // The old count belongs to the old conditions; it stays 0 until a pass counts again.
    AcceptedCount = 0;
    InvalidateFilter();
}

void TCustomInetMemoryData::RowsChanged()
{
    // CellInitials notices only a changed number of fields or rows, so a text edited in place
    // would keep its old initials without this.
    m_initials.clear();
}

// Fills the cache one cell at a time, on first use. The reference points into the cache and holds
// only until the cache is cleared or resized. Both indexes are used unchecked and must be in
// range.
const QString &TCustomInetMemoryData::CellInitials(int fieldIndex, int physicalRow)
{
    if (m_initials.size() != size_t(FieldCount()))
        m_initials.assign(size_t(FieldCount()), InitialsCache());
    InitialsCache &cache = m_initials[size_t(fieldIndex)];
    if (cache.done.size() != size_t(RecordCount())) {
        cache.text.assign(size_t(RecordCount()), QString());
        cache.done.assign(size_t(RecordCount()), 0);
    }
    if (!cache.done[size_t(physicalRow)]) {
        const QVariant &cell = CellValue(fieldIndex, physicalRow);
        const QString text = cell.metaType().id() == QMetaType::QString
            ? *static_cast<const QString *>(cell.constData())
            : ValueAsString(Fields(fieldIndex)->DataType(), cell);
        cache.text[size_t(physicalRow)] = PinyinInitials(text);
        cache.done[size_t(physicalRow)] = 1;
    }
    return cache.text[size_t(physicalRow)];
}

// ---- filter ----

namespace {

template <typename T>
bool CompareByOperator(int op, const T &field, const T &value)
{
    switch (op) {
    case 0: return field > value;
    case 1: return field >= value;
    case 2: return field == value;
    case 3: return field < value;
    case 4: return field <= value;
    case 5: return field != value;
    default: return false;
    }
}

// Reads back what RawBytes stored. The copy avoids reading a number through an unaligned pointer,
// and a Value shorter than T gives zero.
template <typename T>
T ConditionValue(const TFilterCondition &condition)
{
    T value{};
    if (condition.Value.size() >= qsizetype(sizeof(T)))
        std::memcpy(&value, condition.Value.constData(), sizeof(T));
    return value;
}

// Only the needle is raised to capitals: "zs" is looked for as "ZS", so small letters in the
// haystack do not match. Characters outside a to z stay as they are.
bool ContainsAsciiUpper(const QString &haystack, const QString &needle)
{
    QString upper = needle;
    for (QChar &c : upper) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return haystack.contains(upper, Qt::CaseSensitive);
}

// Whole days since 1899-12-30, time of day dropped: 1900-01-01 at any hour is 2.
qint64 DayNumber(const QDateTime &dt)
{
    return QDate(1899, 12, 30).daysTo(dt.date());
}

} // namespace

bool TCustomInetMemoryData::JudgeCondition(TFilterCondition &condition, const TField &field, int row)
{
    const QVariant &cell = CellValue(field.Index(), row);
    const TFieldType type = field.DataType();
    // A value that cannot be read as the condition's kind (a text in a number test) fails it.
    try {
        switch (condition.ValueKind) {
        case ftWideString: {
            // Contains, by characters or else by pinyin initials; an empty text matches nothing.
            if (condition.Text.isEmpty())
                return false;
            // The type check is what permits the cast below, which reads a stored string in place;
            // other cells are converted to text first.
            const bool isText = cell.metaType().id() == QMetaType::QString;
            const QString converted = isText ? QString() : ValueAsString(type, cell);
            const QString &s = isText ? *static_cast<const QString *>(cell.constData()) : converted;
            if (s.contains(condition.Text, Qt::CaseSensitive))
                return true;
            return ContainsAsciiUpper(CellInitials(field.Index(), row), condition.Text);
        }
        case ftInteger: {
            const qint64 v = ValueAsInt64(type, cell);
            // Without this test the cast would wrap 4294967301 to 5 and match a condition "= 5". A
            // number outside 32 bits fails under all six operators, "<>" included.
            if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
                return false;
            return CompareByOperator(condition.Operator, qint32(v), ConditionValue<qint32>(condition));
        }
        case ftFloat:
            return CompareByOperator(condition.Operator, ValueAsFloat(type, cell),
                                     ConditionValue<double>(condition));
        case ftDateTime: {
            // A null date is judged as day 0, so it passes "<" against any later day. Flooring
            // turns a condition value of 45000.75 into 45000, so both sides are whole days and "="
            // accepts any time on that day.
            if (!cell.isValid() || cell.isNull())
                return CompareByOperator(condition.Operator, qint64(0),
                                         qint64(std::floor(ConditionValue<double>(condition))));
            const qint64 day = DayNumber(ValueAsDateTime(type, cell));
            return CompareByOperator(condition.Operator, day,
                                     qint64(std::floor(ConditionValue<double>(condition))));
        }
        default:
            return false;
        }
    } catch (const EDatabaseError &) {
        return false;
    }
}

// Judges the conditions first and combines their results afterwards. Without conditions a row is
// accepted; when the data set is not filtered, accept stays as the caller set it.
void TCustomInetMemoryData::FilterRecord(TDataSet &, bool &accept)
{
    if (!Filtered())
        return;
    const int row = JudgedRow();
    accept = true;
    for (TFilterCondition &condition : Conditions) {
        // A new condition starts with Result false, so a condition without IsOr whose field has
        // never been found rejects the rows.
        const TField *field = FindField(condition.FieldName);
        if (!field)
            continue;  // keeps its last result
        // A condition of another kind takes over the result of the one judged before it, or true
        // when it is the first.
        bool r = accept;
        if (condition.ValueKind == ftWideString || condition.ValueKind == ftInteger
            || condition.ValueKind == ftFloat || condition.ValueKind == ftDateTime)
            r = JudgeCondition(condition, *field, row);
        accept = r;
        condition.Result = r;
    }
    accept = true;
    for (const TFilterCondition &condition : Conditions) {
        if (!condition.IsOr && !condition.Result) {
            accept = false;
            break;
        }
    }
    // Once a condition with IsOr exists, those conditions alone decide: one true result accepts
    // the row even if the loop above rejected it, and if all are false the row is rejected even if
    // that loop accepted it.
    for (const TFilterCondition &condition : Conditions) {
        if (condition.IsOr) {
            accept = condition.Result;
            if (accept)
                break;
        }
    }
    // The cap keeps the count within the number of rows if rows are judged again outside a pass.
    if (accept)
        AcceptedCount = std::min(AcceptedCount + 1, RecordCount());
}

void TCustomInetMemoryData::FilterPassStarted()
{
    // The count is of this pass: each pass judges every row once.
    AcceptedCount = 0;
}

void TCustomInetMemoryData::FilterPassDone()
{
    // Called after the last row, so a handler reads the finished AcceptedCount.
    if (OnFilter)
        OnFilter(*this);
}

// ---- conditions ----

namespace {

// Keeps one condition per field name, compared exactly: ">=" 10 followed by "<=" 20 on the same
// field leaves only "<=" 20. A replaced condition keeps its place in the order.
void SetCondition(TCustomInetMemoryData &dataSet, const QString &fieldName, int op, QByteArray value,
                  TFieldType kind, bool isOr, const QString *text)
{
    dataSet.AcceptedCount = 0;
    TFilterCondition *condition = nullptr;
    for (TFilterCondition &c : dataSet.Conditions) {
        if (c.FieldName == fieldName) {
            condition = &c;
            break;
        }
    }
    if (!condition) {
        dataSet.Conditions.push_back(TFilterCondition());
        // Taken after push_back, which may move the whole vector.
        condition = &dataSet.Conditions.back();
    }
    condition->Operator = quint8(op);
    // The size must be read before the bytes are moved away on the next line.
    condition->ValueSize = quint32(value.size());
    condition->Value = std::move(value);
    condition->ValueKind = kind;
    condition->FieldName = fieldName;
    condition->IsOr = isOr;
    // A number or date condition that replaces a text one leaves the old Text behind;
    // JudgeCondition reads Text only for ftWideString.
    if (text)
        condition->Text = *text;
    dataSet.ConditionsChanged();
}

template <typename T>
QByteArray RawBytes(T value)
{
    return QByteArray(reinterpret_cast<const char *>(&value), sizeof(T));
}

} // namespace

void AddIntCondition(TCustomInetMemoryData &dataSet, const QString &fieldName, qint32 value,
                     const QString &operatorText, bool isOr)
{
    const int op = FindOperator(operatorText);
    // With an unknown operator an earlier condition on the field stays in force, and the filter is
    // not invalidated.
    if (op >= 0)
        SetCondition(dataSet, fieldName, op, RawBytes(value), ftInteger, isOr, nullptr);
}

void AddFloatCondition(TCustomInetMemoryData &dataSet, const QString &fieldName, double value,
                       const QString &operatorText, bool isOr)
{
    const int op = FindOperator(operatorText);
    if (op >= 0)
        SetCondition(dataSet, fieldName, op, RawBytes(value), ftFloat, isOr, nullptr);
}

void AddDateTimeCondition(TCustomInetMemoryData &dataSet, const QString &fieldName,
                          const QDateTime &value, const QString &operatorText, bool isOr)
{
    const int op = FindOperator(operatorText);
    if (op >= 0)
        SetCondition(dataSet, fieldName, op, RawBytes(ValueAsFloat(ftDateTime, value)), ftDateTime,
                     isOr, nullptr);
}

void AddTextCondition(TCustomInetMemoryData &dataSet, const QString &fieldName, const QString &value,
                      const QString &operatorText, bool isOr)
{
    const int op = FindOperator(operatorText);
    if (op >= 0) {
        // Two bytes per UTF-16 unit without a closing zero, so "ab" takes 4. Judging uses Text,
        // not these bytes.
        QByteArray bytes(reinterpret_cast<const char *>(value.utf16()), value.size() * 2);
        SetCondition(dataSet, fieldName, op, bytes, ftWideString, isOr, &value);
    }
}

void ClearConditions(TCustomInetMemoryData &dataSet)
{
    dataSet.AcceptedCount = 0;
    // Filtering itself is not switched off; with no conditions left, FilterRecord accepts the rows
    // it judges.
    dataSet.Conditions.clear();
    dataSet.ConditionsChanged();
}

bool FieldExists(const TDataSet &dataSet, const QString &name)
{
    if (!dataSet.Active())
        return false;
    const QString wanted = name.trimmed().toUpper();
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        if (dataSet.Fields(i)->FieldName().trimmed().toUpper() == wanted)
            return true;
    }
    return false;
}

// ---- sort ----

QVariant TCustomInetMemoryData::SortValue(int fieldIndex, int physicalRow) const
{
    // Text sorts by its pinyin initials.
    const TFieldType type = Fields(fieldIndex)->DataType();
    if (type == ftString || type == ftWideString) {
        const QVariant &cell = CellValue(fieldIndex, physicalRow);
        // A null goes out as null, not as the initials of an empty text, so that CompareFields can
        // tell the two apart.
        if (!cell.isValid())
            return cell;
        // The cast is needed because CellInitials may fill its cache during this const call.
        return const_cast<TCustomInetMemoryData *>(this)->CellInitials(fieldIndex, physicalRow);
    }
    return TDataSet::SortValue(fieldIndex, physicalRow);
}

int TCustomInetMemoryData::CompareFields(const QVariant &a, const QVariant &b, TFieldType type,
                                         bool caseInsensitive) const
{
    // The values are already initials (SortValue); case never counts for them.
    if (type == ftString || type == ftWideString) {
        // Nulls come before any text, even an empty one, and two nulls are equal. The casts below
        // rely on the other values being the QStrings that SortValue returns.
        const bool aNull = !a.isValid();
        const bool bNull = !b.isValid();
        if (aNull || bNull)
            return aNull == bNull ? 0 : (aNull ? -1 : 1);
        return QString::compare(*static_cast<const QString *>(a.constData()),
                                *static_cast<const QString *>(b.constData()), Qt::CaseInsensitive);
    }
    return TDataSet::CompareFields(a, b, type, caseInsensitive);
}

TFieldInfoExt GetSortInfo(const TCustomInetMemoryData &dataSet, const QString &fieldName)
{
    for (const TFieldInfoExt &info : dataSet.SortInfos) {
        if (info.FieldName == fieldName)
            return info;
    }
    // Present stays false here, which tells a caller that the field has no stored record.
    TFieldInfoExt blank;
    blank.FieldName = fieldName;
    return blank;
}

// Only Descending is taken from info; its name and flags are ignored. The other records are
// switched off, so one field at a time is the sort field.
void SetSortInfo(TCustomInetMemoryData &dataSet, const QString &fieldName, const TFieldInfoExt &info)
{
    bool found = false;
    for (TFieldInfoExt &stored : dataSet.SortInfos) {
        if (stored.FieldName == fieldName) {
            stored.Active = true;
            stored.Descending = info.Descending;
            found = true;
        } else {
            stored.Active = false;
            stored.Descending = false;
        }
    }
    if (!found) {
        TFieldInfoExt added;
        added.FieldName = fieldName;
        added.Present = true;
        added.Active = true;
        added.Descending = info.Descending;
        dataSet.SortInfos.push_back(added);
    }
}

void ApplySort(TCustomInetMemoryData &dataSet)
{
    // A call that arrives while a sort is running returns here, before the guard below exists, and
    // so cannot clear the flag of the running sort.
    if (dataSet.SortBusy)
        return;
    const TFieldInfoExt *active = nullptr;
    for (const TFieldInfoExt &info : dataSet.SortInfos) {
        if (info.Active) {
            active = &info;
            break;
        }
    }
    if (!active)
        return;
    // The destructor clears the flag even when SortOnField throws; otherwise later sorts would be
    // refused for good.
    struct Busy {
        bool &flag;
        ~Busy() { flag = false; }
    } busy{dataSet.SortBusy};
    dataSet.SortBusy = true;
    // active points into SortInfos, so that list must not grow or shrink while the sort still uses
    // the name.
    dataSet.SortOnField(active->FieldName, false, active->Descending);
}
