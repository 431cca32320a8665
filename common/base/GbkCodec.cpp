#include "GbkCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <iconv.h>

#include <cerrno>
#include <mutex>
#include <optional>

namespace {

// iconv descriptors are not thread-safe; each direction keeps one behind a lock.
class Converter
{
public:
    Converter(const char *to, const char *from)
        : m_cd(iconv_open(to, from))
    {
    }
    ~Converter()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }

    // Converts all it can; an input unit it cannot convert is skipped (skipUnit bytes) and
    // *skipped is set.
    QByteArray run(const char *in, size_t inLeft, size_t skipUnit, bool *skipped = nullptr)
    {
        QByteArray out;
        if (m_cd == reinterpret_cast<iconv_t>(-1) || inLeft == 0)
            return out;
        std::lock_guard lock(m_mutex);
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char *src = const_cast<char *>(in);
        char buffer[4096];
        while (inLeft > 0) {
            char *dst = buffer;
            size_t outLeft = sizeof buffer;
            size_t rc = iconv(m_cd, &src, &inLeft, &dst, &outLeft);
            out.append(buffer, qsizetype(sizeof buffer - outLeft));
            if (rc != size_t(-1))
                break;
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: drop one unit and go on.
            if (skipped)
                *skipped = true;
            size_t skip = inLeft < skipUnit ? inLeft : skipUnit;
            src += skip;
            inLeft -= skip;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        // Flush any shift state.
        char *dst = buffer;
        size_t outLeft = sizeof buffer;
        iconv(m_cd, nullptr, nullptr, &dst, &outLeft);
        out.append(buffer, qsizetype(sizeof buffer - outLeft));
        return out;
    }

private:
    iconv_t m_cd;
    std::mutex m_mutex;
};

Converter &encoder()
{
    static Converter c("GBK", "UTF-16LE");
    return c;
}

Converter &decoder()
{
    static Converter c("UTF-16LE", "GBK");
    return c;
}

// Qt's converter (ICU) is much faster than iconv but disagrees with it at the edges: it maps the
// private use area to GBK's user-defined rows, and marks what it cannot convert with '?' or
// U+FFFD where iconv reports an error. Its result is used only when none of that shows; otherwise
// the iconv path decides, so both give the same output.
bool isPrivateUse(char16_t u)
{
    return u >= 0xE000 && u <= 0xF8FF;
}

bool isAscii(const char *s, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80)
            return false;
    return true;
}

// `marks` is the number of '?' in the text.
std::optional<QByteArray> fastEncode(const QString &text, qsizetype marks)
{
    thread_local QStringEncoder enc("GBK", QStringConverter::Flag::Stateless);
    if (!enc.isValid())
        return std::nullopt;
    enc.resetState();
    QByteArray out = enc.encode(text);
    if (enc.hasError() || out.count('?') != marks)
        return std::nullopt;
    return out;
}

std::optional<QString> fastDecode(const char *bytes, qsizetype count)
{
    thread_local QStringDecoder dec("GBK", QStringConverter::Flag::Stateless);
    if (!dec.isValid())
        return std::nullopt;
    dec.resetState();
    QString out = dec.decode(QByteArrayView(bytes, count));
    if (dec.hasError())
        return std::nullopt;
    for (QChar c : out)
        if (c.unicode() == 0xFFFD || isPrivateUse(c.unicode()))
            return std::nullopt;
    return out;
}

} // namespace

QByteArray GbkEncode(const QString &text)
{
    if (text.isEmpty())
        return {};
    bool ascii = true;
    bool privateUse = false;
    qsizetype marks = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        ascii = ascii && u < 0x80;
        privateUse = privateUse || isPrivateUse(u);
        marks += u == u'?';
    }
    // Pure ASCII is its own GBK form.
    if (ascii)
        return text.toLatin1();
    if (!privateUse)
        if (auto fast = fastEncode(text, marks))
            return *fast;
    // Surrogate pairs are outside GBK; they are skipped one code unit at a time.
    return encoder().run(reinterpret_cast<const char *>(text.utf16()), size_t(text.size()) * 2, 2);
}

QByteArray GbkEncodeChar(QChar ch)
{
    return GbkEncode(QString(ch));
}

QString GbkDecode(const char *bytes, qsizetype count)
{
    if (!bytes || count <= 0)
        return {};
    if (isAscii(bytes, count))
        return QString::fromLatin1(bytes, count);
    if (auto fast = fastDecode(bytes, count))
        return *fast;
    const QByteArray utf16 = decoder().run(bytes, size_t(count), 1);
    return QString(reinterpret_cast<const QChar *>(utf16.constData()), utf16.size() / 2);
}

QString GbkDecode(const QByteArray &bytes)
{
    return GbkDecode(bytes.constData(), bytes.size());
}

std::optional<QString> GbkDecodeStrict(const char *bytes, qsizetype count)
{
    if (!bytes || count <= 0)
        return QString();
    if (isAscii(bytes, count))
        return QString::fromLatin1(bytes, count);
    if (auto fast = fastDecode(bytes, count))
        return fast;
    bool skipped = false;
    const QByteArray utf16 = decoder().run(bytes, size_t(count), 1, &skipped);
    if (skipped)
        return std::nullopt;
    return QString(reinterpret_cast<const QChar *>(utf16.constData()), utf16.size() / 2);
}

std::optional<QString> GbkDecodeStrict(const QByteArray &bytes)
{
    return GbkDecodeStrict(bytes.constData(), bytes.size());
}

bool GbkCanEncode(const QString &text)
{
    return GbkDecode(GbkEncode(text)) == text;
}
