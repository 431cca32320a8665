#pragma once

// Store codes of the waybill fields: the record column of a code, the recipient and sender code
// sets and the stored text length of a column.

namespace StoreCodeRulesLocal {

inline int StoreCodeToColumn(int code)
{
    if (code >= 101 && code <= 106)
        return code - 85;
    if (code == 107)
        return 0;
    if (code > 1000)
        return code - 1000;
    return code;
}

inline bool IsRecipientStoreCode(int code)
{
    switch (code) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 14: case 15: case 33: case 34: case 35: case 79:
        return true;
    default:
        return false;
    }
}

inline bool IsSenderStoreCode(int code)
{
    switch (code) {
    case 23: case 60: case 61: case 62: case 63: case 65: case 80: case 101: case 102: case 103: case 104:
    case 105: case 106: case 107: case 114:
        return true;
    default:
        return false;
    }
}

inline int StoreColumnLength(int column)
{
    if (column == 4 || column == 19)
        return 300;
    if (column >= 0 && column <= 31)
        return 100;
    return 30;
}

}   // namespace StoreCodeRulesLocal
