#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The waybill numbers prints have printed: each printed waybill row keeps its number (PRINTEDNO)
// and the station that printed it (STATION); rows of 录单 and older rows keep neither.

// This computer's name as the records keep it (its host name).
QString &PrintStationName();

struct TPrintedBefore
{
    QString Number;
    QDateTime When;
    QString Station;   // empty for a print whose station is not known
};

// The latest print of the number, on any station; nothing when none, and when the lookup failed
// (the print's records then fail as well).
std::optional<TPrintedBefore> FindPrintedNumber(const QString &number);

// The question asked before a number printed before is printed again.
QString PrintedBeforeQuestion(const TPrintedBefore &before);

// Adds the printed number and this station to the columns of a printed waybill row, when the
// database has those columns.
void AddPrintedNumberColumns(QStringList &names, QStringList &values, const QString &number);

// Forgets what is known of the open database's columns (a test changes them).
void ForgetPrintedNumberColumns();
