#pragma once

#include "printmodel/job/PrintColor.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

// Rules of the designer's formatting and position commands, without a window.

// The colour a swatch is painted with: magenta is the image list's transparent colour, so it is
// painted one step off.
TColor SwatchPaintColor(TColor color);
// A 16 x 16 swatch: the template picture with its bottom four rows filled with the colour.
QImage PaintSwatch(const QImage &templ, TColor color);

// The remembered size and position of "保存组件大小及位置"; a value of 0 or less is applied as 0.
struct TSavedBounds
{
    int Left = 0, Top = 0, Width = 0, Height = 0;
    static int Applied(int value) { return value > 0 ? value : 0; }
};
