/*
 * Defines a shape control with its design object and its print data object. Both helpers reach the
 * control through a cast of Control() and hold no shape settings themselves. An edit made through
 * the design object therefore lands in the control at once, where it shows on the next repaint and
 * goes into the next print item.
 */
#pragma once

#include "printmodel/controls/LineShapeBase.h"

// A rectangle, square, rounded rectangle or square, ellipse or circle, outlined or filled with
// the pen colour. The screen form follows the stored shape code from creation on, as printed.
class TPCostomShape : public TPCostomPenControl
{
    Q_OBJECT
    Q_PROPERTY(int TextStyle READ GetTextStyle WRITE SetTextStyle)
    Q_PROPERTY(QString ID READ GetID WRITE SetIDText)
    Q_PROPERTY(int penColor READ GetPenColorValue WRITE SetPenColorValue)
    Q_PROPERTY(int penStyle READ GetPenStyleCode WRITE SetPenStyleCode)
    Q_PROPERTY(int penWidth READ GetPenWidthValue WRITE SetPenWidthValue)
    Q_PROPERTY(int ShapeType READ GetShapeType WRITE SetShapeType)
    Q_PROPERTY(bool AntiAliasing READ GetAntiAliasingValue WRITE SetAntiAliasingValue)
    Q_PROPERTY(bool FullFill READ GetFullFill WRITE SetFullFill)
    Q_PROPERTY(int PaperIndex READ GetPaperIndex WRITE SetPaperIndex)
public:
    explicit TPCostomShape(QWidget *owner = nullptr);

    // 1 ellipse, 2 rectangle, 3 rounded rectangle, 4 rounded square, 5 square, else circle.
    int GetShapeType() const { return FShapeType; }
    // Takes any number unchecked and keeps it as given: 9 reads back as 9 and is drawn as a
    // circle.
    void SetShapeType(int type);
    bool GetFullFill() const { return FFullFill; }
    // Switches between outline and solid fill; the outline is drawn in either case, as the pen is
    // set regardless of the fill.
    void SetFullFill(bool on);
    // The brush as drawn: solid in the pen colour when filled, else none.
    QBrush ScreenBrush() const;

protected:
    // Each call makes a new object bound to this control and hands it to the caller.
    std::unique_ptr<TQapBaseDesigned> CreateDesign() override;
    std::unique_ptr<TQapBasePrint> CreatePrintData() override;
    void paintEvent(QPaintEvent *event) override;

private:
    // 0 lies outside 1 to 5, so a new shape is a circle until a type is set.
    int FShapeType = 0;
    bool FFullFill = false;
};

// The class that is registered and placed on the page; it inherits everything, constructors
// included, and adds only its own class name.
class TQapShape : public TPCostomShape
{
    Q_OBJECT
public:
    using TPCostomShape::TPCostomShape;
};

// Offers the shape's settings twice: as interface calls and as named properties, both ending in
// the same functions. The pen base comes first because it brings in the QObject.
class TPShapeDesigned : public TPPenDesignedBase, public IQapShapeDesign
{
    Q_OBJECT
    Q_PROPERTY(int penColor READ GetpenColor WRITE SetpenColor)
    Q_PROPERTY(int penStyle READ GetpenStyle WRITE SetpenStyle)
    Q_PROPERTY(int penWidth READ GetpenWidth WRITE SetpenWidth)
    Q_PROPERTY(int ShapeType READ GetShapeType WRITE SetShapeType)
    Q_PROPERTY(bool AntiAliasing READ GetAntiAliasing WRITE SetAntiAliasing)
    Q_PROPERTY(bool FullFill READ GetFullFill WRITE SetFullFill)
    Q_PROPERTY(int DbStoreFlag READ GetDbStoreFlagValue WRITE SetDbStoreFlagValue)
public:
    explicit TPShapeDesigned(TPCostomShape *control);
    // Valid only because the constructor takes a TPCostomShape; the cast itself checks nothing.
    TPCostomShape *Shape() const { return static_cast<TPCostomShape *>(Control()); }

    void SetpenColor(TColor color) override { Shape()->SetPenColorValue(color); }
    void SetpenStyle(int code) override { Shape()->SetPenStyleCode(code); }
    void SetpenWidth(int width) override { Shape()->SetPenWidthValue(width); }
    // Goes through the control's setter and not its field, so the shape is repainted.
    void SetShapeType(int type) override { Shape()->SetShapeType(type); }
    void SetAntiAliasing(bool on) override { Shape()->SetAntiAliasingValue(on); }
    void SetFullFill(bool on) override { Shape()->SetFullFill(on); }
    TColor GetpenColor() const override { return Shape()->GetPenColorValue(); }
    int GetpenStyle() const override { return Shape()->GetPenStyleCode(); }
    int GetpenWidth() const override { return Shape()->GetPenWidthValue(); }
    int GetShapeType() const override { return Shape()->GetShapeType(); }
    bool GetAntiAliasing() const override { return Shape()->GetAntiAliasingValue(); }
    bool GetFullFill() const override { return Shape()->GetFullFill(); }
};

class TPShapePrintData : public TQapBasePrint, public IQAPPrintData
{
    Q_OBJECT
public:
    using TQapBasePrint::TQapBasePrint;
    // The index is not looked at, since a shape yields a single item. The result is null when the
    // control's PrintFlag is off, so callers must test it.
    std::unique_ptr<TPrintItemRec> GetItem(int index) override;
    // Gives 1 or 0 by PrintFlag, whatever flag is passed.
    int GetCount(int flag) override;
};
