#pragma once

#include "DataSet.h"

#include <QDateTime>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <vector>

class QSqlQuery;
class THostWindow;

// Sort state of one field.
struct TFieldInfoExt
{
    QString FieldName;
    bool Active = false;      // this field is the sort field
    bool Descending = false;
    bool Present = false;     // the record exists in SortInfos
};

// One filter condition. Value holds the comparison value as the platform kept it: a 32-bit
// integer, a double (a date as days since 1899-12-30), or the text's UTF-16 bytes.
struct TFilterCondition
{
    quint8 Operator = 0;  // index into FilterOperatorTexts
    QByteArray Value;
    QString Text;
    quint32 ValueSize = 0;
    TFieldType ValueKind = ftUnknown;
    QString FieldName;
    bool IsOr = false;
    bool Result = false;  // for the last record judged
};

extern const char *const FilterOperatorTexts[6];  // ">", ">=", "=", "<", "<=", "<>"

// Index of an operator text (exact comparison); -1 when it is none of the six.
int FindOperator(const QString &text);

// The data set behind every grid, lookup and record list: a data set with filter conditions,
// a search by text or pinyin initials, a per-column sort by pinyin initials, and a link to an
// outside data host that can fill it from SQL text.
class TCustomInetMemoryData : public TDataSet
{
public:
    TCustomInetMemoryData();
    ~TCustomInetMemoryData() override;

    std::vector<TFieldInfoExt> SortInfos;
    std::vector<TFilterCondition> Conditions;
    int AcceptedCount = 0;  // rows the filter accepted in its last pass
    QUuid DataSetGuid;
    bool SortBusy = false;
    bool UseDefaultDb = false;
    // Called once after each pass of the filter over the rows.
    TDataSetNotifyEvent OnFilter;

    // The stored name only while a field of exactly that name exists.
    QString SearchFieldName() const;
    void SetSearchFieldName(const QString &name) { m_searchFieldName = name; }

    const QStringList &Sql() const { return m_sql; }
    void SetSql(const QStringList &sql) { m_sql = sql; }
    void SetSqlText(const QString &text);
    QString SqlText() const;  // every line followed by CR LF

    // The outside data host (InetSqlHost.h). Without a host: OpenSql gives true and ExecSql
    // does nothing.
    bool OpenSql();
    void ExecSql(bool wait, int flag);        // throws EDatabaseError when the wait times out
    void WaitForHostData();                   // throws EDatabaseError on timeout
    bool HostEventSet() const { return m_hostEvent; }
    void SetHostEvent() { m_hostEvent = true; }
    THostWindow *HostWindow() const { return m_hostWindow.get(); }

    // The filter's decision for the row under judgement (installed as OnFilterRecord).
    void FilterRecord(TDataSet &dataSet, bool &accept);

    // Conditions changed: the filter judges the rows again when next needed.
    void ConditionsChanged();

    // Pinyin initials of a field's text in a row, worked out once until the rows change.
    const QString &CellInitials(int fieldIndex, int physicalRow);

protected:
    void DoAfterOpen() override;
    QVariant SortValue(int fieldIndex, int physicalRow) const override;
    int CompareFields(const QVariant &a, const QVariant &b, TFieldType type,
                      bool caseInsensitive) const override;
    void FilterPassStarted() override;
    void FilterPassDone() override;
    void RowsChanged() override;

private:
    bool JudgeCondition(TFilterCondition &condition, const TField &field, int row);

    QString m_searchFieldName;
    QStringList m_sql;
    bool m_hostEvent = false;
    std::unique_ptr<THostWindow> m_hostWindow;
    struct InitialsCache {
        std::vector<QString> text;
        std::vector<char> done;
    };
    std::vector<InitialsCache> m_initials;  // per field
};

// Made in code.
class TInetMemoryDataSet : public TCustomInetMemoryData
{
};

// Placed on forms.
class TInetDataSet : public TInetMemoryDataSet
{
};

// Filter conditions: each adds one or replaces the condition on the same field name; an
// operator text that is none of the six adds nothing. A text condition means "contains", by
// characters or by pinyin initials, whatever the operator.
void AddIntCondition(TCustomInetMemoryData &dataSet, const QString &fieldName, qint32 value,
                     const QString &operatorText, bool isOr);
void AddFloatCondition(TCustomInetMemoryData &dataSet, const QString &fieldName, double value,
                       const QString &operatorText, bool isOr);
void AddDateTimeCondition(TCustomInetMemoryData &dataSet, const QString &fieldName,
                          const QDateTime &value, const QString &operatorText, bool isOr);
void AddTextCondition(TCustomInetMemoryData &dataSet, const QString &fieldName,
                      const QString &value, const QString &operatorText, bool isOr);
void ClearConditions(TCustomInetMemoryData &dataSet);

// A field whose trimmed name equals the trimmed name, case-insensitively; false when closed.
bool FieldExists(const TDataSet &dataSet, const QString &name);

TFieldInfoExt GetSortInfo(const TCustomInetMemoryData &dataSet, const QString &fieldName);
void SetSortInfo(TCustomInetMemoryData &dataSet, const QString &fieldName, const TFieldInfoExt &info);
void ApplySort(TCustomInetMemoryData &dataSet);

// Fills dest (its rows and structure replaced) from an open source: leading empty fields named
// by extraNames/extraTypes, then every field of the source; no rows with structureOnly. A closed
// source leaves dest closed and without fields. Errors (a failing fetch) throw EDatabaseError
// after the rows copied so far are kept and the source is back on its row.
void CopyDataSet(TDataSet &source, TDataSet &dest, const QStringList &extraNames = {},
                 const std::vector<TFieldType> &extraTypes = {}, bool structureOnly = false);
// The same from a query. A forward-only query is copied from its current place onward and
// cannot be put back on its row; any other query is copied whole and put back.
void CopyDataSet(QSqlQuery &source, TDataSet &dest, const QStringList &extraNames = {},
                 const std::vector<TFieldType> &extraTypes = {}, bool structureOnly = false);

// The field type and size that a query's column gets in a data set.
TFieldDef FieldDefOfQueryColumn(const QSqlQuery &query, int column);
