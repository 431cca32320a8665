#include "waybill/print/PrintRecords.h"

#include "waybill/settings/ProgramSettings.h"

#include "common/base/AppConstants.h"
#include "common/base/Base64.h"
#include "common/base/CommFun.h"
#include "common/base/Md5Digester.h"
#include "common/db/FbHelpers.h"
#include "common/ui/MessageService.h"

#include <QBuffer>
#include <QSet>
#include <QSqlDatabase>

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

}   // namespace

void ForgetPrintDataCacheMemory()
{
    KnownCacheKeys().clear();
    LastCacheRead() = TCacheMemory();
}

QString CompressPrintRecord(const QByteArray &record)
{
    uLongf size = compressBound(uLong(record.size()));
    QByteArray packed(qsizetype(size), '\0');
    if (compress2(reinterpret_cast<Bytef *>(packed.data()), &size, reinterpret_cast<const Bytef *>(record.constData()),
                  uLong(record.size()), 9)
        != Z_OK)
        return QString();
    packed.truncate(qsizetype(size));
    QBuffer buffer(&packed);
    buffer.open(QIODevice::ReadOnly);
    return Base64EncodeStreamSafe(&buffer);
}

bool SaveWaybillRecord(const QString &title, const QStringList &columnNames, const QStringList &columnValues,
                       int linkPriceId, int iType, const QByteArray &record, bool recordOnly)
{
    if (AppSettings.KeepNoPrintRecords)
        return true;
    const qint64 id = NextGenId(QStringLiteral("GEN_PP_EXTDATA_ID"));
    if (id < 0) {
        ErrorBox(QStringLiteral("保存打印记录错误\r\n获取流水号失败!"), true);
        return false;
    }
    bool complete = true;
    QString message;
    {
        QStringList names;
        TSqlParams params;
        for (int i = 0; i < columnNames.size() && i < columnValues.size(); ++i) {
            names << QStringLiteral(":v%1").arg(i);
            params << qMakePair(QStringLiteral("v%1").arg(i), QVariant(columnValues.at(i)));
        }
        QStringList columns = columnNames.mid(0, names.size());
        columns << QStringLiteral("ID") << QStringLiteral("InnerID") << QStringLiteral("AppId") << QStringLiteral("OpCode")
                << QStringLiteral("PrintID") << QStringLiteral("ExtId") << QStringLiteral("iType")
                << QStringLiteral("CreateDateTime") << QStringLiteral("Status") << QStringLiteral("Title")
                << QStringLiteral("TitleId");
        names << QStringLiteral(":ID") << QStringLiteral("UUID_TO_CHAR(GEN_UUID())") << QString::number(AppId)
              << QString::number(DefaultUserId) << QStringLiteral("0") << QStringLiteral(":ExtId")
              << QStringLiteral(":iType") << QStringLiteral("CURRENT_TIMESTAMP") << QStringLiteral("0")
              << QStringLiteral(":Title") << QStringLiteral(":TitleId");
        params << qMakePair(QStringLiteral("ID"), QVariant(id))
               << qMakePair(QStringLiteral("ExtId"), QVariant(recordOnly ? 1 : 0))
               << qMakePair(QStringLiteral("iType"), QVariant(iType))
               << qMakePair(QStringLiteral("Title"),
                            QVariant(title.left(std::min(StoredTextMax, 300))))
               << qMakePair(QStringLiteral("TitleId"), QVariant(linkPriceId));
        const QString sql = QStringLiteral("insert into PP_EXT_LETTER (%1) values (%2)")
                                .arg(columns.join(QStringLiteral(", ")), names.join(QStringLiteral(", ")));
        if (!Execute(sql, params, message)) {
            ErrorBox(QStringLiteral("保存打印记录错误\r\n") + message, true);
            complete = false;
        }
    }
    if (iType == 1) {
        const QString text = CompressPrintRecord(record);
        const TSqlParams params{
            {QStringLiteral("innerid"), QVariant(CommFunInstance().GetStrID())},
            {QStringLiteral("Title"), QVariant(title)},
            {QStringLiteral("Blob"), QVariant(text.toLatin1())},
            {QStringLiteral("OpName"), QVariant(DefaultUserName)},
            {QStringLiteral("LinkId"), QVariant(id)},
        };
        const QString sql = QStringLiteral(
            "insert into PP_PrintHistory (ID, innerid, Title, PrintData, isGZip, OPID, OPNAME, CREATEDATE, LinkId) "
            "values (GEN_ID(GEN_PP_PRINTHISTORY_ID, 1), :innerid, :Title, :Blob, 1, %1, :OpName, "
            "CURRENT_TIMESTAMP, :LinkId)")
                                .arg(DefaultUserId);
        if (text.isEmpty() || !Execute(sql, params, message)) {
            ErrorBox(QStringLiteral("保存打印记录错误\r\n") + message, true);
            complete = false;
        }
    }
    return complete;
}

bool IsNewAddressKey(const QString &keyText, int iType)
{
    bool isNew = true;
    TScopedQuery query;
    try {
        const TSqlParams params{{QStringLiteral("md5"), QVariant(Md5TextAnsi(keyText))},
                                {QStringLiteral("iType"), QVariant(iType)}};
        if (OpenQuerySql(query.Query,
                         QStringLiteral("select count(*) as C1 from PP_EXT_LETTER where Trim(Value_29) = Trim(:md5) "
                                        "and iType = :iType"),
                         params)
            && query->RecordCount() > 0)
            isNew = query->FieldAsInt64(QStringLiteral("c1")) < 1;
    } catch (...) {
        isNew = true;
    }
    return isNew;
}

bool PrintDataCacheExists(const QString &key)
{
    if (KnownCacheKeys().contains(KnownKey(key)))
        return true;
    bool found = false;
    TScopedQuery query;
    try {
        found = OpenQuerySql(query.Query, QStringLiteral("select md5 from PP_PrintDataChache where md5 = :md5"),
                             {{QStringLiteral("md5"), QVariant(key)}})
                && query->RecordCount() > 0;
    } catch (...) {
        found = false;
    }
    if (found)
        KnownCacheKeys().insert(KnownKey(key));
    return found;
}

QString ReadPrintDataCache(const QString &key)
{
    TCacheMemory &last = LastCacheRead();
    if (!last.Key.isEmpty() && key == last.Key)
        return last.Text;
    QString text;
    TScopedQuery query;
    try {
        if (OpenQuerySql(query.Query, QStringLiteral("select ChacheData from PP_PrintDataChache where md5 = :md5"),
                         {{QStringLiteral("md5"), QVariant(key)}})) {
            if (query->RecordCount() > 0) {
                const QVariant v = query->FieldValue(QStringLiteral("ChacheData"));
                text = v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray()) : v.toString();
                last = {key, text};
            } else {
                last = {};
            }
        }
    } catch (...) {
        text.clear();
    }
    return text;
}

bool SavePrintDataCache(const QString &key, const QString &picture)
{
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
        AppMessageBox(nullptr, QStringLiteral("保存打印历史纪录失败:!\r\n") + sql + QStringLiteral("\r\n") + message,
                      QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}
