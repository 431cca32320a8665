#include "Identifiers.h"

#include "Md5.h"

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
        if (guid.isNull())
            return QString();
        return QString::fromLatin1(Md5DigestToHexAnsi(Md5Text(GuidToText(guid))));
    } catch (...) {
        return QString();
    }
}
