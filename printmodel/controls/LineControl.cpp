/*
 * Shows a straight line on screen and turns the same settings into a print item. The control keeps
 * its pen in the base class and adds the direction of the line. Painting reads those fields on
 * each repaint, and the print data object reads them when an item is asked for, so both follow the
 * latest settings.
 */
#include "printmodel/controls/LineControl.h"

#include "printmodel/job/PrintItem.h"
#include "printmodel/model/ControlPrintItem.h"

#include <QPainter>

TPCostomLine::TPCostomLine(QWidget *owner) : TPCostomPenControl(owner)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void TPCostomLine::SetLineType(int type)
{
    FLineType = type;
    update();
}

void TPCostomLine::SetTextStyle(int style)
{
    // The base setter just stores the style. It does not alter the painted line but becomes the
    // horizontal alignment of the print item.
    TPCostomPenControl::SetTextStyle(style);
    update();
}

std::unique_ptr<TQapBaseDesigned> TPCostomLine::CreateDesign()
{
    return std::make_unique<TPLineDesigned>(this);
}

std::unique_ptr<TQapBasePrint> TPCostomLine::CreatePrintData()
{
    return std::make_unique<TPLinePrintData>(this);
}

void TPCostomLine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(ScreenPen());
    const int w = width(), h = height();
    // At 120 by 30, type 0 runs from (0,15) to (120,15) and type 1 from (60,0) to (60,30). An
    // unknown type paints nothing.
    switch (FLineType) {
    case 0: p.drawLine(0, h / 2, w, h / 2); break;
    case 1: p.drawLine(w / 2, 0, w / 2, h); break;
    case 2: p.drawLine(w, 0, 0, h); break;
    case 3: p.drawLine(0, 0, w, h); break;
    default: break;
    }
}

TPLineDesigned::TPLineDesigned(TPCostomLine *control)
    : TPPenDesignedBase(control, QStringLiteral("直线控件"))
{
}

int TPLinePrintData::GetCount(int)
{
    auto *line = static_cast<TPCostomLine *>(Control());
    return line->PrintFlag ? 1 : 0;
}

std::unique_ptr<TPrintItemRec> TPLinePrintData::GetItem(int)
{
    auto *line = static_cast<TPCostomLine *>(Control());
    // The flag is tested here as well as in GetCount, so a direct call also yields null for a line
    // that is not to be printed.
    if (!line->PrintFlag)
        return nullptr;
    auto item = std::make_unique<TPrintItemRec>(
        BuildControlPrintItem(line, pikLine, LinePayloadBytes, false, 0, 0));
    item->SetHAlignOn(true);
    item->SetHAlign(line->GetTextStyle());
    // The braces are filled by position: pen style, line type, anti-aliasing, width, colour. The
    // width goes in as stored, without the clamp that ScreenPen applies.
    SetPrintItemLine(*item, {line->GetPenStyleCode(), line->GetLineType(), line->GetAntiAliasingValue(),
                             line->GetPenWidthValue(), line->GetPenColorValue()});
    return item;
}
