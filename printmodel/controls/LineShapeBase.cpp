#include "printmodel/controls/LineShapeBase.h"

#include "printmodel/controls/DesignParts.h"
#include "printmodel/job/PrintItem.h"
#include "printmodel/job/PrintRenderer.h"
#include "printmodel/model/QapHelpers.h"

TPCostomPenControl::TPCostomPenControl(QWidget *owner) : QWidget(owner), TQapElementBase(this)
{
    resize(120, 30);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(9);
    setFont(f);
}

int TPCostomPenControl::GetPaperIndex() const
{
    return GetPaperIndexOf(this);
}

void TPCostomPenControl::SetPaperIndex(int value)
{
    SetPaperIndexOf(this, value);
}

void TPCostomPenControl::SetPenColorValue(TColor color)
{
    FPenColor = color;
    update();
}

void TPCostomPenControl::SetPenStyleCode(int code)
{
    FPenStyle = code;
    update();
}

void TPCostomPenControl::SetPenWidthValue(int width)
{
    FPenWidth = width;
    update();
}

QPen TPCostomPenControl::ScreenPen() const
{
    QPen pen(ColorFromTColor(FPenColor));
    pen.setStyle(CodeToPenStyle(FPenStyle));
    if (pen.style() == Qt::CustomDashLine)
        pen.setDashPattern({4, 2, 1, 2});
    pen.setWidth(qMax(FPenWidth, 0));
    return pen;
}

TPPenDesignedBase::TPPenDesignedBase(TPCostomPenControl *control, const QString &helpCaption)
    : TQapBaseDesigned(control), FHelpCaption(helpCaption)
{
}

QString TPPenDesignedBase::GetFontName() const
{
    return Control()->font().family();
}

void TPPenDesignedBase::SetFontName(const QString &name)
{
    QFont f = Control()->font();
    f.setFamily(name);
    Control()->setFont(f);
}

void TPPenDesignedBase::SetFontSize(int size)
{
    FFontSize = qMax(size, 1);
    QFont f = Control()->font();
    f.setPointSize(qMax(size, 8));
    Control()->setFont(f);
}

#define QAP_FONT_FLAG(Name, Getter, Setter)                                                                  \
    bool TPPenDesignedBase::GetFont##Name() const { return Control()->font().Getter(); }                     \
    void TPPenDesignedBase::SetFont##Name(bool on)                                                           \
    {                                                                                                        \
        QFont f = Control()->font();                                                                         \
        Setter(f, on);                                                                                       \
        Control()->setFont(f);                                                                               \
    }
QAP_FONT_FLAG(Bold, bold, SetFontBoldFlag)
QAP_FONT_FLAG(Italic, italic, SetFontItalicFlag)
QAP_FONT_FLAG(UnderLine, underline, SetFontUnderLineFlag)
QAP_FONT_FLAG(StrikeOut, strikeOut, SetFontStrikeOutFlag)
#undef QAP_FONT_FLAG

void TPPenDesignedBase::SetTop(int v)
{
    Control()->move(Control()->x(), v);
}

void TPPenDesignedBase::SetLeft(int v)
{
    Control()->move(v, Control()->y());
}

void TPPenDesignedBase::SetHeight(int v)
{
    Control()->resize(Control()->width(), qMax(v, 0));
}

void TPPenDesignedBase::SetWidth(int v)
{
    Control()->resize(qMax(v, 0), Control()->height());
}

void TPPenDesignedBase::SetFontColor(int color)
{
    PenControl()->FontColor = color;
    Control()->update();
}

QString TPPenDesignedBase::GetHelpText() const
{
    return ControlHelpText(FHelpCaption, Control());
}
