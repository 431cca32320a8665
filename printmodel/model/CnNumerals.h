#pragma once

#include <QString>

#include <cstdint>

// Chinese numerals of dates and amounts.

QString CapitalDigit(const QString &digit);   // "0".."9"; anything else empty
QString CapitalDigitsText(int64_t value);      // 2024 -> 贰零贰肆
QString ChineseDigitsText(int64_t value);      // 2024 -> 二0二四
QString CapitalMonthText(int month);           // 0..99
QString CapitalDayText(int day);               // 0..99
QString ChineseMonthText(int month);           // 1..12
QString ChineseNumberText(int number);         // 1..60
QString EnglishMonthText(int month);           // 1..13, else "Error!!!"
QString CapitalDigitsReversed(int64_t value);  // 123 -> 叁贰壹

// Amounts are counts of 1/10000 yuan.
constexpr int64_t CnMoneyLimit = 1000000000LL * 10000;   // 1,000,000,000 yuan

// The amount in capitals with units (style 1 writes "万零" for a zero ten-thousands digit); never
// ends in "整". Parts below one fen count as none; negative amounts start with "负"; amounts of
// 1,000,000,000 yuan or more give an empty text and a logged error.
QString FormatCnMoney(int style, int64_t amount);
// FormatCnMoney after a debug line with the amount.
QString GetCnMoney(int style, int64_t amount);
// Bare capital digits without units: 123.45 -> 壹贰叁肆伍.
QString CnMoneyDigits(double value);
// Yuan as plain decimal text ("1680.32", "-0.5"), whatever the locale.
QString MoneyToPlainText(int64_t amount);
