#pragma once

#include "records/base/RecordCursor.h"
#include "records/base/RecordReprint.h"
#include "records/base/RecordTableModel.h"

#include "common/db/FireBirdQuery.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What the waybill-record viewer does, without its window: the PP_EXT_LETTER rows of this
// program (iType 1, AppId 2) with their catalogue titles, the searches, the number changes,
// the deletes and the reprint from the linked history row.

// The catalogue as the viewer keeps it: column numbers as decimal texts and captions, index
// for index, in catalogue order.
struct TLetterCatalogueLists
{
    QStringList Columns;
    QStringList Captions;
};
TLetterCatalogueLists LetterCatalogueLists();

// The base selection: the operator's name first, newest id first (unordered for a selection
// that orders itself).
QString BuildRecordViewSql(bool ordered = true);
// The field names of the base selection, in its order, as the database names them.
QStringList RecordViewFields();
// The first view: the newest 1000.
QString FirstRecordsSql();
constexpr int FirstRecordsCount = 1000;
// The records of the base selection (unordered) whose ids are bound as :K0, :K1, ...
QString RecordsByIdSql(int count);
// The number of rows of the base selection: all rows less those of another kind or program,
// which the kind and program index finds without reading this program's rows (served = false:
// the plain count, for a database without that index).
QString CountRecordsSql(bool served = true);
// The rows a list keeps in memory at most; the others are read again when shown.
constexpr int LetterRowsInMemory = 8192;

// The query bar.
struct TLetterSearch
{
    bool Basic = false;     // 基本查询
    bool ByDate = true;     // 日期范围
    bool ById = false;      // 打印编号
    int FieldIndex = -1;    // catalogue entry of the query field
    QString Text;
    bool Fuzzy = true;      // 模糊查询
    QDate From;
    QDate To;
    qint64 IdFrom = 0;
    qint64 IdTo = 0;
};

struct TLetterSearchSql
{
    QString Sql;
    QString KeySql;   // the same rows' ids only, in the same order
    QString CountSql; // their number, as N
    TSqlParams Params;
};
enum class TLetterSearchError { None, NoItem, NoField };
// The search text; NoItem when no box is checked, NoField when 基本查询 has no field.
TLetterSearchError BuildLetterSearch(const TLetterSearch &search, TLetterSearchSql &out);

// The first and the last day of the month of a date, and of the month before.
QPair<QDate, QDate> MonthRange(const QDate &day);
QPair<QDate, QDate> PreviousMonthRange(const QDate &day);

// Waybill numbers keep at most this many characters.
constexpr int WaybillNumberMax = 50;

class QWidget;

class TLetterRecordBrowser
{
public:
    TLetterRecordBrowser();
    // The window the dialogs are centred on.
    QWidget *DialogParent = nullptr;

    TRecordTableModel &Model() { return FModel; }
    const TLetterCatalogueLists &Catalogue() const { return FCatalogue; }

    // Opens the first 1000 rows; false with the database message. Every list is read as the grid
    // shows it (the first screen at once) and keeps a bounded number of rows in memory.
    bool OpenFirst();
    // Every row; the count label from one counting query.
    bool ShowAll();
    // The search; its boxes for NoItem and NoField. False when nothing was opened.
    bool Search(const TLetterSearch &search);
    // The text of the count label.
    const QString &CountText() const { return FCountText; }
    // Reopens with the current text and returns the row of the id (-1 when gone or negative).
    int ReopenAndLocate(qint64 id);
    // Reads on until the row of the id; -1 when the list has none.
    int RowOfId(qint64 id);
    // True when the list has the row, reading on as far as needed.
    bool HasRow(int row);

    // 修改单号: asks for the new number of the row. The row after the change, -1 when unchanged.
    // An empty or blank number is refused with a message, in the batch too.
    int ChangeNumber(int row);
    // 批量修改单号 from the row to the last; the number of records changed.
    int BatchChangeNumbers(int row);
    // 删除: asks, deletes the record and its extension row (committed), then logs. False when
    // nothing was deleted.
    bool DeleteRecord(int row);
    // 批量删除: asks, then the range dialog; only rows of this program; the log row only when
    // rows were deleted. False when nothing was deleted.
    bool DeleteRange();
    // 打印: the record again from its newest linked history row. True when printed.
    bool Reprint(int row);

    // Replaceable dialogs (tests answer them).
    TChoosePrinter ChoosePrinter = DefaultPrinterChooser();
    // The new-number dialog: false when not confirmed.
    std::function<bool(int expectedLength, const QString &info, QString &number)> AskNumber;
    // The range dialog: false when not confirmed.
    std::function<bool(bool &all, qint64 &from, qint64 &to)> AskRange;
    // Called after every (re)opening of the list.
    std::function<void()> OnListOpened;

private:
    // A keyed text selects the ids of the rows only; the rows are read by id as they are shown.
    bool Open(const QString &sql, const TSqlParams &params, bool keyed = false);
    bool ReadRows(const QList<qint64> &ids, std::vector<TRecordTableModel::TRow> &rows);
    bool StoreNumber(qint64 id, const QString &oldNumber, const QString &newNumber);

    TRecordTableModel FModel;
    TRecordCursor FCursor;
    TRecordCursor FReader;   // rows read again by id
    TLetterCatalogueLists FCatalogue;
    QString FSql;
    TSqlParams FParams;
    bool FKeyed = false;
    QString FCountText;
};

// The sender and recipient text the batch number dialog shows for a row.
QString BatchNumberInfo(const TRecordTableModel &model, int row);
