// Draws the small pictures of the common controls (button glyphs, search and export icons) and
// writes them as PNG files into the given folder. Run once; its output is kept in the sources.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

// Draws a fixed set of small icons in code and saves each as a PNG in the folder named on the
// command line. Each picture goes through Save, which makes a transparent square, opens an
// antialiased painter on it and hands that painter and the side length to a drawing function.
// Those functions place nearly everything as fractions of the side, so Tick serves both a 24-pixel
// button picture and a 16-pixel glyph. Results are gathered into one flag that becomes the exit
// code.
QImage Canvas(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    // A QImage made from a size starts with undefined pixels, so without this fill, noise would
    // show around the drawing.
    image.fill(Qt::transparent);
    return image;
}

// At s = 24 the stroke is about 3.4 wide and runs through (4.3, 13.2), (10.1, 18.7) and (20.2,
// 5.8).
void Tick(QPainter &p, const QColor &color, qreal s)
{
    QPen pen(color, s / 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.drawPolyline(QPolygonF({{s * 0.18, s * 0.55}, {s * 0.42, s * 0.78}, {s * 0.84, s * 0.24}}));
}

void Cross(QPainter &p, const QColor &color, qreal s)
{
    p.setPen(QPen(color, s / 7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.25, s * 0.25), QPointF(s * 0.75, s * 0.75));
    p.drawLine(QPointF(s * 0.75, s * 0.25), QPointF(s * 0.25, s * 0.75));
}

void Lens(QPainter &p, const QColor &rim, const QColor &glass, qreal s)
{
    p.setPen(QPen(rim, s / 8));
    p.setBrush(glass);
    p.drawEllipse(QRectF(s * 0.12, s * 0.12, s * 0.5, s * 0.5));
    // The handle starts at 0.58, just inside the rim's outer edge (about 0.59 on the diagonal), so
    // no gap shows between them.
    p.setPen(QPen(rim, s / 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.58, s * 0.58), QPointF(s * 0.88, s * 0.88));
}

void Sheet(QPainter &p, qreal s)
{
    p.setPen(QPen(QColor(0x1D, 0x6F, 0x42), 1));
    p.setBrush(QColor(0xE8, 0xF5, 0xEC));
    // The half-pixel offset lets the 1-wide pen cover whole pixels: at s = 16 the frame runs from
    // 1.5 to 14.5 and stays sharp under antialiasing.
    p.drawRect(QRectF(1.5, 1.5, s - 3, s - 3));
    for (int i = 1; i < 3; ++i) {
        p.drawLine(QPointF(1.5, s * i / 3), QPointF(s - 1.5, s * i / 3));
        p.drawLine(QPointF(s * i / 3, 1.5), QPointF(s * i / 3, s - 1.5));
    }
    p.setPen(QPen(QColor(0x1D, 0x6F, 0x42), s / 8));
    p.drawLine(QPointF(s * 0.3, s * 0.3), QPointF(s * 0.7, s * 0.7));
    p.drawLine(QPointF(s * 0.7, s * 0.3), QPointF(s * 0.3, s * 0.7));
}

// Glyphs 101 to 115 of the preset buttons: a coloured disc with a sign.
void Glyph(QPainter &p, int id, qreal s)
{
    static const QColor colors[] = {"#2E7D32", "#1565C0", "#C62828", "#6A1B9A", "#EF6C00",
                                    "#2E7D32", "#00838F", "#5D4037", "#455A64", "#AD1457",
                                    "#283593", "#558B2F", "#F9A825", "#4E342E", "#37474F"};
    // The id must be at least 101, as a smaller one gives a negative index. 106 takes entry 5; 116
    // would start again at entry 0.
    const QColor color = colors[(id - 101) % 15];
    if (id == 106) { // OK
        Tick(p, color, s);
        return;
    }
    // Only the arrow uses the table's colour; the door has its own. Returning here keeps the
    // numbered disc from being painted over it.
    if (id == 103) { // exit: a door with an arrow
        p.setPen(QPen(QColor("#5D4037"), 1.5));
        p.setBrush(QColor("#D7CCC8"));
        p.drawRect(QRectF(s * 0.15, s * 0.1, s * 0.45, s * 0.8));
        p.setPen(QPen(color, s / 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(s * 0.45, s * 0.5), QPointF(s * 0.92, s * 0.5));
        p.drawPolyline(QPolygonF({{s * 0.75, s * 0.33}, {s * 0.92, s * 0.5}, {s * 0.75, s * 0.67}}));
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8));
    // Text is drawn with the pen, which was switched off for the disc; without this line the
    // number would not appear.
    p.setPen(Qt::white);
    QFont font("DejaVu Sans");
    font.setPixelSize(int(s * 0.45));
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QString::number(id - 100));
}

// Each picture gets its own image and painter, so pens and brushes left set by one drawing never
// reach the next. Returns false if the PNG can't be written.
bool Save(const QDir &dir, const QString &name, int size, const std::function<void(QPainter &, qreal)> &draw)
{
    QImage image = Canvas(size);
    {
        // The inner block ends the painter before the image is saved, so all drawing is finished
        // by then.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p, size);
    }
    return image.save(dir.filePath(name + ".png"), "PNG");
}

} // namespace

int main(int argc, char **argv)
{
    // Needed before any text is drawn, since Qt's fonts depend on it. It also removes the options
    // Qt knows from argc, so the check below counts what remains.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: resgen <folder>\n");
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    // Creates the folder itself with any missing parents; if that fails, the saves below fail and
    // show it in the exit code.
    dir.mkpath(".");
    bool ok = true;
    // With &= the call on the right always runs, so one failed picture doesn't stop the later
    // ones.
    ok &= Save(dir, "ok1_small", 24, [](QPainter &p, qreal s) { Tick(p, QColor("#2E7D32"), s); });
    ok &= Save(dir, "ok2_small", 24, [](QPainter &p, qreal s) { Tick(p, QColor("#66BB6A"), s); });
    ok &= Save(dir, "cancel_small", 24, [](QPainter &p, qreal s) { Cross(p, QColor("#C62828"), s); });
    ok &= Save(dir, "search1", 16, [](QPainter &p, qreal s) { Lens(p, QColor("#1565C0"), QColor("#E3F2FD"), s); });
    ok &= Save(dir, "search2", 16, [](QPainter &p, qreal s) { Lens(p, QColor("#EF6C00"), QColor("#FFF3E0"), s); });
    ok &= Save(dir, "search3", 16, [](QPainter &p, qreal s) { Lens(p, QColor("#0D47A1"), QColor("#BBDEFB"), s); });
    ok &= Save(dir, "Find", 16, [](QPainter &p, qreal s) { Lens(p, QColor("#37474F"), QColor("#FFFDE7"), s); });
    ok &= Save(dir, "Excel2", 16, [](QPainter &p, qreal s) { Sheet(p, s); });
    ok &= Save(dir, "dialog_info", 64, [](QPainter &p, qreal s) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor("#1976D2"));
        p.drawEllipse(QRectF(4, 4, s - 8, s - 8));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(s * 0.44, s * 0.2, s * 0.12, s * 0.12));
        // The stem shares the dot's left edge and width, 0.44 to 0.56 of the side, which centres
        // both.
        p.drawRoundedRect(QRectF(s * 0.44, s * 0.38, s * 0.12, s * 0.42), 2, 2);
    });
    ok &= Save(dir, "wait", 105, [](QPainter &p, qreal s) { // a clock face
        p.setPen(QPen(QColor("#1976D2"), s / 14));
        p.setBrush(QColor("#E3F2FD"));
        p.drawEllipse(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8));
        p.setPen(QPen(QColor("#0D47A1"), s / 16, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s / 2, s / 2), QPointF(s / 2, s * 0.24));
        p.drawLine(QPointF(s / 2, s / 2), QPointF(s * 0.7, s * 0.6));
    });
    // Level pictures of the lookup trees: a pin, larger and darker for higher levels.
    const char *const levelColours[] = {"#1565C0", "#2E7D32", "#EF6C00"};
    for (int level = 0; level < 3; ++level)
        ok &= Save(dir, QString("tree%1").arg(level), 16, [&, level](QPainter &p, qreal s) {
            // At 16 pixels the radius is 6.72, 5.76 and 4.8 for levels 0, 1 and 2.
            const qreal r = s * (0.42 - 0.06 * level);
            const QPointF c(s / 2, s * 0.4);
            QPainterPath pin;
            pin.addEllipse(c, r, r);
            pin.moveTo(c.x() - r * 0.7, c.y() + r * 0.6);
            pin.lineTo(c.x(), s - 1);
            pin.lineTo(c.x() + r * 0.7, c.y() + r * 0.6);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(levelColours[level]));
            p.drawPath(pin.simplified());
            p.setBrush(Qt::white);
            p.drawEllipse(c, r * 0.4, r * 0.4);
        });
    for (int id = 101; id <= 115; ++id)
        ok &= Save(dir, QString("glyph%1").arg(id), 16, [id](QPainter &p, qreal s) { Glyph(p, id, s); });
    return ok ? 0 : 1;
}
