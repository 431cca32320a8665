/*
 * Turns a marketplace CSV export into a table and ties the item report's rows to the orders they
 * belong to. ReadMarketplaceCsv fills a TCsvTable, IsOrderReport and IsItemReport tell its kind by
 * one telltale column, and ItemsOfOrder then joins two such tables on the normalised order number.
 * Columns are looked up by header text, and an absent one is -1, which Value turns into an empty
 * string.
 */
#include "ShippingOrders.h"

#include "common/data/CsvReader.h"

#include <QFile>
#include <QFileInfo>

namespace {
// Drops spaces, ideographic spaces (U+3000) and tabs anywhere in the text, so a header with a
// blank between its characters still matches. Other white space stays.
QString WithoutBlanks(QString text)
{
    text.remove(QLatin1Char(' '));
    text.remove(QChar(0x3000));
    text.remove(QLatin1Char('\t'));
    return text;
}

QString Quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

int IndexOf(const QStringList &fields, const QString &name, bool ignoreBlanks)
{
    const QString wanted = ignoreBlanks ? WithoutBlanks(name) : name;
    for (int i = 0; i < fields.size(); ++i) {
        const QString field = ignoreBlanks ? WithoutBlanks(fields[i]) : fields[i].trimmed();
        if (field == wanted)
            return i;
    }
    return -1;
}
} // namespace

int TCsvTable::FindField(const QString &name, bool ignoreBlanks) const
{
    const int quoted = IndexOf(Fields, Quoted(name), ignoreBlanks);
    return quoted >= 0 ? quoted : IndexOf(Fields, name, ignoreBlanks);
}

int TCsvTable::OrderNumberField() const
{
    const int plain = IndexOf(Fields, ShippingField::OrderNumber, false);
    return plain >= 0 ? plain : IndexOf(Fields, Quoted(ShippingField::OrderNumber), false);
}

QString TCsvTable::Value(int row, int column) const
{
    // A column of -1 from a failed lookup ends here; a column past the row's end gives an empty
    // string through QList::value.
    if (row < 0 || row >= Rows.size() || column < 0)
        return {};
    return Rows[row].value(column);
}

bool ReadMarketplaceCsv(const QString &fileName, TCsvTable &table, QString &error)
{
    // Cleared before the first check, so a failed read leaves a table that is not open.
    table = {};
    const QFileInfo info(fileName);
    if (!info.isFile()) {
        error = QStringLiteral("文件不存在: %1").arg(fileName);
        return false;
    }
    if (info.size() > MarketplaceCsvMaxBytes) {
        error = QStringLiteral("文件太大(超过 %1 MB): %2").arg(MarketplaceCsvMaxBytes / 1024 / 1024).arg(fileName);
        return false;
    }
    QList<QStringList> rows;
    if (!ReadCsvFile(fileName, rows, error))
        return false;
    // Blank lines at the end of an export are not rows.
    while (!rows.isEmpty() && rows.last().join(QString()).trimmed().isEmpty())
        rows.removeLast();
    if (rows.isEmpty()) {
        error = QStringLiteral("文件是空的: %1").arg(fileName);
        return false;
    }
    table.FileName = fileName;
    table.Fields = rows.takeFirst();
    for (QString &field : table.Fields)
        field = field.trimmed();
    // A row of 3 cells under 5 headers gets two empty ones; a longer row keeps its extra cells.
    for (QStringList &row : rows)
        while (row.size() < table.Fields.size())
            row << QString();
    table.Rows = std::move(rows);
    return true;
}

bool IsOrderReport(const TCsvTable &table)
{
    return table.FindField(ShippingField::Address, true) >= 0;
}

bool IsItemReport(const TCsvTable &table)
{
    return table.FindField(ShippingField::Package) >= 0;
}

QString NormalOrderNumber(const QString &text)
{
    QString s = text.trimmed();
    // ="123" has 6 characters, and mid(2, 3) leaves 123. The size test stops a bare =" from using
    // its one quote as both opening and closing.
    if (s.startsWith(QLatin1String("=\"")) && s.endsWith(QLatin1Char('"')) && s.size() >= 3)
        s = s.mid(2, s.size() - 3);
    else if (s.startsWith(QLatin1Char('\'')))
        s = s.mid(1);
    return s.trimmed().toUpper();
}

QList<int> ItemsOfOrder(const TCsvTable &orders, int orderRow, const TCsvTable &items)
{
    QList<int> found;
    const int orderColumn = orders.OrderNumberField();
    const int itemColumn = items.OrderNumberField();
    if (orderColumn < 0 || itemColumn < 0)
        return found;
    const QString number = NormalOrderNumber(orders.Value(orderRow, orderColumn));
    // Without this stop, a blank order number would match each item row whose number is blank too.
    if (number.isEmpty())
        return found;
    for (int row = 0; row < items.Rows.size(); ++row)
        if (NormalOrderNumber(items.Value(row, itemColumn)) == number)
            found << row;
    return found;
}
