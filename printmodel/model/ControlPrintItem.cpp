// The print items of controls: what the print-data objects share, built from the model's
// interfaces on top of the job layer's item record.
#include "printmodel/model/ControlPrintItem.h"

#include "printmodel/model/QapInterfaces.h"

#include <QWidget>

static bool IsBlackOrWindowText(TColor color)
{
    return color == 0 || color == clWindowText;
}

void FillPrintItemHeader(TPrintItemRec *item, IQAPDesign *design)
{
    if (!item)
        return;
    item->ClearHeader();
    auto *text = QapQuery<IQAPTextDesign>(design);
    if (!text)
        return;
    item->SetFontName(text->GetFontName());
    item->SetFontSize(text->GetFontSize());
    item->SetFontBold(text->GetFontBold());
    item->SetFontItalic(text->GetFontItalic());
    item->SetFontUnderLine(text->GetFontUnderLine());
    item->SetFontStrikeOut(text->GetFontStrikeOut());
    const TColor color = text->GetFontColor();
    item->SetFontColor(IsBlackOrWindowText(color) ? 0 : color);
}

TPrintRect GetControlDesignRect(QWidget *control)
{
    if (!control)
        return {};
    const QRect g = control->geometry();
    return {g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
}

static IQAPFontDesign *FontDesignOf(QWidget *control)
{
    auto *element = QapQuery<IQAPElment>(control);
    return element ? QapQuery<IQAPFontDesign>(element->GetDesign()) : nullptr;
}

TPrintRect GetControlPrintRect(QWidget *control, bool noRotation, int xOffset, int yOffset)
{
    if (!control || !control->parentWidget())
        return {};
    const int left = control->x(), top = control->y();
    const int width = control->width(), height = control->height();
    const int parentWidth = control->parentWidget()->width();
    const int parentHeight = control->parentWidget()->height();
    TPrintRect r{left + xOffset, top + yOffset, left + width + xOffset, top + height + yOffset};
    if (noRotation)
        return r;
    auto *font = FontDesignOf(control);
    if (!font)
        return r;
    switch (font->GetFontExtStyle() / 900) {
    case 1:
        r.Left = top + yOffset;
        r.Top = parentWidth - left - width;
        r.Right = top + height + yOffset;
        r.Bottom = r.Top + width;
        break;
    case 2:
        // A half turn: the control's place on the page turned about its centre, like q = 3
        // without offsets.
        r.Left = parentWidth - left - width;
        r.Top = parentHeight - top - height;
        r.Right = r.Left + width;
        r.Bottom = r.Top + height;
        break;
    case 3:
        r.Left = parentHeight - top - height;
        r.Top = left;
        r.Right = r.Left + height;
        r.Bottom = left + width;
        break;
    default:
        break;
    }
    return r;
}

TPrintItemRec BuildControlPrintItem(QWidget *control, TPrintItemKind kind, qsizetype payloadSize, bool noRotation,
                                    int xOffset, int yOffset)
{
    TPrintItemRec item(payloadSize);
    auto *element = QapQuery<IQAPElment>(control);
    IQAPDesign *design = element ? element->GetDesign() : nullptr;
    FillPrintItemHeader(&item, design);
    item.SetDesignRect(GetControlDesignRect(control));
    item.SetRotationOn(true);
    if (auto *font = QapQuery<IQAPFontDesign>(design))
        item.SetRotation(font->GetFontExtStyle());
    item.SetKind(kind);
    item.SetPrintRect(GetControlPrintRect(control, noRotation, xOffset, yOffset));
    return item;
}
