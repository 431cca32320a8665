#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

// MD5 (RFC 1321) and the input conventions that stored digests depend on.

using Md5Digest = std::array<uint8_t, 16>;

// Character-count convention: n bytes of the UTF-16LE form, n = character count, taken block by
// block (the first n bytes below 64 characters; otherwise every other 64-byte block).
Md5Digest Md5TextByChars(const QString &text);

// All 2 * n bytes of the UTF-16LE form.
Md5Digest Md5Text(const QString &text);

// Exactly count bytes.
Md5Digest Md5Buffer(const void *bytes, qsizetype count);

// 32 lower-case hexadecimal digits.
QString Md5DigestToHex(const Md5Digest &digest);
QByteArray Md5DigestToHexAnsi(const Md5Digest &digest);
