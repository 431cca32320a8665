#pragma once

#include "waybill/settings/AppGlobals.h"

#include "common/db/FbHelpers.h"

#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

// Runs statements on the open database; each must succeed.
inline void Exec(const QStringList &statements)
{
    for (const QString &sql : statements)
        ASSERT_TRUE(ExecSql(sql)) << sql.toStdString() << FbLastError.toStdString();
}

// One value of a one-row query; an invalid variant when there is no row.
inline QVariant Scalar(const QString &sql, const TSqlParams &params = {})
{
    TScopedQuery query;
    QVariant value;
    if (OpenQuerySql(query.Query, sql, params) && query->RecordCount() > 0)
        value = query->FieldValue(0);
    return value;
}

// CONFIG_IVALUE of a settings row; -1 without a row.
inline int ConfigRow(int id)
{
    const QVariant v = Scalar(QStringLiteral("select CONFIG_IVALUE from PP_CONFIG where CONFIGID = :I"), {{"I", id}});
    return v.isValid() ? v.toInt() : -1;
}

// Records addresses and programs instead of opening or starting them.
struct TShellRecorder
{
    QStringList Urls;
    QStringList Programs;
    TUrlOpener OldOpener;
    TProgramStarter OldStarter;
    TShellRecorder()
    {
        OldOpener = SetUrlOpener([this](const QString &url) { Urls << url; return true; });
        OldStarter = SetProgramStarter([this](const QString &p, const QStringList &) { Programs << p; return true; });
    }
    ~TShellRecorder()
    {
        SetUrlOpener(OldOpener);
        SetProgramStarter(OldStarter);
    }
};
