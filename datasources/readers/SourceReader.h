#pragma once

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

// Source kinds of PP_DataBind.BINDTYPE.
enum TSourceKind { skExcel = 0, skDatabase = 1, skCsv = 2 };

// The table list a CSV source shows: its one "table".
inline const QString CsvTableName = QStringLiteral("---");

// The rows of one sheet or table: field names first, then texts per row.
struct TSourceTable
{
    QString Table;
    QStringList FieldNames;
    QList<QStringList> Rows;
    QString Value(int row, const QString &field) const;   // empty when absent
    // One row as a record of text fields (empty outside the rows), for filling bound controls.
    QSqlRecord RowRecord(int row) const;
};

// Sheet or table names of a source, upper-cased as the lists show them. Excel: the sheets of
// the workbook; database: the user tables; CSV: "---". False with a message.
bool ListSourceTables(int kind, const QString &source, QStringList &tables, QString &error);

// Reads one sheet or table (the first when the name is not among the source's, compared
// without regard to case). Excel and CSV: row 1 gives the field names (trimmed, up to the first
// empty one; a repeated name adds none); later rows with all fields empty are skipped.
// Database: "select * from" the table, its name quoted by the driver. At most maxRows rows.
bool ReadSourceTable(int kind, const QString &source, const QString &table, TSourceTable &data, QString &error,
                     int maxRows = 100000);

// Field names and rows from sheet cells (row 1 the header).
void SheetToSourceTable(const QList<QStringList> &cells, TSourceTable &data, int maxRows);
