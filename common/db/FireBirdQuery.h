#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "common/data/DataSet.h"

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

// A query on the program's connection, and a data set: opening reads the whole result into
// memory as fields and rows (money columns in 1/10000, as CopyDataSet makes them), so a grid can
// show it, the rows can be walked both ways and bookmarked, edited in memory (nothing is written
// back), and AfterOpen and AfterScroll fire as on any data set.
// SQL text is sent as it stands; values from outside go in as bound parameters (ParamByName),
// written ":Name" in the text.
class TFireBirdQuery : public TDataSet
{
public:
    TFireBirdQuery() = default;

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
    void RunClose() { Close(); }

    // Moves to a row (0-based among the rows shown); false when out of range.
    bool MoveTo(int row);

    // Fields of the result, in select order; names compared without regard to case.
    QString FieldName(int index) const;
    QStringList FieldNames() const;
    int FieldIndex(const QString &name) const;
    bool HasField(const QString &name) const { return FieldIndex(name) >= 0; }

    // Values of the current row; a missing field, no current row or a value that does not
    // read as asked raises EFireBirdError.
    QVariant FieldValue(const QString &name) const;  // the field's value (money in 1/10000)
    QVariant FieldValue(int index) const;
    bool FieldIsNull(const QString &name) const;
    QString FieldAsString(const QString &name) const;   // NULL gives ""
    qint64 FieldAsInt64(const QString &name) const;     // NULL gives 0
    int FieldAsInteger(const QString &name) const;
    double FieldAsFloat(const QString &name) const;
    qint64 FieldAsMoney(const QString &name) const;     // 1/10000 yuan
    // Changes the current row in memory only.
    void SetFieldValue(const QString &name, const QVariant &value);

protected:
    void InternalOpen() override;

private:
    void run(bool open);
    const TField &requireField(const QString &name) const;
    const TField &requireField(int index) const;

    QString m_sql;
    TSqlParams m_params;
    TDataSet *m_fetched = nullptr;  // the rows read, while Open takes them over
};
