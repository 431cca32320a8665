#pragma once

#include <optional>

#include "printmodel/job/PrintJob.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <functional>

class QPainter;

// Draws print jobs on any painter: a printer page, a preview bitmap or a history preview.

// Passes: 0 all, then one kind each.
enum TRenderPass {
    rpAll = 0,
    rpText = 1,
    rpPicture = 2,
    rpPageBackground = 3,
    rpPainterSlots = 4,
    rpLines = 5,
    rpShapes = 6,
};

// Painter slot of the items the renderer cannot draw itself. The rectangle is the stored print
// rectangle; the offsets come apart.
using TRenderHook = void (*)(QPainter *canvas, const TPrintRect &rect, const TPrintItemView &item, int xOffset,
                             int yOffset);

// Page-background reader: the Base64 text of a JPEG for a cache key, or empty.
using TCachedImageHook = std::function<QString(const QString &key)>;

extern TCachedImageHook CachedImageHook;
extern TRenderHook RenderHookBarcode1D;
extern TRenderHook RenderHookBarcode2D;   // Barcode2DRecordPainter from the start
extern TRenderHook RenderHookKind5;       // stays empty in this system
// The four hooks as at start: no cache reader, only the 2D painter in its slot.
void ResetRenderHooks();

void RenderPrintJob(const TPrintJobRec *job, QPainter *canvas, int xOffset, int yOffset, int pass);

// A stored colour (0x00BBGGRR) as a Qt colour; system colours read as black.
QColor ColorFromTColor(TColor color);
// A Qt colour as a stored colour (0x00BBGGRR).
TColor TColorFromColor(const QColor &color);

// Kind-4 items: the payload carries its pixel rows itself (no pointer is ever read from an item):
// at payload offset 33084 the offset of the rows from the payload start, at 33088 the width, at
// 33092 the height; rows top first, 3 bytes (B, G, R) per pixel, unpadded.
constexpr int Bitmap2DRowsField = 33084;
constexpr int Bitmap2DWidthField = 33088;
constexpr int Bitmap2DHeightField = 33092;
constexpr int Bitmap2DMinPayload = 33104;
void Barcode2DRecordPainter(QPainter *canvas, const TPrintRect &rect, const TPrintItemView &item, int xOffset,
                            int yOffset);
// Fills a 24-bit image from a kind-4 payload; false when the fields do not fit the payload.
bool BitmapFromPixelBuffer(const char *payload, qsizetype payloadSize, QImage &bitmap);

// The box an unturned one-line text item's text covers as the renderer places it, in the item's
// pixels at 96 dpi (its alignment in its print rectangle, the font's full line height); none for
// a turned or renderer-wrapped text.
std::optional<QRect> PrintedTextBox(const TPrintItemView &item);

// Breaks a text into lines of at least lineWidth pixels each, as the renderer wraps (exposed for
// the tests and the preview).
QStringList BreakPrintText(const QString &text, const QFontMetrics &metrics, int lineWidth);
