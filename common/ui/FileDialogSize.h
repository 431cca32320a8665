#pragma once

// Qt's own file dialogs show the whole modification date of a file beside its name, size and type
// (Qt cuts it off at its fixed column width), and open wide enough for the four columns within
// the screen's free area. Installed once per process on the application; the program calls it
// at start.
void InstallFileDialogSizing();
