#pragma once

// Rules of the text edit's printing: wrapping a text into lines, and masking the useless symbols
// of phone numbers. Widths come from a measuring function (pixels of the edit's font).

#include <QString>
#include <QStringList>

#include <functional>

using TTextWidthFn = std::function<int(const QString &)>;

// Between any two characters: a line is closed before the character that would make it wider
// than width (plus the absolute xOffset for every line after the first), so it fits its box; a
// number or Latin word begun after a blank goes to the next line whole when it fits there. A
// line never closes empty (a character wider than the box stands alone); a last line that is
// blank is dropped.
QStringList WrapTextByChars(const QString &text, int width, int xOffset, const TTextWidthFn &measure);

// At word boundaries: a line is closed before the piece that would make it wider than width;
// every piece is followed by one blank. A piece wider than the control starts the first line
// itself (no empty first line); a last line that is blank is dropped.
QStringList WrapTextByWords(const QString &text, int width, const TTextWidthFn &measure);

// The pieces of word wrapping: each ends after a blank, CR, LF or "，"; a blank rest is dropped,
// and so is every piece that is blank.
QStringList SplitWrapPieces(const QString &text);

// The store numbers of the landline, mobile and phone-text fields, whose printed text loses its
// useless symbols when the program-wide option is on.
bool IsPhoneStoreFlag(int flag);
// Apostrophe, comma, double quotation mark and the curly quotation marks ‘ ” become blanks.
QString MaskPhoneSymbols(const QString &text);
