#pragma once

#include <QString>
#include <QUuid>

// A new random GUID.
QUuid NewGuid();

// The registry form of a GUID: braced, upper-case, 38 characters.
QString GuidToText(const QUuid &guid);

// 32 lower-case hexadecimal characters: MD5 (all UTF-16 bytes) of a new GUID's text; empty when
// anything fails.
QString NewMd5Id();
