#pragma once

#include "common/db/FbHelpers.h"

#include <QString>

// The first column of the first row of a query, as text; "<none>" without a row.
inline QString Scalar(const QString &sql, const TSqlParams &params = {})
{
    TScopedQuery q;
    if (!OpenQuerySql(q.Query, sql, params) || q->RecordCount() == 0)
        return QStringLiteral("<none>");
    return q->FieldAsString(q->FieldName(0));
}
