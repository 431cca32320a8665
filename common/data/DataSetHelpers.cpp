/*
 * Runs SQL through a data set and renders a grid's current record as text. The open and exec
 * helpers turn standard exceptions into a bool and leave the message in one shared global, so a
 * caller has to read it before a later failure replaces it. The reopen helper chains the two and
 * puts the cursor back. The text export goes from grid to model to data set and only reads.
 */
#include "DataSetHelpers.h"

#include "DataSetModel.h"
#include "InetMemoryData.h"

#include <QTableView>

QString InetDataSetLastError;

bool InetDataSetOpenSql(TCustomInetMemoryData *dataSet, const QString &sql)
{
    if (!dataSet)
        return false;
    try {
        dataSet->Close();
        dataSet->SetSqlText(sql);
        dataSet->OpenSql();
        return true;
    } catch (const std::exception &e) {
        const auto *db = dynamic_cast<const EDatabaseError *>(&e);
        // Only this function puts the copy hint in front of the message. The cast reaches the
        // QString kept by EDatabaseError; for other exceptions the what() bytes are read as UTF-8.
        InetDataSetLastError = QStringLiteral("\r\nCtrl+C 拷贝此信息\r\n")
            + (db ? db->Message() : QString::fromUtf8(e.what()));
        return false;
    }
}

bool InetDataSetExecSql(TCustomInetMemoryData *dataSet, const QString &sql)
{
    if (!dataSet)
        return false;
    try {
        dataSet->Close();
        dataSet->SetSqlText(sql);
        dataSet->ExecSql(false, 1);
        return true;
    } catch (const std::exception &e) {
        const auto *db = dynamic_cast<const EDatabaseError *>(&e);
        InetDataSetLastError = db ? db->Message() : QString::fromUtf8(e.what());
        return false;
    }
}

bool InetDataSetExecAndReopen(TCustomInetMemoryData *dataSet, const QString &statement,
                              const QString &query)
{
    if (!dataSet)
        return false;
    bool result = false;
    try {
        // The bookmark must be taken before the statement runs, because both helpers close the
        // data set first.
        const TBookmark bookmark = dataSet->Active() ? dataSet->GetBookmark() : InvalidBookmark;
        result = InetDataSetExecSql(dataSet, statement);
        // A failed statement skips the query, so its message stays in place. A failed query gives
        // false although the statement has already run.
        if (result)
            result = InetDataSetOpenSql(dataSet, query);
        if (result && bookmark != InvalidBookmark && dataSet->Active() && !dataSet->IsEmpty())
            dataSet->GotoBookmark(bookmark);
    } catch (const std::exception &e) {
        const auto *db = dynamic_cast<const EDatabaseError *>(&e);
        InetDataSetLastError = db ? db->Message() : QString::fromUtf8(e.what());
    }
    return result;
}

void NoOperation(int)
{
}

void GridRowToText(const QTableView *grid, int firstColumn, QString &text)
{
    if (!grid)
        return;
    const auto *model = qobject_cast<const DataSetModel *>(grid->model());
    if (!model || !model->dataSet() || !model->dataSet()->Active())
        return;
    TDataSet *ds = model->dataSet();
    for (int column = std::max(firstColumn, 0); column < model->columnCount(); ++column) {
        if (grid->isColumnHidden(column))
            continue;
        const TField *shown = model->fieldAt(column);
        const TField *field = shown ? ds->FindField(shown->FieldName()) : nullptr;
        text += model->headerData(column, Qt::Horizontal).toString().trimmed() + QLatin1String(" [")
            + (field ? field->AsString().trimmed() : QString()) + QLatin1String("]\r\n");
    }
}
