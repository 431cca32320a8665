#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>

// The pictures of the common controls, kept as PNG resources of the program:
// "ok1_small", "ok2_small", "cancel_small", "search1" to "search3", "Find", "Excel2",
// "dialog_info" and the preset-button glyphs "glyph101" to "glyph115".
QPixmap QtPicture(const QString &name);
// The pictures of the tree levels "tree0" to "tree2" (province, city, county).
QList<QIcon> TreeLevelPictures();
// The glyph of a preset button by its number (101 to 115); empty for any other number.
QPixmap GlyphPicture(int id);
