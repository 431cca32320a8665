#include "business/import/ExcelImport.h"

#include "common/base/AppConstants.h"
#include "common/db/FbHelpers.h"

#include <QRegularExpression>

QStringList SheetColumnNames(const TSheetCells &cells)
{
    QStringList names;
    if (cells.Rows.isEmpty())
        return names;
    const QStringList &head = cells.Rows.first();
    for (int c = 0; c < head.size() && c < kImportMaxColumns; ++c) {
        const QString name = head.at(c).trimmed();
        names << (name.isEmpty() ? QStringLiteral("F%1").arg(c + 1) : name);
    }
    // Trailing unnamed columns carry nothing.
    while (!names.isEmpty() && head.value(names.size() - 1).trimmed().isEmpty())
        names.removeLast();
    return names;
}

bool ParseImportDecimal(const QString &text, double &value)
{
    static const QRegularExpression form(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    const QString t = text.trimmed();
    if (!form.match(t).hasMatch())
        return false;
    bool ok = false;
    value = t.toDouble(&ok);
    return ok;
}

bool ParseImportInteger(const QString &text, qint64 &value)
{
    static const QRegularExpression form(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    if (!form.match(t).hasMatch())
        return false;
    bool ok = false;
    value = t.toLongLong(&ok);
    return ok;
}

int MissingRequiredTarget(const TImportRun &run)
{
    for (int i = 0; i < run.Targets.size(); ++i)
        if (run.Targets.at(i).Required && run.Columns.value(i, -1) < 0)
            return i;
    return -1;
}

TImportResult RunExcelImport(const TSheetCells &cells, const TImportRun &run)
{
    TImportResult result;
    TScopedQuery check;
    TScopedQuery insert;
    for (int r = 1; r < cells.Rows.size(); ++r) {
        const QStringList &row = cells.Rows.at(r);
        bool empty = true;
        for (const QString &cell : row)
            empty = empty && cell.trimmed().isEmpty();
        if (empty)
            continue;
        try {
            QStringList columns;
            QStringList values;
            TSqlParams params;
            bool store = true;
            for (int t = 0; t < run.Targets.size(); ++t) {
                const int column = run.Columns.value(t, -1);
                if (column < 0)
                    continue;
                const TExcelToDbInfo &target = run.Targets.at(t);
                const QString cell = cells.Cell(r, column);
                if (t == 0 && run.IgnoreDuplicates) {
                    // A failing count counts as no duplicate.
                    if (OpenQuerySql(check.Query, run.Sql.DuplicateCount, {{QStringLiteral("NAME"), cell}})
                        && check->RecordCount() > 0 && check->FieldAsInteger(QStringLiteral("c1")) > 0) {
                        store = false;
                        result.Report += QStringLiteral("\r\n[") + cell + QStringLiteral("]已存在");
                    }
                    if (!store)
                        break;
                    // A name that passed the check is stored like any other value.
                }
                const QString param = QStringLiteral("V%1").arg(t);
                QVariant value;
                if (target.Kind == 6) {
                    double number = 0;
                    value = ParseImportDecimal(cell, number) ? number : double(run.DefaultNumber);
                } else if (target.Kind == 3) {
                    qint64 number = 0;
                    value = ParseImportInteger(cell, number) ? number : run.DefaultNumber;
                } else {
                    value = cell;
                }
                columns << target.FieldName;
                values << u':' + param;
                params << qMakePair(param, value);
            }
            if (!store || columns.isEmpty())
                continue;
            QString sql = run.Sql.InsertPrefix + columns.join(QStringLiteral(", ")) + run.Sql.InsertSuffix;
            if (run.WriteAppId) {
                sql += QStringLiteral(":APPID, ");
                params << qMakePair(QStringLiteral("APPID"), QVariant(AppId));
            }
            sql += values.join(QStringLiteral(", ")) + QStringLiteral(");");
            if (ExecQuerySql(insert.Query, sql, true, params))
                ++result.Stored;
            else
                result.Report += FbLastError;
        } catch (const std::exception &e) {
            result.Report += QStringLiteral("\r\n") + QString::fromUtf8(e.what());
        }
    }
    return result;
}

QString ImportResultText(const TImportResult &result)
{
    QString text = QStringLiteral("%1条数据被导入").arg(result.Stored);
    if (result.Stored > 0)
        return text;
    QString report = result.Report;
    if (report.size() >= 512)
        report = report.left(512) + QStringLiteral("...");
    return text + QStringLiteral("\r\n") + report;
}
