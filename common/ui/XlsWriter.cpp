#include "common/ui/XlsWriter.h"

#include "common/base/GbkCodec.h"

#include <QIODevice>

namespace {

void Put16(QByteArray &bytes, int value)
{
    const auto v = static_cast<quint16>(value);
    bytes.append(char(v & 0xFF));
    bytes.append(char(v >> 8));
}

} // namespace

QByteArray XlsLabelText(const QString &text)
{
    QByteArray bytes = GbkEncode(text);
    if (bytes.size() <= kXlsMaxLabelBytes)
        return bytes;
    // Walk whole characters: a lead byte above 0x80 starts a two-byte character.
    qsizetype end = 0;
    while (end < bytes.size()) {
        const qsizetype width = static_cast<unsigned char>(bytes[end]) > 0x80 ? 2 : 1;
        if (end + width > kXlsMaxLabelBytes)
            break;
        end += width;
    }
    bytes.truncate(end);
    return bytes;
}

void XlsWriteBof(QIODevice &file)
{
    QByteArray record;
    for (int value : {0x0809, 8, 0, 0x0010, 0, 0})
        Put16(record, value);
    file.write(record);
}

void XlsWriteLabel(QIODevice &file, int row, int column, const QString &text)
{
    const QByteArray bytes = XlsLabelText(text);
    QByteArray record;
    for (int value : {0x0204, 8 + int(bytes.size()), row, column, 0, int(bytes.size())})
        Put16(record, value);
    record.append(bytes);
    file.write(record);
}

void XlsWriteEof(QIODevice &file)
{
    QByteArray record;
    Put16(record, 0x000A);
    Put16(record, 0);
    file.write(record);
}
