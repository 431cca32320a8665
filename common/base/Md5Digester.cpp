/*
 * Wraps the MD5 context in an object that is fed in pieces and read as upper-case hex, and builds
 * the GBK text digests on it. A new object is ready for updates, and Init starts another message.
 * AsString and AsGUID both pad the context through Final, so only one of them can be read per
 * message.
 */
#include "Md5Digester.h"

#include "GbkCodec.h"

namespace {

QString toUpperHex(const uint8_t *bytes, int count)
{
    static const char digits[] = "0123456789ABCDEF";
    QString hex;
    hex.reserve(2 * count);
    for (int i = 0; i < count; ++i) {
        hex.append(QLatin1Char(digits[bytes[i] >> 4]));
        hex.append(QLatin1Char(digits[bytes[i] & 15]));
    }
    return hex;
}

} // namespace

TMD5::TMD5()
{
    Init();
}

void TMD5::Init()
{
    Md5Init(FContext);
}

void TMD5::Update(const void *bytes, qsizetype count)
{
    // A negative count would become a huge size_t, so it is dropped here.
    if (bytes && count > 0)
        Md5Update(FContext, bytes, size_t(count));
}

void TMD5::Update(const QString &text)
{
    if (text.isEmpty())
        return;
    // Each call is converted on its own, so a surrogate pair must not be split between two calls.
    const QByteArray utf8 = text.toUtf8();
    Update(utf8.constData(), utf8.size());
}

Md5Digest TMD5::Final()
{
    return Md5Pad(FContext);
}

QString TMD5::AsString()
{
    const Md5Digest d = Final();
    return toUpperHex(d.data(), 16);
}

QString TMD5::AsGUID()
{
    const Md5Digest d = Final();
    return QLatin1Char('{') + toUpperHex(&d[0], 4) + QLatin1Char('-') + toUpperHex(&d[4], 2)
        + QLatin1Char('-') + toUpperHex(&d[6], 2) + QLatin1Char('-') + toUpperHex(&d[8], 2)
        + QLatin1Char('-') + toUpperHex(&d[10], 6) + QLatin1Char('}');
}

std::shared_ptr<IMD5> NewMd5Digester()
{
    return std::make_shared<TMD5>();
}

QString Md5TextAnsiUpper(const QString &text)
{
    // A character GBK cannot hold has no bytes, so the GBK form may be shorter than n.
    const QByteArray gbk = GbkEncode(text);
    const std::shared_ptr<IMD5> md5 = NewMd5Digester();
    // The limit counts characters, not bytes: two Chinese characters make four GBK bytes, of which
    // only the first two are digested. ASCII text is digested whole.
    md5->Update(gbk.constData(), qMin(text.size(), gbk.size()));
    return md5->AsString();
}

QString Md5TextAnsi(const QString &text)
{
    return Md5TextAnsiUpper(text).toLower();
}
