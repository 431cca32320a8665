#pragma once

#include "records/base/RecordCursor.h"
#include "records/base/RecordReprint.h"
#include "records/base/RecordTableModel.h"
#include "records/history/HistoryQuery.h"

#include <optional>

// What the print-history viewer does, without its window: the list of PP_PrintHistory rows
// (read as they are wanted), the decoded record of the current row with its status texts, the
// query, the deletes and the reprint of the checked rows. Boxes go through the message service.
class THistoryBrowser
{
public:
    THistoryBrowser();

    TRecordTableModel &Model() { return FModel; }
    // Column of the list.
    enum { ColBoPrint, ColId, ColInnerId, ColTitle, ColIsGZip, ColOpId, ColOpName, ColCreateDate };

    // Every row, newest first. False with no database or on a failed open (the list stays empty).
    bool OpenAll();
    // The condition's rows; false after "请选择至少一个查询项" when no box is checked.
    bool Query(const THistoryCondition &condition);
    // Reopens the list with its current text.
    bool Reopen();
    bool Active() const { return FCursor.Active() || FModel.RowCount() > 0; }
    const QString &LastError() const { return FError; }

    // Loads the record of a row; a record that does not decode clears the page and the texts.
    void LoadRow(int row);
    int CurrentRow() const { return FRow; }
    const std::optional<TStoredPrintRecord> &Page() const { return FPage; }
    QString OffsetText() const { return FPage ? HistoryOffsetText(*FPage) : QString(); }
    QString PaperText() const { return FPage ? HistoryPaperText(*FPage) : QString(); }

    // "删除": asks, deletes the row, logs, reopens every row. False when nothing was deleted.
    bool DeleteRow(int row);
    // "批量删除": asks with the counts, deletes, logs, reopens. False when nothing was deleted.
    bool DeleteByCondition(const THistoryCondition &condition);

    // "重新打印" of the checked rows; the number of records printed.
    int ReprintChecked();
    TChoosePrinter ChoosePrinter = DefaultPrinterChooser();
    // Called after every (re)opening of the list, also a failed one.
    std::function<void()> OnListOpened;

private:
    bool OpenList(const QString &sql, const TSqlParams &params);
    bool ReopenList();
    void ClearPage();

    TRecordTableModel FModel;
    TRecordCursor FCursor;
    QString FSql;
    TSqlParams FParams;
    std::optional<TStoredPrintRecord> FPage;
    int FRow = -1;
    QString FError;
};

// "请选择至少一个查询项", captioned "错误".
void NoQueryItemBox();
