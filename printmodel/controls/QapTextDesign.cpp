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
    return v.isValid() ? TColor(v.toInt()) : clBlack;
}

void SetWidgetFontColor(QWidget *widget, TColor color)
{
    if (!widget)
        return;
    widget->setProperty(FontColorProperty, int(color));
    QPalette pal = widget->palette();
    const QColor c = ColorFromTColor(color);
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::Text, c);
    pal.setColor(QPalette::ButtonText, c);
    widget->setPalette(pal);
}

void SetWidgetBackColor(QWidget *widget, TColor color)
{
    if (!widget)
        return;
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

QString TQapTextDesignImpl::GetFontName() const
{
    return FTextControl->font().family();
}

void TQapTextDesignImpl::SetFontName(const QString &name)
{
    QFont f = FTextControl->font();
    f.setFamily(name);
    FTextControl->setFont(f);
}

void TQapTextDesignImpl::SetFontSize(int size)
{
    FDesignFontSize = qMax(size, 1);
    QFont f = FTextControl->font();
    f.setPointSize(qMax(size, 8));
    FTextControl->setFont(f);
}

#define QAP_FONT_FLAG(Name, Getter, Setter)                                                        \
    bool TQapTextDesignImpl::GetFont##Name() const { return FTextControl->font().Getter(); }      \
    void TQapTextDesignImpl::SetFont##Name(bool on)                                                \
    {                                                                                              \
        QFont f = FTextControl->font();                                                            \
        Setter(f, on);                                                                             \
        FTextControl->setFont(f);                                                                  \
    }
QAP_FONT_FLAG(Bold, bold, SetFontBoldFlag)
QAP_FONT_FLAG(Italic, italic, SetFontItalicFlag)
QAP_FONT_FLAG(UnderLine, underline, SetFontUnderLineFlag)
QAP_FONT_FLAG(StrikeOut, strikeOut, SetFontStrikeOutFlag)
#undef QAP_FONT_FLAG

int TQapTextDesignImpl::GetLeft() const { return FTextControl->x(); }
void TQapTextDesignImpl::SetLeft(int v) { FTextControl->move(v, FTextControl->y()); }
int TQapTextDesignImpl::GetTop() const { return FTextControl->y(); }
void TQapTextDesignImpl::SetTop(int v) { FTextControl->move(FTextControl->x(), v); }
int TQapTextDesignImpl::GetWidth() const { return FTextControl->width(); }
void TQapTextDesignImpl::SetWidth(int v) { FTextControl->resize(qMax(v, 0), FTextControl->height()); }
int TQapTextDesignImpl::GetHeight() const { return FTextControl->height(); }
void TQapTextDesignImpl::SetHeight(int v) { FTextControl->resize(FTextControl->width(), qMax(v, 0)); }

QString TQapTextDesignImpl::GetControlName() const
{
    return FTextControl->objectName();
}

bool TQapTextDesignImpl::RenameControl(const QString &name)
{
    try {
        return FElement->SetControlName(name);
    } catch (...) {
        return false;   // an invalid name leaves the control as it was
    }
}
