/*
 * Both decoders end in the common codec; the QString one first turns '_' into '/'.
 */
#include "printmodel/job/JobBase64.h"

#include "common/base/Base64.h"

QByteArray DecodeBase64Bytes(const QByteArray &text)
{
    return Base64DecodeToBytes(text);
}

QByteArray DecodeBase64Safe(const QString &text)
{
    QByteArray ascii = text.toLatin1();
    ascii.replace('_', '/');
    return Base64DecodeToBytes(ascii);
}
