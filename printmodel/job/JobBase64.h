#pragma once

#include <QByteArray>
#include <QString>

// Base64 of the stored records, on the common codec. Base64 text is ASCII, so the '_' variant
// is read by turning '_' back into '/'; standard text passes unchanged.
QByteArray DecodeBase64Bytes(const QByteArray &text);
QByteArray DecodeBase64Safe(const QString &text);
