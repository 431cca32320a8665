#pragma once

#include <QList>
#include <QPoint>
#include <QString>

// The control palette of the designer: the buttons in their layout order and where they go.

struct TPaletteButtonDef
{
    const char *Name;
    const char *Caption;
    const char *Hint;
    QString (*ClassName)();
};

// The twelve buttons, in layout order.
const QList<TPaletteButtonDef> &PaletteButtons();

constexpr int PaletteButtonWidth = 56;
constexpr int PaletteButtonHeight = 55;
// The grid panel's width at design size.
constexpr int PalettePanelWidth = 266;

// Columns for a panel of that width: at least one.
int PaletteColumns(int panelWidth);
// Top-left corner of the k-th button (k from 0).
QPoint PaletteButtonPos(int k, int panelWidth);
