#pragma once

// The painters of the property grid: the shared row layout and the flat style the designer
// uses, with a shaded category column and its own selection colour for the name column.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>

class QPainter;
class TJvCustomInspector;
class TJvCustomInspectorItem;

class TJvInspectorPainter : public QObject
{
    Q_OBJECT
public:
    explicit TJvInspectorPainter(QObject *owner = nullptr);
    ~TJvInspectorPainter() override;

    TJvCustomInspector *Inspector() const { return FInspector; }
    // Refuses a second grid ("Inspector painter can only be linked to one inspector").
    void Link(TJvCustomInspector *inspector);
    void Unlink();

    void Setup(QPainter *canvas);
    void Paint();                          // every row from the top row down
    void PaintItem(int index, QRect &rowRect);
    int NameHeight() const;
    int ValueHeight() const;
    virtual void ApplyNameFont();
    virtual void ApplyValueFont();

    QColor BackgroundColor, CategoryColor, DividerColor, SelectedColor, HideSelectColor;
    QFont CategoryFont, NameFont, ValueFont, SelectedFont, HideSelectFont;
    QColor CategoryFontColor, NameFontColor, ValueFontColor, SelectedFontColor, HideSelectFontColor;
    bool DrawNameEndEllipsis = false;
    std::function<void(TJvCustomInspectorItem *, QPainter *)> OnSetItemColors;

    // The item being painted and the canvas in use (valid while painting).
    QPainter *Canvas() const { return FCanvas; }
    TJvCustomInspectorItem *PaintingItem() const { return FItem; }
    QColor CanvasTextColor() const { return FTextColor; }
    QColor CanvasBrush() const { return FBrush; }
    void SetCanvasBrush(const QColor &c) { FBrush = c; }
    void SetCanvasText(const QFont &font, const QColor &color);

    // Repaints the linked grid (after a colour or the ellipsis setting changed).
    void Changed();

    // The built-in 9 x 9 expand and collapse images.
    static QImage BuiltInExpandImage();
    static QImage BuiltInCollapseImage();

protected:
    virtual void CalcButtonBasedRects();
    virtual void CalcNameBasedRects();
    virtual void CalcValueBasedRects();
    virtual void CalcEditBasedRects();
    virtual void DoPaint() = 0;
    void DrawButtonImage();

    QPointer<TJvCustomInspector> FInspector;
    QPainter *FCanvas = nullptr;
    TJvCustomInspectorItem *FItem = nullptr;
    int FItemIndex = -1;
    QRect FItemRect;
    QImage FButtonImage;
    int FCategoryWidth = 0;
    QColor FBrush;
    QColor FTextColor;
    QFont FFont;
};

// Shared row layout of both styles.
class TJvInspectorBorlandNETBasePainter : public TJvInspectorPainter
{
    Q_OBJECT
public:
    using TJvInspectorPainter::TJvInspectorPainter;
};

// The flat style the designer uses.
class TJvInspectorDotNETPainter : public TJvInspectorBorlandNETBasePainter
{
    Q_OBJECT
public:
    explicit TJvInspectorDotNETPainter(QObject *owner = nullptr);

protected:
    void DoPaint() override;
};

// The grid's own painter before another is assigned; the classic look is drawn flat here.
class TJvInspectorBorlandPainter : public TJvInspectorBorlandNETBasePainter
{
    Q_OBJECT
public:
    explicit TJvInspectorBorlandPainter(QObject *owner = nullptr);

protected:
    void DoPaint() override;
};
