#include "Md5.h"

#include "Md5Context.h"

Md5Digest Md5Buffer(const void *bytes, qsizetype count)
{
    Md5Context ctx;
    Md5Init(ctx);
    if (bytes && count > 0)
        Md5Update(ctx, bytes, size_t(count));
    return Md5Final(ctx);
}

Md5Digest Md5Text(const QString &text)
{
    return Md5Buffer(text.utf16(), text.size() * 2);
}

Md5Digest Md5TextByChars(const QString &text)
{
    // n bytes for n characters: message byte j is UTF-16LE byte j + 64 * (j div 64), that is
    // the first 64 bytes of every 128. The last piece ends at byte 64 * (n div 64) + n <= 2n.
    const qsizetype n = text.size();
    const auto *b = reinterpret_cast<const char *>(text.utf16());
    Md5Context ctx;
    Md5Init(ctx);
    for (qsizetype j = 0; j < n; j += 64)
        Md5Update(ctx, b + 2 * j, size_t(qMin<qsizetype>(64, n - j)));
    return Md5Final(ctx);
}

QByteArray Md5DigestToHexAnsi(const Md5Digest &digest)
{
    static const char digits[] = "0123456789abcdef";
    QByteArray hex(32, Qt::Uninitialized);
    for (int i = 0; i < 16; ++i) {
        hex[2 * i] = digits[digest[size_t(i)] >> 4];
        hex[2 * i + 1] = digits[digest[size_t(i)] & 15];
    }
    return hex;
}

QString Md5DigestToHex(const Md5Digest &digest)
{
    return QString::fromLatin1(Md5DigestToHexAnsi(digest));
}
