#pragma once

// The database side of the product serial number: the last dates and typed numbers kept per
// control in PP_EXTDATA, the bill ranges in PP_EXT_INVIOCESERIAL and the dictionary entries.
// Every value is a bound parameter. The counters themselves are GetSerialCounter and
// RestartSerialCounter (GoodsSN.h).

#include <QDate>
#include <QList>
#include <QString>

#include <exception>
#include <optional>

// The operator code written with the kept values; -99 unless set.
extern int SerialOperatorCode;

// The last date of a date segment (storage number idx); 1900-01-01 when there is none or the
// query fails.
QDate ReadSerialLastDate(const QString &controlId, int idx);
// Replaces the kept date in one unit; false (nothing changed) when a statement fails.
bool StoreSerialLastDate(const QString &controlId, int idx, const QDate &date);

// The last typed number of a number segment, per operator or for everyone; none when there is
// none or the query fails.
std::optional<int> ReadSerialLastValue(const QString &controlId, int idx, bool perOperator);
bool StoreSerialLastValue(const QString &controlId, int idx, bool perOperator, int value);

// The DICTDATA of entry id of a dictionary category; none when absent or on an error.
std::optional<QString> ReadSerialDictData(const QString &dirId, qint64 id);

struct TSerialDictEntry
{
    qint64 Id = 0;
    QString Title;
    QString Data;
};
// The entries of a category (trimmed DirId equal to the trimmed category), in key order.
// Raises EFireBirdError when the query fails.
QList<TSerialDictEntry> ReadSerialDictEntries(const QString &dirId);

struct TSerialBillRange
{
    qint64 First = 0;
    qint64 Last = 0;
};
// The bill range of a counter segment; none when no range is kept or the query fails.
std::optional<TSerialBillRange> ReadSerialBillRange(const QString &controlId, int segment);
// Inserts or updates the range; false when a statement fails.
bool StoreSerialBillRange(const QString &controlId, int segment, const TSerialBillRange &range);

// The message of a database or other error, for a message box or the log.
QString SerialErrorText(const std::exception &e);
