#include "printmodel/model/QapHelpers.h"

#include "common/base/DateText.h"
#include "common/base/Md5Digester.h"

#include <QBuffer>
#include <QFont>
#include <QUuid>

QString NewUniqueId()
{
    const QUuid id = QUuid::createUuid();
    if (id.isNull())
        return QString();
    return Md5TextAnsiUpper(id.toString(QUuid::WithBraces).toUpper());
}

void SetFontBoldFlag(QFont &font, bool on)
{
    if (font.bold() != on)
        font.setBold(on);
}

void SetFontItalicFlag(QFont &font, bool on)
{
    if (font.italic() != on)
        font.setItalic(on);
}

void SetFontStrikeOutFlag(QFont &font, bool on)
{
    if (font.strikeOut() != on)
        font.setStrikeOut(on);
}

void SetFontUnderLineFlag(QFont &font, bool on)
{
    if (font.underline() != on)
        font.setUnderline(on);
}

int GetPaperIndexOf(const QObject *)
{
    return 0;
}

void SetPaperIndexOf(QObject *, int)
{
}

QString MonthNameDateText(bool on, const QDate &date)
{
    return DateToMonthNameText(on, date);
}

QString PadLeftText(const QString &text, int width, const QString &pad)
{
    if (text.size() >= width)
        return text;
    return pad.repeated(width - text.size()) + text;
}

QByteArray TJPEGImage::SaveToBytes() const
{
    QByteArray bytes;
    if (Image.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Image.save(&buffer, "JPEG", CompressionQuality);
    return bytes;
}

bool TJPEGImage::LoadFromBytes(const QByteArray &bytes)
{
    QImage image;
    if (!image.loadFromData(bytes, "JPEG"))
        return false;
    Image = image;
    return true;
}

std::unique_ptr<TJPEGImage> NewJpegImage()
{
    auto jpeg = std::make_unique<TJPEGImage>();
    jpeg->CompressionQuality = 100;
    return jpeg;
}
