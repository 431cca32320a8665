#include "printmodel/controls/ProductSerialDb.h"

#include "common/base/AppConstants.h"
#include "common/base/Log.h"
#include "common/db/FbHelpers.h"

#include <QDateTime>

int SerialOperatorCode = -99;

namespace {

// Runs the statements as one unit: all of them or none. Inside a unit of the caller they join
// it and the caller ends it.
bool RunUnit(const QList<QPair<QString, TSqlParams>> &statements)
{
    TScopedTransaction unit(TScopedTransaction::JoinCaller);
    if (!unit.Started())
        return false;
    TScopedQuery q;
    for (const auto &[sql, params] : statements) {
        if (!ExecQuerySql(q.Query, sql, false, params))
            return false;
    }
    return unit.Commit();
}

void LogDbError(const QString &what)
{
    LogError(QStringLiteral("产品流水号 %1: %2").arg(what, FbLastError.trimmed()));
}

}   // namespace

QDate ReadSerialLastDate(const QString &controlId, int idx)
{
    const QDate none(1900, 1, 1);
    TScopedQuery q;
    const bool ok = OpenQuerySql(q.Query,
                                 QStringLiteral("select dVALUE from PP_EXTDATA where Appid = :AppId and "
                                                "iValueIdx = :Idx and Extid = 0 and Trim(SVALUE) = :Id"),
                                 {{QStringLiteral("AppId"), AppId},
                                  {QStringLiteral("Idx"), idx},
                                  {QStringLiteral("Id"), controlId.trimmed()}});
    if (!ok || q->RecordCount() == 0) {
        if (!ok)
            LogDbError(QStringLiteral("上次日期"));
        return none;
    }
    const QDateTime value = q->FieldValue(QStringLiteral("DVALUE")).toDateTime();
    return value.isValid() ? value.date() : none;
}

bool StoreSerialLastDate(const QString &controlId, int idx, const QDate &date)
{
    const QString id = controlId.trimmed();
    const bool ok = RunUnit({
        {QStringLiteral("delete from PP_EXTDATA where ExtId = 0 and Appid = :AppId and iValueIdx = :Idx "
                        "and Trim(SVALUE) = :Id"),
         {{QStringLiteral("AppId"), AppId}, {QStringLiteral("Idx"), idx}, {QStringLiteral("Id"), id}}},
        {QStringLiteral("insert into PP_EXTDATA (ID, INNERID, APPID, OPCODE, EXTID, PrintID, ITYPE, iValueIdx, "
                        "IVALUETYPE, DVALUE, SVALUE, STATUS) values (Gen_Id(GEN_PP_EXTDATA_ID, 1), "
                        "UUID_TO_CHAR(GEN_UUID()), :AppId, :OpCode, 0, 0, 0, :Idx, 5, :DValue, :Id, 0)"),
         {{QStringLiteral("AppId"), AppId},
          {QStringLiteral("OpCode"), SerialOperatorCode},
          {QStringLiteral("Idx"), idx},
          {QStringLiteral("DValue"), QDateTime(date, QTime(0, 0))},
          {QStringLiteral("Id"), id}}},
    });
    if (!ok)
        LogDbError(QStringLiteral("保存日期"));
    return ok;
}

std::optional<int> ReadSerialLastValue(const QString &controlId, int idx, bool perOperator)
{
    TSqlParams params{{QStringLiteral("AppId"), AppId},
                      {QStringLiteral("Idx"), idx},
                      {QStringLiteral("Id"), controlId.trimmed()}};
    QString sql = QStringLiteral("select IVALUE from PP_EXTDATA where Appid = :AppId and iValueIdx = :Idx");
    if (perOperator) {
        sql += QStringLiteral(" and OPCODE = :OpCode");
        params.append({QStringLiteral("OpCode"), SerialOperatorCode});
    }
    sql += QStringLiteral(" and Trim(SVALUE) = :Id");
    TScopedQuery q;
    if (!OpenQuerySql(q.Query, sql, params)) {
        LogDbError(QStringLiteral("上次输入的值"));
        return std::nullopt;
    }
    if (q->RecordCount() == 0)
        return std::nullopt;
    return q->FieldAsInteger(QStringLiteral("IVALUE"));
}

bool StoreSerialLastValue(const QString &controlId, int idx, bool perOperator, int value)
{
    const QString id = controlId.trimmed();
    TSqlParams keys{{QStringLiteral("AppId"), AppId}, {QStringLiteral("Idx"), idx}, {QStringLiteral("Id"), id}};
    QString del = QStringLiteral("delete from PP_EXTDATA where Appid = :AppId and iValueIdx = :Idx");
    if (perOperator) {
        del += QStringLiteral(" and OPCODE = :OpCode");
        keys.append({QStringLiteral("OpCode"), SerialOperatorCode});
    }
    del += QStringLiteral(" and Trim(SVALUE) = :Id");
    const bool ok = RunUnit({
        {del, keys},
        {QStringLiteral("insert into PP_EXTDATA (ID, INNERID, APPID, OPCODE, EXTID, PrintID, ITYPE, iValueIdx, "
                        "IVALUETYPE, IVALUE, SVALUE, STATUS) values (Gen_Id(GEN_PP_EXTDATA_ID, 1), "
                        "UUID_TO_CHAR(GEN_UUID()), :AppId, :OpCode, :ExtId, 0, 0, :Idx, 2, :IValue, :Id, 0)"),
         {{QStringLiteral("AppId"), AppId},
          {QStringLiteral("OpCode"), SerialOperatorCode},
          {QStringLiteral("ExtId"), perOperator ? 1 : 0},
          {QStringLiteral("Idx"), idx},
          {QStringLiteral("IValue"), value},
          {QStringLiteral("Id"), id}}},
    });
    if (!ok)
        LogDbError(QStringLiteral("保存输入的值"));
    return ok;
}

std::optional<QString> ReadSerialDictData(const QString &dirId, qint64 id)
{
    TScopedQuery q;
    const bool ok = OpenQuerySql(q.Query,
                                 QStringLiteral("select DICTDATA from PP_DICTDETAIL where Trim(DirId) = :Dir and id = :Id"),
                                 {{QStringLiteral("Dir"), dirId.trimmed()}, {QStringLiteral("Id"), id}});
    if (!ok) {
        LogDbError(QStringLiteral("字典数据"));
        return std::nullopt;
    }
    if (q->RecordCount() == 0)
        return std::nullopt;
    return q->FieldAsString(QStringLiteral("DICTDATA"));
}

QList<TSerialDictEntry> ReadSerialDictEntries(const QString &dirId)
{
    TScopedQuery q;
    if (!OpenQuerySql(q.Query,
                      QStringLiteral("select ID, TITLE, DICTDATA from PP_DictDetail where Trim(DirId) = :Dir order by ID"),
                      {{QStringLiteral("Dir"), dirId.trimmed()}}))
        throw EFireBirdError(FbLastError.trimmed());
    QList<TSerialDictEntry> entries;
    for (q->First(); !q->Eof(); q->Next())
        entries.append({q->FieldAsInt64(QStringLiteral("ID")), q->FieldAsString(QStringLiteral("TITLE")),
                        q->FieldAsString(QStringLiteral("DICTDATA"))});
    return entries;
}

std::optional<TSerialBillRange> ReadSerialBillRange(const QString &controlId, int segment)
{
    TScopedQuery q;
    const bool ok = OpenQuerySql(q.Query,
                                 QStringLiteral("select IVALUE1, IVALUE2, IVALUE3 from PP_EXT_INVIOCESERIAL where "
                                                "trim(CONTROLID) = :Id and appid = :AppId and SERIALID = :Seg"),
                                 {{QStringLiteral("Id"), controlId.trimmed()},
                                  {QStringLiteral("AppId"), AppId},
                                  {QStringLiteral("Seg"), segment}});
    if (!ok) {
        LogDbError(QStringLiteral("票据范围"));
        return std::nullopt;
    }
    if (q->RecordCount() == 0)
        return std::nullopt;
    return TSerialBillRange{q->FieldAsInt64(QStringLiteral("IVALUE1")), q->FieldAsInt64(QStringLiteral("IVALUE2"))};
}

bool StoreSerialBillRange(const QString &controlId, int segment, const TSerialBillRange &range)
{
    const QString id = controlId.trimmed();
    const TSqlParams keys{{QStringLiteral("Id"), id}, {QStringLiteral("AppId"), AppId}, {QStringLiteral("Seg"), segment}};
    TScopedQuery q;
    if (!OpenQuerySql(q.Query,
                      QStringLiteral("select count(*) as \"c1\" from PP_EXT_INVIOCESERIAL where trim(CONTROLID) = :Id "
                                     "and appid = :AppId and SERIALID = :Seg"),
                      keys)) {
        LogDbError(QStringLiteral("票据范围"));
        return false;
    }
    const bool exists = q->FieldAsInt64(QStringLiteral("c1")) > 0;
    TSqlParams values = keys;
    values.append({QStringLiteral("V1"), range.First});
    values.append({QStringLiteral("V2"), range.Last});
    const QString sql =
        exists ? QStringLiteral("Update PP_EXT_INVIOCESERIAL set IVALUE1 = :V1, IVALUE2 = :V2, IVALUE3 = 0 where "
                                "trim(CONTROLID) = :Id and appid = :AppId and SERIALID = :Seg")
               : QStringLiteral("insert into PP_EXT_INVIOCESERIAL (ID, INNERID, APPID, CONTROLID, SERIALID, IVALUE1, "
                                "IVALUE2, IVALUE3) values (Gen_Id(GEN_PP_EXT_INVIOCESERIAL_ID, 1), "
                                "UUID_TO_CHAR(GEN_UUID()), :AppId, :Id, :Seg, :V1, :V2, 0)");
    const bool ok = RunUnit({{sql, values}});
    if (!ok)
        LogDbError(QStringLiteral("保存票据范围"));
    return ok;
}

QString SerialErrorText(const std::exception &e)
{
    if (const auto *fb = dynamic_cast<const EFireBirdError *>(&e))
        return fb->Message();
    return QString::fromUtf8(e.what());
}
