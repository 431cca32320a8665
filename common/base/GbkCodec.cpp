#include "GbkCodec.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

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

    // Converts all it can; an input unit it cannot convert is skipped (skipUnit bytes).
    QByteArray run(const char *in, size_t inLeft, size_t skipUnit)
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

} // namespace

QByteArray GbkEncode(const QString &text)
{
    if (text.isEmpty())
        return {};
    // Fast path: pure ASCII is its own GBK form.
    bool ascii = true;
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return text.toLatin1();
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
    const QByteArray utf16 = decoder().run(bytes, size_t(count), 1);
    return QString(reinterpret_cast<const QChar *>(utf16.constData()), utf16.size() / 2);
}

QString GbkDecode(const QByteArray &bytes)
{
    return GbkDecode(bytes.constData(), bytes.size());
}

bool GbkCanEncode(const QString &text)
{
    return GbkDecode(GbkEncode(text)) == text;
}
