/*
 * Draws the shape control on screen and turns it into a print item. Both take the shape code, pen
 * and fill from the same control, but painting works out a pixel rectangle while the print item
 * carries the stored codes for the renderer. Setters that affect the look call update, which
 * queues a repaint.
 */
#include "printmodel/controls/ShapeControl.h"

#include "printmodel/job/PrintItem.h"
#include "printmodel/job/PrintRenderer.h"
#include "printmodel/model/ControlPrintItem.h"

#include <QPainter>

TPCostomShape::TPCostomShape(QWidget *owner) : TPCostomPenControl(owner)
{
}

void TPCostomShape::SetShapeType(int type)
{
    FShapeType = type;
    update();
}

void TPCostomShape::SetFullFill(bool on)
{
    FFullFill = on;
    update();
}

QBrush TPCostomShape::ScreenBrush() const
{
    return FFullFill ? QBrush(ColorFromTColor(FPenColor)) : QBrush(Qt::NoBrush);
}

std::unique_ptr<TQapBaseDesigned> TPCostomShape::CreateDesign()
{
    return std::make_unique<TPShapeDesigned>(this);
}

std::unique_ptr<TQapBasePrint> TPCostomShape::CreatePrintData()
{
    return std::make_unique<TPShapePrintData>(this);
}

void TPCostomShape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPen pen = ScreenPen();
    p.setPen(pen);
    p.setBrush(ScreenBrush());
    // A pen of width 0 still draws one pixel, so it counts as 1 in the inset.
    const int pw = qMax(pen.width(), 1);
    int x = pw / 2, y = pw / 2;
    int w = width() - pw, h = height() - pw;
    const bool square = FShapeType == 4 || FShapeType == 5 || FShapeType < 1 || FShapeType > 5;
    if (square) {
        // The square is centred in the longer direction. A 100 by 60 widget with a pen of 3 has 97
        // by 57 left; the side is 57 and x moves from 1 to 21.
        const int s = qMin(w, h);
        x += (w - s) / 2;
        y += (h - s) / 2;
        w = h = s;
    }
    const QRect r(x, y, qMax(w, 0), qMax(h, 0));
    // A shorter side of 80 gives 20 here and a corner radius of 10.
    const int corner = qMin(w, h) / 4;
    switch (FShapeType) {
    case 1: p.drawEllipse(r); break;
    case 2:
    case 5: p.drawRect(r); break;
    case 3:
    case 4: p.drawRoundedRect(r, corner / 2.0, corner / 2.0); break;
    default: p.drawEllipse(r); break;
    }
}

TPShapeDesigned::TPShapeDesigned(TPCostomShape *control)
    : TPPenDesignedBase(control, QStringLiteral("多边型控件"))
{
}

int TPShapePrintData::GetCount(int)
{
    // Uses the same test as GetItem, so a count of 1 goes with an item and 0 with null.
    return static_cast<TPCostomShape *>(Control())->PrintFlag ? 1 : 0;
}

std::unique_ptr<TPrintItemRec> TPShapePrintData::GetItem(int)
{
    auto *shape = static_cast<TPCostomShape *>(Control());
    if (!shape->PrintFlag)
        return nullptr;
    auto item = std::make_unique<TPrintItemRec>(
        BuildControlPrintItem(shape, pikShape, ShapePayloadBytes, false, 0, 0));
    item->SetHAlignOn(true);
    item->SetHAlign(shape->GetTextStyle());
    SetPrintItemShape(*item, {shape->GetPenStyleCode(), shape->GetShapeType(), shape->GetAntiAliasingValue(),
                              shape->GetPenWidthValue(), shape->GetPenColorValue(), shape->GetFullFill()});
    return item;
}
