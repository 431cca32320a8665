#pragma once

#include <QString>

class QTableView;
class TCustomInetMemoryData;

// The message of the last failed call below; a later failure overwrites it, success leaves it.
extern QString InetDataSetLastError;

// SQL through a data set's outside data host. Each closes the data set and replaces its SQL
// text first; without a host they give true and leave it closed. False for no data set, and
// on an error (its message in InetDataSetLastError).
bool InetDataSetOpenSql(TCustomInetMemoryData *dataSet, const QString &sql);
bool InetDataSetExecSql(TCustomInetMemoryData *dataSet, const QString &sql);
// The statement, then the query; back on the remembered row when it still exists.
bool InetDataSetExecAndReopen(TCustomInetMemoryData *dataSet, const QString &statement,
                              const QString &query);

void NoOperation(int);

// Appends "<title> [<value>]\r\n" for each shown grid column from firstColumn on, with the
// value of the data set's current row; nothing when the grid shows no open data set.
void GridRowToText(const QTableView *grid, int firstColumn, QString &text);
