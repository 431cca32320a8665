/*
 * Helpers for the designer: rectangle and coordinate arithmetic, unique component names, initial
 * control texts, the mark for controls that accept others, and the painting of grid and drag
 * outlines. An outline is toggled in a transparent overlay widget that is created on demand as a
 * child of the container and repaints from its own list. The grid is first computed as a list of
 * coloured lines and then drawn, so the geometry can be used without a painter.
 */
#include "printmodel/design/DesignTools.h"

#include "common/base/LogGuard.h"
#include "printmodel/model/ControlClasses.h"
#include "printmodel/model/PublishedProps.h"

#include <QEvent>
#include <QPainter>
#include <QVariant>

#include <algorithm>

QRect NormalizeRect(const QRect &r)
{
    // The edges are computed as position plus size because QRect::right() is one less. For
    // (100,80) sized -40 by -30 the far corner is (60,50), giving (60,50) sized 40 by 30.
    const int left = r.x(), top = r.y(), right = r.x() + r.width(), bottom = r.y() + r.height();
    return QRect(std::min(left, right), std::min(top, bottom), std::abs(right - left),
                 std::abs(bottom - top));
}

QRect RectFromCorners(QPoint a, QPoint b)
{
    // Width or height is negative when b lies left of or above a; NormalizeRect turns such a
    // result round.
    return QRect(a.x(), a.y(), b.x() - a.x(), b.y() - a.y());
}

QPoint ClientPointToContainer(QPoint point, const QWidget *control, const QWidget *container)
{
    // A point (5,5) in a control at (20,10) on a panel at (30,40) becomes (55,55). If the
    // container is not among the parents, the walk runs to the top-level widget and adds its
    // position too.
    for (const QWidget *w = control; w && w != container; w = w->parentWidget())
        point += w->pos();
    return point;
}

// Climbs the whole chain of owners, so a name used further up also counts as taken. A null owner
// makes any name unique.
bool IsComponentNameUnique(const QObject *owner, const QString &name)
{
    for (const QObject *o = owner; o; o = ComponentOwner(o))
        if (FindOwnedComponent(o, name))
            return false;
    return true;
}

QString MakeUniqueComponentName(const QObject *owner, const QString &className)
{
    const QString base = className.mid(1);
    // Gaps are filled: with TQAPEdit and QAPEdit1 and QAPEdit3 taken, the result is QAPEdit2.
    for (int i = 1;; ++i) {
        const QString name = base + QString::number(i);
        if (IsComponentNameUnique(owner, name))
            return name;
    }
}

void ClearDesignTimeText(QObject *component)
{
    if (component)
        ClearDesignTimeText(component, QString::fromLatin1(component->metaObject()->className()));
}

void ClearDesignTimeText(QObject *component, const QString &className)
{
    if (!component)
        return;
    struct Rule {
        const char *className;
        const char *prop;
        const char *text;
    };
    static const Rule rules[] = {
        {"TQAPEdit", "Text", ""},      {"TProductSerial", "Text", ""},
        {"TOpSerial", "Text", ""},     {"TQapLetterSN", "Text", ""},
        {"TQapGoodsSN", "Text", ""},   {"TQAPMemo", "Caption", ""},
        {"TQapPaperSN", "Caption", "  "}, {"TQapAreaEdit", "Text", "  "},
    };
    // The first match ends the search, and a class that is not in the table keeps its text.
    for (const Rule &r : rules)
        if (className.compare(QLatin1String(r.className), Qt::CaseInsensitive) == 0) {
            // An exception must not escape, or AddComponent would stop with a control that is
            // created but not yet placed or selected.
            try {
                SetPublishedProp(component, QLatin1String(r.prop), QString::fromLatin1(r.text));
            } catch (...) {
                LogCurrentException(QStringLiteral("清空控件文字"));
                // a control that refuses keeps its text
            }
            return;
        }
}

void SetAcceptsControls(QWidget *control, bool on)
{
    if (control)
        control->setProperty("_q_qapAcceptsControls", on);
}

bool AcceptsControls(const QWidget *control)
{
    // A control that was never marked has no such property; the invalid QVariant reads as false.
    return control && control->property("_q_qapAcceptsControls").toBool();
}

TDesignOverlay::TDesignOverlay(QWidget *container) : QWidget(container)
{
    setObjectName(QStringLiteral("_q_qapDesignOverlay"));
    // Lets mouse events through to the controls below, and is also the attribute by which the
    // surface's hit test skips the overlay.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(container->rect());
    // The overlay is not in a layout, so it watches the container for size changes to keep
    // covering it.
    container->installEventFilter(this);
    hide();
}

TDesignOverlay *TDesignOverlay::Of(QWidget *container, bool make)
{
    if (!container)
        return nullptr;
    // Searching the direct children keeps it to one overlay per container, which also owns it as
    // its parent.
    auto *overlay = container->findChild<TDesignOverlay *>(QString(), Qt::FindDirectChildrenOnly);
    if (!overlay && make)
        overlay = new TDesignOverlay(container);
    return overlay;
}

void TDesignOverlay::Toggle(const QRect &rect)
{
    // Removal needs exactly the same rectangle, so a moving outline has to be toggled with its old
    // position before the new one is added.
    if (!FOutlines.removeOne(rect))
        FOutlines.append(rect);
    setVisible(!FOutlines.isEmpty());
    // Controls added since the last outline may lie above the overlay.
    if (isVisible())
        raise();
    update();
}

bool TDesignOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The event is only observed; returning true would keep it from the container.
    return false;
}

void TDesignOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // White combined by XOR inverts what is below, so the outline shows on light and dark alike:
    // 0xDD becomes 0x22.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen covers one pixel more than the size given to drawRect. With 1 taken off, a
    // width of 40 at x = 60 covers columns 60 to 99.
    for (const QRect &r : FOutlines)
        painter.drawRect(r.x(), r.y(), r.width() - 1, r.height() - 1);
}

void PaintRubberBandRect(QWidget *container, const QRect &screenRect, Qt::PenStyle)
{
    // Without a container there is nothing of ours to draw on.
    if (!container)
        return;
    const QPoint topLeft = container->mapFromGlobal(screenRect.topLeft());
    TDesignOverlay::Of(container, true)->Toggle(QRect(topLeft, screenRect.size()));
}

QList<TGridLine> DesignGridLines(const QRect &rect, int step, bool halfLines)
{
    QList<TGridLine> lines;
    // Also guards the divisions by step below.
    if (step <= 0)
        return lines;
    const QColor full(0xDD, 0xDD, 0xDD), half(0xF0, 0xF0, 0xF0);
    const int left = rect.x(), top = rect.y(), right = rect.x() + rect.width(),
              bottom = rect.y() + rect.height();
    // The division rounds up, so the lines reach or pass the far edge: a width of 100 with step 30
    // gives k from 0 to 4, with lines at 0, 30, 60, 90 and 120.
    for (int k = 0; k <= (right - left + step - 1) / step; ++k) {
        lines.append({QLine(k * step, top, k * step, bottom), full});
        if (halfLines)
            lines.append({QLine(k * step + step / 2, top, k * step + step / 2, bottom), half});
    }
    for (int k = 0; k <= (bottom - top + step - 1) / step; ++k) {
        lines.append({QLine(left, k * step, right, k * step), full});
        if (halfLines)
            lines.append({QLine(left, k * step + step / 2, right, k * step + step / 2), half});
    }
    return lines;
}

void PaintDesignGrid(QPainter &painter, const QRect &rect, int step, bool halfLines)
{
    // The pen changes with each line, so the caller's painter state is saved and put back.
    painter.save();
    for (const TGridLine &l : DesignGridLines(rect, step, halfLines)) {
        painter.setPen(QPen(l.Color, 1, Qt::DotLine));
        painter.drawLine(l.Line);
    }
    painter.restore();
}
