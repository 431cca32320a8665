#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Comma-separated text (RFC 4180): fields in double quotes may hold commas, line breaks and
// doubled quotes; lines end in CR LF or LF. The bytes are UTF-8 (with or without a byte-order
// mark) when they are valid UTF-8, GBK otherwise.

// The text of CSV file bytes, decoded as above.
QString DecodeCsvBytes(const QByteArray &bytes);

// Splits CSV text into rows of fields. False with a message for a quote left open.
bool ParseCsvText(const QString &text, QList<QStringList> &rows, QString &error);

// Reads and parses a file; false with a message when it cannot be read or parsed.
bool ReadCsvFile(const QString &fileName, QList<QStringList> &rows, QString &error);

// One CSV line (without its line end): fields holding a comma, quote, CR or LF, or starting
// or ending with a blank, are quoted with inner quotes doubled.
QString CsvLine(const QStringList &fields);
