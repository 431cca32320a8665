#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Pinyin initials of Chinese texts, from built-in tables over the GBK code space.

// Syllables numbered from 1 (lower-case letters, v for u-umlaut); entry 0 is empty.
extern const int PinyinSyllableCount;
extern const char *const PinyinSyllables[];

// Syllable number of every GBK code, lead 0x81..0xFE by trail 0x40..0xFE; 0 = no reading.
constexpr int PinyinLeadFirst = 0x81;
constexpr int PinyinTrailFirst = 0x40;
constexpr int PinyinLeadCount = 126;
constexpr int PinyinTrailCount = 191;
extern const uint16_t PinyinIndexTable[PinyinLeadCount][PinyinTrailCount];

// The number each enumerated symbol A2A1..A2FE shows ("" for the cells in between).
extern const char *const NumberSymbolTable[94];

// Transliterations of the Greek letters A6A1..A6B8 and A6C1..A6D8.
extern const char *const GreekLetterTable[24];

// GbkToPinyin flags.
constexpr int PinyinWholeSyllable = 1;  // else the first letter only
constexpr int PinyinMarkUnknown = 2;    // "?" for a character without a reading
constexpr int PinyinKeepAllSingle = 4;  // keep every single-byte character, not just 0-9 A-Z a-z

// Readings of GBK bytes (see the flags), cut to maxLength; empty for negative flags.
QByteArray GbkToPinyin(const QByteArray &gbk, int flags, int maxLength);

// The first letter of each character's reading: 张三 gives ZS.
QString PinyinInitials(const QString &text);
