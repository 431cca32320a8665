#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// What a print leaves in the database: the waybill row with its history row, the address-book
// rows and the page picture in the print-data cache. Every value goes in as a bound parameter.

// One PP_EXT_LETTER row (iType 0 recipient book, 1 waybill, 2 sender book) and, for iType 1,
// its PP_PrintHistory row holding the record (zlib, '_' Base64), both in one unit: together or
// not at all. Nothing when the settings keep no print records. False when nothing was written:
// with why given the reason goes there, else it is shown in a box.
// The rows are dated by the server's clock, or by `created` when given (a print completed later).
bool SaveWaybillRecord(const QString &title, const QStringList &columnNames, const QStringList &columnValues,
                       int linkPriceId, int iType, const QByteArray &record, bool recordOnly, QString *why = nullptr,
                       const QDateTime *created = nullptr);

// True when no row of that iType carries the digest of the key text in VALUE_29, and when the
// query fails.
bool IsNewAddressKey(const QString &keyText, int iType);

bool PrintDataCacheExists(const QString &key);
// The picture text of a key, or empty; the last key read is remembered.
QString ReadPrintDataCache(const QString &key);
// Nothing for an empty text; a failed insert shows its box (or, with why given, says why there).
// False when nothing was stored.
bool SavePrintDataCache(const QString &key, const QString &picture, QString *why = nullptr);
// Forgets the keys known to be cached and the last key read.
void ForgetPrintDataCacheMemory();

// The zlib level of stored records: the lowest whose output stays within 10 % of level 9 on
// the sample slip (6: 980 bytes against 922; 5 gives 1026); any level reads back the same.
constexpr int PrintRecordZipLevel = 6;
// The history text of a record: zlib, then Base64 with "_" for "/".
QString CompressPrintRecord(const QByteArray &record, int level = PrintRecordZipLevel);
