#include "Md5.h"

#include <QCryptographicHash>

namespace {
Md5Digest toDigest(const QByteArray &raw)
{
    Md5Digest d{};
    for (int i = 0; i < 16 && i < raw.size(); ++i)
        d[size_t(i)] = uint8_t(raw[i]);
    return d;
}
} // namespace

Md5Digest Md5Buffer(const void *bytes, qsizetype count)
{
    if (!bytes || count <= 0)
        return toDigest(QCryptographicHash::hash(QByteArray(), QCryptographicHash::Md5));
    return toDigest(QCryptographicHash::hash(
        QByteArrayView(static_cast<const char *>(bytes), count), QCryptographicHash::Md5));
}

Md5Digest Md5Text(const QString &text)
{
    return Md5Buffer(text.utf16(), text.size() * 2);
}

Md5Digest Md5TextByChars(const QString &text)
{
    const qsizetype n = text.size();
    const char *b = reinterpret_cast<const char *>(text.utf16());
    QByteArray message;
    message.reserve(n);
    for (qsizetype j = 0; j < n; ++j)
        message.append(b[j + 64 * (j / 64)]);
    return Md5Buffer(message.constData(), message.size());
}

QByteArray Md5DigestToHexAnsi(const Md5Digest &digest)
{
    return QByteArray(reinterpret_cast<const char *>(digest.data()), 16).toHex();
}

QString Md5DigestToHex(const Md5Digest &digest)
{
    return QString::fromLatin1(Md5DigestToHexAnsi(digest));
}
