/*
 * Holds template pictures and moves them between image, JPEG bytes and Base64 text. A TQapPicture
 * is either empty, decoded in Image, or pending, with its JPEG bytes in FPending and a null Image
 * until Decoded is called. FJpeg keeps the source bytes in both loaded states, so JpegBytes can
 * return them without compressing again. Whatever replaces the picture has to update all three
 * members together. The free functions add the text form and the size rules for background
 * pictures.
 */
#include "printmodel/page/TemplatePicture.h"

#include "common/base/Base64.h"
#include "common/base/CommFun.h"
#include "printmodel/model/QapHelpers.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace {

bool isJpeg(const QByteArray &bytes)
{
    // The bytes are cast because char may be signed, and 0xFF would then compare as -1.
    return bytes.size() > 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8;
}

// Decodes the text and hands data of more than 7 bytes to the loader, reporting each step to
// the trace point.
template <typename Loader>
bool SetBase64ToImgTraced(const QString &text, Loader load)
{
    TraceHook(QStringLiteral("SetBase64ToImg begin"));
    TraceHook(QStringLiteral("Base64ToStream begin Size:") + QString::number(text.size()));
    const QByteArray bytes = Base64ToBuffer(text);
    TraceHook(QStringLiteral("Base64ToStream end"));
    bool loaded = false;
    // Twelve Base64 characters without padding give 9 bytes and are loaded; eight give 6 and are
    // not, so the result is false.
    if (bytes.size() > 7) {
        TraceHook(QStringLiteral("LoadFromStream begin"));
        loaded = load(bytes);
        TraceHook(QStringLiteral("LoadFromStream end"));
    }
    TraceHook(QStringLiteral("SetBase64ToImg end"));
    return loaded;
}

} // namespace

void TQapPicture::Clear()
{
    Image = QImage();
    FJpeg.clear();
    FPending.clear();
}

bool TQapPicture::LoadFromBytes(const QByteArray &bytes, bool lazily)
{
    // Data in another format is decoded at once even when lazy loading was asked for.
    if (lazily && isJpeg(bytes)) {
        // The header must read as a picture of some size; the pixels wait.
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer, "jpeg");
        const QSize size = reader.size();
        // Returns before any member has changed, so a bad header leaves the old picture whole.
        if (!size.isValid() || size.isEmpty())
            return false;
        Image = QImage();
        FJpeg = bytes;
        FPending = bytes;
        return true;
    }
    // Decoded into a local first, so that a failure does not touch the current picture.
    QImage image;
    if (bytes.isEmpty() || !image.loadFromData(bytes))
        return false;
    Image = image;
    // With no JPEG source nothing is kept, and JpegBytes compresses the image on each call.
    FJpeg = isJpeg(bytes) ? bytes : QByteArray();
    FPending.clear();
    return true;
}

const QImage &TQapPicture::Decoded() const
{
    // Changes members although it is const, without a lock, so two threads must not call it on one
    // picture together. If decoding fails, the pending bytes are dropped as well and the picture
    // becomes empty.
    if (!FPending.isEmpty()) {
        if (!Image.loadFromData(FPending))
            Image = QImage();
        FPending.clear();
    }
    return Image;
}

bool TQapPicture::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return LoadFromBytes(file.readAll());
}

void TQapPicture::SetImage(const QImage &image)
{
    Image = image;
    FJpeg.clear();
    // Left in place, the pending bytes would make the next Decoded call overwrite the new image.
    FPending.clear();
}

QByteArray TQapPicture::JpegBytes() const
{
    if (Empty())
        return {};
    // A pending picture is answered here without being decoded. Code that changes Image directly
    // still gets the old bytes, so new pixels should go through SetImage.
    if (!FJpeg.isEmpty())
        return FJpeg;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Image.save(&buffer, "JPEG", 100);
    return bytes;
}

bool TQapPicture::SaveToFile(const QString &fileName) const
{
    const QByteArray bytes = JpegBytes();
    // Tested before the file is opened, so an empty picture does not truncate an existing file.
    if (bytes.isEmpty())
        return false;
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QString JpegToBase64(const TQapPicture *picture)
{
    if (!picture || picture->Empty())
        return {};
    const QByteArray bytes = picture->JpegBytes();
    return BufferToBase64(bytes.constData(), bytes.size());
}

bool SetBase64ToImg(TQapPicture *picture, const QString &text, bool lazily)
{
    return SetBase64ToImgTraced(text, [picture, lazily](const QByteArray &bytes) {
        return picture && picture->LoadFromBytes(bytes, lazily);
    });
}

QString JpegToBase64(const TJPEGImage *picture)
{
    if (!picture || picture->Empty())
        return {};
    const QByteArray bytes = picture->SaveToBytes();
    return BufferToBase64(bytes.constData(), bytes.size());
}

bool SetBase64ToImg(TJPEGImage *picture, const QString &text)
{
    return SetBase64ToImgTraced(text, [picture](const QByteArray &bytes) {
        return picture && picture->LoadFromBytes(bytes);
    });
}

QSize ScaledPictureSize(const QSize &size, double factor)
{
    // Each side is cut, not rounded: 1000 x 333 at 0.9 gives 900 x 299.
    return {int(std::trunc(size.width() * factor)), int(std::trunc(size.height() * factor))};
}

double NewTemplatePictureFactor(int width, const QString &upperExtension)
{
    if (width <= 0)
        return 1.0;
    // The comparison is case-sensitive, and anything but "JPG" gets the wider limit. A width of
    // 1800 gives 0.5 for "JPG" and about 0.67 otherwise; a width of 600 stays at 1.
    const double limit = upperExtension == QLatin1String("JPG") ? 900.0 : 1200.0;
    return std::min(1.0, limit / width);
}

QImage StretchPicture(const QImage &image, const QSize &size)
{
    if (image.isNull() || size.isEmpty() || image.size() == size)
        return image;
    // The proportions are not protected here; the caller's size decides them.
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString BufferToBase64(const void *bytes, qsizetype length)
{
    if (!bytes || length <= 0)
        return {};
    QByteArray text = Base64EncodeBuffer(bytes, length);
    // Only '/' is exchanged; '+' stays, so this is not the usual URL-safe alphabet.
    text.replace('/', '_');
    return QString::fromLatin1(text);
}

QByteArray Base64ToBuffer(const QString &text)
{
    if (text.isEmpty())
        return {};
    QByteArray ascii = text.toLatin1();
    // Text written with an ordinary '/' decodes as well, since that character passes through
    // unchanged.
    ascii.replace('_', '/');
    return Base64DecodeToBytes(ascii);
}
