#pragma once

#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QString>

#include "common/base/Md5Digester.h"

#include <memory>

class QFont;
class QObject;

// A new GUID text hashed by MD5 of its ANSI bytes, 32 upper-case hex digits; empty on an error.
QString NewUniqueId();

// Md5TextAnsi (lower-case hex of the same convention) is in common/base/Md5Digester.h.

// Add or remove one style; the font is touched only when the style changes.
void SetFontBoldFlag(QFont &font, bool on);
void SetFontItalicFlag(QFont &font, bool on);
void SetFontStrikeOutFlag(QFont &font, bool on);
void SetFontUnderLineFlag(QFont &font, bool on);

// The PaperIndex every visible control publishes: it reads 0 and ignores writes.
int GetPaperIndexOf(const QObject *design);
void SetPaperIndexOf(QObject *design, int value);

// "2014-March-5" when on; "1900-January-01" when off or for an invalid date.
QString MonthNameDateText(bool on, const QDate &date);

// The text with pad put in front (width - length) times when it is shorter than width.
QString PadLeftText(const QString &text, int width, const QString &pad);

// A JPEG picture: the image and the quality it is saved with.
class TJPEGImage
{
public:
    QImage Image;
    int CompressionQuality = 100;

    bool Empty() const { return Image.isNull(); }
    QByteArray SaveToBytes() const;
    bool LoadFromBytes(const QByteArray &bytes);
};

std::unique_ptr<TJPEGImage> NewJpegImage();
