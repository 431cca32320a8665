#include "common/ui/RukButtons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace {
const QColor kFace(212, 208, 201);
}

TRukButtonPlaces RukButtonPlaces(int width, int height, int w, int h, int tw, int th,
                                 TPNGButtonLayout layout, bool pressed)
{
    if (tw > 0 || th > 0)
        h += 4;
    const int o = pressed ? 2 : 0;
    // C++ division rounds toward zero, as the placement wants.
    int ix = (width - w) / 2 + o;
    int tx = (width - tw) / 2 + o;
    int ty = (height - th) / 2;
    int iy = (height - h) / 2;
    switch (layout) {
    case pbsImageAbove:
        iy = (height - h - th) / 2;
        ty = iy + h;
        break;
    case pbsImageBellow:
        ty = (height - h - th) / 2;
        iy = ty + th;
        break;
    case pbsImageLeft:
        ix = (width - w - tw) / 2;
        tx = ix + w + 5;
        break;
    case pbsImageRight:
        tx = (width - w - tw) / 2;
        ix = tx + tw + 5;
        break;
    }
    return {QPoint(ix, iy + o), QPoint(tx, ty + o)};
}

QImage DisabledImage(const QImage &normal)
{
    if (normal.isNull() || normal.format() == QImage::Format_Indexed8)
        return normal;
    QImage image = normal.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), qAlpha(line[x]) / 3);
    }
    return image;
}

TCustomRukButton::TCustomRukButton(QWidget *parent)
    : QWidget(parent)
{
    resize(23, 23);
    setMouseTracking(true);
    setAutoFillBackground(false);
}

void TCustomRukButton::SetButtonStyle(TPNGButtonStyle value)
{
    m_style = value;
    update();
}

void TCustomRukButton::SetCaption(const QString &value)
{
    m_caption = value;
    update();
}

void TCustomRukButton::SetButtonLayout(TPNGButtonLayout value)
{
    m_layout = value;
    update();
}

void TCustomRukButton::SetImageNormal(const QImage &value)
{
    m_normal = value;
    m_disabled = DisabledImage(m_normal);
    update();
}

void TCustomRukButton::SetImageDown(const QImage &value)
{
    m_down = value;
    update();
}

void TCustomRukButton::SetImageOver(const QImage &value)
{
    m_over = value;
    update();
}

const QImage &TCustomRukButton::CurrentImage() const
{
    const bool pressed = m_state == 1 && m_mouseInside;
    if (pressed && !m_down.isNull())
        return m_down;
    if (m_mouseInside && !m_over.isNull() && isEnabled())
        return m_over;
    if (m_state == 2)
        return m_disabled.isNull() ? m_normal : m_disabled;
    return m_normal;
}

void TCustomRukButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kFace);
    p.setFont(font());
    const bool pressed = m_state == 1 && m_mouseInside;
    const QImage &image = CurrentImage();
    int tw = 0, th = 0;
    if (!m_caption.isEmpty()) {
        const QSize extent = fontMetrics().size(Qt::TextSingleLine, m_caption);
        tw = extent.width();
        th = extent.height();
    }
    const TRukButtonPlaces places =
        RukButtonPlaces(width(), height(), image.width(), image.height(), tw, th, m_layout, pressed);

    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    auto frame = [&](const QColor &topLeft, const QColor &bottomRight) {
        p.setPen(topLeft);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(bottomRight);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    };
    if (m_style == pbsFlat && isEnabled()) {
        if (pressed)
            frame(dark, light);
        else if (m_mouseInside || m_state == 1)
            frame(light, dark);
    } else if (m_style == pbsDefault) {
        QStyleOptionButton option;
        option.initFrom(this);
        option.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &p, this);
    }

    if (!image.isNull())
        p.drawImage(places.Image.x(), places.Image.y() + 2, image);
    if (!m_caption.isEmpty()) {
        p.setClipRect(rect());
        p.setPen(m_state == 2 ? QColor(Qt::gray) : palette().color(QPalette::ButtonText));
        p.drawText(QRect(places.Text, QSize(tw, th)), Qt::AlignLeft | Qt::AlignTop, m_caption);
    }
}

void TCustomRukButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_state == 0) {
        m_state = 1;
        update();
    }
    QWidget::mousePressEvent(event);
}

void TCustomRukButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_state == 1) {
        m_state = 0;
        update();
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            emit clicked();
    }
    QWidget::mouseReleaseEvent(event);
}

void TCustomRukButton::mouseMoveEvent(QMouseEvent *event)
{
    if (rect().contains(event->position().toPoint()) && !m_mouseInside && m_state != 1) {
        m_mouseInside = true;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void TCustomRukButton::enterEvent(QEnterEvent *event)
{
    if (isEnabled()) {
        emit OnMouseEnter();
        m_mouseInside = true;
        update();
    }
    QWidget::enterEvent(event);
}

void TCustomRukButton::leaveEvent(QEvent *event)
{
    if (isEnabled()) {
        emit OnMouseExit();
        m_mouseInside = false;
        update();
    }
    QWidget::leaveEvent(event);
}

void TCustomRukButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled() && !m_normal.isNull() && !m_disabled.isNull())
            m_disabled = DisabledImage(m_normal);
        m_state = isEnabled() ? 0 : 2;
        update();
    }
    QWidget::changeEvent(event);
}
