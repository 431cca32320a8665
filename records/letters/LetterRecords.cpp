#include "LetterRecords.h"

#include "records/base/RecordList.h"
#include "records/base/RecordSql.h"
#include "records/dialogs/AutoDelFrm.h"
#include "records/dialogs/AutoEditSNFrm.h"

#include "waybill/templates/WaybillFields.h"

#include "common/base/AppConstants.h"
#include "common/base/CommFun.h"
#include "common/base/Log.h"
#include "common/db/FbHelpers.h"
#include "common/ui/MessageService.h"

namespace {
QString ShownError()
{
    return FbLastError.trimmed();
}
} // namespace

TLetterCatalogueLists LetterCatalogueLists()
{
    TLetterCatalogueLists lists;
    for (const TLetterField &field : LetterFieldCatalogue()) {
        lists.Columns << QString::number(StoreCodeToColumn(field.Code));
        lists.Captions << field.Caption;
    }
    return lists;
}

namespace {
QStringList RecordViewColumns()
{
    QStringList columns{QStringLiteral("c.username"), QStringLiteral("a.ID"), QStringLiteral("a.Title"),
                        QStringLiteral("a.VALUE_30"), QStringLiteral("a.VALUE_31"),
                        QStringLiteral("a.CREATEDATETIME"), QStringLiteral("a.INNERID"), QStringLiteral("a.APPID"),
                        QStringLiteral("a.OPCODE"), QStringLiteral("a.PRINTID"), QStringLiteral("a.EXTID"),
                        QStringLiteral("a.ITYPE")};
    for (int n = 0; n <= 29; ++n)
        columns << QStringLiteral("a.VALUE_%1").arg(n);
    for (int n = 32; n <= 35; ++n)
        columns << QStringLiteral("a.VALUE_%1").arg(n);
    columns << QStringLiteral("a.MEMO") << QStringLiteral("a.STATUS");
    for (int n = 36; n <= 129; ++n)
        columns << QStringLiteral("a.VALUE_%1").arg(n);
    return columns;
}
} // namespace

QStringList RecordViewFields()
{
    QStringList fields;
    for (const QString &column : RecordViewColumns())
        fields << column.mid(column.indexOf(u'.') + 1).toUpper();
    return fields;
}

QString BuildRecordViewSql(bool ordered)
{
    return QStringLiteral("select ") + RecordViewColumns().join(QStringLiteral(", "))
        + QStringLiteral(" from PP_EXT_LETTER a left join PP_USER c on a.opcode = c.USERID"
                         " where a.itype = 1 and a.appid = %1")
              .arg(AppId)
        + (ordered ? QStringLiteral(" order by a.id descending") : QString());
}

QString RecordsByIdSql(int count)
{
    QStringList keys;
    for (int i = 0; i < count; ++i)
        keys << QStringLiteral(":K%1").arg(i);
    return BuildRecordViewSql(false) + QStringLiteral(" and a.ID in (") + keys.join(QStringLiteral(", "))
        + QStringLiteral(")");
}

QString CountRecordsSql(bool served)
{
    if (!served)
        return QStringLiteral("select count(*) as N from PP_EXT_LETTER a where a.itype = 1 and a.appid = %1").arg(AppId);
    // Ranges as ">=" and "<=": the engine reads every row of the bound's key for ">" and "<".
    return QStringLiteral(
               "select (select count(*) from PP_EXT_LETTER)"
               " - (select count(*) from PP_EXT_LETTER k where k.ITYPE <= 0 or k.ITYPE >= 2 or k.ITYPE is null)"
               " - (select count(*) from PP_EXT_LETTER p where (p.ITYPE = 1 and p.APPID <= %1)"
               " or (p.ITYPE = 1 and p.APPID >= %2) or (p.ITYPE = 1 and p.APPID is null)"
               " plan (p index (IX_PP_EXT_LETTER_APP, IX_PP_EXT_LETTER_APP, IX_PP_EXT_LETTER_APP))) as N"
               " from RDB$DATABASE")
        .arg(AppId - 1)
        .arg(AppId + 1);
}

QString FirstRecordsSql()
{
    return QStringLiteral("select first %1 b.* from (").arg(FirstRecordsCount) + BuildRecordViewSql()
        + QStringLiteral(") b");
}

TLetterSearchError BuildLetterSearch(const TLetterSearch &s, TLetterSearchSql &out)
{
    if (!s.Basic && !s.ByDate && !s.ById)
        return TLetterSearchError::NoItem;
    out = {};
    out.Sql = BuildRecordViewSql(false) + QStringLiteral(") c where appid = %1").arg(AppId);
    if (s.Basic) {
        const auto &catalogue = LetterFieldCatalogue();
        if (s.FieldIndex < 0 || s.FieldIndex >= catalogue.size())
            return TLetterSearchError::NoField;
        const int code = catalogue[s.FieldIndex].Code;
        const int n = StoreCodeToColumn(code);
        // A phone is stored as ASCII; one stored before that as typed full width is found too.
        const bool phone = IsPhoneStoreCode(code);
        const QString text = phone ? FoldFullWidth(s.Text) : s.Text;
        const QString wide = WidenToFullWidth(text);
        const bool both = phone && wide != text;
        const QString value = SearchTextParam(QStringLiteral("Value"));
        const QString wideValue = SearchTextParam(QStringLiteral("WideValue"));
        if (s.Fuzzy) {
            const QString like = QStringLiteral("Value_%1 like %2 escape '\\'").arg(n);
            out.Sql += both ? QStringLiteral("\n and (%1 or %2) ").arg(like.arg(value), like.arg(wideValue))
                            : QStringLiteral("\n and %1 ").arg(like.arg(value));
            out.Params.append({QStringLiteral("Value"), LikeContainsPattern(text)});
            if (both)
                out.Params.append({QStringLiteral("WideValue"), LikeContainsPattern(wide)});
        } else {
            const QString equal = QStringLiteral("Value_%1 = %2").arg(n);
            out.Sql += both ? QStringLiteral("\n and (%1 or %2) ").arg(equal.arg(value), equal.arg(wideValue))
                            : QStringLiteral("\n and %1 ").arg(equal.arg(value));
            out.Params.append({QStringLiteral("Value"), text});
            if (both)
                out.Params.append({QStringLiteral("WideValue"), wide});
        }
    }
    if (s.ByDate) {
        out.Sql += QStringLiteral("\n  and  CreateDateTime >= :DateFrom and CreateDateTime < :DateTo ");
        out.Params.append({QStringLiteral("DateFrom"), DayStart(s.From)});
        out.Params.append({QStringLiteral("DateTo"), DayAfter(s.To)});
    }
    if (s.ById) {
        out.Sql += QStringLiteral("\n and ID >= :IdFrom and  ID <= :IdTo ");
        out.Params.append({QStringLiteral("IdFrom"), s.IdFrom});
        out.Params.append({QStringLiteral("IdTo"), s.IdTo});
    }
    out.CountSql = QStringLiteral("select count(*) as N from (") + out.Sql;
    out.Sql += QStringLiteral("\n order by c.CreateDateTime, c.id descending");
    // The engine sorts whole rows: sorting the ids alone is many times quicker.
    out.KeySql = QStringLiteral("select c.ID from (") + out.Sql;
    out.Sql = QStringLiteral("select * from (") + out.Sql;
    return TLetterSearchError::None;
}

QPair<QDate, QDate> MonthRange(const QDate &day)
{
    const QDate first(day.year(), day.month(), 1);
    return {first, first.addMonths(1).addDays(-1)};
}

QPair<QDate, QDate> PreviousMonthRange(const QDate &day)
{
    return MonthRange(day.addMonths(-1));
}

QString BatchNumberInfo(const TRecordTableModel &model, int row)
{
    return QStringLiteral("寄件人: ") + model.Value(row, QStringLiteral("VALUE_16")).toString()
        + QStringLiteral("\r\n\r\n收件人: ") + model.Value(row, QStringLiteral("VALUE_2")).toString()
        + QStringLiteral("  ") + model.Value(row, QStringLiteral("VALUE_4")).toString();
}

TLetterRecordBrowser::TLetterRecordBrowser() : FCatalogue(LetterCatalogueLists())
{
    FModel.Reset({});
    AskNumber = [this](int expected, const QString &info, QString &number) {
        TLetter_AutoEditSN_Frm dialog(DialogParent);
        dialog.ExpectedLength = expected;
        dialog.SetInfoText(info);
        dialog.exec();
        number = dialog.Number();
        return dialog.Confirmed;
    };
    AskRange = [this](bool &all, qint64 &from, qint64 &to) {
        TAutoDel_Frm dialog(DialogParent);
        dialog.exec();
        all = dialog.AllChecked();
        from = dialog.FromId();
        to = dialog.ToId();
        return dialog.Confirmed();
    };
}

bool TLetterRecordBrowser::Open(const QString &sql, const TSqlParams &params, bool keyed)
{
    FSql = sql;
    FParams = params;
    FKeyed = keyed;
    const bool ok = FCursor.Open(sql, params);
    if (!ok) {
        FModel.Reset({});
        FbLastError = QStringLiteral("\r\n") + FCursor.Error();
        ErrorBox(ShownError(), true);
    } else {
        FModel.Reset(keyed ? RecordViewFields() : FCursor.Fields());
        FModel.LimitRows(FModel.FieldIndex(QStringLiteral("ID")), LetterRowsInMemory,
                         [this](const QList<qint64> &ids, std::vector<TRecordTableModel::TRow> &rows) {
                             return ReadRows(ids, rows);
                         });
        FModel.Fetcher = [this](int max) {
            std::vector<TRecordTableModel::TRow> rows;
            const int n = FCursor.Fetch(max, rows);
            if (FKeyed) {
                QList<qint64> ids;
                for (const auto &row : rows)
                    ids << row.value(0).toLongLong();
                FModel.AppendKeys(ids);
            } else {
                FModel.AppendRows(std::move(rows));
            }
            return n;
        };
        FModel.MoreRows = true;
        FModel.fetchMore({});
    }
    if (OnListOpened)
        OnListOpened();
    return ok;
}

bool TLetterRecordBrowser::ReadRows(const QList<qint64> &ids, std::vector<TRecordTableModel::TRow> &rows)
{
    TSqlParams params;
    for (int i = 0; i < ids.size(); ++i)
        params.append({QStringLiteral("K%1").arg(i), ids[i]});
    if (ids.isEmpty() || !FReader.Open(RecordsByIdSql(int(ids.size())), params)) {
        if (!ids.isEmpty())
            LogError(QStringLiteral("查询统计: ") + FReader.Error());
        return false;
    }
    FReader.Fetch(int(ids.size()), rows);
    FReader.Close();
    return true;
}

bool TLetterRecordBrowser::OpenFirst()
{
    FCountText = QStringLiteral("前：%1 条记录").arg(FirstRecordsCount);
    return Open(FirstRecordsSql(), {});
}

bool TLetterRecordBrowser::ShowAll()
{
    ShowWait(QStringLiteral("查询中..."));
    const bool ok = Open(BuildRecordViewSql(), {});
    qint64 total = FModel.RowCount();
    if (ok) {
        TScopedQuery count;
        for (bool served : {true, false}) {
            if (OpenQuerySql(count.Query, CountRecordsSql(served))) {
                total = count->FieldAsInt64(QStringLiteral("N"));
                break;
            }
            LogError(QStringLiteral("查询统计: ") + ShownError());
        }
    }
    HideWait();
    FCountText = QStringLiteral("共计：%1 条记录").arg(total);
    if (OnListOpened)
        OnListOpened();
    return ok;
}

bool TLetterRecordBrowser::Search(const TLetterSearch &search)
{
    TLetterSearchSql sql;
    switch (BuildLetterSearch(search, sql)) {
    case TLetterSearchError::NoItem:
        AppMessageBox(nullptr, QStringLiteral("请选择至少一个查询项"), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return false;
    case TLetterSearchError::NoField:
        AppMessageBox(nullptr, QStringLiteral("请选择查询条件"), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return false;
    case TLetterSearchError::None:
        break;
    }
    ShowWait(QStringLiteral("查询中..."));
    // The count shows what the search found; a count that fails shows none.
    TScopedQuery count;
    if (OpenQuerySql(count.Query, sql.CountSql, sql.Params)) {
        FCountText = QStringLiteral("共计：%1 条记录").arg(count->FieldAsInt64(QStringLiteral("N")));
    } else {
        LogError(QStringLiteral("查询统计: ") + ShownError());
        FCountText.clear();
    }
    const bool ok = Open(sql.KeySql, sql.Params, true);
    HideWait();
    return ok;
}

bool TLetterRecordBrowser::HasRow(int row)
{
    while (row >= FModel.RowCount() && FModel.canFetchMore({}))
        FModel.fetchMore({});
    return row >= 0 && row < FModel.RowCount();
}

int TLetterRecordBrowser::RowOfId(qint64 id)
{
    for (int row = 0; HasRow(row); ++row)
        if (FModel.Key(row) == id)
            return row;
    return -1;
}

int TLetterRecordBrowser::ReopenAndLocate(qint64 id)
{
    Open(FSql, FParams, FKeyed);
    // A negative id matches no row: the list is not read on to its end for it.
    return id < 0 ? -1 : RowOfId(id);
}

bool TLetterRecordBrowser::StoreNumber(qint64 id, const QString &oldNumber, const QString &newNumber)
{
    if (newNumber.trimmed().isEmpty()) {
        WarningBox(QStringLiteral("单号不能为空!"));
        return false;
    }
    if (!ExecSql(QStringLiteral("update PP_EXT_LETTER set VALUE_31 = :Number where ID = :Id"),
                 {{QStringLiteral("Number"), newNumber}, {QStringLiteral("Id"), id}})) {
        ErrorBox(QStringLiteral("保存失败!\r\n") + ShownError(), true);
        return false;
    }
    LogOperation(7, QStringLiteral("修改单号 数据 编号:%1 旧单号:%2 新单号:%3").arg(id).arg(oldNumber, newNumber));
    return true;
}

int TLetterRecordBrowser::ChangeNumber(int row)
{
    if (row < 0 || row >= FModel.RowCount())
        return -1;
    const QString oldNumber = FModel.Value(row, QStringLiteral("VALUE_31")).toString();
    const qint64 id = FModel.Value(row, QStringLiteral("ID")).toLongLong();
    QString entered;
    if (!InputText(QStringLiteral("修改单号"), oldNumber, entered))
        return -1;
    if (!StoreNumber(id, oldNumber, entered.left(WaybillNumberMax)))
        return -1;
    return ReopenAndLocate(id);
}

int TLetterRecordBrowser::BatchChangeNumbers(int row)
{
    int length = 12;
    if (!InputInteger(QStringLiteral("请输入单号长度"), 12, length) || FModel.RowCount() == 0 || row < 0)
        return 0;
    int changed = 0;
    while (HasRow(row)) {
        const QString oldNumber = FModel.Value(row, QStringLiteral("VALUE_31")).toString();
        const qint64 id = FModel.Value(row, QStringLiteral("ID")).toLongLong();
        QString number;
        if (!AskNumber || !AskNumber(length, BatchNumberInfo(FModel, row), number))
            break;
        ShowWait(QStringLiteral("保存中..."));
        const bool ok = StoreNumber(id, oldNumber, number.left(WaybillNumberMax));
        HideWait();
        if (!ok)
            break;
        ++changed;
        row = ReopenAndLocate(id);
        if (row < 0)
            break;
        ++row;
    }
    return changed;
}

bool TLetterRecordBrowser::DeleteRecord(int row)
{
    if (row < 0 || row >= FModel.RowCount())
        return false;
    if (AppMessageBox(nullptr, QStringLiteral("确定要删除?"), QStringLiteral("提示"), MB_YESNO | MB_ICONINFORMATION)
        != IDYES)
        return false;
    const qint64 id = FModel.Value(row, QStringLiteral("ID")).toLongLong();
    const QString number = FModel.Value(row, QStringLiteral("VALUE_31")).toString();
    // The record and its extension row go in one unit, committed before the log row is written.
    qint64 deleted = 0;
    bool ok;
    {
        TScopedTransaction unit;
        ok = unit.Started();
        TScopedQuery query;
        const TSqlParams params{{QStringLiteral("Id"), id}};
        if (ok) {
            ok = OpenQuerySql(query.Query, QStringLiteral("select count(*) as N from PP_EXT_LETTER where id = :Id"), params);
            if (ok)
                deleted = query->FieldAsInt64(QStringLiteral("N"));
            query->RunClose();
        }
        ok = ok && ExecQuerySql(query.Query, QStringLiteral("delete from PP_EXT_LETTER where id = :Id"), false, params)
            && ExecQuerySql(query.Query, QStringLiteral("delete from PP_EXT_LETTEREx where id = :Id"), false, params)
            && unit.Commit();
    }
    if (!ok) {
        ErrorBox(QStringLiteral("删除失败!\r\n") + ShownError(), true);
        return false;
    }
    if (deleted > 0) {
        QString error;
        if (!LogOperation(6, QStringLiteral("删除历史数据 数据库编号:%1 单号:%2").arg(id).arg(number), &error))
            ErrorBox(QStringLiteral("已删除, 操作日志写入失败!\r\n") + error, true);
    }
    // The record is gone: the list is read again as far as its row.
    Open(FSql, FParams, FKeyed);
    HasRow(row);
    return deleted > 0;
}

bool TLetterRecordBrowser::DeleteRange()
{
    if (AppMessageBox(nullptr, QStringLiteral("确定要删除?"), QStringLiteral("提示"), MB_YESNO | MB_ICONINFORMATION)
        != IDYES)
        return false;
    bool all = true;
    qint64 from = 0, to = 0;
    if (!AskRange || !AskRange(all, from, to))
        return false;
    qint64 deleted;
    QString log;
    if (all) {
        deleted = DeleteMatchingRows(QStringLiteral("PP_EXT_LETTER"), QStringLiteral("where itype = 1 and appid = :AppId"),
                                     {{QStringLiteral("AppId"), AppId}});
        log = QStringLiteral("批量删除全部历史数据");
    } else {
        deleted = DeleteMatchingRows(QStringLiteral("PP_EXT_LETTER"),
                                     QStringLiteral("where (itype = 1) and (appid = :AppId) and (ID >= :IdFrom) and (ID <= :IdTo)"),
                                     {{QStringLiteral("AppId"), AppId}, {QStringLiteral("IdFrom"), from},
                                      {QStringLiteral("IdTo"), to}});
        log = QStringLiteral("批量删除历史数据 数据库编号 从:%1 到%2 ").arg(from).arg(to);
    }
    if (deleted < 0) {
        ErrorBox(QStringLiteral("删除失败!\r\n") + ShownError(), true);
        return false;
    }
    if (deleted > 0) {
        QString error;
        if (!LogOperation(6, log, &error))
            ErrorBox(QStringLiteral("已删除, 操作日志写入失败!\r\n") + error, true);
    }
    ReopenAndLocate(-1);
    return deleted > 0;
}

bool TLetterRecordBrowser::Reprint(int row)
{
    if (row < 0 || row >= FModel.RowCount())
        return false;
    const auto printer = ChooseReprintPrinter(ChoosePrinter);
    if (!printer)
        return false;
    TScopedQuery query;
    const qint64 id = FModel.Value(row, QStringLiteral("ID")).toLongLong();
    if (!OpenQuerySql(query.Query,
                      QStringLiteral("select first 1 PrintData, isGZip, title, id from PP_PrintHistory "
                                     "where LINKID = :Id order by CreateDate descending"),
                      {{QStringLiteral("Id"), id}})) {
        ErrorBox(ShownError(), true);
        return false;
    }
    if (query->RecordCount() == 0) {
        ErrorBox(QStringLiteral("未找到打印数据..."), true, true);
        return false;
    }
    const QString title = query->FieldAsString(QStringLiteral("title")).trimmed() + QLatin1Char('_')
        + query->FieldAsString(QStringLiteral("id"));
    if (!AskContinueReprint())
        return false;
    QString error;
    if (!ReprintRecord(query->FieldAsInteger(QStringLiteral("isGZip")) != 0,
                       query->FieldAsString(QStringLiteral("PrintData")), title, *printer, &error)) {
        ErrorBox(QStringLiteral("打印失败!\r\n") + error, true);
        return false;
    }
    return true;
}
