// The template XML target runs without the log writer and with Qt's Base64 (see
// Base64Standin.cpp): what it checks is the XML reader and the controls it builds.
#include "common/base/Base64.h"
#include "common/base/GbkCodec.h"
#include "common/base/Log.h"

#include <QDate>

void LogInfo(const QString &) {}
void LogError(const QString &) {}
void LogException(const std::exception *, const QString &) {}
void DebugLog(const QString &) {}
// The trace points of the common functions, which this target leaves out.
void TraceHook(const QString &) {}

QByteArray Base64EncodeBuffer(const void *bytes, qsizetype count)
{
    return QByteArray(static_cast<const char *>(bytes), count).toBase64();
}

QByteArray Base64DecodeToBytes(const QByteArray &text)
{
    return QByteArray::fromBase64(text);
}

QString Base64EncodeTextSafe(const QString &text)
{
    return QString::fromLatin1(GbkEncode(text).toBase64().replace('/', '_'));
}

QString Base64DecodeTextSafe(const QString &text)
{
    return GbkDecode(QByteArray::fromBase64(text.toLatin1().replace('_', '/')));
}

// The month-name date text lives with the database helpers, which this target leaves out.
QString DateToMonthNameText(bool on, const QDate &date)
{
    return on && date.isValid() ? date.toString(QStringLiteral("yyyy-MMMM-d")) : QStringLiteral("1900-January-01");
}
