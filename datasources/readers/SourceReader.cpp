#include "datasources/readers/SourceReader.h"

#include "datasources/connections/SourceConnection.h"

#include "common/data/CsvReader.h"
#include "common/data/SheetReader.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The real name behind a listed (upper-cased) name; the first when none matches.
QString realName(const QStringList &names, const QString &wanted)
{
    for (const QString &n : names)
        if (n.compare(wanted.trimmed(), Qt::CaseInsensitive) == 0)
            return n;
    return names.value(0);
}

QStringList upper(const QStringList &names)
{
    QStringList out;
    for (const QString &n : names)
        out << n.toUpper();
    return out;
}

} // namespace

QString TSourceTable::Value(int row, const QString &field) const
{
    for (int i = 0; i < FieldNames.size(); ++i)
        if (FieldNames[i].compare(field.trimmed(), Qt::CaseInsensitive) == 0)
            return Rows.value(row).value(i);
    return QString();
}

QSqlRecord TSourceTable::RowRecord(int row) const
{
    QSqlRecord record;
    if (row < 0 || row >= Rows.size())
        return record;
    for (int i = 0; i < FieldNames.size(); ++i) {
        QSqlField field(FieldNames[i], QMetaType(QMetaType::QString));
        field.setValue(Rows[row].value(i));
        record.append(field);
    }
    return record;
}

void SheetToSourceTable(const QList<QStringList> &cells, TSourceTable &data, int maxRows)
{
    data.FieldNames.clear();
    data.Rows.clear();
    if (cells.isEmpty())
        return;
    QList<int> columns;
    const QStringList header = cells.first();
    for (int c = 0; c < header.size(); ++c) {
        const QString name = header[c].trimmed();
        if (name.isEmpty())
            break;
        if (data.FieldNames.contains(name, Qt::CaseInsensitive))
            continue;
        data.FieldNames << name;
        columns << c;
    }
    for (int r = 1; r < cells.size() && data.Rows.size() < maxRows; ++r) {
        QStringList row;
        bool empty = true;
        for (int c : columns) {
            const QString v = cells[r].value(c);
            if (!v.trimmed().isEmpty())
                empty = false;
            row << v;
        }
        if (!empty)
            data.Rows << row;
    }
}

bool ListSourceTables(int kind, const QString &source, QStringList &tables, QString &error)
{
    tables.clear();
    if (kind == skCsv) {
        tables << CsvTableName;
        return true;
    }
    if (kind == skExcel) {
        QStringList names;
        if (!ListSheetNames(source, names, error))
            return false;
        tables = upper(names);
        return true;
    }
    TSourceConnection conn;
    if (!conn.Open(source, error))
        return false;
    tables = upper(conn.Tables());
    return true;
}

bool ReadSourceTable(int kind, const QString &source, const QString &table, TSourceTable &data, QString &error,
                     int maxRows)
{
    data = TSourceTable();
    if (kind == skCsv) {
        QList<QStringList> rows;
        if (!ReadCsvFile(source, rows, error))
            return false;
        data.Table = CsvTableName;
        SheetToSourceTable(rows, data, maxRows);
        return true;
    }
    if (kind == skExcel) {
        QStringList names;
        if (!ListSheetNames(source, names, error))
            return false;
        if (names.isEmpty()) {
            error = QStringLiteral("工作簿中没有工作表");
            return false;
        }
        const QString sheet = realName(names, table);
        TSheetCells cells;
        if (!ReadSheetCells(source, sheet, cells, error, maxRows + 1))
            return false;
        data.Table = sheet.toUpper();
        SheetToSourceTable(cells.Rows, data, maxRows);
        return true;
    }
    TSourceConnection conn;
    if (!conn.Open(source, error))
        return false;
    const QStringList names = conn.Tables();
    if (names.isEmpty()) {
        error = QStringLiteral("数据库中没有表");
        return false;
    }
    const QString name = realName(names, table);
    QSqlDatabase db = conn.Db();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select * from ") + db.driver()->escapeIdentifier(name, QSqlDriver::TableName))) {
        error = q.lastError().text();
        return false;
    }
    data.Table = name.toUpper();
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        data.FieldNames << rec.fieldName(i);
    while (q.next() && data.Rows.size() < maxRows) {
        QStringList row;
        for (int i = 0; i < rec.count(); ++i)
            row << q.value(i).toString();
        data.Rows << row;
    }
    return true;
}
