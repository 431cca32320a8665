#pragma once

#include "FieldValue.h"

#include <QString>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <vector>

// The result block an outside data host hands back for one data set. Addresses are of the
// machine's width; the host gives the byte length of both blocks so that every read is checked.
struct THostResult
{
    uint8_t Consumed;           // written 1 when the data set has read the block
    uint8_t HostBytes1[7];
    const uint8_t *FieldBlock;  // nullptr: no fields
    uint64_t FieldBlockSize;
    uint64_t RowBlockSize;
    const uint8_t *RowBlock;    // nullptr: no rows
    int32_t ColumnCount;
    int32_t HostBytes2;
};
static_assert(offsetof(THostResult, Consumed) == 0);
static_assert(offsetof(THostResult, FieldBlock) == 8);
static_assert(offsetof(THostResult, FieldBlockSize) == 16);
static_assert(offsetof(THostResult, RowBlockSize) == 24);
static_assert(offsetof(THostResult, RowBlock) == 32);
static_assert(offsetof(THostResult, ColumnCount) == 40);

// One record of the field block.
struct THostFieldRecord
{
    uint8_t WireType = 0;
    int32_t Size = 0;
    QString Name;  // up to its first zero character, trimmed
};

// One cell of a column chunk: its bytes inside the row block.
struct THostCell
{
    const uint8_t *Data = nullptr;
    uint32_t Length = 0;
};

// One column chunk of the row block.
struct THostColumn
{
    uint16_t FieldIndex = 0;
    std::vector<THostCell> Cells;  // one per row
};

// Field block: 32-bit count, then records (type at 0, size at 6, name length N at 10, the
// UTF-16 name from 18; the next record 18 + N further on). False, with the reason, when a
// record or the count does not fit in size bytes.
bool ReadHostFieldBlock(const uint8_t *block, uint64_t size, std::vector<THostFieldRecord> &fields,
                        QString &error);

// Row block: columnCount chunks (field index at 0, cell count C at 2, length D of what follows
// the 14-byte head at 6, C cell lengths from 14, then the cells; the next chunk 14 + D further
// on). Reads chunk after chunk; at the first that does not fit, gives false with the reason and
// keeps the chunks read before it.
bool ReadHostRowBlock(const uint8_t *block, uint64_t size, int32_t columnCount,
                      std::vector<THostColumn> &columns, QString &error);

// The field type of a wire type code (ftUnknown for codes not in the table).
TFieldType WireTypeToFieldType(uint8_t code);

// The field size: a wire text field (code 1) below 30 gets 2 x size + 2.
int WireFieldSize(uint8_t code, int32_t size);

// The value of one cell for a field of the given type: a cell shorter than its type needs
// gives the type's fallback (0, false, empty). Null for types whose cells are not read and for
// a short 32-bit integer cell.
QVariant HostCellValue(TFieldType type, const uint8_t *data, uint32_t length);
