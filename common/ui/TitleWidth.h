#pragma once

class QWidget;

// The width a window's frame needs to show its whole title as the window manager writes it (the
// title, then " — " and the program's display name), with room for the icon and the frame's
// buttons.
int WholeTitleWidth(const QWidget *window);
// Widens the window's least width to that, so a small dialog's title is never cut.
void ShowWholeTitle(QWidget *window);
