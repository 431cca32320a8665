/*
 * Computes what a grid shows about its data set without touching a window. Totals and export walk
 * the visible rows by index and turn each index into a stored row with PhysicalRow before reading
 * a cell. A value that cannot be converted raises EDatabaseError, which is caught per column for a
 * total and per cell for the export, so the rest of the result still comes out. Sorting changes
 * the data set itself, and therefore brackets the work with disabled controls and a bookmark.
 */
#include "common/ui/GridFooter.h"

#include "common/base/Log.h"
#include "common/data/InetMemoryData.h"
#include "common/ui/XlsWriter.h"

#include <QLocale>

#include <cmath>

bool IsFooterFieldType(int fieldType)
{
    switch (fieldType) {
    case ftSmallint: case ftInteger: case ftWord: case ftLongWord: case ftShortint: case ftByte:
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: case ftExtended:
    case ftLargeint:
        return true;
    default:
        return false;
    }
}

namespace {

// A stored value that is text where a number belongs (a raw load does not check them).
void CheckNumber(const QVariant &value)
{
    // Only text is examined; values of other types pass. An empty text fails as well, so one such
    // cell blanks the total of its whole column.
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        QLocale::c().toDouble(value.toString().trimmed(), &ok);
        if (!ok)
            throw EDatabaseError(QStringLiteral("not a number: ") + value.toString());
    }
}

const QVariant &Cell(TDataSet &dataSet, const TField &field, int row)
{
    const QVariant &value = dataSet.CellValue(field.Index(), row);
    CheckNumber(value);
    return value;
}

QString GeneralFloat(double value)
{
    // Fifteen significant digits hide the rounding noise of doubles: 0.1 + 0.2 gives "0.3".
    return QLocale::c().toString(value, 'g', 15);
}

// The total text of one field, or nothing when a value is no number.
std::optional<QString> FieldTotal(TDataSet &dataSet, const TField &field, const TField *factor)
{
    const int rows = dataSet.VisibleCount();
    const TFieldType type = field.DataType();
    try {
        // With a factor the result is a double even for integer and money fields. Money arrives in
        // ten-thousandths and is scaled back first: a price held as 25000 is 2.5, and with a
        // factor of 4 the row adds 10.
        if (factor) {
            double sum = 0;
            for (int i = 0; i < rows; ++i) {
                const int row = dataSet.PhysicalRow(i);
                const double value = IsMoneyFieldType(type)
                                         ? ValueAsCurrency(type, Cell(dataSet, field, row)) / 10000.0
                                         : ValueAsFloat(type, Cell(dataSet, field, row));
                const TFieldType ftype = factor->DataType();
                const double weight = IsMoneyFieldType(ftype)
                                          ? ValueAsCurrency(ftype, Cell(dataSet, *factor, row)) / 10000.0
                                          : ValueAsFloat(ftype, Cell(dataSet, *factor, row));
                sum += value * weight;
            }
            return GeneralFloat(sum);
        }
        // Money is added as whole ten-thousandths, so no rounding creeps in: three times 0.10 is 3
        // x 1000 = 3000, and only the finished sum becomes text.
        if (IsMoneyFieldType(type)) {
            qint64 sum = 0;
            for (int i = 0; i < rows; ++i)
                sum += ValueAsCurrency(type, Cell(dataSet, field, dataSet.PhysicalRow(i)));
            return CurrencyToText(sum);
        }
        if (type == ftFloat || type == ftFMTBcd || type == ftExtended) {
            double sum = 0;
            for (int i = 0; i < rows; ++i)
                sum += ValueAsFloat(type, Cell(dataSet, field, dataSet.PhysicalRow(i)));
            return GeneralFloat(sum);
        }
        qint64 sum = 0;
        for (int i = 0; i < rows; ++i)
            sum += ValueAsInt64(type, Cell(dataSet, field, dataSet.PhysicalRow(i)));
        return QString::number(sum);
    } catch (const EDatabaseError &) {
        // The part already summed is dropped, since a total that leaves out rows would mislead.
        return std::nullopt;
    }
}

} // namespace

// Goes through the fields in data set order. A missing BoShowFooter hook lets each numeric field
// in, and a factor name that FindField does not know falls back to the plain sum.
QList<TFooterItem> ComputeFooterItems(TDataSet &dataSet, const TFooterHooks &hooks)
{
    QList<TFooterItem> items;
    if (!dataSet.Active())
        return items;
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        const TField &field = *dataSet.Fields(i);
        const QString name = field.FieldName();
        if (hooks.BoShowFooter && !hooks.BoShowFooter(name))
            continue;
        if (!IsFooterFieldType(field.DataType()))
            continue;
        const TField *factor = nullptr;
        if (hooks.OnGetCalcHelpField) {
            const QString factorName = hooks.OnGetCalcHelpField(name).trimmed();
            if (!factorName.isEmpty())
                factor = dataSet.FindField(factorName);
        }
        // A failed total still yields an item, with empty text and without a prefix. An open set
        // with no visible rows gives a sum of zero, not an empty text.
        QString text = FieldTotal(dataSet, field, factor).value_or(QString());
        if (hooks.OnGetFooterHelpString && !text.isEmpty()) {
            // Trimming serves only the test for blank; the prefix is put in front with its own
            // spaces, so "Sum: " keeps its gap.
            const QString prefix = hooks.OnGetFooterHelpString(name);
            if (!prefix.trimmed().isEmpty())
                text = prefix + text;
        }
        items.append({name, text});
    }
    return items;
}

QString RecordCountText(TCustomInetMemoryData &dataSet)
{
    if (!dataSet.Active())
        return {};
    int count = dataSet.RecordCount();
    if (dataSet.Filtered()) {
        dataSet.VisibleCount(); // the filter has judged every row
        count = dataSet.AcceptedCount;
    }
    return QStringLiteral("%1 条记录").arg(count);
}

void SortClick(TCustomInetMemoryData &dataSet, const QString &fieldName)
{
    if (!dataSet.Active() || fieldName.isEmpty())
        return;
    try {
        TFieldInfoExt info = GetSortInfo(dataSet, fieldName);
        // The direction turns only when this field is already the active sort; otherwise the
        // stored direction is used as it is.
        if (info.Active)
            info.Descending = !info.Descending;
        info.Active = true;
        SetSortInfo(dataSet, fieldName, info);
        // The bookmark is taken before the rows move. Both the normal path and the catch block
        // enable the controls first and then return to it, so a failed sort neither leaves the
        // controls disabled nor loses the current record.
        const TBookmark bookmark = dataSet.GetBookmark();
        dataSet.DisableControls();
        try {
            ApplySort(dataSet);
        } catch (...) {
            dataSet.EnableControls();
            dataSet.GotoBookmark(bookmark);
            throw;
        }
        dataSet.EnableControls();
        dataSet.GotoBookmark(bookmark);
    } catch (const std::exception &error) {
        LogException(&error, "DbGrid-->SortClick");
    }
}

bool WriteDataSetSheet(QIODevice &file, TDataSet *dataSet,
                       const QList<QPair<QString, QString>> &columns)
{
    TXlsSheetWriter sheet;
    if (dataSet && dataSet->Active()) {
        auto titles = [&] {
            for (int c = 0; c < columns.size(); ++c)
                sheet.AddLabel(0, c, columns[c].first);
        };
        titles();
        // An unknown field name leaves a null entry, which keeps the list in step with the
        // columns; that column gets its title and blank cells.
        QList<const TField *> fields;
        for (const auto &column : columns)
            fields << dataSet->FindField(column.second);
        // A sheet holds the titles and 65535 records; the records after them go on the next
        // sheet, below the titles again.
        const int perSheet = kXlsMaxRows - 1;
        const int rows = dataSet->VisibleCount();
        for (int r = 0; r < rows; ++r) {
            // With 65535 records to a sheet, record index 65534 lands in row 65535, and index
            // 65535 opens a new sheet and lands in row 1. The test r > 0 keeps index 0 from
            // opening a second sheet.
            if (r > 0 && r % perSheet == 0) {
                sheet.NewSheet();
                titles();
            }
            const int row = dataSet->PhysicalRow(r);
            for (int c = 0; c < fields.size(); ++c) {
                QString text;
                if (fields[c]) {
                    try {
                        text = ValueAsString(fields[c]->DataType(),
                                             dataSet->CellValue(fields[c]->Index(), row));
                    } catch (const EDatabaseError &) {
                        text.clear();
                    }
                }
                sheet.AddLabel(r % perSheet + 1, c, text);
            }
        }
    }
    return sheet.Write(file);
}
