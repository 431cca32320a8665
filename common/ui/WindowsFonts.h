#pragma once

#include <QStringList>

// Font names that Windows templates store ("MS Sans Serif", "宋体", ...): kept as stored and drawn
// with an installed CJK font, on the screen and on paper alike. Installed once per process, at
// start; the designer's font list offers the names.
void InstallWindowsFontSubstitutes();
const QStringList &WindowsFontNames();
