#include "BarcodeTables.h"

#include <cstring>

namespace BarcodeTables {

const char *const EanA[10] = {"2605", "1615", "1516", "0805", "0526", "0625", "0508", "0706", "0607", "2506"};
const char *const EanC[10] = {"7150", "6160", "6061", "5350", "5071", "5170", "5053", "5251", "5152", "7051"};

const char *const Ean13Parity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                     "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

const char *const UpcEParity[10] = {"EEEooo", "EEoEoo", "EEooEo", "EEoooE", "EoEEoo",
                                    "EooEEo", "EoooEE", "EoEoEo", "EoEooE", "EooEoE"};

const char *const TwoOfFive[10] = {"00110", "10001", "01001", "11000", "00101",
                                   "10100", "01100", "00011", "10010", "01010"};

// Bit 0: narrow bar, wide space; bit 1: wide bar, narrow space; four bits per digit, high first.
const char *const Msi[10] = {"51515151", "51515160", "51516051", "51516060", "51605151",
                             "51605160", "51606051", "51606060", "60515151", "60515160"};

const char *const PostNet[10] = {"5151A1A1A1", "A1A1A15151", "A1A151A151", "A1A15151A1", "A151A1A151",
                                 "A151A151A1", "A15151A1A1", "51A1A1A151", "51A1A151A1", "51A151A1A1"};

const char Code39Chars[45] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. *$/+%";
const char *const Code39Flags[44] = {
    "000110100", "100100001", "001100001", "101100000", "000110001", "100110000", "001110000",
    "000100101", "100100100", "001100100", "100001001", "001001001", "101001000", "000011001",
    "100011000", "001011000", "000001101", "100001100", "001001100", "000011100", "100000011",
    "001000011", "101000010", "000010011", "100010010", "001010010", "000000111", "100000110",
    "001000110", "000010110", "110000001", "011000001", "111000000", "010010001", "110010000",
    "011010000", "010000101", "110000100", "011000100", "010010100", "010101000", "010100010",
    "010001010", "000101010"};

int Code39Index(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    switch (c) {
    case '-': return 36;
    case '.': return 37;
    case ' ': return 38;
    case '*': return 39;
    case '$': return 40;
    case '/': return 41;
    case '+': return 42;
    case '%': return 43;
    default: return -1;
    }
}

int Code39CheckValue(int index)
{
    return index < Code39Star ? index : index == Code39Star ? 0 : index - 1;
}

// Shared shape of the two full-ASCII tables; Code 39 writes the shifts as $ % / +.
#define FULL_ASCII(D, P, S, A)                                                                             \
    {P "U", D "A", D "B", D "C", D "D", D "E", D "F", D "G", D "H", D "I", D "J", D "K", D "L", D "M",     \
     D "N", D "O", D "P", D "Q", D "R", D "S", D "T", D "U", D "V", D "W", D "X", D "Y", D "Z", P "A",     \
     P "B", P "C", P "D", P "E", " ", S "A", S "B", S "C", S "D", S "E", S "F", S "G", S "H", S "I",       \
     S "J", S "K", S "L", "-", ".", S "O", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", S "Z",        \
     P "F", P "G", P "H", P "I", P "J", P "V", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K",      \
     "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", P "K", P "L", P "M",       \
     P "N", P "O", P "W", A "A", A "B", A "C", A "D", A "E", A "F", A "G", A "H", A "I", A "J", A "K",     \
     A "L", A "M", A "N", A "O", A "P", A "Q", A "R", A "S", A "T", A "U", A "V", A "W", A "X", A "Y",     \
     A "Z", P "P", P "Q", P "R", P "S", P "T"}

const char *const Code39Ext[128] = FULL_ASCII("$", "%", "/", "+");
static const char *const Code93ExtTable[128] = FULL_ASCII("[", "]", "{", "}");
#undef FULL_ASCII

// Code 93 has shift characters of its own, so $ % + / stand for themselves.
static const char *Code93Plain(int c)
{
    switch (c) {
    case '$': return "$";
    case '%': return "%";
    case '+': return "+";
    case '/': return "/";
    default: return Code93ExtTable[c];
    }
}
#define E8(n) Code93Plain(n), Code93Plain(n + 1), Code93Plain(n + 2), Code93Plain(n + 3), \
              Code93Plain(n + 4), Code93Plain(n + 5), Code93Plain(n + 6), Code93Plain(n + 7)
const char *const Code93Ext[128] = {E8(0),  E8(8),  E8(16), E8(24), E8(32),  E8(40),  E8(48),  E8(56),
                                    E8(64), E8(72), E8(80), E8(88), E8(96), E8(104), E8(112), E8(120)};
#undef E8

const char *const Code128Widths[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

const char Code93Chars[48] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%[]{}";
const char *const Code93Widths[47] = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114", "131211", "141111",
    "211113", "211212", "211311", "221112", "221211", "231111", "112113", "112212", "112311", "122112",
    "132111", "111123", "111222", "111321", "121122", "131121", "212112", "212211", "211122", "211221",
    "221121", "222111", "112122", "112221", "122121", "123111", "121131", "311112", "311211", "321111",
    "112131", "113121", "211131", "121221", "312111", "311121", "122211"};

int Code93Value(char c)
{
    if (c == 0)
        return -1;
    const char *p = std::strchr(Code93Chars, c);
    return p ? int(p - Code93Chars) : -1;
}

static const char CodabarChars[21] = "0123456789-$:/.+ABCD";
const char *const CodabarFlags[20] = {"0000011", "0000110", "0001001", "1100000", "0010010",
                                      "1000010", "0100001", "0100100", "0110000", "1001000",
                                      "0001100", "0011000", "1000101", "1010001", "1010100",
                                      "0010101", "0011010", "0101001", "0001011", "0001110"};

int CodabarIndex(char c)
{
    if (c == 0)
        return -1;
    const char *p = std::strchr(CodabarChars, c);
    return p ? int(p - CodabarChars) : -1;
}

}   // namespace BarcodeTables
