#include "CsvDataSet.h"

#include "CsvReader.h"

#include <algorithm>

void TQAPCsvDataSet::InternalInitFieldDefs()
{
    m_rows.clear();
    QList<QStringList> rows;
    QString error;
    if (!ReadCsvFile(FileName, rows, error))
        throw EDatabaseError(QStringLiteral("%1: %2").arg(FileName, error));
    if (rows.isEmpty())
        throw EDatabaseError(QStringLiteral("%1: 文件没有标题行").arg(FileName));
    const QStringList header = rows.takeFirst();
    std::vector<int> widths(size_t(header.size()), 1);
    for (const QStringList &row : rows) {
        if (row.size() == 1 && row[0].isEmpty())
            continue;  // a blank line
        for (int c = 0; c < std::min(row.size(), header.size()); ++c)
            widths[size_t(c)] = std::max(widths[size_t(c)], int(row[c].size()));
        m_rows << row;
    }
    ClearFields();
    try {
        for (int c = 0; c < header.size(); ++c) {
            const QString name = header[c].trimmed().isEmpty() ? QStringLiteral("Field%1").arg(c + 1) : header[c];
            AddFieldDef(name, ftWideString, widths[size_t(c)]);
        }
    } catch (const EDatabaseError &e) {
        ClearFields();
        m_rows.clear();
        throw EDatabaseError(QStringLiteral("%1: %2").arg(FileName, e.Message()));
    }
}

void TQAPCsvDataSet::InternalOpen()
{
    const int columns = FieldCount();
    ReserveRows(int(m_rows.size()));
    std::vector<QVariant> values(static_cast<size_t>(columns));
    for (const QStringList &row : m_rows) {
        for (int c = 0; c < columns; ++c)
            values[size_t(c)] = c < row.size() ? QVariant(row[c]) : QVariant();
        AppendRawRow(values.data());
    }
    m_rows.clear();
}

std::unique_ptr<TQAPCsvDataSet> NewCsvDataSet()
{
    auto csv = std::make_unique<TQAPCsvDataSet>();
    csv->EnquoteBackslash = true;
    csv->ExtendedHeaderInfo = true;
    csv->LoadsFromFile = true;
    csv->ReadOnly = true;
    return csv;
}

void AppendCsvRow(const TDataSet &csv, TDataSet &dest)
{
    if (dest.FieldCount() < csv.FieldCount())
        throw EDatabaseError(QStringLiteral("List index out of bounds (%1)").arg(dest.FieldCount()));
    dest.Append();
    try {
        for (int i = 0; i < csv.FieldCount(); ++i)
            dest.Fields(i)->SetAsString(csv.Fields(i)->AsString());
        dest.Post();
    } catch (...) {
        dest.Cancel();
        throw;
    }
}
