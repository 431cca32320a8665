#pragma once

#include <QByteArray>
#include <QString>

// The bytes of an INI file as the text the parser reads: UTF-8, one line for each line of the
// file that can be read.
// - A file that starts with a UTF-16 mark (FF FE or FE FF) is UTF-16 text.
// - Otherwise each line is decided on its own: UTF-8 where it is valid UTF-8, else GBK (files
//   written on Windows), else it is no text and is dropped. So one line in another encoding
//   changes no other line. CR LF, LF and a lone CR each end a line, as they do for the parser.
// - Byte-order marks at the start of a line go before the line is read, so a section header
//   behind one stays a header. The file's own mark at its very start is no damage; a mark inside
//   a line is text and stays.
// - A line holding a NUL byte or longer than 64 KiB is dropped.
// The longest line read, in bytes without its line end.
inline constexpr qsizetype IniMaxLineLength = 64 * 1024;

struct TIniText
{
    QByteArray Utf8;
    bool Utf8Mark = false;   // the file starts with a UTF-8 byte-order mark
    // Why the file is to be kept aside before it is written over: lines or marks dropped, or
    // UTF-16 text, which is written back as UTF-8. Empty when every line was read as it stands.
    QString Damage;
};

TIniText ReadIniText(const QByteArray &bytes);
