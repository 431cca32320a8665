#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>

class TJPEGImage;

// A picture as templates store it: the image and, when it came from JPEG data, those bytes, so
// that saving an unchanged picture gives the same data again instead of re-compressing it.
class TQapPicture
{
public:
    bool Empty() const { return Image.isNull() && FPending.isEmpty(); }
    void Clear();
    // Any format Qt reads; JPEG data is kept as it is. False (picture unchanged) on bad data.
    // Lazily, JPEG data is only checked (its header) and decoded when Decoded is first asked.
    bool LoadFromBytes(const QByteArray &bytes, bool lazily = false);
    bool LoadFromFile(const QString &fileName);
    // Takes a new image; the kept bytes are dropped.
    void SetImage(const QImage &image);
    // The picture as JPEG data: the kept bytes, else the image compressed at quality 100.
    QByteArray JpegBytes() const;
    bool SaveToFile(const QString &fileName) const;
    QByteArray SourceBytes() const { return FJpeg; }
    // The image, decoded now when it was loaded lazily.
    const QImage &Decoded() const;

    // The decoded image (see Decoded for a picture loaded lazily).
    mutable QImage Image;

private:
    QByteArray FJpeg;
    mutable QByteArray FPending;   // JPEG data not decoded yet
};

// Background pictures: a new template's picture and one chosen in the designer are scaled alike.
// The size of a picture scaled by the factor on both sides, truncated.
QSize ScaledPictureSize(const QSize &size, double factor);
// The factor that shrinks a new template's picture: to 900 px wide for a JPEG ("JPG") and 1200
// px for a bitmap, never enlarged.
double NewTemplatePictureFactor(int width, const QString &upperExtension);
// The picture drawn smoothly into the size; unchanged when it has that size already.
QImage StretchPicture(const QImage &image, const QSize &size);

// Base64 of JPEG data in the form that writes '_' for '/'; empty for no picture.
QString JpegToBase64(const TQapPicture *picture);
// Decodes the text (same form) into the picture when the data has more than 7 bytes. False when
// nothing was loaded; the picture keeps what it had then. Lazily: see TQapPicture::LoadFromBytes.
bool SetBase64ToImg(TQapPicture *picture, const QString &text, bool lazily = false);
// The same for the plain JPEG picture of the control model.
QString JpegToBase64(const TJPEGImage *picture);
bool SetBase64ToImg(TJPEGImage *picture, const QString &text);
// Base64 ('_' for '/') of a byte block; empty for none or length 0.
QString BufferToBase64(const void *bytes, qsizetype length);
// The decoded bytes; empty when the text is empty.
QByteArray Base64ToBuffer(const QString &text);
