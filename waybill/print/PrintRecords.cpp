/*
 * Writes what a print leaves in the database and reads back the cached page pictures. A waybill
 * save runs inside one unit: the main insert returns its ID, the record is packed to text, and the
 * history row links to that ID before the commit. The helpers join the caller's transaction when
 * one runs and hand failures up as a message, which ends in the caller's `why` or in a box. Two
 * function statics, the known cache keys and the last picture read, spare repeated queries and
 * last until ForgetPrintDataCacheMemory empties them.
 */
#include "waybill/print/PrintRecords.h"

#include "waybill/settings/ProgramSettings.h"
#include "waybill/print/PrintGuard.h"

#include "common/base/AppConstants.h"
#include "common/base/Base64.h"
#include "common/base/CommFun.h"
#include "common/base/Md5Digester.h"
#include "common/db/FbHelpers.h"
#include "common/db/FbServer.h"
#include "common/ui/MessageService.h"
#include "common/db/FbErrorText.h"

#include <QBuffer>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <zlib.h>

namespace {

struct TCacheMemory
{
    QString Key;
    QString Text;
};
// Keys known to be in the cache of a database file: repeated prints of one template skip the
// lookup.
QSet<QString> &KnownCacheKeys()
{
    static QSet<QString> keys;
    return keys;
}
QString KnownKey(const QString &key)
{
    // The database name is part of the key, so after a switch to another database file the same
    // digest is looked up again there.
    return FbConnect().databaseName() + QLatin1Char('|') + key;
}

TCacheMemory &LastCacheRead()
{
    static TCacheMemory memory;
    return memory;
}

// Runs one statement with its parameters; it commits alone unless the caller's unit of work
// runs (a failed statement does not undo the others of the unit). False with the message.
bool Execute(const QString &sql, const TSqlParams &params, QString &message)
{
    TScopedQuery query;
    const bool ok = ExecQuerySql(query.Query, sql, !FbTransaction.InTransaction(), params);
    if (!ok)
        message = FbLastError.trimmed();
    return ok;
}

QString ErrorText(const QSqlError &error)
{
    return FbSqlErrorText(error);
}

// Runs one insert of the print records on its kept statement in the caller's unit (alone
// outside one).
bool ExecuteKept(const QString &sql, const TSqlParams &params, QString &message)
{
    if (!FbTransaction.InTransaction())
        return Execute(sql, params, message);
    // The statement is found by its SQL text, so calls with the same text can share one prepared
    // statement and differ in the bound values alone.
    QSqlQuery *query = KeptQuery(sql);
    if (!query) {
        message = FbLastError.trimmed();
        return false;
    }
    // Parameter names are stored without the colon that bindValue expects, so it is put in front
    // here.
    for (const auto &param : params)
        query->bindValue(QLatin1Char(':') + param.first, param.second);
    bool ok;
    {
        TFbServerWait wait;
        ok = query->exec();
    }
    // The error is read before finish(), which ends the result but leaves the statement ready for
    // its next run.
    if (!ok)
        message = ErrorText(query->lastError());
    query->finish();
    return ok;
}

// Runs an insert ... returning ID on its kept statement in the caller's unit (or alone); the
// id, or -1 with the message. The driver hands the returning clause back as a one-row
// procedure result, which a forward-only query would read again and again: this reads one row.
qint64 InsertReturningId(const QString &sql, const TSqlParams &params, QString &message)
{
    TScopedTransaction unit(TScopedTransaction::JoinCaller);
    if (!unit.Started()) {
        message = FbLastError.trimmed();
        return -1;
    }
    // -1 stands for "no row": it stays when the statement fails or hands back no row, and the
    // checks below go by it.
    qint64 id = -1;
    if (QSqlQuery *query = KeptQuery(sql)) {
        for (const auto &param : params)
            query->bindValue(QLatin1Char(':') + param.first, param.second);
        TFbServerWait wait;
        if (query->exec() && query->first())
            id = query->value(0).toLongLong();
        if (id < 0)
            message = ErrorText(query->lastError());
        query->finish();
    } else {
        message = FbLastError.trimmed();
    }
    // Alone, the insert commits here, or rolls back when the scope is left; in the caller's unit
    // the end is the caller's.
    if (id >= 0 && !unit.Commit()) {
        message = FbLastError.trimmed();
        // The id was read before the commit, so it is taken back here; otherwise the caller would
        // link a history row to an insert that was not committed.
        id = -1;
    }
    return id;
}

}   // namespace

void ForgetPrintDataCacheMemory()
{
    KnownCacheKeys().clear();
    LastCacheRead() = TCacheMemory();
}

QString CompressPrintRecord(const QByteArray &record, int level)
{
    // compressBound gives the largest output possible for this input, so compress2 has room
    // enough. `size` goes in as the capacity and comes out as the length written.
    uLongf size = compressBound(uLong(record.size()));
    QByteArray packed(qsizetype(size), '\0');
    if (compress2(reinterpret_cast<Bytef *>(packed.data()), &size, reinterpret_cast<const Bytef *>(record.constData()),
                  uLong(record.size()), level)
        != Z_OK)
        return QString();
    // Cuts the unused zero bytes: if compress2 reports 980, exactly 980 bytes go on to Base64. An
    // empty record still packs to a few bytes of zlib frame, so it does not look like the empty
    // string returned on failure.
    packed.truncate(qsizetype(size));
    QBuffer buffer(&packed);
    buffer.open(QIODevice::ReadOnly);
    return Base64EncodeStreamSafe(&buffer);
}

bool SaveWaybillRecord(const QString &title, const QStringList &columnNames, const QStringList &columnValues,
                       int linkPriceId, int iType, const QByteArray &record, bool recordOnly, QString *why,
                       const QDateTime *created)
{
    // This text goes into both inserts as it stands. With `created` it is a placeholder, so each
    // of the two parameter lists below must then also bind Created.
    const QString when = created ? QStringLiteral(":Created") : QStringLiteral("CURRENT_TIMESTAMP");
    if (AppSettings.KeepNoPrintRecords)
        return true;
    // Gives every exit below the same ending: the bare message into `why`, or a box with a heading
    // when there is no `why`. It returns false so that callers can write return fail(...).
    auto fail = [why](const QString &message) {
        if (why)
            *why = message;
        else
            ErrorBox(QStringLiteral("保存打印记录错误\r\n") + FbErrorText(message), true);
        return false;
    };
    // Opened before the first insert so that InsertReturningId joins this unit and its own Commit
    // does not end it before the history row is written.
    TScopedTransaction unit(TScopedTransaction::JoinCaller);
    if (!unit.Started())
        return fail(FbLastError.trimmed());
    // The id comes from the generator inside the insert; the history row links to it.
    qint64 id = -1;
    QString message;
    {
        QStringList names;
        TSqlParams params;
        // The shorter list sets the count. With three names and two values, v0 and v1 are bound
        // and the third column is dropped by mid() below, so columns and values stay level.
        for (int i = 0; i < columnNames.size() && i < columnValues.size(); ++i) {
            names << QStringLiteral(":v%1").arg(i);
            params << qMakePair(QStringLiteral("v%1").arg(i), QVariant(columnValues.at(i)));
        }
        // Column names become part of the SQL text, so they must be real columns of the table and
        // must not repeat the fixed ones added next.
        QStringList columns = columnNames.mid(0, names.size());
        columns << QStringLiteral("ID") << QStringLiteral("InnerID") << QStringLiteral("AppId") << QStringLiteral("OpCode")
                << QStringLiteral("PrintID") << QStringLiteral("ExtId") << QStringLiteral("iType")
                << QStringLiteral("CreateDateTime") << QStringLiteral("Status") << QStringLiteral("Title")
                << QStringLiteral("TitleId");
        // These eleven entries answer the eleven columns above by position. A column added to one
        // list needs its value at the same place in the other.
        names << QStringLiteral("GEN_ID(GEN_PP_EXTDATA_ID, 1)") << QStringLiteral("UUID_TO_CHAR(GEN_UUID())")
              << QString::number(AppId) << QString::number(DefaultUserId) << QStringLiteral("0")
              << QStringLiteral(":ExtId") << QStringLiteral(":iType") << when
              << QStringLiteral("0") << QStringLiteral(":Title") << QStringLiteral(":TitleId");
        // ExtId marks a slip that was recorded without printing (1) against a printed one (0). The
        // title is cut to 300 characters, or to StoredTextMax where that is lower.
        params << qMakePair(QStringLiteral("ExtId"), QVariant(recordOnly ? 1 : 0))
               << qMakePair(QStringLiteral("iType"), QVariant(iType))
               << qMakePair(QStringLiteral("Title"),
                            QVariant(title.left(std::min(StoredTextMax, 300))))
               << qMakePair(QStringLiteral("TitleId"), QVariant(linkPriceId));
        if (created)
            params << qMakePair(QStringLiteral("Created"), QVariant(*created));
        const QString sql = QStringLiteral("insert into PP_EXT_LETTER (%1) values (%2) returning ID")
                                .arg(columns.join(QStringLiteral(", ")), names.join(QStringLiteral(", ")));
        id = InsertReturningId(sql, params, message);
        if (id < 0)
            return fail(message);
    }
    if (iType == 1) {
        const QString text = CompressPrintRecord(record, PrintRecordZipLevel);
        TSqlParams params{
            {QStringLiteral("innerid"), QVariant(CommFunInstance().GetStrID())},
            {QStringLiteral("Title"), QVariant(title)},
            {QStringLiteral("Blob"), QVariant(text.toLatin1())},
            {QStringLiteral("OpName"), QVariant(DefaultUserName)},
            {QStringLiteral("LinkId"), QVariant(id)},
        };
        if (created)
            params << qMakePair(QStringLiteral("Created"), QVariant(*created));
        // With user id 7 and no `created`, the values end in "1, 7, :OpName, CURRENT_TIMESTAMP,
        // :LinkId"; the 1 sets isGZip for the packed text.
        const QString sql = QStringLiteral(
            "insert into PP_PrintHistory (ID, innerid, Title, PrintData, isGZip, OPID, OPNAME, CREATEDATE, LinkId) "
            "values (GEN_ID(GEN_PP_PRINTHISTORY_ID, 1), :innerid, :Title, :Blob, 1, %1, :OpName, "
            "%2, :LinkId)")
                                .arg(DefaultUserId)
                                .arg(when);
        if (text.isEmpty() || !ExecuteKept(sql, params, message))
            return fail(message);
    }
    // Alone, both rows commit here; a failure before rolls the waybill row back with the scope.
    if (!unit.Commit())
        return fail(FbLastError.trimmed());
    return true;
}

bool IsNewAddressKey(const QString &keyText, int iType)
{
    // One indexed lookup on (iType, VALUE_29). The digests are written without blanks, and
    // trailing blanks do not count in the comparison.
    bool isNew = true;
    RunLogged(QStringLiteral("地址簿查询"), [&] {
        TScopedQuery query;
        const TSqlParams params{{QStringLiteral("md5"), QVariant(Md5TextAnsi(keyText))},
                                {QStringLiteral("iType"), QVariant(iType)}};
        // "first 1 1" means at most one row holding the constant 1, so the count is 0 or 1 however
        // many rows match.
        if (OpenQuerySql(query.Query,
                         QStringLiteral("select first 1 1 from PP_EXT_LETTER where iType = :iType and VALUE_29 = :md5"),
                         params))
            isNew = query->RecordCount() == 0;
    });
    return isNew;
}

bool PrintDataCacheExists(const QString &key)
{
    // A known key is not checked against the table again, so code that deletes cache rows has to
    // call ForgetPrintDataCacheMemory.
    if (KnownCacheKeys().contains(KnownKey(key)))
        return true;
    bool found = false;
    TScopedQuery query;
    try {
        found = OpenQuerySql(query.Query, QStringLiteral("select md5 from PP_PrintDataChache where md5 = :md5"),
                             {{QStringLiteral("md5"), QVariant(key)}})
                && query->RecordCount() > 0;
    } catch (...) {
        LogCurrentException(QStringLiteral("查询打印缓存"));
        found = false;
    }
    // A miss is not remembered, because the row may be saved a moment later and must then be
    // found.
    if (found)
        KnownCacheKeys().insert(KnownKey(key));
    return found;
}

QString ReadPrintDataCache(const QString &key)
{
    TCacheMemory &last = LastCacheRead();
    // The memory starts out with an empty key, and the first test keeps an empty `key` from
    // matching it.
    if (!last.Key.isEmpty() && key == last.Key)
        return last.Text;
    QString text;
    TScopedQuery query;
    try {
        if (OpenQuerySql(query.Query, QStringLiteral("select ChacheData from PP_PrintDataChache where md5 = :md5"),
                         {{QStringLiteral("md5"), QVariant(key)}})) {
            if (query->RecordCount() > 0) {
                const QVariant v = query->FieldValue(QStringLiteral("ChacheData"));
                // The column may arrive as bytes or as text. Bytes are read as Latin-1, matching
                // the toLatin1 in SavePrintDataCache.
                text = v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray()) : v.toString();
                last = {key, text};
            } else {
                // A missing row also drops the picture held before; the next call for this key
                // asks the database again.
                last = {};
            }
        }
    } catch (...) {
        LogCurrentException(QStringLiteral("读取打印缓存"));
        text.clear();
    }
    return text;
}

bool SavePrintDataCache(const QString &key, const QString &picture, QString *why)
{
    // Leaves `why` as it was, since no insert was tried.
    if (picture.isEmpty())
        return false;
    const QString sql = QStringLiteral("insert into PP_PrintDataChache (ID, innerid, md5, ChacheData) "
                                       "Values(GEN_ID(GEN_PP_PRINTDATACHACHE_ID, 1), :innerid, :md5, :Blob)");
    QString message;
    if (!Execute(sql,
                 {{QStringLiteral("innerid"), QVariant(CommFunInstance().GetStrID())},
                  {QStringLiteral("md5"), QVariant(key)},
                  {QStringLiteral("Blob"), QVariant(picture.toLatin1())}},
                 message)) {
        if (why) {
            *why = message;
            return false;
        }
        AppMessageBox(nullptr, QStringLiteral("保存打印历史纪录失败:!\r\n") + sql + QStringLiteral("\r\n") + message,
                      QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return false;
    }
    // The key is not added to the known keys here; the next PrintDataCacheExists finds the row in
    // the table and adds it then.
    return true;
}
