/*
 * Moves table data between data sets and Excel or CSV files, and builds the ODBC and ADO settings
 * for reaching a workbook. ExportGrid copies the grid's rows, asks for the way and the file name,
 * and passes the copy to the writer that fits. The CSV and .xlsx writers share ForEachRow and
 * ColumnFields, so both write the same rows and columns. ImportExcelSheet goes the other way: it
 * reads all cells first, then rebuilds the data set's fields from the header row and appends the
 * rows. The last export folder is kept in the user's settings between runs.
 */
#include "common/ui/ExcelExchange.h"

#include "common/base/AppFolder.h"
#include "common/base/Config.h"
#include "common/base/GbkCodec.h"
#include "common/base/LogGuard.h"
#include "common/data/CsvReader.h"
#include "common/data/DataSet.h"
#include "common/data/InetMemoryData.h"
#include "common/data/SheetReader.h"
#include "common/ui/InetDbGrid.h"
#include "common/ui/MessageService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

#include <xlsxwriter.h>

#include <cmath>

namespace {

const QString kHint = QStringLiteral("提示");

// Replaces only the last suffix: "a.b.txt" with "csv" becomes "a.b.csv". A name without a suffix
// just gets the new one, so "report" becomes "report.csv".
QString WithSuffix(const QString &fileName, const QString &suffix)
{
    const QFileInfo info(fileName);
    QString name = fileName;
    if (!info.suffix().isEmpty())
        name.chop(info.suffix().size() + 1);
    return name + u'.' + suffix;
}

// Rows of the data set from the first, the current row kept.
template <typename F> void ForEachRow(TDataSet &dataSet, F &&f)
{
    // A closed data set yields no rows, which leaves the writers with their title row only.
    if (!dataSet.Active())
        return;
    const TBookmark mark = dataSet.GetBookmark();
    // Attached controls stay quiet while the loop moves the current row; they are enabled again
    // only after the bookmark is restored.
    dataSet.DisableControls();
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
        f();
    if (mark != InvalidBookmark)
        dataSet.GotoBookmark(mark);
    dataSet.EnableControls();
}

// The result has one entry per column in the same order, null where the data set has no such
// field. The writers rely on this: the index of a field is also its column in the file.
std::vector<TField *> ColumnFields(const TDataSet &dataSet, const TExportColumns &columns)
{
    std::vector<TField *> fields;
    for (const auto &column : columns)
        fields.push_back(dataSet.FindField(column.second));
    return fields;
}

// Decides which values go into .xlsx cells as numbers. Kinds not listed here, dates included, are
// written as the field's text.
bool IsNumberField(TFieldType type)
{
    switch (ValueKindOf(type)) {
    case TValueKind::Int:
    case TValueKind::Int64:
    case TValueKind::Float:
    case TValueKind::Money:
        return true;
    default:
        return false;
    }
}

// Display width of a text in character cells (wide characters count two).
int TextCells(const QString &text)
{
    // For example, "AB中" takes 1 + 1 + 2 = 4 cells. Characters from U+2E80 up, where the CJK
    // blocks begin, count as wide.
    int cells = 0;
    for (QChar c : text)
        cells += c.unicode() >= 0x2E80 ? 2 : 1;
    return cells;
}

} // namespace

bool WriteCsvFile(TDataSet &dataSet, const TExportColumns &columns, const QString &fileName,
                  QString &error)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // export leaves an existing file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    QStringList titles;
    for (const auto &column : columns)
        titles << column.first;
    // The UTF-8 byte-order mark must be the first bytes of the file; Excel uses it to tell UTF-8
    // from the local code page.
    file.write("\xEF\xBB\xBF");
    file.write(CsvLine(titles).toUtf8() + "\r\n");
    const std::vector<TField *> fields = ColumnFields(dataSet, columns);
    ForEachRow(dataSet, [&] {
        QStringList values;
        // A missing field still gives an empty value, otherwise the later values would slide under
        // the wrong titles.
        for (TField *field : fields)
            values << (field ? field->AsString() : QString());
        file.write(CsvLine(values).toUtf8() + "\r\n");
    });
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

// Fills the workbook cell by cell and tracks the widest text of each column on the way. The file
// is finished by workbook_close, so most write errors show up only in its return code.
bool WriteXlsxFile(TDataSet &dataSet, const TExportColumns &columns, const QString &fileName,
                   QString &error)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(fileName).constData());
    if (!book) {
        error = QStringLiteral("无法创建文件");
        return false;
    }
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    std::vector<int> widths(size_t(columns.size()), 0);
    // A cell holds at most 32767 characters.
    auto writeText = [&](lxw_row_t row, lxw_col_t col, const QString &text) {
        // The limit is counted in UTF-16 units before the conversion, not in UTF-8 bytes, which
        // can be up to three times as many.
        const QByteArray bytes = text.left(32767).toUtf8();
        worksheet_write_string(sheet, row, col, bytes.constData(), nullptr);
        widths[col] = std::max(widths[col], TextCells(text));
    };
    for (int c = 0; c < columns.size(); ++c)
        writeText(0, lxw_col_t(c), columns.at(c).first);
    const std::vector<TField *> fields = ColumnFields(dataSet, columns);
    lxw_row_t row = 0;
    ForEachRow(dataSet, [&] {
        // Row 0 holds the titles, so data uses rows 1 to LXW_ROW_MAX - 1. Once row has reached
        // that last index, the remaining records are stepped through without being written.
        if (row + 1 >= LXW_ROW_MAX)
            return;
        ++row;
        for (size_t c = 0; c < fields.size(); ++c) {
            const TField *field = fields[c];
            // The cell stays empty rather than showing 0 or an empty text, and the column's width
            // is not affected.
            if (!field || field->IsNull())
                continue;
            const TFieldType type = field->DataType();
            if (IsNumberField(type)) {
                double value = 0;
                // AsCurrency gives the amount as an integer in ten-thousandths: 123456 becomes
                // 12.3456.
                if (IsMoneyFieldType(type))
                    value = double(field->AsCurrency()) / 10000.0;
                else if (ValueKindOf(type) == TValueKind::Float)
                    value = field->AsFloat();
                else {
                    // Whole numbers are read as 64-bit integers, so the size check sees the exact
                    // value before any conversion to double. 9007199254740992 is still written as
                    // a number, 9007199254740993 as text.
                    const qint64 v = field->AsLargeInt();
                    // Beyond 2^53 a double loses digits: keep the exact text.
                    if (std::llabs(v) > (qint64(1) << 53)) {
                        writeText(row, lxw_col_t(c), QString::number(v));
                        continue;
                    }
                    value = double(v);
                }
                worksheet_write_number(sheet, row, lxw_col_t(c), value, nullptr);
                // The width comes from the field's own text, one cell per character, while the
                // cell itself holds the bare number.
                widths[c] = std::max(widths[c], int(field->AsString().size()));
            } else {
                writeText(row, lxw_col_t(c), field->AsString());
            }
        }
    });
    // Two cells of padding, at most 100 in all: a widest text of 7 cells gives 9, one of 150 gives
    // 100. This has to come before workbook_close, which frees the workbook and its sheets.
    for (size_t c = 0; c < widths.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::min(widths[c] + 2, 100), nullptr);
    const lxw_error rc = workbook_close(book);
    if (rc != LXW_NO_ERROR) {
        error = QString::fromUtf8(lxw_strerror(rc));
        return false;
    }
    return true;
}

// Works on a copy from start to end, so hiding fields and changing labels below does not touch the
// grid on screen or its data set. The steps are copy, choice of way, file name, suffix, writing;
// an empty file name ends it without a message.
void ExportGrid(TCustomINetDbGrid *grid, const QString &defaultFileName)
{
    if (!grid || !grid->DataSet() || !grid->DataSet()->Active())
        return;
    // A copy of the rows behind a hidden grid that shows the source grid's columns.
    TInetDataSet copy;
    // Declared after copy, so it is destroyed first and does not outlive the data set it points
    // to.
    TInetDbGrid copyGrid;
    try {
        CopyDataSet(*grid->DataSet(), copy);
    } catch (const EDatabaseError &e) {
        ErrorBox(QStringLiteral("导出Excel失败!\r\n") + e.Message());
        return;
    }
    if (copy.Active())
        copy.First();
    const TExportColumns sourceColumns = grid->VisibleColumns();
    // Carries the source grid's choice of columns over to the copy. Names are compared trimmed and
    // without regard to case; a field that matches no visible column stays hidden and so is left
    // out of the export.
    for (int i = 0; i < copy.FieldCount(); ++i) {
        TField *field = copy.Fields(i);
        field->SetVisible(false);
        for (const auto &column : sourceColumns) {
            if (column.second.trimmed().compare(field->FieldName().trimmed(), Qt::CaseInsensitive) == 0) {
                field->SetDisplayLabel(column.first.trimmed());   // titles padded to widen a column
                field->SetVisible(true);
                break;
            }
        }
    }
    copyGrid.SetDataSet(&copy);
    const TExportColumns columns = copyGrid.VisibleColumns();

    // The result is the index in this list. Index 2 means CSV; between the other entries it only
    // decides the default suffix, .xlsx for index 1 and .xls otherwise.
    const int way = SelectFromList(QStringLiteral("选择"), QStringLiteral("选择生成Excel文件的方式"), 0,
                                   {QStringLiteral("直接生成Excel文件(数值将被当作文本处理)"),
                                    QStringLiteral("通过调用Excel程序生成"),
                                    QStringLiteral("导出CSV格式")});
    const bool csv = way == 2;
    // The dialog opens where the last export went.
    QString proposed = defaultFileName;
    // The remembered folder is used only while it still exists and the default name is relative.
    // An absolute default name keeps its own folder.
    const QString lastFolder = LastExportFolder();
    if (!lastFolder.isEmpty() && QFileInfo(lastFolder).isDir() && QFileInfo(defaultFileName).isRelative())
        proposed = QDir(lastFolder).filePath(defaultFileName);
    QString fileName = MessageService().GetSaveFileName(
        QStringLiteral("导出"),
        csv ? QStringLiteral("CSV文件 (*.csv)") : QStringLiteral("Excel文件 (*.xls *.xlsx)"),
        csv ? QStringLiteral("csv") : way == 1 ? QStringLiteral("xlsx") : QStringLiteral("xls"),
        proposed);
    if (fileName.trimmed().isEmpty())
        return;
    // Compared in lower case, so "Report.XLSX" passes without a message and keeps its spelling.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (csv) {
        if (suffix != u"csv") {
            AppMessageBox(nullptr, QStringLiteral("文件后缀会被替换成 .csv"), kHint, MB_OK | MB_ICONINFORMATION);
            fileName = WithSuffix(fileName, QStringLiteral("csv"));
        }
    } else if (suffix != u"xls" && suffix != u"xlsx") {
        // Either Excel format is written as its name asks; another name gets the way's own.
        AppMessageBox(nullptr, QStringLiteral("文件后缀会被替换成 .xls 或.xlsx"), kHint,
                      MB_OK | MB_ICONINFORMATION);
        fileName = WithSuffix(fileName, way == 1 ? QStringLiteral("xlsx") : QStringLiteral("xls"));
    }
    QString error;
    bool written = false;
    if (way == 2) {
        if (WriteCsvFile(copy, columns, fileName, error))
            SetLastExportFolder(QFileInfo(fileName).absolutePath());
        else
            ErrorBox(QStringLiteral("导出CSV失败!\r\n") + fileName + QStringLiteral("\r\n") + error);
        return;
    }
    // From here the file name alone picks the writer, not the chosen way: the .xls way with the
    // name "a.xlsx" still writes an .xlsx workbook.
    if (QFileInfo(fileName).suffix().compare(u"xlsx", Qt::CaseInsensitive) == 0) {
        written = WriteXlsxFile(copy, columns, fileName, error);
        if (!written)
            AppMessageBox(nullptr, error, QStringLiteral("操作失败"), MB_OK | MB_ICONERROR);
    } else {
        written = ExportGridToXls(&copyGrid, fileName);
    }
    // The file must also be there on disk before success is reported and the folder remembered.
    if (written && QFileInfo::exists(fileName)) {
        SetLastExportFolder(QFileInfo(fileName).absolutePath());
        AppMessageBox(nullptr, QStringLiteral("执行完成!"), kHint, MB_OK | MB_ICONINFORMATION);
    } else {
        AppMessageBox(nullptr, QStringLiteral("导出Excel失败!\r\n") + fileName, QStringLiteral("错误"),
                      MB_OK | MB_ICONERROR);
    }
}

QString LastExportFolder()
{
    // A value that was never stored reads as an invalid QVariant, whose toString() is empty;
    // ExportGrid then leaves the default name as it is.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, RegistryOrganization())
        .value(QStringLiteral("LastExportFolder"))
        .toString();
}

void SetLastExportFolder(const QString &folder)
{
    QSettings(QSettings::NativeFormat, QSettings::UserScope, RegistryOrganization())
        .setValue(QStringLiteral("LastExportFolder"), folder);
}

QStringList ExcelDsnLines(const QString &workbookFile)
{
    const QFileInfo info(workbookFile);
    // DefaultDir ends with a separator here, unlike the folder that ExcelConnectionString puts
    // into its own DefaultDir.
    const QString folder = QDir::toNativeSeparators(info.absolutePath()) + QDir::separator();
    return {QStringLiteral("[ODBC]"),
            QStringLiteral("DRIVER=Microsoft Excel Driver (*.xls, *.xlsx, *.xlsm, *.xlsb)"),
            QStringLiteral("UID=admin"),
            QStringLiteral("UserCommitSync=Yes"),
            QStringLiteral("Threads=3"),
            QStringLiteral("SafeTransactions=0"),
            QStringLiteral("ReadOnly=0"),
            QStringLiteral("PageTimeout=5"),
            QStringLiteral("MaxScanRows=8"),
            QStringLiteral("MaxBufferSize=2048"),
            QStringLiteral("FIL=excel 12.0"),
            QStringLiteral("DriverId=1046"),
            QStringLiteral("DefaultDir=") + folder,
            QStringLiteral("DBQ=") + QDir::toNativeSeparators(info.absoluteFilePath())};
}

// The result of mkpath is not looked at: if the folder could not be made, opening the file fails
// and gives false. dsnFile is set before that, so it holds the full name even then.
bool WriteExcelDsnFile(const QString &workbookFile, const QString &folder, QString &dsnFile)
{
    QDir().mkpath(folder);
    QString dir = folder;
    if (!dir.endsWith(u'/') && !dir.endsWith(QDir::separator()))
        dir += QDir::separator();
    // The workbook's suffix stays in the name, so "a.xls" and "a.xlsx" get separate files,
    // "a.xls.dsn" and "a.xlsx.dsn".
    dsnFile = dir + QFileInfo(workbookFile).fileName() + QStringLiteral(".dsn");
    QSaveFile file(dsnFile);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Written in GBK rather than UTF-8, which matters for Chinese characters in the workbook's
    // path.
    for (const QString &line : ExcelDsnLines(workbookFile))
        file.write(GbkEncode(line) + "\r\n");
    return file.commit();
}

void ExcelConnectionString(int kind, const QString &workbookFile, bool useFileDsn,
                           QString &connectionString)
{
    const QFileInfo info(workbookFile);
    const QString f = QDir::toNativeSeparators(info.absoluteFilePath());
    const QString d = QDir::toNativeSeparators(info.absolutePath());
    if (useFileDsn) {
        QString dsnFile;
        WriteExcelDsnFile(workbookFile, AppFilePath(QStringLiteral("dsn")), dsnFile);
        // The arg call with several arguments fills all places in one pass, so a path that itself
        // contains "%2" is not filled a second time. Chained single calls would break such a path.
        connectionString =
            QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DBQ=%1;%2;"
                           "Driver={Microsoft Excel Driver (*.xls, *.xlsx, *.xlsm, *.xlsb)};DriverId=1046;"
                           "FIL=excel 12.0;FILEDSN=%3;MaxBufferSize=2048;MaxScanRows=8;PageTimeout=5;"
                           "ReadOnly=1;SafeTransactions=0;Threads=3;UID=admin;UserCommitSync=Yes;\"")
                .arg(f, d, dsnFile);
        return;
    }
    if (kind == 3) {
        connectionString =
            QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DSN=Excel Files;"
                           "DBQ=%1;DefaultDir=%2;DriverId=790;MaxBufferSize=2048;PageTimeout=5;\"")
                .arg(f, d);
        return;
    }
    // Kind 3 has returned above, so what is left is 2 or the fallback to Excel 5.0.
    const QString version = kind == 2 ? QStringLiteral("Excel 8.0") : QStringLiteral("Excel 5.0");
    connectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0; Data Source=%1; Extended "
                                      "Properties=\"%2;HDR=YES;IMEX=0\";Persist Security Info=False")
                           .arg(f, version);
}

QString ImportSheetName(const QString &workbookFile, const QString &sheetName)
{
    const QFileInfo info(workbookFile);
    // For a .csv file the caller's sheetName is ignored: "sales.2.csv" gives "sales.2".
    QString name = info.suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0
                       ? info.completeBaseName()
                       : sheetName;
    // The quotes have to go first, because the "$" stands inside them: "'Sheet1$'" becomes
    // "Sheet1$" and then "Sheet1". At least two characters are required, so a lone quote is left
    // as it is.
    if (name.size() >= 2 && name.endsWith(u'\'') && name.startsWith(u'\''))
        name = name.mid(1, name.size() - 2);
    if (name.endsWith(u'$'))
        name.chop(1);
    return name;
}

// All cells are read before the data set is touched, so a file that is missing or cannot be read
// leaves its old fields and rows in place. After that the old structure is dropped and rebuilt. A
// bad cell costs only that cell and a rejected row only that row; the import goes on.
bool ImportExcelSheet(const QString &workbookFile, const QString &sheetName, TDataSet *dataSet,
                      const std::vector<TFieldType> &extraFieldTypes,
                      const QStringList &extraFieldNames)
{
    if (!dataSet)
        return false;
    const QString sheet = ImportSheetName(workbookFile, sheetName);
    if (!QFileInfo::exists(workbookFile))
        return false;
    TSheetCells cells;
    QString error;
    if (!ReadSheetCells(workbookFile, sheet, cells, error)) {
        ErrorBox(error + QStringLiteral("\r\n文件:") + workbookFile + QStringLiteral("\r\n工作区:") + sheet,
                 true, true);
        return false;
    }

    // Header: row 1 up to its first empty cell; a repeated name adds no field.
    struct TColumn
    {
        // Zero-based column in the sheet. It differs from the field's position once a repeated
        // header has been skipped.
        int Column;
        TField *Field;
    };
    QStringList names;
    QList<int> nameColumns;
    int headerColumns = 0;
    for (int c = 0; c < 64; ++c) {
        const QString name = cells.Cell(0, c).trimmed();
        if (name.isEmpty())
            break;
        // Counts repeated headers too, while names does not: the header A, B, a gives
        // headerColumns 3 but only the fields A and B.
        headerColumns = c + 1;
        bool seen = false;
        for (const QString &n : names)
            seen = seen || n.compare(name, Qt::CaseInsensitive) == 0;
        if (!seen) {
            names << name;
            nameColumns << c;
        }
    }
    // Closed first, then cleared, so the new field definitions start from an empty, inactive data
    // set.
    dataSet->Close();
    dataSet->ClearFields();
    for (const QString &name : names)
        dataSet->AddFieldDef(name, ftString, 512);
    // The two lists are paired by index; entries of the longer one without a partner are ignored.
    // Integer fields get size 0, all other types 256.
    for (size_t i = 0; i < extraFieldTypes.size() && i < size_t(extraFieldNames.size()); ++i) {
        const TFieldType type = extraFieldTypes[i];
        dataSet->AddFieldDef(extraFieldNames.at(qsizetype(i)), type, type == ftInteger ? 0 : 256);
    }
    try {
        dataSet->Open();
    } catch (const EDatabaseError &) {
        return false;
    }
    // Looked up only after Open, once the fields have been rebuilt. The extra fields are not in
    // this list, so the import leaves them unset.
    std::vector<TColumn> columns;
    for (int i = 0; i < names.size(); ++i)
        columns.push_back({nameColumns.at(i), dataSet->FindField(names.at(i))});

    int emptyRows = 0;
    int added = 0;
    dataSet->DisableControls();
    for (int r = 1; r < cells.Rows.size() && r < kSheetMaxRows; ++r) {
        bool empty = true;
        // Only columns under a header count. A row whose sole text stands further right is treated
        // as empty.
        for (int c = 0; c < headerColumns && empty; ++c)
            empty = cells.Cell(r, c).trimmed().isEmpty();
        if (empty) {
            // The count covers the whole sheet and is not reset by a filled row, so ten scattered
            // blank rows end the import just as ten in a run do.
            if (++emptyRows >= 10)
                break;
            continue;
        }
        try {
            dataSet->Append();
            for (const TColumn &column : columns) {
                // The inner try keeps the row alive: a value the field refuses is logged, and the
                // remaining cells are still filled in.
                try {
                    // Through the system code page: characters it cannot hold are dropped.
                    column.Field->SetAsString(GbkDecode(GbkEncode(cells.Cell(r, column.Column))));
                } catch (const EDatabaseError &) {
                    LogCurrentException(QStringLiteral("导入单元格"));
                }
            }
            dataSet->Post();
            ++added;
        } catch (const EDatabaseError &) {
            // Drops the half-made row, so the next Append starts from browse state again.
            if (dataSet->State() != dsBrowse)
                dataSet->Cancel();
        }
    }
    if (dataSet->Active())
        dataSet->First();
    dataSet->EnableControls();
    // With only a header row the result is false, although the data set is open and has its new
    // fields.
    return added > 0;
}
