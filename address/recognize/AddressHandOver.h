#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The browser hand-over: the component writes the address into Addr.txt and sets [addr] flag=1
// in addr.ini, both in the program folder.

// The text of Addr.txt's bytes: UTF-8 or UTF-16 by their byte-order mark, GBK otherwise.
QString DecodeHandOverText(const QByteArray &bytes);

// When addr.ini's flag is 1: sets it to 0 and returns Addr.txt's text (at most 64 KiB read; a
// missing or unreadable file gives an empty text). Nullopt when no address waits.
std::optional<QString> TakeHandedOverAddress(const QString &folder);

// The address-parser component is a Windows browser extension: it cannot be present here.
// Logs that and starts nothing; false.
bool AddressParserPresent();
