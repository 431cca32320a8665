/*
 * Computes the rectangles of the visible grid rows and paints them in one of two styles. Setup
 * supplies the canvas, then Paint walks down from the top row and hands each one to PaintItem,
 * which picks the expand image, stores the row's rectangles in the item and calls the style's
 * DoPaint. The item, its index, its rectangle and the button image are members that the
 * calculation and drawing steps share, so those steps work only inside PaintItem. Link and Unlink
 * tie a painter to at most one inspector at a time.
 */
#include "inspector/grid/InspectorPainter.h"

#include "inspector/grid/Inspector.h"
#include "inspector/grid/InspectorItems.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace {

// Reads the active colour group, so the colours do not change when the window loses activation.
// The constructors copy the results once, while DoPaint calls this again on each paint.
QColor Sys(QPalette::ColorRole role)
{
    return QApplication::palette().color(QPalette::Active, role);
}

// Draws a 9 by 9 box with a minus, and a vertical stroke on top for the plus. The outline is given
// as 8 by 8 because the pen adds the last pixel.
QImage ButtonImage(bool plus)
{
    QImage image(9, 9, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(Qt::black);
    p.drawRect(0, 0, 8, 8);
    p.drawLine(2, 4, 6, 4);
    if (plus)
        p.drawLine(4, 2, 4, 6);
    return image;
}

}   // namespace

QImage TJvInspectorPainter::BuiltInExpandImage()
{
    // Built on the first call and kept; callers get cheap copies, as QImage shares its pixels.
    static const QImage image = ButtonImage(true);
    return image;
}

QImage TJvInspectorPainter::BuiltInCollapseImage()
{
    static const QImage image = ButtonImage(false);
    return image;
}

TJvInspectorPainter::TJvInspectorPainter(QObject *owner) : QObject(owner)
{
    BackgroundColor = Sys(QPalette::Base);
    CategoryColor = Sys(QPalette::Button);
    DividerColor = Sys(QPalette::Button);
    SelectedColor = Sys(QPalette::Highlight);
    HideSelectColor = Sys(QPalette::Button);
    CategoryFontColor = Sys(QPalette::ButtonText);
    NameFontColor = Sys(QPalette::WindowText);
    ValueFontColor = Sys(QPalette::WindowText);
    SelectedFontColor = Sys(QPalette::HighlightedText);
    HideSelectFontColor = Sys(QPalette::HighlightedText);
}

TJvInspectorPainter::~TJvInspectorPainter()
{
    // The inspector must be told before the painter goes, or it would keep a dangling pointer.
    Unlink();
}

// The inspector must already have this painter as its active one. A linked painter has to be
// unlinked before it can go to another inspector, and passing null while linked also throws.
void TJvInspectorPainter::Link(TJvCustomInspector *inspector)
{
    if (FInspector && FInspector != inspector)
        throw EJvInspectorError(QStringLiteral("Inspector painter can only be linked to one inspector"));
    if (inspector && inspector->Painter() != this)
        throw EJvInspectorError(QStringLiteral("Painter is not the active painter of the specified inspector"));
    FInspector = inspector;
}

void TJvInspectorPainter::Unlink()
{
    // The link is cleared before the notification, so a call back into this painter already finds
    // it unlinked and cannot notify twice.
    TJvCustomInspector *grid = FInspector;
    FInspector = nullptr;
    if (grid)
        grid->NotifyPainterGone(this);
}

void TJvInspectorPainter::Changed()
{
    if (FInspector)
        FInspector->viewport()->update();
}

// The canvas is only borrowed; Paint does nothing until one has been set here.
void TJvInspectorPainter::Setup(QPainter *canvas)
{
    FCanvas = canvas;
    FBrush = BackgroundColor;
}

// Font and colour are remembered even without a canvas; with one they take effect at once and last
// until the enclosing restore.
void TJvInspectorPainter::SetCanvasText(const QFont &font, const QColor &color)
{
    FFont = font;
    FTextColor = color;
    if (FCanvas) {
        FCanvas->setFont(font);
        FCanvas->setPen(color);
    }
}

int TJvInspectorPainter::NameHeight() const
{
    return QFontMetrics(NameFont).height();
}

int TJvInspectorPainter::ValueHeight() const
{
    return QFontMetrics(ValueFont).height();
}

void TJvInspectorPainter::ApplyNameFont()
{
    // Categories are always bold. The bold flag is set on a copy, so CategoryFont itself stays as
    // configured.
    if (FItem && FItem->IsCategory()) {
        QFont f = CategoryFont;
        f.setBold(true);
        SetCanvasText(f, CategoryFontColor);
    } else {
        SetCanvasText(NameFont, NameFontColor);
    }
}

void TJvInspectorPainter::ApplyValueFont()
{
    QFont f = ValueFont;
    if (FItem && FItem->IsCategory())
        f.setBold(true);
    SetCanvasText(f, ValueFontColor);
}

void TJvInspectorPainter::Paint()
{
    if (!FInspector || !FCanvas)
        return;
    const QRect client = FInspector->ClientRect();
    FCanvas->fillRect(client, FBrush);
    QRect row(client.left(), client.top(), client.width(), FInspector->ItemHeight());
    const int count = FInspector->VisibleCount();
    // PaintItem moves row down after drawing, so the loop ends at the last item or at the first
    // row that would start at or below the bottom edge.
    for (int i = FInspector->TopIndex(); i < count && row.top() < client.bottom(); ++i)
        PaintItem(i, row);
}

// A text rectangle centred on one line of the font (a tall area is only inset).
static QRect TextRect(const QRect &area, int lineHeight)
{
    if (area.isEmpty())
        return QRect();
    // From two line heights on, the text gets the whole area less a pixel above and below. A lower
    // area holds one centred line: height 20 with a line of 14 starts 3 pixels down. A line taller
    // than its area is clipped to it.
    if (area.height() >= 2 * lineHeight)
        return area.adjusted(0, 1, 0, -1);
    const int top = area.top() + (area.height() - lineHeight) / 2;
    return QRect(area.left(), top, area.width(), lineHeight).intersected(area);
}

// The button cell is one item height wide and indented by one such width per level. Outside
// categories it must stay left of the divider: with a row at 0, item height 16 and divider 100,
// level 1 gets pixels 16 to 31, level 6 is cut to 96 to 99, and level 7 is dropped.
void TJvInspectorPainter::CalcButtonBasedRects()
{
    const int ih = FInspector->ItemHeight();
    const int x0 = FItemRect.left();
    const int level = FItem->Level();
    const int d = FInspector->DividerAbs();
    QRect button(x0 + level * ih, FItemRect.top(), ih, FItemRect.height());
    FCategoryWidth = ih;
    if (!FItem->IsCategory()) {
        if (button.left() > x0 + d - 1)
            button = QRect();
        else if (button.right() > x0 + d - 1)
            button.setRight(x0 + d - 1);
    }
    FItem->SetRect(iprButtonArea, button);
    if (FButtonImage.isNull() || button.isEmpty()) {
        FItem->SetRect(iprBtnSrcRect, QRect());
        FItem->SetRect(iprBtnDstRect, QRect());
        return;
    }
    const QRect src = FButtonImage.rect();
    // In a row taller than the item height the image is centred in the first line's height only.
    const int areaHeight = std::min(button.height(), ih);
    QRect dst(button.left() + (ih - src.width()) / 2, button.top() + (areaHeight - src.height()) / 2, src.width(),
              src.height());
    // The image is cut and not squeezed: the source rectangle starts at the offset lost on the
    // left or top and has the size of the visible part, so the scale stays 1 to 1.
    const QRect cropped = dst.intersected(button);
    FItem->SetRect(iprBtnSrcRect, QRect(cropped.topLeft() - dst.topLeft(), cropped.size()));
    FItem->SetRect(iprBtnDstRect, cropped);
}

void TJvInspectorPainter::CalcNameBasedRects()
{
    const int ih = FInspector->ItemHeight();
    const int x0 = FItemRect.left();
    const int level = FItem->Level();
    const int d = FInspector->DividerAbs();
    // The name begins after the button cell, at level 1 with item height 16 on pixel 32. It ends
    // just before the divider, or at the row's right edge for a category, and disappears when the
    // indent passes the divider.
    QRect name(x0 + (level + 1) * ih, FItemRect.top(), 0, FItemRect.height());
    if (FItem->IsCategory()) {
        name.setRight(FItemRect.right());
    } else {
        name.setRight(x0 + d - 1);
        if (name.left() > x0 + d - 1)
            name = QRect();
    }
    FItem->SetRect(iprNameArea, name);
    QRect text = name;
    // Top-level names get 2 extra pixels on the left; only the text moves, the filled name area
    // does not.
    if (!text.isEmpty() && level == 0)
        text.setLeft(text.left() + 2);
    FItem->SetRect(iprName, TextRect(text, NameHeight()));
}

void TJvInspectorPainter::CalcValueBasedRects()
{
    const int d = FInspector->DividerAbs();
    QRect value;
    // The value starts one pixel right of the divider line. Categories have no value, and their
    // null rectangle also leaves them without editor and edit button.
    if (!FItem->IsCategory())
        value = QRect(QPoint(FItemRect.left() + d + 1, FItemRect.top()), FItemRect.bottomRight());
    FItem->SetRect(iprValueArea, value);
    FItem->SetRect(iprValue, TextRect(value, ValueHeight()));
}

// Relies on the value area, so CalcValueBasedRects must have run for this item. A row with a list
// or an edit button gives up one item height on the right: a value from 101 to 200 with height 16
// puts the button on 185 to 200 and ends the editor at 184.
void TJvInspectorPainter::CalcEditBasedRects()
{
    const int ih = FInspector->ItemHeight();
    const QRect value = FItem->Rect(iprValueArea);
    const bool button = FItem->HasFlag(iifValueList) || FItem->HasFlag(iifEditButton);
    // The inline editor takes the whole height of the value area.
    QRect editor = value.isEmpty() ? QRect() : value.adjusted(0, 1, 0, -1);
    if (button && !editor.isEmpty()) {
        editor.setRight(editor.right() - ih);
        FItem->SetRect(iprEditButton, QRect(value.right() - ih + 1, value.top(), ih, value.height()));
    } else {
        FItem->SetRect(iprEditButton, QRect());
    }
    FItem->SetRect(iprEditValue, editor);
}

void TJvInspectorPainter::DrawButtonImage()
{
    const QRect src = FItem->Rect(iprBtnSrcRect);
    const QRect dst = FItem->Rect(iprBtnDstRect);
    if (!FButtonImage.isNull() && !dst.isEmpty())
        FCanvas->drawImage(dst, FButtonImage, src);
}

// Handles one row and moves rowRect to the next. The calculation steps must precede DoPaint, which
// draws from the rectangles they store. A missing item returns before the canvas is saved and
// leaves rowRect where it was.
void TJvInspectorPainter::PaintItem(int index, QRect &rowRect)
{
    FItem = FInspector->VisibleItem(index);
    FItemIndex = index;
    if (!FItem)
        return;
    FCanvas->save();
    const QColor savedBrush = FBrush;
    // An item without viewable children gets no button even if it is marked expanded. Images set
    // on the inspector take precedence over the built-in ones.
    if (FItem->Expanded() && FItem->HasViewableItems())
        FButtonImage = FInspector->CollapseButton.isNull() ? BuiltInCollapseImage() : FInspector->CollapseButton;
    else if (FItem->HasViewableItems())
        FButtonImage = FInspector->ExpandButton.isNull() ? BuiltInExpandImage() : FInspector->ExpandButton;
    else
        FButtonImage = QImage();
    FItemRect = QRect(rowRect.left(), rowRect.top(), rowRect.width(), FInspector->ItemHeight());
    FItem->SetRect(iprItem, FItemRect);
    CalcButtonBasedRects();
    CalcNameBasedRects();
    CalcValueBasedRects();
    CalcEditBasedRects();
    DoPaint();
    // DoPaint may change the brush and the canvas state freely, since both are put back for the
    // next row.
    FBrush = savedBrush;
    FCanvas->restore();
    rowRect.moveTop(FItemRect.bottom() + 1);
    FItem = nullptr;
}

// ---- the flat style ----

TJvInspectorDotNETPainter::TJvInspectorDotNETPainter(QObject *owner) : TJvInspectorBorlandNETBasePainter(owner)
{
    // Runs after the base constructor, so these colours replace any set there.
    CategoryFontColor = Sys(QPalette::ButtonText);
    NameFontColor = Sys(QPalette::WindowText);
    ValueFontColor = Sys(QPalette::WindowText);
    SelectedFontColor = Sys(QPalette::HighlightedText);
    HideSelectFontColor = Sys(QPalette::HighlightedText);
}

// Paints the category strip and divider first, then name, value and button, and the separating
// lines last, so that the fills cannot cover them. The look of the lower edge depends on the
// following row: the group ends when that row is absent or belongs to another base category.
void TJvInspectorDotNETPainter::DoPaint()
{
    QPainter &p = *FCanvas;
    const int ih = FInspector->ItemHeight();
    const int x0 = FItemRect.left();
    const int d = FInspector->DividerAbs();
    const int top = FItemRect.top();
    const int bottom = FItemRect.bottom();
    TJvCustomInspectorItem *base = FItem->BaseCategory();
    TJvCustomInspectorItem *next = FInspector->VisibleItem(FItemIndex + 1);
    const bool lastRow = !next;
    const bool lastOfGroup = base && (lastRow || next->BaseCategory() != base);
    const bool levelZeroCategory = FItem->IsCategory() && FItem->Level() == 0;

    // The strip reaches one pixel into the next row, which then paints over or continues it.
    if (base)
        p.fillRect(QRect(x0, top, ih, bottom - top + 2), CategoryColor);
    if (!FItem->IsCategory()) {
        p.setPen(DividerColor);
        // Starting one pixel higher closes the gap that the previous row's bottom line cut into
        // the divider.
        p.drawLine(x0 + d, top - 1, x0 + d, bottom);
    }

    // Name column
    p.save();
    // A compound column is never highlighted as a whole here, even when it is the selected item.
    const bool selected = FInspector->Selected() == FItem && !FItem->IsCompoundColumn();
    ApplyNameFont();
    if (selected) {
        const bool focused = FInspector->Focused();
        FBrush = focused ? SelectedColor : HideSelectColor;
        // A selected category keeps its own font and colour and only its background changes.
        if (!FItem->IsCategory())
            SetCanvasText(focused ? SelectedFont : HideSelectFont, focused ? SelectedFontColor : HideSelectFontColor);
    } else {
        FBrush = levelZeroCategory ? CategoryColor : BackgroundColor;
    }
    const QRect nameArea = FItem->Rect(iprNameArea);
    if (!nameArea.isEmpty())
        p.fillRect(nameArea, FBrush);
    FItem->DrawName(p);
    p.restore();

    // Value column
    p.save();
    FBrush = BackgroundColor;
    ApplyValueFont();
    // The handler runs after the default value font is set and before the value is drawn, so what
    // it sets on the painter takes effect; the restore below confines it to this value.
    if (OnSetItemColors)
        OnSetItemColors(FItem, &p);
    FItem->DrawValue(p);
    p.restore();

    DrawButtonImage();

    const bool shadow = lastOfGroup || levelZeroCategory;
    p.setPen(shadow ? Sys(QPalette::Mid) : Sys(QPalette::Button));
    // Inside a group the line stops at the category strip, which stays unbroken. At the end of a
    // group or of the list it runs across the strip to the left edge.
    p.drawLine(FItemRect.right(), bottom, lastRow || lastOfGroup ? x0 - 1 : x0 + ih - 1, bottom);
    // The base category's own row has no vertical edge, so its header joins the strip.
    if (FItem != base) {
        p.setPen(base ? Sys(QPalette::Mid) : CategoryColor);
        p.drawLine(x0 + ih, top, x0 + ih, bottom + 1);
    }
}

// ---- the grid's own painter ----

TJvInspectorBorlandPainter::TJvInspectorBorlandPainter(QObject *owner) : TJvInspectorBorlandNETBasePainter(owner)
{
    // This style marks the selection by a frame, so the selected colours equal an ordinary row's
    // background and text.
    BackgroundColor = Sys(QPalette::Button);
    SelectedColor = Sys(QPalette::Button);
    SelectedFontColor = Sys(QPalette::WindowText);
    HideSelectFontColor = Sys(QPalette::WindowText);
}

void TJvInspectorBorlandPainter::DoPaint()
{
    QPainter &p = *FCanvas;
    const int d = FInspector->DividerAbs();
    const int x0 = FItemRect.left();
    p.save();
    ApplyNameFont();
    FItem->DrawName(p);
    p.restore();
    p.save();
    ApplyValueFont();
    if (OnSetItemColors)
        OnSetItemColors(FItem, &p);
    FItem->DrawValue(p);
    p.restore();
    DrawButtonImage();
    if (!FItem->IsCategory()) {
        p.setPen(Sys(QPalette::Mid));
        // A dark and a light line side by side give the divider an engraved look. The light one
        // lies on the first pixel column of the value area, so it must be drawn after the value.
        p.drawLine(x0 + d, FItemRect.top(), x0 + d, FItemRect.bottom());
        p.setPen(Sys(QPalette::Light));
        p.drawLine(x0 + d + 1, FItemRect.top(), x0 + d + 1, FItemRect.bottom());
    }
    // Drawn last, so the frame lies on top of text, button and divider.
    if (FInspector->Selected() == FItem) {
        p.setPen(Sys(QPalette::Shadow));
        p.drawRect(FItemRect.adjusted(0, 0, -1, -1));
    }
}
