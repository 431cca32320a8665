/*
 * Builds text items and jobs for the tests and gives them two canvases: a device that records draw
 * calls and a white image with pixel probes. QPainter gets the engine from the device and reports
 * changes of transform and pen to it; the engine keeps the latest of both, maps what is drawn and
 * appends it to the list for its kind. Nothing clears these lists, so an independent count needs a
 * fresh device.
 */
#pragma once

#include "printmodel/job/PrintJob.h"
#include "printmodel/job/PrintRenderer.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QTransform>

#include <cmath>

// A text item in a rectangle, in a font every test machine has.
inline TPrintItemRec MakeTextItem(const QString &text, TPrintRect rect, int fontSize = 12)
{
    TPrintItemRec item;
    item.SetFontName(QStringLiteral("Liberation Sans"));
    item.SetFontSize(fontSize);
    item.SetKind(pikText);
    item.SetPrintRect(rect);
    item.SetDesignRect(rect);
    SetPrintItemText(item, text);
    return item;
}

// The result is dereferenced at once, so the items have to form a job that BuildPrintJob can
// build.
inline TPrintJobRec MakeJob(const TPrintItemList &items)
{
    return *BuildPrintJob(items);
}

// A paint device that records what is drawn on it, in device coordinates.
class RecordingEngine : public QPaintEngine
{
public:
    struct Text
    {
        QString text;
        QPointF baseline;   // the baseline start, mapped to the device
        qreal angle;        // degrees, Qt's sense (clockwise positive)
        QFont font;
        QColor color;
    };
    QList<Text> texts;
    QList<QLineF> lines;
    QList<QPolygonF> polygons;
    QList<QRectF> rects;
    QList<QRectF> ellipses;
    QList<QRectF> paths;
    QList<QRectF> images;

    // With all features claimed, QPainter passes transforms on as state and does not apply them
    // itself; the mapping below relies on that.
    RecordingEngine() : QPaintEngine(AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }
    // Only what is flagged as changed is taken over; the rest keeps its last value.
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
        if (state.state() & DirtyPen)
            m_pen = state.pen();
    }
    void drawTextItem(const QPointF &p, const QTextItem &ti) override
    {
        // The angle is the direction of the transformed x axis: for a turn of -90 degrees m11 is 0
        // and m12 is -1, which gives -90.
        texts.append({ti.text(), m_transform.map(p),
                      std::atan2(m_transform.m12(), m_transform.m11()) * 180 / M_PI, ti.font(), m_pen.color()});
    }
    void drawLines(const QLineF *l, int n) override
    {
        for (int i = 0; i < n; ++i)
            lines.append(m_transform.map(l[i]));
    }
    void drawLines(const QLine *l, int n) override
    {
        for (int i = 0; i < n; ++i)
            lines.append(m_transform.map(QLineF(l[i])));
    }
    void drawRects(const QRectF *r, int n) override
    {
        for (int i = 0; i < n; ++i)
            rects.append(m_transform.mapRect(r[i]));
    }
    void drawRects(const QRect *r, int n) override
    {
        for (int i = 0; i < n; ++i)
            rects.append(m_transform.mapRect(QRectF(r[i])));
    }
    void drawEllipse(const QRectF &r) override { ellipses.append(m_transform.mapRect(r)); }
    void drawEllipse(const QRect &r) override { ellipses.append(m_transform.mapRect(QRectF(r))); }
    // Keeps only the bounds, so paths can be counted and placed but not told apart by shape.
    void drawPath(const QPainterPath &path) override { paths.append(m_transform.map(path).boundingRect()); }
    void drawPolygon(const QPointF *points, int n, PolygonDrawMode) override
    {
        polygons.append(m_transform.map(QPolygonF(QList<QPointF>(points, points + n))));
    }
    void drawPolygon(const QPoint *points, int n, PolygonDrawMode) override
    {
        QPolygonF poly;
        for (int i = 0; i < n; ++i)
            poly << QPointF(points[i]);
        polygons.append(m_transform.map(poly));
    }
    void drawPixmap(const QRectF &r, const QPixmap &, const QRectF &) override { images.append(m_transform.mapRect(r)); }
    void drawImage(const QRectF &r, const QImage &, const QRectF &, Qt::ImageConversionFlags) override
    {
        images.append(m_transform.mapRect(r));
    }
    int drawn() const
    {
        return int(texts.size() + lines.size() + polygons.size() + rects.size() + ellipses.size() + paths.size() +
                   images.size());
    }

private:
    QTransform m_transform;
    QPen m_pen;
};

class RecordingDevice : public QPaintDevice
{
public:
    RecordingEngine engine;
    // Qt declares this method const although painting changes the engine, hence the cast. The
    // device owns the engine, so references to it end with the device.
    QPaintEngine *paintEngine() const override { return const_cast<RecordingEngine *>(&engine); }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        // The metrics have to agree: 2000 pixels at 96 dpi are 2000 / 96 * 25.4 = 529 mm.
        case PdmWidth: case PdmHeight: return 2000;
        case PdmWidthMM: case PdmHeightMM: return 529;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }
};

// A white 96-dpi canvas.
inline QImage WhiteImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so ink checks depend on this fill.
    image.fill(Qt::white);
    return image;
}

// Judges by gray value, so strong colours can count too: pure red has a gray of 87 and is dark.
inline bool IsDark(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

// Bounding box of the non-white pixels.
inline QRect InkBox(const QImage &image)
{
    // Stays null without ink; united with a first pixel it becomes just that pixel. A gray of 160
    // or more, such as a faint soft edge, does not count.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                box |= QRect(x, y, 1, 1);
    return box;
}
