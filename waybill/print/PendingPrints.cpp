/*
 * Keeps a database row for each print whose outcome is still open, so that a later start can
 * settle what a killed program left behind. SavePendingPrint stores the packed records together
 * with the trace of the document, HoldPendingPrint locks the row, and ConfirmPendingPrint or
 * WithdrawPendingPrint deletes it. SettlePendingPrints goes through the leftover rows, asks the
 * queue or the file system what became of each document, and then writes the records or gives the
 * numbers back. Deleting the row decides who may act on a print: only the program whose delete
 * returned the ID does. Save, hold and confirm run in the caller's transaction, the other two open
 * their own.
 */
#include "waybill/print/PendingPrints.h"

#include "waybill/print/CupsJob.h"
#include "waybill/print/PrintRecords.h"
#include "waybill/print/StagedDocument.h"

#include "common/base/AppFolder.h"
#include "common/base/Log.h"
#include "common/db/FbHelpers.h"
#include "printmodel/controls/LetterSN.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>

#include <sys/stat.h>

#include <algorithm>

namespace {

constexpr qint32 PendingFormat = 1;

// The program folder on this machine: a start settles only the prints of its own folder.
QString OwnerText()
{
    // Stored with each row and compared as text, so a change to its form would leave the rows
    // already saved unsettled. The machine name is part of it because the same path may exist on
    // another machine.
    return QSysInfo::machineHostName() + QLatin1Char('|') + QFileInfo(AppDir()).absoluteFilePath();
}

QString ErrorOf(const QSqlQuery &query)
{
    const QString text = query.lastError().databaseText().trimmed();
    return text.isEmpty() ? query.lastError().text().trimmed() : text;
}

// Runs a statement in the caller's unit; its one returned row's first value when it has one.
bool Run(const QString &sql, const TSqlParams &params, QVariant *value, QString &why)
{
    QSqlQuery *query = KeptQuery(sql);
    if (!query) {
        why = FbLastError.trimmed();
        return false;
    }
    for (const auto &param : params)
        query->bindValue(QLatin1Char(':') + param.first, param.second);
    const bool ok = query->exec();
    if (!ok)
        why = ErrorOf(*query);
    else if (value)
        *value = query->first() ? query->value(0) : QVariant();
    query->finish();
    return ok;
}

// Takes the pending row (a delete that waits for a program holding it). taken: it was there.
bool TakePending(qint64 id, bool &taken, QString &why)
{
    QVariant gone;
    if (!Run(QStringLiteral("delete from PP_PRINT_PENDING where ID = :ID returning ID"), {{QStringLiteral("ID"), id}},
             &gone, why))
        return false;
    // The return value tells whether the statement ran, taken whether the row was still there. A
    // row that is gone is no error.
    taken = gone.isValid() && !gone.isNull();
    return true;
}

enum class TFate { Printed, NotPrinted, Undecided };

// Asks the queue first, then looks at the output file; a queue without a job id falls through to
// the file. In doubt the print counts as printed, because NotPrinted gives its numbers back and a
// number already on paper could then be used twice.
TFate FateOf(const TDocumentTrace &trace, QString &how)
{
    if (!trace.Queue.isEmpty() && trace.Job > 0) {
        switch (CupsJobFate(trace.Queue, trace.Job)) {
        case TCupsJobFate::Document:
            how = QStringLiteral("the job %1-%2 has its document").arg(trace.Queue).arg(trace.Job);
            return TFate::Printed;
        case TCupsJobFate::NoDocument:
            how = QStringLiteral("the job %1-%2 never got its document").arg(trace.Queue).arg(trace.Job);
            return TFate::NotPrinted;
        case TCupsJobFate::Unknown:
            // It may have printed before the queue forgot it: the records stay.
            how = QStringLiteral("the job %1-%2 is gone from its queue").arg(trace.Queue).arg(trace.Job);
            return TFate::Printed;
        case TCupsJobFate::Unreachable:
            how = QStringLiteral("the queue %1 does not answer").arg(trace.Queue);
            return TFate::Undecided;
        }
    }
    if (!trace.Target.isEmpty()) {
        // The rename keeps the staging file's inode: the output file is that document.
        struct stat st = {};
        const bool there = ::stat(QFile::encodeName(trace.Target).constData(), &st) == 0;
        // A file at the target is not enough, as it may be an older one of the same name; it must
        // also have the identity noted for this document.
        if (there && !trace.FileId.isEmpty() && FileIdOf(st) == trace.FileId) {
            how = QStringLiteral("the file %1 holds its document").arg(trace.Target);
            return TFate::Printed;
        }
        how = QStringLiteral("the file %1 never got its document").arg(trace.Target);
        return TFate::NotPrinted;
    }
    // A printer that leaves no trace may have printed.
    how = QStringLiteral("the printer leaves no trace");
    return TFate::Printed;
}

}   // namespace

// The order and types here must match FromBytes exactly; a changed layout needs a new
// PendingFormat. The fixed stream version keeps the bytes readable under a later Qt. The trace is
// not packed, since it has columns of its own.
QByteArray TPendingPrint::Bytes() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << PendingFormat << Title << qint32(LinkPriceId) << Record << RecordOnly << qint32(Rows.size());
    for (const TPendingRow &row : Rows)
        out << qint32(row.IType) << row.Names << row.Values << row.Key;
    out << qint32(Numbers.size());
    for (const TPendingNumber &n : Numbers)
        out << n.Key << n.Number << n.Next;
    // Packed: a small row commits in fewer page writes.
    return qCompress(bytes, 1);
}

std::optional<TPendingPrint> TPendingPrint::FromBytes(const QByteArray &packed)
{
    const QByteArray bytes = qUncompress(packed);
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    TPendingPrint print;
    qint32 format = 0, link = 0, rows = 0, numbers = 0;
    in >> format >> print.Title >> link >> print.Record >> print.RecordOnly >> rows;
    // Data that cannot be unpacked gives an empty buffer, so format reads as 0 and is refused
    // here. The limits on the counts keep damaged data from driving the loops.
    if (format != PendingFormat || rows < 0 || rows > 16)
        return std::nullopt;
    print.LinkPriceId = link;
    for (qint32 i = 0; i < rows; ++i) {
        TPendingRow row;
        qint32 type = 0;
        in >> type >> row.Names >> row.Values >> row.Key;
        row.IType = type;
        print.Rows << row;
    }
    in >> numbers;
    if (numbers < 0 || numbers > 1024)
        return std::nullopt;
    for (qint32 i = 0; i < numbers; ++i) {
        TPendingNumber n;
        in >> n.Key >> n.Number >> n.Next;
        print.Numbers << n;
    }
    // One check at the end is enough: the stream keeps its error status through the later reads,
    // so data cut off anywhere is refused.
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    return print;
}

namespace {

// A recipient or sender of blank fields is no address: the books get no empty row.
bool NewAddress(const TPendingRow &row)
{
    // Rows of type 1 skip the address test.
    return row.IType == 1 || (!row.Key.trimmed().isEmpty() && IsNewAddressKey(row.Key, row.IType));
}

}   // namespace

void KeepNewAddresses(TPendingPrint &print)
{
    print.Rows.removeIf([](const TPendingRow &row) { return !NewAddress(row); });
}

// Stops at the first row that fails and leaves the earlier ones in the caller's transaction, so
// the caller must roll back on false. With recheck the addresses are tested again at the time of
// writing, because another print may have saved the same one since this print was stored.
bool WritePrintRows(const TPendingPrint &print, const QDateTime *created, bool recheck, QString &why)
{
    for (const TPendingRow &row : print.Rows) {
        if (recheck && !NewAddress(row))
            continue;
        if (!SaveWaybillRecord(print.Title, row.Names, row.Values, print.LinkPriceId, row.IType, print.Record,
                               print.RecordOnly, &why, created))
            return false;
    }
    return true;
}

// Returns the new row's ID, or 0 with the reason. It does not commit: an uncommitted row vanishes
// with a killed program, so the caller has to commit before the document goes out.
qint64 SavePendingPrint(const TPendingPrint &print, QString &why)
{
    QVariant id;
    const TDocumentTrace &t = print.Trace;
    if (!Run(QStringLiteral("insert into PP_PRINT_PENDING (ID, APPFOLDER, STAGED, TARGET, FILEID, QUEUE, JOBID, "
                            "CREATEDATE, PRINTDATA) values (GEN_ID(GEN_PP_PRINT_PENDING_ID, 1), :Owner, :Staged, "
                            ":Target, :FileId, :Queue, :Job, CURRENT_TIMESTAMP, :Data) returning ID"),
             {{QStringLiteral("Owner"), OwnerText()},
              {QStringLiteral("Staged"), t.Staged},
              {QStringLiteral("Target"), t.Target},
              {QStringLiteral("FileId"), t.FileId},
              {QStringLiteral("Queue"), t.Queue},
              {QStringLiteral("Job"), t.Job},
              {QStringLiteral("Data"), print.Bytes()}},
             &id, why))
        return 0;
    return id.toLongLong();
}

bool HoldPendingPrint(qint64 id, QString &why)
{
    QVariant held;
    // Setting the column to itself changes no data but locks the row until the caller's
    // transaction ends, so a start settling the same print has to wait.
    if (!Run(QStringLiteral("update PP_PRINT_PENDING set JOBID = JOBID where ID = :ID returning ID"),
             {{QStringLiteral("ID"), id}}, &held, why))
        return false;
    // Another program's start took it between its commit and this hold: it is no longer ours to print.
    if (!held.isValid() || held.isNull()) {
        why = QStringLiteral("打印记录已被另一程序处理");
        return false;
    }
    return true;
}

// Runs in the caller's transaction so that the row's removal and the print's records can commit
// together. When taken comes back false, another program has settled the print, and writing its
// records again would double them.
bool ConfirmPendingPrint(qint64 id, bool &taken, QString &why)
{
    return TakePending(id, taken, why);
}

bool WithdrawPendingPrint(qint64 id, QString &why)
{
    TScopedTransaction unit;
    bool taken = false;
    if (!unit.Started() || !TakePending(id, taken, why) || !unit.Commit()) {
        // Started and Commit do not fill why, so their reason is taken from the last database
        // error.
        if (why.isEmpty())
            why = FbLastError.trimmed();
        return false;
    }
    return true;
}

// Reads the whole list first, then settles each row in a transaction of its own, so one failing
// row does not undo the others. Rows that fail or cannot be decided yet stay for the next start.
TPendingOutcome SettlePendingPrints()
{
    TPendingOutcome outcome;
    struct TRow
    {
        qint64 Id = 0;
        QDateTime Created;
        QByteArray Data;
        TDocumentTrace Trace;
    };
    QList<TRow> rows;
    {
        TScopedQuery query;
        if (!OpenQuerySql(query.Query,
                          QStringLiteral("select ID, STAGED, TARGET, FILEID, QUEUE, JOBID, CREATEDATE, PRINTDATA "
                                         "from PP_PRINT_PENDING where APPFOLDER = :Owner order by ID"),
                          {{QStringLiteral("Owner"), OwnerText()}})) {
            LogError(QStringLiteral("打印记录: 未确认的打印无法读取: ") + FbLastError.trimmed());
            return outcome;
        }
        for (query->First(); !query->Eof(); query->Next()) {
            TRow row;
            row.Id = query->FieldAsInt64(QStringLiteral("ID"));
            row.Trace.Staged = query->FieldAsString(QStringLiteral("STAGED"));
            row.Trace.Target = query->FieldAsString(QStringLiteral("TARGET"));
            row.Trace.FileId = query->FieldAsString(QStringLiteral("FILEID"));
            row.Trace.Queue = query->FieldAsString(QStringLiteral("QUEUE"));
            row.Trace.Job = query->FieldAsInteger(QStringLiteral("JOBID"));
            row.Created = query->FieldValue(QStringLiteral("CREATEDATE")).toDateTime();
            row.Data = query->FieldValue(QStringLiteral("PRINTDATA")).toByteArray();
            rows << row;
        }
    }
    // In the order printed; the numbers of withdrawn prints go back newest first, so that
    // numbers taken one after another go back in turn.
    QList<TPendingNumber> giveBack;
    for (const TRow &row : rows) {
        QString how;
        // Asked before the transaction starts, so no row stays locked while the scheduler answers.
        const TFate fate = FateOf(row.Trace, how);
        const QString name = QStringLiteral("打印记录 %1 (%2)").arg(row.Id).arg(how);
        if (fate == TFate::Undecided) {
            LogInfo(name + QStringLiteral(": 留待下次启动"));
            ++outcome.Left;
            continue;
        }
        const std::optional<TPendingPrint> print = TPendingPrint::FromBytes(row.Data);
        TScopedTransaction unit;
        QString why;
        bool taken = false;
        bool done = unit.Started() && TakePending(row.Id, taken, why);
        // Damaged data keeps a printed row in the table, as its records cannot be written. A print
        // that never came out needs the data only for its numbers, so its row goes all the same.
        if (done && taken && fate == TFate::Printed) {
            if (!print)
                why = QStringLiteral("记录数据已损坏");
            done = print && WritePrintRows(*print, &row.Created, true, why);
        }
        // The row's removal and its records commit together: a crash before this point leaves the
        // row for the next start, and one after it cannot write the records twice.
        done = done && unit.Commit();
        if (!done) {
            unit.Rollback();
            LogError(name + QStringLiteral(": 无法完成: ") + (why.isEmpty() ? FbLastError.trimmed() : why));
            ++outcome.Left;
            continue;
        }
        if (!taken) {   // settled by another program meanwhile
            ++outcome.Left;
            continue;
        }
        if (fate == TFate::Printed) {
            LogInfo(name + QStringLiteral(": 已补全"));
            ++outcome.Confirmed;
            continue;
        }
        // Numbers are collected only after the commit; otherwise a row that stayed could give them
        // back again at the next start.
        if (print)
            giveBack << print->Numbers;
        LogInfo(name + QStringLiteral(": 已撤回"));
        ++outcome.Withdrawn;
    }
    // Prints that took 101 and then 102 give back 102 first, then 101.
    for (auto n = giveBack.crbegin(); n != giveBack.crend(); ++n)
        if (TPCostomLetterSN::GiveBackKeyNumber(n->Key, n->Number, n->Next))
            LogInfo(QStringLiteral("打印记录: 单号退回 %1=%2").arg(n->Key, n->Number));
    return outcome;
}
