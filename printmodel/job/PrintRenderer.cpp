/*
 * Draws a job's items onto a painter in stored order, so later items cover earlier ones.
 * RenderPrintJob is the way in: it drops items whose coordinates are too large, picks by kind and
 * pass, and hands each item to a text, picture, line or shape routine or to a hook. The hooks and
 * the one-entry background cache are process-wide and have no lock, so set the hooks before
 * drawing and keep drawing to one thread at a time. PrintedTextBox repeats the font and alignment
 * steps of the text routine without drawing, so changes to either belong in both.
 */
#include "printmodel/job/PrintRenderer.h"

#include "common/base/LogGuard.h"
#include "printmodel/job/JobBase64.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

TCachedImageHook CachedImageHook;
TRenderHook RenderHookBarcode1D = nullptr;
TRenderHook RenderHookBarcode2D = Barcode2DRecordPainter;
TRenderHook RenderHookKind5 = nullptr;

// Has to match the initial values above. The background cache is left alone, which does no harm
// because it is keyed by the picture text itself.
void ResetRenderHooks()
{
    CachedImageHook = nullptr;
    RenderHookBarcode1D = nullptr;
    RenderHookBarcode2D = Barcode2DRecordPainter;
    RenderHookKind5 = nullptr;
}

namespace {

// Font sizes beyond any paper are drawn at this size.
constexpr int MaxFontPoints = 1000;
// Coordinates beyond this (some 350 metres at 1200 dpi) are no place on a page: such items are
// skipped, which keeps every sum of a coordinate, an offset and a size inside int.
constexpr int MaxCoordinate = 1 << 24;
// Under these limits a rectangle is at most 33554432 wide, and adding an offset and a pen of 4096
// stays far below the int maximum.
constexpr int MaxPenWidth = 1 << 12;

// The offsets are tested along with the rectangle, so one offset out of range rejects every item
// of the job. Inverted rectangles pass; the drawing routines meet them as negative sizes.
bool OnPage(const TPrintRect &r, int xOffset, int yOffset)
{
    for (int v : {r.Left, r.Top, r.Right, r.Bottom, xOffset, yOffset})
        if (v < -MaxCoordinate || v > MaxCoordinate)
            return false;
    return true;
}

// The last decoded picture of each kind: a template prints the same background again and again.
struct TPictureCache
{
    QString text;
    QImage image;

    // The text is stored before decoding, so a picture that fails is remembered as a null image
    // and not tried again. The returned reference shows another picture after the next call with a
    // different text.
    const QImage &Decode(const QString &base64)
    {
        if (base64 != text) {
            text = base64;
            image = QImage();
            const QByteArray bytes = DecodeBase64Safe(base64);
            if (!bytes.isEmpty())
                image.loadFromData(bytes);
        }
        return image;
    }
};

// Holds one picture for the life of the process; a job that alternates between two backgrounds
// decodes at every change.
TPictureCache &BackgroundCache()
{
    static TPictureCache cache;
    return cache;
}

QFont ItemFont(const TPrintItemView &item, bool withStyle)
{
    QFont font(item.FontName());
    // A stored size of zero or less becomes 1, since Qt accepts only point sizes above zero.
    font.setPointSize(qBound(1, item.FontSize(), MaxFontPoints));
    font.setStyleStrategy(QFont::PreferDefault);
    if (withStyle) {
        font.setBold(item.FontBold());
        font.setItalic(item.FontItalic());
        font.setUnderline(item.FontUnderLine());
        font.setStrikeOut(item.FontStrikeOut());
    }
    return font;
}

// The top-left of a one-line text of that extent in the item's print rectangle, as it aligns.
struct TTextOrigin
{
    qint64 X, Y;
};
// With Top 100, Bottom 200 and a text 20 high, centring gives (200 - 100 - 20) / 2 + 100 = 140 and
// bottom alignment gives 180. An unknown vertical code means bottom, an unknown horizontal one
// left. Text larger than the rectangle sticks out: on both sides when centred, past the top or
// left edge when aligned to the far side. X is 64-bit because a very long text can push it outside
// int, so callers check it before narrowing.
TTextOrigin AlignedTextOrigin(const TPrintItemView &item, qint64 textWidth, int textHeight)
{
    const TPrintRect r = item.PrintRect();
    qint64 y = r.Top;
    if (item.VAlignOn()) {
        switch (item.VAlign()) {
        case 1: y = r.Top; break;
        case 2: y = (r.Bottom - r.Top - textHeight) / 2 + r.Top; break;
        default: y = r.Bottom - textHeight; break;
        }
    }
    qint64 x = r.Left;
    if (item.HAlignOn()) {
        switch (item.HAlign()) {
        case 2: x = (qint64(r.Right) - r.Left - textWidth) / 2 + r.Left; break;
        case 3: x = r.Right - textWidth; break;
        default: x = r.Left; break;
        }
    }
    return {x, y};
}

// One line at (x, y), the top-left of its text cell, in the painter's current frame.
void OutputLine(QPainter &p, const TPrintItemView &item, const QString &line, int x, int y, bool rotatedSpread)
{
    const QFontMetrics fm = p.fontMetrics();
    // drawText takes the baseline, while y is the top of the text cell.
    const int baseline = y + fm.ascent();
    const int spread = item.SpreadChars();
    if (spread == 0) {
        p.drawText(x, baseline, line);
        return;
    }
    // Spread 0 draws the line whole and 1 spaces it out; other values draw nothing.
    if (spread != 1)
        return;
    // Nothing to spread here, and an empty line would divide by zero below.
    if (line.trimmed().isEmpty() || line.size() <= 1) {
        p.drawText(x, baseline, line);
        return;
    }
    const TPrintRect r = item.PrintRect();
    const qint64 lineWidth = fm.horizontalAdvance(line);
    // Quarter-turned text runs along the rectangle's height, so that side sets the room. The rest
    // is shared over all characters, the last included: 200 of room, a line of 80 and 4 characters
    // give 30 extra after each. A line wider than the rectangle gets no extra.
    const qint64 room = qint64(rotatedSpread ? (r.Bottom - r.Top) : (r.Right - r.Left)) - lineWidth;
    const qint64 extra = qMax<qint64>(room, 0) / line.size();
    qint64 at = x;
    for (QChar ch : line) {
        // Stops before the position could outgrow int.
        if (at > MaxCoordinate)
            break;
        p.drawText(int(at), baseline, QString(ch));
        at += fm.horizontalAdvance(ch) + extra;
    }
}

void DrawText(QPainter &p, const TPrintItemView &item, int xOffset, int yOffset)
{
    const QString text = GetPrintItemText(item);
    const int rotation = item.Rotation();
    // Zero and negative rotations are drawn unturned, even with the flag on.
    const bool rotated = item.RotationOn() && rotation > 0;
    // Unrotated output takes the style flags only when no rotation is stored at all; the rotated
    // font carries them itself.
    p.setFont(ItemFont(item, rotation == 0 || rotated));
    p.setPen(ColorFromTColor(item.FontColor()));
    p.setBrush(Qt::NoBrush);
    const QFontMetrics fm = p.fontMetrics();
    const TPrintRect r = item.PrintRect();
    const int textHeight = fm.height();
    const qint64 textWidth = fm.horizontalAdvance(text);

    const TTextOrigin origin = AlignedTextOrigin(item, textWidth, textHeight);
    qint64 y = origin.Y;
    const qint64 x = origin.X;
    if (x < -MaxCoordinate || x > MaxCoordinate)
        return;   // a text far wider than any page

    const int wrap = item.WrapColumns();
    const int lineHeight = fm.height();
    // The wrap width is a number of columns times the advance of M: 10 columns at 12 pixels break
    // at 120. It is a lambda so that only the wrapping branches pay for it.
    auto lines = [&] { return BreakPrintText(text, fm, wrap * fm.horizontalAdvance(QLatin1Char('M'))); };

    if (rotated) {
        // From 900 to 1799 the text reads upwards, so it starts at the bottom edge and the
        // vertical alignment no longer counts.
        const int t = rotation / 900;
        if (t == 1)
            y = r.Bottom;
        const bool rotatedSpread = item.HAlignOn() && (rotation == 900 || rotation == 2700);
        // Text turned counter-clockwise about the top-left of its first cell.
        auto outputRotated = [&](const QString &line, qint64 atX, qint64 atY) {
            // Restored after each line, so the next one starts from the untransformed frame.
            p.save();
            p.translate(int(atX), int(atY));
            // The stored angle is in tenths of a degree, counter-clockwise, while QPainter turns
            // clockwise for positive angles: 900 becomes -90.
            p.rotate(-rotation / 10.0);
            OutputLine(p, item, line, 0, 0, rotatedSpread);
            p.restore();
        };
        // Upward text stacks its lines to the right. With a line height of 20 and no gap they
        // start at x + 2, x + 22 and x + 42; the gap is added once, not per line. At other angles
        // the text stays on one line.
        if (wrap > 0 && t == 1) {
            const QStringList broken = lines();
            for (int i = 0; i < broken.size() && qint64(lineHeight) * i < MaxCoordinate; ++i)
                outputRotated(broken.at(i), x + xOffset + lineHeight * i + item.ExtraLineGap() + 2, y + yOffset);
        } else {
            outputRotated(text, x + xOffset, y + yOffset);
        }
    } else if (wrap > 0) {
        const QStringList broken = lines();
        // The product is tested in 64 bits, which keeps lineHeight * i inside int in the body.
        for (int i = 0; i < broken.size() && qint64(lineHeight) * i < MaxCoordinate; ++i)
            OutputLine(p, item, broken.at(i), int(x + xOffset), int(y + yOffset + lineHeight * i + item.ExtraLineGap() + 2),
                       false);
    } else {
        OutputLine(p, item, text, int(x + xOffset), int(y + yOffset), false);
    }
}

}   // namespace

std::optional<QRect> PrintedTextBox(const TPrintItemView &item)
{
    if ((item.RotationOn() && item.Rotation() > 0) || item.WrapColumns() > 0)
        return std::nullopt;
    // Point sizes become pixels through the device's resolution, so a one-pixel image set to 96
    // dpi (3780 dots per metre) gives the same box whatever the screen.
    static const QImage probe = [] {
        QImage image(1, 1, QImage::Format_Grayscale8);
        image.setDotsPerMeterX(qRound(96 / 0.0254));
        image.setDotsPerMeterY(qRound(96 / 0.0254));
        return image;
    }();
    // Turned text has already left, so the style rule of DrawText comes down to a stored rotation
    // of 0. QFontMetrics takes a non-const device, hence the cast.
    const QFontMetrics fm(ItemFont(item, item.Rotation() == 0), const_cast<QImage *>(&probe));
    const int width = fm.horizontalAdvance(GetPrintItemText(item));
    const int height = fm.height();
    const TTextOrigin origin = AlignedTextOrigin(item, width, height);
    if (std::abs(origin.X) > MaxCoordinate || std::abs(origin.Y) > MaxCoordinate)
        return std::nullopt;
    return QRect(int(origin.X), int(origin.Y), width, height);
}

namespace {

void DrawPicture(QPainter &p, const QImage &image, const TPrintItemView &item, int xOffset, int yOffset)
{
    // Also covers bytes that did not decode, such as a failed background from the cache.
    if (image.isNull())
        return;
    const TPrintRect r = item.PrintRect();
    // Without stretching only the top-left corner counts; the picture keeps its own size and may
    // reach past the rectangle.
    if (item.Stretch())
        p.drawImage(QRect(r.Left + xOffset, r.Top + yOffset, r.Right - r.Left, r.Bottom - r.Top), image);
    else
        p.drawImage(QPoint(r.Left + xOffset, r.Top + yOffset), image);
}

QPen ItemPen(int32_t styleCode, int32_t width, TColor color)
{
    QPen pen(ColorFromTColor(color));
    // The low byte alone holds the style; higher bits are ignored.
    pen.setStyle(CodeToPenStyle(styleCode & 0xff));
    if (pen.style() == Qt::CustomDashLine)
        pen.setDashPattern({4, 2, 1, 2});
    // Width 0 is Qt's cosmetic pen, one pixel wide at any scale.
    pen.setWidth(qBound(0, width, MaxPenWidth));
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void DrawLine(QPainter &p, const TPrintItemView &item, int xOffset, int yOffset)
{
    const TLinePayload line = GetPrintItemLine(item);
    p.setPen(ItemPen(line.PenStyle, line.PenWidth, line.PenColor));
    const TPrintRect r = item.PrintRect();
    // An inverted or empty side counts as 0, so the line collapses onto the left or top edge.
    const int w = r.Right - r.Left < 1 ? 0 : r.Right - r.Left;
    const int h = r.Bottom - r.Top < 1 ? 0 : r.Bottom - r.Top;
    const int x0 = r.Left + xOffset, y0 = r.Top + yOffset;
    switch (line.LineType) {
    // Codes 0 and 1 run through the middle of the rectangle: at a height of 10 the horizontal line
    // lies 5 below the top. Codes 2 and 3 are the diagonals, falling to the left and to the right.
    case 0: p.drawLine(x0, y0 + h / 2, x0 + w, y0 + h / 2); break;
    case 1: p.drawLine(x0 + w / 2, y0, x0 + w / 2, y0 + h); break;
    case 2: p.drawLine(x0 + w, y0, x0, y0 + h); break;
    case 3: p.drawLine(x0, y0, x0 + w, y0 + h); break;
    default: break;
    }
}

void DrawShape(QPainter &p, const TPrintItemView &item, int xOffset, int yOffset)
{
    const TShapePayload shape = GetPrintItemShape(item);
    const QPen pen = ItemPen(shape.PenStyle, shape.PenWidth, shape.PenColor);
    p.setPen(pen);
    p.setBrush(shape.FullFill ? QBrush(ColorFromTColor(shape.PenColor)) : QBrush(Qt::NoBrush));
    const TPrintRect r = item.PrintRect();
    const int pw = pen.width();
    // The outline is centred on its path, so the shape shrinks by the pen and moves in by half of
    // it. A side of 100 with a pen of 4 gives w = 97, starting 2 in.
    int w = r.Right - r.Left - pw, h = r.Bottom - r.Top - pw;
    if (pw != 0) {
        ++w;
        ++h;
    }
    const int m = qMin(w, h);
    enum { Ellipse = 1, Rectangle, RoundRect, RoundSquare, Square, Circle };
    int form = shape.ShapeType;
    // Codes outside 1 to 5 are drawn as a circle.
    if (form < Ellipse || form > Square)
        form = Circle;
    int dx = pw / 2, dy = pw / 2;
    if (form == Square || form == RoundSquare || form == Circle) {
        // Equal-sided forms take the shorter side and are centred along the longer: w 97 and h 47
        // give a side of 47 moved 25 to the right.
        dx += (w - m) / 2;
        dy += (h - m) / 2;
        w = h = m;
    }
    const int x1 = r.Left + xOffset + dx, y1 = r.Top + yOffset + dy;
    const int x2 = x1 + w, y2 = y1 + h;
    const bool square = form == Rectangle || form == Square;
    if (square && !shape.FullFill) {
        // The fifth point repeats the first to close the outline.
        const QPoint corners[5] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
        p.drawPolyline(corners, 5);
    } else if (square) {
        // A QRect built from two points includes the second one, so the -1 makes it exactly w by
        // h.
        p.drawRect(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)));
    } else if (form == RoundRect || form == RoundSquare) {
        // m / 4 is an integer division: 47 gives 11 and then a radius of 5.5.
        const qreal radius = (m / 4) / 2.0;
        p.drawRoundedRect(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)), radius, radius);
    } else {
        p.drawEllipse(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)));
    }
}

void CallSlot(TRenderHook hook, QPainter *p, const TPrintItemView &item, int xOffset, int yOffset)
{
    if (!hook)
        return;
    // The hook may change pen, font or transform freely; as exceptions are caught, the restore
    // below still runs.
    p->save();
    try {
        hook(p, item.PrintRect(), item, xOffset, yOffset);
    } catch (...) {
        LogCurrentException(QStringLiteral("打印项绘制"));
        // A painter slot's failure costs only its own item.
    }
    p->restore();
}

}   // namespace

QColor ColorFromTColor(TColor color)
{
    // With the top bit set the value is negative, which marks a system colour.
    if (color < 0)
        return Qt::black;
    // Red sits in the lowest byte: 0x000080FF gives red 255, green 128, blue 0.
    return QColor(color & 0xff, (color >> 8) & 0xff, (color >> 16) & 0xff);
}

TColor TColorFromColor(const QColor &color)
{
    // Alpha is dropped and the top byte stays 0, so the result cannot read back as a system
    // colour.
    return TColor(color.red() | (color.green() << 8) | (color.blue() << 16));
}

// A line ends after the character that reaches lineWidth, so it may overhang by part of that
// character. With 20-pixel characters and a width of 50, seven characters split 3, 3, 1. Words are
// not kept together, and a width of 0 or less puts each character on its own line.
QStringList BreakPrintText(const QString &text, const QFontMetrics &metrics, int lineWidth)
{
    // The line's width grows by each character's advance, so a long text costs one pass.
    QStringList lines;
    QString current;
    qint64 width = 0;
    for (QChar ch : text) {
        current.append(ch);
        width += metrics.horizontalAdvance(ch);
        if (width >= lineWidth) {
            lines.append(current);
            current.clear();
            width = 0;
        }
    }
    // A blank remainder is dropped, and empty text gives no lines at all.
    if (!current.trimmed().isEmpty())
        lines.append(current);
    return lines;
}

bool BitmapFromPixelBuffer(const char *payload, qsizetype payloadSize, QImage &bitmap)
{
    if (!payload || payloadSize < Bitmap2DMinPayload)
        return false;
    const uint32_t rows = ReadLe<uint32_t>(payload, Bitmap2DRowsField);
    const int32_t width = ReadLe<int32_t>(payload, Bitmap2DWidthField);
    const int32_t height = ReadLe<int32_t>(payload, Bitmap2DHeightField);
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767)
        return false;
    const qint64 rowBytes = qint64(width) * 3;
    // The pixel rows must start behind the fixed fields and end inside the payload. At 100 by 50
    // with rows at 33104, that takes 33104 + 300 x 50 = 48104 bytes. The sum is 64-bit because the
    // largest permitted size passes 3 GB. On any failure bitmap is untouched.
    if (rows < Bitmap2DMinPayload || qint64(rows) + rowBytes * height > payloadSize)
        return false;
    bitmap = QImage(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        const auto *src = reinterpret_cast<const uint8_t *>(payload + rows + rowBytes * y);
        // QImage pads its rows to four bytes while the source rows are unpadded, so each row is
        // located separately.
        uchar *dst = bitmap.scanLine(y);
        for (int x = 0; x < width; ++x) {   // stored B, G, R
            dst[3 * x] = src[3 * x + 2];
            dst[3 * x + 1] = src[3 * x + 1];
            dst[3 * x + 2] = src[3 * x];
        }
    }
    return true;
}

void Barcode2DRecordPainter(QPainter *canvas, const TPrintRect &rect, const TPrintItemView &item, int xOffset,
                            int yOffset)
{
    // 33103 is one less than Bitmap2DMinPayload, so a shorter payload leaves before any field is
    // read.
    if (!canvas || item.PayloadSize() <= 33103)
        return;
    QImage bitmap;
    if (BitmapFromPixelBuffer(item.Payload(), item.PayloadSize(), bitmap))
        canvas->drawImage(QPoint(rect.Left + xOffset, rect.Top + yOffset), bitmap);
}

void RenderPrintJob(const TPrintJobRec *job, QPainter *canvas, int xOffset, int yOffset, int pass)
{
    // Passes run from 0 to 6; anything else draws nothing.
    if (!job || !canvas || job->ItemCount() < 1 || pass < rpAll || pass > rpShapes)
        return;
    auto wants = [pass](int p) { return pass == rpAll || pass == p; };
    QPainter &p = *canvas;
    // Pen, font and brush set by the items do not leak to the caller. Between items they do carry
    // over, so a drawing routine has to set what it uses.
    p.save();
    for (int i = 0; i < job->ItemCount(); ++i) {
        const TPrintItemView item = job->Item(i);
        if (!OnPage(item.PrintRect(), xOffset, yOffset))
            continue;
        switch (item.Kind()) {
        case pikText:
            if (wants(rpText))
                DrawText(p, item, xOffset, yOffset);
            break;
        case pikPicture:
            if (wants(rpPicture)) {
                QImage image;
                // For a picture the item's text is Base64. It is decoded at each drawing, unlike
                // the background below.
                const QByteArray bytes = DecodeBase64Safe(GetPrintItemText(item));
                if (!bytes.isEmpty() && image.loadFromData(bytes))
                    DrawPicture(p, image, item, xOffset, yOffset);
            }
            break;
        case pikPageBackground:
            if (wants(rpPageBackground) && CachedImageHook) {
                try {
                    // Trimming makes a whitespace-only answer count as empty and gives the cache a
                    // stable key.
                    const QString text = CachedImageHook(GetPrintItemBackgroundKey(item)).trimmed();
                    if (!text.isEmpty())
                        DrawPicture(p, BackgroundCache().Decode(text), item, xOffset, yOffset);
                } catch (...) {
                    LogCurrentException(QStringLiteral("打印底图"));
                    // A background that cannot be read leaves the page blank.
                }
            }
            break;
        case pikBarcode1D:
            if (wants(rpPainterSlots))
                CallSlot(RenderHookBarcode1D, canvas, item, xOffset, yOffset);
            break;
        case pikBarcode2D:
            if (wants(rpPainterSlots))
                CallSlot(RenderHookBarcode2D, canvas, item, xOffset, yOffset);
            break;
        case pikLine:
            // In the all pass the hook runs first and the line is drawn over it; as single passes
            // they are separate.
            if (wants(rpPainterSlots))
                CallSlot(RenderHookKind5, canvas, item, xOffset, yOffset);
            if (wants(rpLines))
                DrawLine(p, item, xOffset, yOffset);
            break;
        case pikShape:
            if (wants(rpShapes))
                DrawShape(p, item, xOffset, yOffset);
            break;
        default:
            break;
        }
    }
    p.restore();
}
