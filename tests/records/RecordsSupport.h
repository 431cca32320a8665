#pragma once

// Rows for the record windows' tests, written straight into a scratch database.

#include "common/db/FbHelpers.h"
#include "common/ui/ScriptedMessageService.h"
#include "support/ScratchDb.h"

#include <QDateTime>
#include <QStringList>

#include <gtest/gtest.h>

// One value of a query; -1 when it fails.
inline qint64 ValueOf(const QString &sql, const TSqlParams &params = {})
{
    TScopedQuery query;
    if (!OpenQuerySql(query.Query, sql, params) || query->RecordCount() == 0)
        return -1;
    return query->FieldValue(0).toLongLong();
}

inline QString TextOf(const QString &sql, const TSqlParams &params = {})
{
    TScopedQuery query;
    if (!OpenQuerySql(query.Query, sql, params) || query->RecordCount() == 0)
        return {};
    return query->FieldValue(0).toString();
}

// A history row with a given stamp and no print data worth drawing.
inline void AddHistoryRow(qint64 id, const QString &title, const QDateTime &stamp, const QString &printData = {})
{
    ASSERT_TRUE(ExecSql(QStringLiteral("insert into PP_PrintHistory (ID, INNERID, TITLE, PRINTDATA, ISGZIP, OPID, "
                                       "OPNAME, CREATEDATE) values (:Id, :Inner, :Title, :Data, 1, -99, 'admin', :Stamp)"),
                        {{QStringLiteral("Id"), id},
                         {QStringLiteral("Inner"), QStringLiteral("H%1").arg(id)},
                         {QStringLiteral("Title"), title},
                         {QStringLiteral("Data"), printData},
                         {QStringLiteral("Stamp"), stamp}}))
        << FbLastError.toStdString();
}

// A waybill row (iType 1 unless given) with a few values.
inline void AddLetterRow(qint64 id, const QDateTime &stamp, const QString &number, const QString &recipient,
                         int appId = 2, int iType = 1, int extId = 0)
{
    ASSERT_TRUE(ExecSql(QStringLiteral("insert into PP_EXT_LETTER (ID, INNERID, APPID, OPCODE, PRINTID, TITLEID, EXTID, "
                                       "ITYPE, CREATEDATETIME, STATUS, TITLE, VALUE_2, VALUE_4, VALUE_16, VALUE_24, "
                                       "VALUE_31) values (:Id, :Inner, :App, -99, 0, 0, :Ext, :Type, :Stamp, 0, '模板', "
                                       ":Recipient, '北京市海淀区', '李四', '3', :Number)"),
                        {{QStringLiteral("Id"), id},
                         {QStringLiteral("Inner"), QStringLiteral("L%1").arg(id)},
                         {QStringLiteral("App"), appId},
                         {QStringLiteral("Ext"), extId},
                         {QStringLiteral("Type"), iType},
                         {QStringLiteral("Stamp"), stamp},
                         {QStringLiteral("Recipient"), recipient},
                         {QStringLiteral("Number"), number}}))
        << FbLastError.toStdString();
}

inline qint64 LogRows(int group)
{
    return ValueOf(QStringLiteral("select count(*) from PP_LOG where IGROUP = :G"), {{QStringLiteral("G"), group}});
}

inline QString LastLog(int group)
{
    return TextOf(QStringLiteral("select first 1 MSG from PP_LOG where IGROUP = :G order by ID descending"),
                  {{QStringLiteral("G"), group}});
}
