/*
 * Words the box text and the error-log line of a failed print by putting the reason after a fixed
 * opening.
 */
#include "waybill/print/PrintFailure.h"

#include "common/base/Log.h"

QString HandOverFailureText(TStagedDocument::THandOver handed, const QString &why)
{
    if (handed == TStagedDocument::THandOver::Unknown)
        return QStringLiteral("打印机未能确认接收打印文档, 可能已打印, 所用编号不再退回: ") + why;
    return QStringLiteral("打印机未能接收打印文档: ") + why;
}

void LogPrintFailure(const QString &reason)
{
    LogError(QStringLiteral("打印失败: ") + reason.simplified());
}
