#include "designer/window/DesignFormat.h"

#include "printmodel/job/PrintRenderer.h"

#include <QPainter>

TColor SwatchPaintColor(TColor color)
{
    return color == 0xFF00FF ? 0xFF00FE : color;
}

QImage PaintSwatch(const QImage &templ, TColor color)
{
    QImage swatch(16, 16, QImage::Format_ARGB32);
    swatch.fill(Qt::transparent);
    QPainter p(&swatch);
    if (!templ.isNull())
        p.drawImage(QRect(0, 0, 16, 16), templ);
    p.fillRect(QRect(0, 12, 16, 4), ColorFromTColor(SwatchPaintColor(color)));
    return swatch;
}

