#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <stdexcept>
#include <utility>
#include <vector>

// Bound parameters by name (without the colon), in any order.
using TSqlParams = QList<QPair<QString, QVariant>>;

// An error of the database layer; what() is the UTF-8 form of Message().
class EFireBirdError : public std::runtime_error
{
public:
    explicit EFireBirdError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString &Message() const { return m_message; }

private:
    QString m_message;
};

// Money columns come back from the driver as double: a count of 1/10000 yuan, rounded.
qint64 MoneyFromDouble(double value);

// A query on the program's connection. Opening reads the whole result into memory, so the
// rows can be walked both ways, bookmarked and edited in memory; nothing is written back.
// SQL text is sent as it stands; values from outside go in as bound parameters (ParamByName),
// written ":Name" in the text.
class TFireBirdQuery
{
public:
    TFireBirdQuery() = default;
    TFireBirdQuery(const TFireBirdQuery &) = delete;
    TFireBirdQuery &operator=(const TFireBirdQuery &) = delete;

    const QString &SqlText() const { return m_sql; }
    // Parameters belong to their text: a different text drops them.
    void SetSqlText(const QString &sql);
    void ClearSql();

    // Binds a parameter by name (without the colon).
    void ParamByName(const QString &name, const QVariant &value);
    void SetParams(const TSqlParams &params);
    const TSqlParams &Params() const { return m_params; }

    // Open raises EFireBirdError on a database error and leaves the query closed.
    void RunOpen();
    // Executes the SQL text; raises EFireBirdError. Outside a transaction of FbTransaction
    // the statement commits alone when it succeeds and changes nothing when it fails.
    void RunExec();
    void RunClose();
    bool Active() const { return m_active; }

    // Cursor. An empty result is at both ends at once.
    int RecordCount() const { return int(m_rows.size()); }
    int RecNo() const { return m_row; }   // 0-based current row, -1 when empty
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    void First();
    void Last();
    void Next();
    void Prior();
    // Moves to a row (0-based); false when out of range.
    bool MoveTo(int row);
    int Bookmark() const { return m_row; }
    bool GotoBookmark(int bookmark) { return MoveTo(bookmark); }

    // Fields of the result, in select order; names compared without regard to case.
    int FieldCount() const { return int(m_fields.size()); }
    QString FieldName(int index) const { return m_fields.value(index); }
    const QStringList &FieldNames() const { return m_fields; }
    int FieldIndex(const QString &name) const;
    bool HasField(const QString &name) const { return FieldIndex(name) >= 0; }

    // Values of the current row; a missing field or no current row raises EFireBirdError.
    QVariant FieldValue(const QString &name) const;
    QVariant FieldValue(int index) const;
    bool FieldIsNull(const QString &name) const;
    QString FieldAsString(const QString &name) const;   // NULL gives ""
    qint64 FieldAsInt64(const QString &name) const;     // NULL gives 0
    int FieldAsInteger(const QString &name) const;
    double FieldAsFloat(const QString &name) const;
    qint64 FieldAsMoney(const QString &name) const;     // 1/10000 yuan
    // Changes the current row in memory only.
    void SetFieldValue(const QString &name, const QVariant &value);

private:
    void run(bool open);
    int requireField(const QString &name) const;
    void requireRow() const;
    void place(int row);

    QString m_sql;
    TSqlParams m_params;
    QStringList m_fields;
    std::vector<QList<QVariant>> m_rows;
    bool m_active = false;
    int m_row = -1;
    bool m_eof = true;
    bool m_bof = true;
};
