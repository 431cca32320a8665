#include "printmodel/controls/GridControl.h"

#include "printmodel/job/PrintItem.h"
#include "printmodel/model/QapHelpers.h"

#include <QPainter>

TPCostomGrid::TPCostomGrid(QWidget *owner) : QWidget(owner), TQapElementBase(this)
{
    resize(65, 65);
}

int TPCostomGrid::GetPaperIndex() const
{
    return GetPaperIndexOf(this);
}

void TPCostomGrid::SetPaperIndex(int value)
{
    SetPaperIndexOf(this, value);
}

TPGridDesigned *TPCostomGrid::GridDesign()
{
    return static_cast<TPGridDesigned *>(DesignObject());
}

std::unique_ptr<TQapBaseDesigned> TPCostomGrid::CreateDesign()
{
    return std::make_unique<TPGridDesigned>(this);
}

std::unique_ptr<TQapBasePrint> TPCostomGrid::CreatePrintData()
{
    return std::make_unique<TPGridPrintData>(this);
}

void TPCostomGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int w = width(), h = height();
    p.fillRect(rect(), Brush);
    p.setPen(Pen);
    const TPGridDesigned *design = GridDesign();
    if (design->GetBoLeft())
        p.drawLine(0, 0, 0, h);
    if (design->GetBoTop())
        p.drawLine(0, 0, w, 0);
    if (design->GetBoRight())
        p.drawLine(w - 1, 0, w - 1, h);
    if (design->GetBoBottom())
        p.drawLine(0, h - 1, w - 1, h - 1);
}

void TPGridDesigned::SetFlag(bool &flag, bool on)
{
    flag = on;
    Control()->repaint();
}
