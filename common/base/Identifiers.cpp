/*
 * Makes random GUIDs and turns one, through its text, into a hashed id.
 */
#include "Identifiers.h"

#include "Md5.h"
#include "LogGuard.h"

QUuid NewGuid()
{
    return QUuid::createUuid();
}

QString GuidToText(const QUuid &guid)
{
    return guid.toString(QUuid::WithBraces).toUpper();
}

QString NewMd5Id()
{
    try {
        const QUuid guid = NewGuid();
        // A null GUID always has the same text, so its id would repeat.
        if (guid.isNull())
            return QString();
        return QString::fromLatin1(Md5DigestToHexAnsi(Md5Text(GuidToText(guid))));
    } catch (...) {
        LogCurrentException(QStringLiteral("生成编号"));
        return QString();
    }
}
