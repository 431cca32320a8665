#include "Pinyin.h"

#include "GbkCodec.h"

#include <atomic>

const char *const NumberSymbolTable[94] = {
    // A2A1..A2AA: small Roman numerals
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10",
    // A2AB..A2B0
    "", "", "", "", "", "",
    // A2B1..A2C4: numbers with a full stop
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10",
    "11", "12", "13", "14", "15", "16", "17", "18", "19", "20",
    // A2C5..A2D8: parenthesised numbers
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10",
    "11", "12", "13", "14", "15", "16", "17", "18", "19", "20",
    // A2D9..A2E2: circled numbers
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10",
    // A2E3..A2E4
    "", "",
    // A2E5..A2EE: parenthesised Chinese numerals
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10",
    // A2EF..A2F0
    "", "",
    // A2F1..A2FC: capital Roman numerals
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12",
    // A2FD..A2FE
    "", "",
};

const char *const GreekLetterTable[24] = {
    "a", "b", "g", "d", "e", "z", "e", "th", "i", "k", "l", "m",
    "n", "x", "o", "p", "r", "s", "t", "u", "ph", "kh", "ps", "o",
};

namespace {

bool isAlnum(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

int copyUpper(const char *text, char *out)
{
    int n = 0;
    for (; text[n]; ++n)
        out[n] = upper(text[n]);
    return n;
}

uint16_t syllableNumber(unsigned char lead, unsigned char trail)
{
    const int row = lead - PinyinLeadFirst;
    const int col = trail - PinyinTrailFirst;
    if (row < 0 || row >= PinyinLeadCount || col < 0 || col >= PinyinTrailCount)
        return 0;
    const uint16_t n = PinyinIndexTable[row][col];
    return n <= PinyinSyllableCount ? n : 0;
}

// Longest reading of one character: a syllable or a Greek name, at most 6 letters.
constexpr int MaxReading = 8;

struct Reading
{
    char text[MaxReading];
    int size = 0;
    bool singleKept = false; // a kept single-byte character
};

// Reads the character at b[i] and moves i past it.
Reading readCharacter(const unsigned char *b, qsizetype size, qsizetype &i, int flags)
{
    Reading r;
    const unsigned char lead = b[i];
    if (!(lead >= 0x81 && i + 1 < size && b[i + 1] >= 0x40)) {
        ++i;
        if (flags & PinyinKeepAllSingle || isAlnum(lead)) {
            r.text[r.size++] = char(lead);
            r.singleKept = true;
        }
        return r;
    }
    const unsigned char trail = b[i + 1];
    i += 2;
    switch (lead) {
    case 0xA2:
        if (trail > 0xA0)
            r.size = copyUpper(NumberSymbolTable[trail - 0xA1], r.text);
        else if (flags & PinyinMarkUnknown)
            r.text[r.size++] = '?';
        break;
    case 0xA3: {
        // Full-width ASCII; letters keep their case.
        const auto c = static_cast<unsigned char>(trail - 0x80);
        if (flags & PinyinKeepAllSingle || isAlnum(c))
            r.text[r.size++] = char(c);
        break;
    }
    case 0xA6:
        if (trail >= 0xA1 && trail <= 0xB8)
            r.size = copyUpper(GreekLetterTable[trail - 0xA1], r.text);
        else if (trail >= 0xC1 && trail <= 0xD8)
            r.size = copyUpper(GreekLetterTable[trail - 0xC1], r.text);
        break;
    default: {
        const uint16_t n = syllableNumber(lead, trail);
        if (n == 0) {
            if (flags & PinyinMarkUnknown)
                r.text[r.size++] = '?';
        } else if (flags & PinyinWholeSyllable) {
            r.size = copyUpper(PinyinSyllables[n], r.text);
        } else {
            r.text[r.size++] = upper(PinyinSyllables[n][0]);
        }
        break;
    }
    }
    return r;
}

} // namespace

QByteArray GbkToPinyin(const QByteArray &gbk, int flags, int maxLength)
{
    QByteArray out;
    if (flags < 0 || maxLength <= 0)
        return out;
    const auto *b = reinterpret_cast<const unsigned char *>(gbk.constData());
    const qsizetype size = gbk.size();
    // Keeping a single-byte character upper-cases everything built up to it.
    qsizetype upperTo = 0;
    for (qsizetype i = 0; i < size;) {
        const Reading r = readCharacter(b, size, i, flags);
        out.append(r.text, r.size);
        if (r.singleKept)
            upperTo = out.size();
    }
    for (qsizetype k = 0; k < upperTo; ++k)
        out[k] = upper(out[k]);
    if (out.size() > maxLength)
        out.truncate(maxLength);
    return out;
}

namespace {

// The initial of each UTF-16 code unit, looked up once: sorting by initials asks for them on
// every comparison. 0 = not looked up yet, 1 = none.
std::atomic<char> InitialCache[0x10000];

char initialOf(char16_t unit)
{
    char c = InitialCache[unit].load(std::memory_order_relaxed);
    if (c == 0) {
        const QByteArray r = GbkToPinyin(GbkEncodeChar(QChar(unit)), PinyinWholeSyllable, 30);
        c = r.isEmpty() ? 1 : r.at(0);
        InitialCache[unit].store(c, std::memory_order_relaxed);
    }
    return c == 1 ? 0 : c;
}

} // namespace

QString PinyinInitials(const QString &text)
{
    QString out(text.size(), Qt::Uninitialized);
    QChar *o = out.data();
    qsizetype n = 0;
    for (const QChar ch : text) {
        if (const char c = initialOf(ch.unicode()))
            o[n++] = QLatin1Char(c);
    }
    out.truncate(n);
    return out;
}
