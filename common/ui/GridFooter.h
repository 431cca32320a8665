#pragma once

#include <QList>
#include <QString>

#include <functional>

class QIODevice;
class TDataSet;
class TCustomInetMemoryData;

// The grid's rules that need no window: footer totals, the record-count text, the title-click
// sort and the sheet export.

struct TFooterItem
{
    QString FieldName;
    QString FooterStr;
};

// Field name -> include the field in the totals.
using TBoShowFooter = std::function<bool(const QString &fieldName)>;
// Field name -> a text (the factor field's name, or a footer prefix).
using TOnGetCalcHelpField = std::function<QString(const QString &fieldName)>;

struct TFooterHooks
{
    TBoShowFooter BoShowFooter;
    TOnGetCalcHelpField OnGetCalcHelpField;
    TOnGetCalcHelpField OnGetFooterHelpString;
};

// True for the field types that get a footer total.
bool IsFooterFieldType(int fieldType);

// Totals of the numeric fields over the rows the filter accepts: integers and money summed
// exactly, floats as doubles; with a factor field, the sum of the products field x factor.
// A column with a value that is no number gets an empty footer text. Nothing for a closed set.
QList<TFooterItem> ComputeFooterItems(TDataSet &dataSet, const TFooterHooks &hooks);

// "%d 条记录" with the accepted rows when filtered, all rows otherwise; empty for a closed set.
QString RecordCountText(TCustomInetMemoryData &dataSet);

// A click on a column title: the first click sorts ascending, each further click on the same
// field reverses it; the current row is kept. Errors are logged, never thrown.
void SortClick(TCustomInetMemoryData &dataSet, const QString &fieldName);

// Writes an .xls workbook of the given columns (title, field name) and the data set's visible
// rows: row 0 the titles, then one row per record; past 65535 records a further sheet, titles
// again. A closed data set gives an empty sheet. False when a write fails.
bool WriteDataSetSheet(QIODevice &file, TDataSet *dataSet,
                       const QList<QPair<QString, QString>> &columns);
