/*
 * Keeps the pen settings of a control and builds the screen pen from them. Each pen setter here
 * stores the raw value and asks for a repaint; conversion to Qt's colour and style waits until
 * ScreenPen runs.
 */
#include "printmodel/controls/LineShapeBase.h"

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
    // A custom dash needs its pattern given. Lengths count in pen widths: at width 3 the dash is
    // 12 pixels, the gap 6, the dot 3, the gap 6.
    if (pen.style() == Qt::CustomDashLine)
        pen.setDashPattern({4, 2, 1, 2});
    // A negative width becomes 0, which Qt draws as a one-pixel line.
    pen.setWidth(qMax(FPenWidth, 0));
    return pen;
}

TPPenDesignedBase::TPPenDesignedBase(TPCostomPenControl *control, const QString &helpCaption)
    : TQapBaseDesigned(control), TQapDesignFont(control, helpCaption)
{
}

void TPPenDesignedBase::SetFontColor(int color)
{
    // The field is written directly, so the repaint has to be asked for here.
    PenControl()->FontColor = color;
    Control()->update();
}
