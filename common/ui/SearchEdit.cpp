#include "common/ui/SearchEdit.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

TSearchEdit::TSearchEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

void TSearchEdit::SetHintString(const QString &value)
{
    m_hint = value;
    update();
}

QFont TSearchEdit::HintFont() const
{
    QFont f = font();
    f.setPointSize(9);
    f.setItalic(true);
    return f;
}

bool TSearchEdit::HintVisible() const
{
    return text().isEmpty() && !hasFocus() && !m_hint.isEmpty();
}

QPoint TSearchEdit::HintPosition() const
{
    const QFontMetrics metrics(HintFont());
    return {width() - metrics.horizontalAdvance(m_hint) - 25, (height() - metrics.height()) / 2 - 1};
}

void TSearchEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    DrawHint();
}

void TSearchEdit::DrawHint()
{
    if (!HintVisible())
        return;
    QPainter p(this);
    p.setFont(HintFont());
    p.setPen(QColor(0x80, 0, 0));
    const QPoint at = HintPosition();
    p.drawText(QRect(at, QSize(width(), height())), Qt::AlignLeft | Qt::AlignTop, m_hint);
}

TCustomDropEdit::TCustomDropEdit(QWidget *parent)
    : TSearchEdit(parent)
{
    setMouseTracking(true);
}

QRect TCustomDropEdit::ButtonRect() const
{
    const int w = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const QRect inner = rect().adjusted(frame, frame, -frame, -frame);
    if (layoutDirection() == Qt::RightToLeft)
        return {inner.left(), inner.top(), w, inner.height()};
    return {inner.right() - w + 1, inner.top(), w, inner.height()};
}

void TCustomDropEdit::resizeEvent(QResizeEvent *event)
{
    TSearchEdit::resizeEvent(event);
    // Text never runs under the button.
    const int w = ButtonRect().width();
    if (layoutDirection() == Qt::RightToLeft)
        setTextMargins(w, 0, 0, 0);
    else
        setTextMargins(0, 0, w, 0);
}

void TCustomDropEdit::paintEvent(QPaintEvent *event)
{
    TSearchEdit::paintEvent(event);
    QPainter p(this);
    const QRect r = ButtonRect();
    p.fillRect(r, palette().color(QPalette::Base));
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = r.adjusted(0, -1, 0, 1);
    if (!isEnabled())
        option.state &= ~QStyle::State_Enabled;
    else if (m_pressed)
        option.state |= QStyle::State_Sunken;
    else if (m_hot)
        option.state |= QStyle::State_MouseOver;
    option.state |= m_pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &p, this);
    option.rect = r.adjusted(r.width() / 4, r.height() / 4, -r.width() / 4, -r.height() / 4);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &p, this);
}

void TCustomDropEdit::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && ButtonRect().contains(event->position().toPoint())) {
        m_pressed = true;
        m_tracking = true;
        setFocus(Qt::MouseFocusReason);
        update();
        return; // the edit does not take the press
    }
    TSearchEdit::mousePressEvent(event);
}

void TCustomDropEdit::mouseMoveEvent(QMouseEvent *event)
{
    const bool over = ButtonRect().contains(event->position().toPoint());
    if (m_tracking) {
        if (over != m_pressed) {
            m_pressed = over;
            update();
        }
        return;
    }
    if (over != m_hot) {
        m_hot = over;
        setCursor(over ? Qt::ArrowCursor : Qt::IBeamCursor);
        update();
    }
    TSearchEdit::mouseMoveEvent(event);
}

void TCustomDropEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_tracking && event->button() == Qt::LeftButton) {
        m_tracking = false;
        update();
        if (ButtonRect().contains(event->position().toPoint())) {
            m_pressed = false;
            emit OnButtonClick();
        }
        m_pressed = false;
        return;
    }
    TSearchEdit::mouseReleaseEvent(event);
}

void TCustomDropEdit::leaveEvent(QEvent *event)
{
    if (m_hot) {
        m_hot = false;
        update();
    }
    TSearchEdit::leaveEvent(event);
}
