#pragma once

#include <string_view>

// Character tables of the symbologies, in the module-string codes of QapBarcode.h or as width
// digits where noted.
namespace BarcodeTables {

// EAN/UPC number sets: A (odd parity) and C (right half); set B is set C read backwards.
extern const char *const EanA[10];
extern const char *const EanC[10];
// Parity of digits 2..7 of EAN-13 by the first digit ('A' set A, 'B' set B).
extern const char *const Ean13Parity[10];
// Parity of UPC-E (number system 0) by the check digit ('E' even: set B, 'o' odd: set A).
extern const char *const UpcEParity[10];
// Five wide/narrow flags per digit ('1' wide), for the 2 of 5 codes.
extern const char *const TwoOfFive[10];
// MSI: eight elements per digit.
extern const char *const Msi[10];
// PostNet: five bars per digit, 'A' short, each followed by a wide space.
extern const char *const PostNet[10];

// Code 39: 44 characters, nine wide/narrow flags each (bar first); the check value is the index.
extern const char Code39Chars[45];   // "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. *$/+%"
extern const char *const Code39Flags[44];
constexpr int Code39Star = 39;   // index of '*' in Code39Chars
// Index of a character in the Code 39 table; -1 when unknown.
int Code39Index(char c);
// Check value (0..42) of a table index; '*' counts 0.
int Code39CheckValue(int index);
// Full-ASCII sequences of Code 39 Extended for 0..127.
extern const char *const Code39Ext[128];

// Code 128: six widths per value (stop: seven).
extern const char *const Code128Widths[107];

// Code 93: 47 values of six widths; the shift characters ($) (%) (/) (+) are '[' ']' '{' '}'.
extern const char Code93Chars[48];
extern const char *const Code93Widths[47];
int Code93Value(char c);   // -1 when not one of the 47
// Full-ASCII sequences of Code 93 Extended for 0..127.
extern const char *const Code93Ext[128];

// Codabar: seven wide/narrow flags per character (bar first).
int CodabarIndex(char c);   // -1 when unknown
extern const char *const CodabarFlags[20];

}   // namespace BarcodeTables
