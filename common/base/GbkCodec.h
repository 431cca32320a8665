#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The one GBK (code page 936) codec of the system: stored files, Base64 of texts, log lines,
// pinyin initials and MD5 of ANSI bytes all go through it.

// GBK bytes of a text; characters GBK cannot hold are dropped, nothing else is lost.
QByteArray GbkEncode(const QString &text);

// GBK bytes of one UTF-16 code unit (empty when GBK cannot hold it).
QByteArray GbkEncodeChar(QChar ch);

// Text of GBK bytes; a byte sequence that is not GBK is skipped byte by byte.
QString GbkDecode(const QByteArray &bytes);
QString GbkDecode(const char *bytes, qsizetype count);

// Text of GBK bytes, or nothing when a byte sequence is not GBK (where GbkDecode would skip it).
std::optional<QString> GbkDecodeStrict(const QByteArray &bytes);
std::optional<QString> GbkDecodeStrict(const char *bytes, qsizetype count);

// True when every character of the text survives a GBK round trip.
bool GbkCanEncode(const QString &text);
