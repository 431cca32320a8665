#pragma once

#include <QColor>
#include <QLine>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

class QObject;
class QPainter;

// Rectangles here are Windows-style: right = x + width, bottom = y + height.
QRect NormalizeRect(const QRect &rect);
// The rectangle from one corner to the other, in any direction.
QRect RectFromCorners(QPoint a, QPoint b);

// Adds the left and top of the control and of each parent up to, not including, the container.
QPoint ClientPointToContainer(QPoint point, const QWidget *control, const QWidget *container);

// True when neither the owner nor an owner above it owns a component of that name.
bool IsComponentNameUnique(const QObject *owner, const QString &name);
// The class name without its first character followed by the first free number.
QString MakeUniqueComponentName(const QObject *owner, const QString &className);

// Empties the text a new control shows in the designer, by its class name.
void ClearDesignTimeText(QObject *component);
void ClearDesignTimeText(QObject *component, const QString &className);

// Whether a control takes other controls placed on it (the surface's container always does).
void SetAcceptsControls(QWidget *control, bool on);
bool AcceptsControls(const QWidget *control);

// The drag feedback over a container: outlines drawn and drawn again to take them away.
class TDesignOverlay : public QWidget
{
    Q_OBJECT
public:
    explicit TDesignOverlay(QWidget *container);
    // Draws the outline, or takes it away when it is drawn already.
    void Toggle(const QRect &rect);
    const QList<QRect> &Outlines() const { return FOutlines; }
    static TDesignOverlay *Of(QWidget *container, bool make);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QRect> FOutlines;
};

// A dotted outline (white, XOR-like) over the container; the rectangle is in screen coordinates.
// Painting the same rectangle twice takes it away again.
void PaintRubberBandRect(QWidget *container, const QRect &screenRect, Qt::PenStyle style);

struct TGridLine
{
    QLine Line;
    QColor Color;
};
// The lines of the design grid: full lines every step in 0xDDDDDD, half lines in 0xF0F0F0,
// counted from 0 whatever the rectangle's left and top.
QList<TGridLine> DesignGridLines(const QRect &rect, int step, bool halfLines);
void PaintDesignGrid(QPainter &painter, const QRect &rect, int step, bool halfLines);
