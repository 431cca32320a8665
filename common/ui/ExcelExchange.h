#pragma once

#include "common/data/FieldValue.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <vector>

class TDataSet;
class TCustomINetDbGrid;

// Columns to write: (title, field name), in order.
using TExportColumns = QList<QPair<QString, QString>>;

// Exports what a grid with an open data set shows: the user picks the way (an Excel file or a
// CSV file) and the file name; an Excel file is .xls or .xlsx as its name says (another name
// gets the way's own). The file dialog opens in the folder of the last export. Never raises;
// messages say how it went.
void ExportGrid(TCustomINetDbGrid *grid, const QString &defaultFileName);

// The folder of the user's last export (value LastExportFolder of the per-user key); empty
// before the first.
QString LastExportFolder();
void SetLastExportFolder(const QString &folder);

// The writers behind the export: a title row, then every visible row of the data set.
// False with a message when the file cannot be written.
// CSV: UTF-8 with a byte-order mark, comma-separated, CR LF line ends.
bool WriteCsvFile(TDataSet &dataSet, const TExportColumns &columns, const QString &fileName,
                  QString &error);
// .xlsx workbook: numbers as numbers, other values as texts; columns sized to their texts.
bool WriteXlsxFile(TDataSet &dataSet, const TExportColumns &columns, const QString &fileName,
                   QString &error);

// Writes the ODBC file data source of a workbook into folder (made when missing); dsnFile is
// its full name: folder + the workbook's file name + ".dsn". False when it cannot be written.
bool WriteExcelDsnFile(const QString &workbookFile, const QString &folder, QString &dsnFile);
// The lines of that file, without line ends.
QStringList ExcelDsnLines(const QString &workbookFile);

// The ADO connection string of a workbook for provider kind 1 (Excel 5.0), 2 (Excel 8.0) or
// 3 (ODBC); any other kind reads as 1. With useFileDsn a file data source is written into the
// "dsn" folder of the program folder and named in the string, whatever the kind.
void ExcelConnectionString(int kind, const QString &workbookFile, bool useFileDsn,
                           QString &connectionString);

// The sheet name ImportExcelSheet opens: a .csv file's own base name; outer single quotes and
// a final "$" dropped.
QString ImportSheetName(const QString &workbookFile, const QString &sheetName);

// Fills an in-memory data set with one worksheet of a workbook (.xls, .xlsx) or a CSV file:
// one text field of 512 characters per distinct header cell of row 1 (up to the first empty
// one, at most 64), then the extra fields, then one row per non-empty row from row 2 on,
// stopping after the tenth empty row. Characters GBK cannot hold are dropped. A file that does
// not exist does nothing; one that cannot be read (damaged, password-protected, no such sheet,
// an unclosed quote) shows an error box with the file and sheet and adds nothing. True when
// rows were read.
bool ImportExcelSheet(const QString &workbookFile, const QString &sheetName, TDataSet *dataSet,
                      const std::vector<TFieldType> &extraFieldTypes = {},
                      const QStringList &extraFieldNames = {});
