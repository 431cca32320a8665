#include "IniText.h"

#include "GbkCodec.h"

#include <QByteArrayView>
#include <QStringList>
#include <QStringView>
#include <QtEndian>

#include <cstring>
#include <utility>

namespace {

constexpr QByteArrayView Utf8Mark("\xEF\xBB\xBF");

// Lines longer than this are no settings.
constexpr qsizetype MaxLineLength = IniMaxLineLength;

// Nothing to drop or decode: no NUL, no mark, no overlong line, all of it UTF-8.
bool plainUtf8(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return true;
    const char *data = bytes.data();
    const size_t size = size_t(bytes.size());
    if (std::memchr(data, '\0', size) || ::memmem(data, size, Utf8Mark.data(), size_t(Utf8Mark.size())))
        return false;
    for (const char *line = data, *end = data + size; bytes.size() > MaxLineLength && line < end;) {
        const auto *lineEnd = static_cast<const char *>(std::memchr(line, '\n', size_t(end - line)));
        if (!lineEnd)
            lineEnd = end;
        if (lineEnd - line > MaxLineLength)
            return false;
        line = lineEnd + 1;
    }
    return bytes.isValidUtf8();
}

// Drops the byte-order marks among the blanks at the start of a line. True when there was one.
bool dropLineMarks(QByteArray &line)
{
    bool dropped = false;
    qsizetype pos = 0;
    while (pos < line.size()) {
        if (line.at(pos) == ' ' || line.at(pos) == '\t') {
            ++pos;
        } else if (QByteArrayView(line).sliced(pos).startsWith(Utf8Mark)) {
            line.remove(pos, Utf8Mark.size());
            dropped = true;
        } else {
            break;
        }
    }
    return dropped;
}

// CR LF, LF and a lone CR each end a line, as they do for the parser: the end of the line that
// starts at start, and where the next one starts.
template<typename Text, typename Char>
std::pair<qsizetype, qsizetype> lineEnd(const Text &text, qsizetype start, Char cr, Char lf)
{
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] == lf)
            return {i, i + 1};
        if (text[i] == cr)
            return {i, i + 1 < text.size() && text[i + 1] == lf ? i + 2 : i + 1};
    }
    return {text.size(), text.size()};
}

// The text of a file saved as UTF-16, behind its mark, as UTF-8 lines: a line with a NUL or half
// a surrogate pair is dropped, and so is an odd last byte.
QByteArray utf16Lines(QByteArrayView bytes, bool bigEndian, bool &bad)
{
    const qsizetype units = bytes.size() / 2;
    bad = bytes.size() % 2 != 0;
    QString text(units, Qt::Uninitialized);
    if (bigEndian)
        qFromBigEndian<quint16>(bytes.data(), units, text.data());
    else
        qFromLittleEndian<quint16>(bytes.data(), units, text.data());
    QByteArray out;
    out.reserve(units + units / 2);
    qsizetype start = 0;
    while (start < text.size()) {
        const auto [end, next] = lineEnd(text, start, QChar(u'\r'), QChar(u'\n'));
        const QStringView line = QStringView(text).sliced(start, end - start);
        start = next;
        if (line.contains(QChar(u'\0')) || !line.isValidUtf16()) {
            bad = true;
            continue;
        }
        out += line.toUtf8();
        out += '\n';
    }
    return out;
}

} // namespace

TIniText ReadIniText(const QByteArray &fileBytes)
{
    TIniText result;
    QByteArrayView bytes(fileBytes);
    bool badLines = false;
    bool marks = false;
    QByteArray fromUtf16;
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (utf16) {
        fromUtf16 = utf16Lines(bytes.sliced(2), bytes.front() == '\xFE', badLines);
        bytes = fromUtf16;
    } else if (bytes.startsWith(Utf8Mark)) {
        result.Utf8Mark = true;
        bytes = bytes.sliced(Utf8Mark.size());
    }
    // The common case, read on every print: all of it UTF-8, nothing to drop.
    if (!utf16 && plainUtf8(bytes)) {
        result.Utf8 = result.Utf8Mark ? fileBytes.mid(Utf8Mark.size()) : fileBytes;
        return result;
    }
    QByteArray &out = result.Utf8;
    out.reserve(bytes.size() + bytes.size() / 4);
    qsizetype start = 0;
    while (start < bytes.size()) {
        const auto [end, next] = lineEnd(bytes, start, '\r', '\n');
        QByteArray line = bytes.sliced(start, end - start).toByteArray();
        start = next;
        if (line.contains('\0') || line.size() > MaxLineLength) {
            badLines = true;
            continue;
        }
        marks = dropLineMarks(line) || marks;
        if (line.isValidUtf8()) {
            out += line;
        } else if (const std::optional<QString> gbk = GbkDecodeStrict(line)) {
            out += gbk->toUtf8();
        } else {
            badLines = true;
            continue;
        }
        out += '\n';
    }
    QStringList damage;
    if (utf16)
        damage << QStringLiteral("UTF-16 text");
    if (badLines)
        damage << QStringLiteral("lines that are no text");
    if (marks)
        damage << QStringLiteral("byte-order marks inside");
    result.Damage = damage.join(QStringLiteral(", "));
    return result;
}
