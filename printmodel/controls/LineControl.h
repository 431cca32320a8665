/*
 * Ties three roles of a line together: the widget that holds the state, a design object for
 * editing it and a print data object for output. The design object keeps no line settings of its
 * own except the store flag in its base; its pen and direction accessors go straight to the
 * widget. The print data object likewise reads the widget through Control(), so an edit needs no
 * copying before a print.
 */
#pragma once

#include "printmodel/controls/LineShapeBase.h"

// A straight line on the page: horizontal or vertical through the middle, or a diagonal.
class TPCostomLine : public TPCostomPenControl
{
    Q_OBJECT
    Q_PROPERTY(int TextStyle READ GetTextStyle WRITE SetTextStyle)
    Q_PROPERTY(QString ID READ GetID WRITE SetIDText)
    Q_PROPERTY(int PenColor READ GetPenColorValue WRITE SetPenColorValue)
    Q_PROPERTY(int PenStyle READ GetPenStyleCode WRITE SetPenStyleCode)
    Q_PROPERTY(int PenWidth READ GetPenWidthValue WRITE SetPenWidthValue)
    Q_PROPERTY(int lineType READ GetLineType WRITE SetLineType)
    Q_PROPERTY(bool AntiAliasing READ GetAntiAliasingValue WRITE SetAntiAliasingValue)
    Q_PROPERTY(int PaperIndex READ GetPaperIndex WRITE SetPaperIndex)
public:
    explicit TPCostomLine(QWidget *owner = nullptr);

    // 0 horizontal, 1 vertical, 2 top-right to bottom-left, 3 top-left to bottom-right.
    int GetLineType() const { return FLineType; }
    // The code is stored without a range check; a value outside 0 to 3 leaves the widget blank.
    void SetLineType(int type);
    // Overrides the plain base setter to add a repaint.
    void SetTextStyle(int style) override;

protected:
    std::unique_ptr<TQapBaseDesigned> CreateDesign() override;
    std::unique_ptr<TQapBasePrint> CreatePrintData() override;
    void paintEvent(QPaintEvent *event) override;

private:
    int FLineType = 0;
};

// Adds no behaviour; Q_OBJECT gives it a class name of its own in Qt's meta-object system.
class TQapLine : public TPCostomLine
{
    Q_OBJECT
public:
    using TPCostomLine::TPCostomLine;
};

// Its own properties follow the sixteen inherited ones in Qt's property order.
class TPLineDesigned : public TPPenDesignedBase, public IQapLineDesign
{
    Q_OBJECT
    Q_PROPERTY(int PenColor READ GetPenColor WRITE SetPenColor)
    Q_PROPERTY(int PenStyle READ GetPenStyle WRITE SetPenStyle)
    Q_PROPERTY(int PenWidth READ GetPenWidth WRITE SetPenWidth)
    Q_PROPERTY(int lineType READ GetlineType WRITE SetlineType)
    Q_PROPERTY(bool AntiAliasing READ GetAntiAliasing WRITE SetAntiAliasing)
    Q_PROPERTY(int DbStoreFlag READ GetDbStoreFlagValue WRITE SetDbStoreFlagValue)
public:
    explicit TPLineDesigned(TPCostomLine *control);
    // The cast holds because the constructor accepts nothing but a TPCostomLine.
    TPCostomLine *Line() const { return static_cast<TPCostomLine *>(Control()); }

    void SetPenColor(TColor color) override { Line()->SetPenColorValue(color); }
    void SetPenStyle(int code) override { Line()->SetPenStyleCode(code); }
    void SetPenWidth(int width) override { Line()->SetPenWidthValue(width); }
    void SetlineType(int type) override { Line()->SetLineType(type); }
    // Unlike the other pen setters this causes no repaint: the screen pen does not use the value,
    // which goes into the print item.
    void SetAntiAliasing(bool on) override { Line()->SetAntiAliasingValue(on); }
    TColor GetPenColor() const override { return Line()->GetPenColorValue(); }
    int GetPenStyle() const override { return Line()->GetPenStyleCode(); }
    int GetPenWidth() const override { return Line()->GetPenWidthValue(); }
    int GetlineType() const override { return Line()->GetLineType(); }
    bool GetAntiAliasing() const override { return Line()->GetAntiAliasingValue(); }
};

class TPLinePrintData : public TQapBasePrint, public IQAPPrintData
{
    Q_OBJECT
public:
    using TQapBasePrint::TQapBasePrint;
    // The index is ignored, as there is at most one item. The caller owns the result, which is
    // null while PrintFlag is off.
    std::unique_ptr<TPrintItemRec> GetItem(int index) override;
    int GetCount(int flag) override;
};
