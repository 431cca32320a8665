#pragma once

#include <QString>
#include <QStringList>

// Stateless text rules that cut a pasted address block into tokens and pick its parts. Tokens
// keep the separator that ended them; the rules trim a token before they look at it. The only
// knowledge used is the four built-in name lists. Recognition reads the name, the phones and the
// zip code by the rules of address/recognize/ConsigneeBlock.

// Character sets of the rules.
extern const QString AddressSeparators;      // ，,;；。. blank ：: CR LF
extern const QString AddressDigits;          // 0-9
extern const QString LandlineChars;          // digits - blank / ( ) （ ）
extern const QString PlaceNameChars;         // 村镇乡沟号市屯

// Removes leading and trailing characters up to U+0020; full-width punctuation stays.
QString TrimAddress(const QString &text);

QStringList SplitAddressTokens(const QString &text);
QString FindTokenContaining(const QStringList &tokens, const QString &word);
QString FindCompanyName(const QStringList &tokens);
bool IsProvinceName(const QString &text);
QString FindProvinceInText(const QString &text);
QString FindCityOrCounty(const QStringList &tokens);
QString ExtractTownPart(const QString &text);
bool ConsistsOfChars(const QString &text, const QString &chars);
QString KeepCharsOf(const QString &text, const QString &chars);
int CountDigits(const QString &text);
bool HasPlaceNameChar(const QString &text);

// The area code of a landline as written: the text before its first "-" once brackets count as
// one; empty when there is none.
QString AreaCodeOf(QString landline);
// The landline without its area code and brackets (a leading "-" becomes a blank).
QString DropAreaCode(QString landline);
// The phone text of a landline and the mobiles, each written without a "/" at its ends: "/"
// between the two when both are there.
QString JoinPhones(const QString &landline, const QString &mobiles);
// Every occurrence of each character of chars removed.
QString RemoveChars(const QString &text, const QString &chars);
// The recipient rule without its look at the address: 2 to 4 characters, no region name of the
// lists (also with 镇, 乡, 区, 市 or 州 removed), a listed surname first, no place-name character.
bool IsNameLike(const QString &text);
// Its first character, or its first two, is a listed surname.
bool StartsWithSurname(const QString &text);
