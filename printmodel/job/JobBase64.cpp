#include "printmodel/job/JobBase64.h"

#include <array>

static const std::array<int8_t, 256> &DecodeTable()
{
    static const std::array<int8_t, 256> table = [] {
        std::array<int8_t, 256> t{};
        t.fill(-1);
        const char *alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i)
            t[uint8_t(alphabet[i])] = int8_t(i);
        t[uint8_t('=')] = 64;
        return t;
    }();
    return table;
}

QByteArray DecodeBase64Bytes(const QByteArray &text)
{
    const auto &table = DecodeTable();
    QByteArray out;
    out.reserve(text.size() / 4 * 3 + 3);
    int group[4];
    int filled = 0;
    auto flush = [&] {
        // The first two characters give one byte, a third that is not '=' a second, a fourth a
        // third; a group shorter than two characters gives nothing.
        if (filled >= 2 && group[0] < 64 && group[1] < 64) {
            out.append(char((group[0] << 2) | (group[1] >> 4)));
            if (filled >= 3 && group[2] < 64) {
                out.append(char(((group[1] & 15) << 4) | (group[2] >> 2)));
                if (filled >= 4 && group[3] < 64)
                    out.append(char(((group[2] & 3) << 6) | group[3]));
            }
        }
        filled = 0;
    };
    for (char c : text) {
        const int v = table[uint8_t(c)];
        if (v < 0)
            continue;
        group[filled++] = v;
        if (filled == 4)
            flush();
    }
    flush();
    return out;
}

QByteArray DecodeBase64Safe(const QString &text)
{
    QByteArray ascii = text.toLatin1();
    ascii.replace('_', '/');
    return DecodeBase64Bytes(ascii);
}
