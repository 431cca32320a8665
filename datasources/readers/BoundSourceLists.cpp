#include "datasources/readers/BoundSourceLists.h"

#include "common/base/AppFolder.h"

#include <QFileInfo>

void TBoundSourceLists::Clear()
{
    Tables.clear();
    TableIndex = -1;
    Fields.clear();
    FieldText.clear();
    Data = TSourceTable();
}

void TBoundSourceLists::ForgetFields()
{
    LastBoundSource.clear();
    LastBoundTable.clear();
}

bool TBoundSourceLists::Open(const QString &sourceText, int kind, const QString &preferredTable, QString &message)
{
    message.clear();
    QString path = sourceText;
    if (kind == skExcel || kind == skCsv) {
        if (!QFileInfo::exists(path)) {
            if (QFileInfo(path).fileName().compare(ExcelTestFileName, Qt::CaseInsensitive) == 0)
                path = AppFilePath(ExcelTestFileName);
            if (!QFileInfo::exists(path)) {
                LastTableListSource.clear();
                Clear();
                return false;
            }
        }
    }
    if (kind == skCsv) {
        Tables = {CsvTableName};
        TableIndex = 0;
        TablesEnabled = false;
        QString error;
        if (!ReadSourceTable(skCsv, path, CsvTableName, Data, error)) {
            message = QStringLiteral("打开CSV文件产生一个错误：\r\n") + error + QStringLiteral("\r\nFileName:") + path
                      + QStringLiteral("  ");
            return false;
        }
        Fields = Data.FieldNames;
        if (!Fields.contains(FieldText))
            FieldText.clear();
        LastTableListSource = path;
        return true;
    }
    TablesEnabled = true;
    bool ok = true;
    QString error;
    QStringList names;
    if (!ListSourceTables(kind, path, names, error)) {
        ok = false;
    } else if (!names.isEmpty()) {
        const QString wanted = preferredTable.trimmed().toUpper();
        const QString table = names.contains(wanted) ? wanted : names.first();
        if (!ReadSourceTable(kind, path, table, Data, error)) {
            ok = false;
        } else {
            const bool sameFields = table.compare(LastBoundTable.trimmed(), Qt::CaseInsensitive) == 0
                                    && path.trimmed().compare(LastBoundSource.trimmed(), Qt::CaseInsensitive) == 0;
            if (!sameFields) {
                const QString remembered = FieldText;
                Fields = Data.FieldNames;
                FieldText = !remembered.trimmed().isEmpty() && Fields.contains(remembered) ? remembered : QString();
            }
            LastBoundTable = table;
            LastBoundSource = path;
            if (!(path.compare(LastTableListSource, Qt::CaseInsensitive) == 0 && !Tables.isEmpty())) {
                Tables = names;
                TableIndex = 0;
            }
            const int at = int(Tables.indexOf(table));
            if (at >= 0)
                TableIndex = at;
        }
    }
    LastTableListSource = path;
    if (!ok) {
        message = QStringLiteral("打开Excel文件产生一个错误：\r\n") + error + QStringLiteral("\r\nexcelType:3  ");
        return false;
    }
    return true;
}
