/*
 * Paints a hint over an empty, unfocused line edit, in a font one point smaller than the edit's
 * own.
 */
#include "common/ui/HintEdit.h"

#include <QPainter>

THintEdit::THintEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

void THintEdit::SetHintString(const QString &value)
{
    m_hint = value;
    update();
}

QFont THintEdit::HintFont() const
{
    // A font sized in pixels reports a point size of -1 and is left unchanged.
    QFont f = font();
    if (f.pointSize() > 1)
        f.setPointSize(f.pointSize() - 1);
    return f;
}

bool THintEdit::HintVisible() const
{
    return text().isEmpty() && !hasFocus() && !m_hint.isEmpty();
}

QPoint THintEdit::HintPosition() const
{
    const QFontMetrics metrics(HintFont());
    // Ends the text 10 pixels before the right edge: width 200 and text 60 give x = 130.
    const int x = width() - metrics.horizontalAdvance(m_hint) - 10;
    const int y = qMax(1, (contentsRect().height() - metrics.height()) / 2);
    return {x, y};
}

void THintEdit::paintEvent(QPaintEvent *event)
{
    // The base class paints first; its background would otherwise cover the hint.
    QLineEdit::paintEvent(event);
    DrawHint();
}

void THintEdit::DrawHint()
{
    if (!HintVisible())
        return;
    QPainter p(this);
    p.setFont(HintFont());
    p.setPen(QColor(128, 128, 128));
    const QPoint at = HintPosition();
    p.drawText(QRect(at, QSize(width() - at.x(), height())), Qt::AlignLeft | Qt::AlignTop, m_hint);
}
