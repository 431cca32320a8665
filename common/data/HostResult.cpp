/*
 * Turns the two byte blocks of an outside data host into field records, column cells and field
 * values. The block readers compare a length with the bytes left before using it, and report the
 * first misfit through error. Cells are not copied: a THostCell points into the row block, so that
 * block must stay alive and unchanged until HostCellValue has made values of them. A wire code has
 * to pass through WireTypeToFieldType first, because HostCellValue chooses its reading by field
 * type.
 */
#include "HostResult.h"

#include "common/base/GbkCodec.h"

#include <QDateTime>
#include <QtEndian>

#include <cstring>

namespace {

// Names and cells have byte lengths of their own, so what follows them can start at an odd
// address; qFromLittleEndian reads from there too.
template <typename T>
T ReadLE(const uint8_t *p)
{
    return qFromLittleEndian<T>(p);
}

constexpr uint64_t FieldRecordHead = 18;
constexpr uint64_t ColumnChunkHead = 14;

} // namespace

bool ReadHostFieldBlock(const uint8_t *block, uint64_t size, std::vector<THostFieldRecord> &fields,
                        QString &error)
{
    fields.clear();
    if (!block || size < 4) {
        error = QStringLiteral("field block shorter than its count");
        return false;
    }
    const uint32_t count = ReadLE<uint32_t>(block);
    // A block of 40 bytes has room for (40 - 4) / 18 = 2 records even with empty names, so a count
    // of 3 is refused before a record is read.
    if (uint64_t(count) > (size - 4) / FieldRecordHead) {
        error = QStringLiteral("field count %1 does not fit in %2 bytes").arg(count).arg(size);
        return false;
    }
    uint64_t offset = 4;
    for (uint32_t i = 0; i < count; ++i) {
        // Names take space too, so the count check does not prove that later heads fit. offset
        // never passes size, which keeps this unsigned subtraction from wrapping.
        if (size - offset < FieldRecordHead) {
            error = QStringLiteral("field record %1 cut short").arg(i);
            return false;
        }
        const uint8_t *record = block + offset;
        const uint32_t nameBytes = ReadLE<uint32_t>(record + 10);
        if (uint64_t(nameBytes) > size - offset - FieldRecordHead) {
            error = QStringLiteral("name of field record %1 runs past the block").arg(i);
            return false;
        }
        THostFieldRecord field;
        field.WireType = record[0];
        field.Size = ReadLE<int32_t>(record + 6);
        const uint8_t *name = record + FieldRecordHead;
        QString text;
        for (uint32_t k = 0; k + 1 < nameBytes; k += 2) {
            const char16_t unit = ReadLE<uint16_t>(name + k);
            if (unit == 0)
                break;
            text.append(QChar(unit));
        }
        field.Name = text.trimmed();
        fields.push_back(field);
        // Steps over the full name length even when reading stopped at a zero character; otherwise
        // the rest of this name would be read as the next record.
        offset += FieldRecordHead + nameBytes;
    }
    return true;
}

// A columnCount of zero or less reads nothing and gives true, even with a null block.
bool ReadHostRowBlock(const uint8_t *block, uint64_t size, int32_t columnCount,
                      std::vector<THostColumn> &columns, QString &error)
{
    columns.clear();
    uint64_t offset = 0;
    for (int32_t j = 0; j < columnCount; ++j) {
        if (!block || size - offset < ColumnChunkHead) {
            error = QStringLiteral("column chunk %1 cut short").arg(j);
            return false;
        }
        const uint8_t *chunk = block + offset;
        const uint32_t cellCount = ReadLE<uint32_t>(chunk + 2);
        const uint32_t dataBytes = ReadLE<uint32_t>(chunk + 6);
        if (uint64_t(dataBytes) > size - offset - ColumnChunkHead) {
            error = QStringLiteral("column chunk %1 runs past the block").arg(j);
            return false;
        }
        // Widened to 64 bits first: 0x40000000 cells times 4 would wrap to 0 in 32 bits and pass,
        // and the resize below would then ask for that many cells.
        if (uint64_t(cellCount) * 4 > dataBytes) {
            error = QStringLiteral("cell lengths of column chunk %1 run past the chunk").arg(j);
            return false;
        }
        THostColumn column;
        column.FieldIndex = ReadLE<uint16_t>(chunk);
        column.Cells.resize(cellCount);
        const uint8_t *lengths = chunk + ColumnChunkHead;
        // Offsets count from the end of the head, where the lengths come first. With three cells
        // of 4, 0 and 4 bytes the lengths fill bytes 0 to 11 and the cells start at 12, 16 and 16.
        uint64_t cellOffset = uint64_t(cellCount) * 4;
        for (uint32_t r = 0; r < cellCount; ++r) {
            const uint32_t length = ReadLE<uint32_t>(lengths + uint64_t(r) * 4);
            if (uint64_t(length) > dataBytes - cellOffset) {
                error = QStringLiteral("cell %1 of column chunk %2 runs past the chunk").arg(r).arg(j);
                return false;
            }
            column.Cells[r] = THostCell{lengths + cellOffset, length};
            cellOffset += length;
        }
        // Reached only when all its cells fit, so a chunk that fails midway adds nothing to
        // columns.
        columns.push_back(std::move(column));
        offset += ColumnChunkHead + dataBytes;
    }
    return true;
}

TFieldType WireTypeToFieldType(uint8_t code)
{
    switch (code) {
    case 0: return ftString;
    case 1: return ftWideString;
    case 3: return ftDate;
    case 4: return ftDateTime;
    case 5: return ftFloat;
    case 7: return ftBlob;
    case 8: return ftBoolean;
    case 9: return ftInteger;
    case 10: return ftLargeint;
    case 12: return ftWord;
    case 13: return ftSmallint;
    case 14: return ftCurrency;
    case 19: return ftGuid;
    case 21: return ftBCD;
    case 23: return ftFMTBcd;
    default: return ftUnknown;
    }
}

int WireFieldSize(uint8_t code, int32_t size)
{
    // Size 10 gives 22 and 29 gives 60, while 30 stays 30.
    if (code == 1 && size < 30)
        return 2 * size + 2;
    return size;
}

namespace {

// Day 0 of the platform's date-time numbers.
const QDate DateZero(1899, 12, 30);

// Year at 0 and milliseconds at 2 take two bytes each; month, day, hour, minute and second follow
// from 4, one byte each. A short record or an impossible date or time gives day 0 at midnight, not
// an invalid QDateTime.
QDateTime DateRecord(const uint8_t *data, uint32_t length)
{
    if (length < 9)
        return QDateTime(DateZero, QTime(0, 0));
    const QDate date(ReadLE<uint16_t>(data), data[4], data[5]);
    const QTime time(data[6], data[7], data[8], ReadLE<uint16_t>(data + 2));
    if (!date.isValid() || !time.isValid())
        return QDateTime(DateZero, QTime(0, 0));
    return QDateTime(date, time);
}

double ReadDouble(const uint8_t *data, uint32_t length)
{
    if (length < 8)
        return 0.0;
    const uint64_t bits = ReadLE<uint64_t>(data);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

QVariant HostCellValue(TFieldType type, const uint8_t *data, uint32_t length)
{
    switch (type) {
    case ftString:
        return GbkDecode(reinterpret_cast<const char *>(data), qsizetype(length));
    case ftWideString: {
        QString text;
        for (uint32_t k = 0; k + 1 < length; k += 2) {
            const char16_t unit = ReadLE<uint16_t>(data + k);
            if (unit == 0)
                break;
            text.append(QChar(unit));
        }
        return text;
    }
    case ftDate:
        return DateRecord(data, length).date();
    case ftDateTime:
        return DateRecord(data, length);
    case ftFloat: case ftFMTBcd:
        return ReadDouble(data, length);
    case ftBlob:
        return QByteArray(reinterpret_cast<const char *>(data), qsizetype(length));
    case ftBoolean:
        return length >= 1 && data[0] != 0;
    case ftInteger:
        return length >= 4 ? QVariant(int(ReadLE<int32_t>(data))) : QVariant();
    // Money arrives as the count of 1/10000 that its field keeps, so 125000 is 12.5 and nothing is
    // scaled here.
    case ftLargeint: case ftCurrency: case ftBCD:
        return qint64(length >= 8 ? ReadLE<int64_t>(data) : 0);
    case ftWord:
        return int(length >= 2 ? ReadLE<uint16_t>(data) : 0);
    case ftSmallint:
        return int(length >= 1 ? data[0] : 0);
    default:
        return QVariant();
    }
}
