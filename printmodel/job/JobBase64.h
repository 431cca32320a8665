#pragma once

#include <QByteArray>
#include <QString>

// Base64 as the stored records use it: characters outside the alphabet are skipped and each
// group of four is decoded by itself; the '_' variant stands for '/'.
QByteArray DecodeBase64Bytes(const QByteArray &text);
// '_' read as '/', then decoded; accepts the standard form too.
QByteArray DecodeBase64Safe(const QString &text);
