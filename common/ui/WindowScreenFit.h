#pragma once

// Every window and dialog opens inside the screen's free area: one made wider or taller than the
// screen (a table editor of 1050 pixels on a 1024 x 768 screen) is made as large as the area
// allows, with room for the window manager's frame, and moved into it. Installed once per process
// on the application; the program calls it at start.
void InstallWindowScreenFit();
