/*
 * Stores a text control's font colour as a dynamic property on the widget and mirrors it into the
 * palette for display. Reading goes to the property alone, so a palette changed elsewhere does not
 * alter the stored colour.
 */
#include "printmodel/controls/QapTextDesign.h"

#include "printmodel/job/PrintRenderer.h"
#include "printmodel/model/QapHelpers.h"

#include <QFont>
#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace {
constexpr const char *FontColorProperty = "QapFontColor";
}

TColor WidgetFontColor(const QWidget *widget)
{
    if (!widget)
        return clBlack;
    const QVariant v = widget->property(FontColorProperty);
    // A missing property gives an invalid QVariant, which tells "never set" from a stored 0.
    return v.isValid() ? TColor(v.toInt()) : clBlack;
}

void SetWidgetFontColor(QWidget *widget, TColor color)
{
    if (!widget)
        return;
    widget->setProperty(FontColorProperty, int(color));
    QPalette pal = widget->palette();
    const QColor c = ColorFromTColor(color);
    // Three roles are set because different widget kinds draw their text with different ones.
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::Text, c);
    pal.setColor(QPalette::ButtonText, c);
    widget->setPalette(pal);
}

void SetWidgetBackColor(QWidget *widget, TColor color)
{
    if (!widget)
        return;
    // The top bit marks a system colour: 0x80000005 takes the default palette's Base, 0x000000FF
    // is converted as plain red.
    QPalette pal = widget->palette();
    // A system colour: the style's own.
    const QColor c = (uint32_t(color) & 0x80000000u) ? QPalette().color(QPalette::Base) : ColorFromTColor(color);
    pal.setColor(QPalette::Base, c);
    pal.setColor(QPalette::Window, c);
    widget->setPalette(pal);
}

void InitTextControlFont(QWidget *widget)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(9);
    widget->setFont(f);
    SetWidgetFontColor(widget, clBlack);
}
