#pragma once

#include <QString>
#include <QStringView>

// The numbers of a pasted consignee block: mobiles with their country code and extension,
// landlines by their shape, masked and identity numbers.

// The size of what a mobile may be written after at the start of the text: a country code (+86,
// 0086, 86) with the hyphens after it, or the trunk 0 before 13 to 19 (013812345678); 0 for none.
qsizetype MobilePrefixSize(QStringView text);
// Eleven digits beginning with 1.
bool IsMobileDigits(QStringView digits);
// A mobile written without blanks starts at the position: a country code or trunk 0 and then, or
// only, 11 digits beginning with 1 and no digit after them (张三13812345678).
bool MobileStartsAt(const QString &text, qsizetype at);
// 分机号, 分机, 转 or #: the word that puts an extension after a number.
bool IsExtensionWord(const QString &text);
bool StartsWithExtensionWord(QStringView text);
// Digits, as many as an extension has (1 to 6).
bool IsExtensionNumber(QStringView text);
// The extension a text written after a mobile gives: -4567, [4567], 转4567, 分机4567, 分机号4567;
// empty for anything else.
QString ExtensionOf(QStringView text);
// Phone characters, "/" and brackets only, or a number with an extension word in it.
bool IsPhoneLike(const QString &text);
// The 11 digits of a mobile written with or without its country code or trunk 0 (86, +86, 0086,
// 0; brackets, hyphens, dots, underscores and dashes anywhere); empty for anything else.
QString MobileOf(const QString &number);
// A mobile and the extension written after it in the same text; false when the text is none.
bool ReadMobile(const QString &number, QString &mobile, QString &extension);
// The phones field's form of a mobile: 13812345678, or with its extension 13812345678-4567.
QString WrittenMobile(const QString &mobile, const QString &extension);
// A mobile as an order page masks it (138****5678), with or without its country code or an
// extension: no number to call.
bool IsMaskedNumber(const QString &text);
// 17 digits and a digit or X: an identity card's number.
bool IsIdentityNumber(const QString &text);
// One number of a landline: 7 or 8 digits.
bool IsLocalNumber(QStringView digits);
// A landline's shape: 0 and a two- or three-digit area code before a 7- or 8-digit number
// (0571-88889999, (0571)88889999, the area code in any brackets: （0571）, [0571], 【0571】;
// 057188889999; with an extension: 0571-88889999-123, 0571-88889999转123, 分机123, #123), a
// service number, or the
// 7 or 8 digits alone; several joined by "/" (0571-65123456/65123457). 37-6-1163 and 5-3-2475
// are house numbers.
bool IsLandline(const QString &text);
// A service number: 400 or 800 and seven digits (400-820-8820), or 95 and three (95588); an
// extension after it (4008208820转3).
bool IsServiceNumber(const QString &text);
