#pragma once

#include <QString>

// The program folder: every file "beside the program" is found through here. The root is the
// executable's folder unless a test (or the run script) moves it.

// The program folder, without a trailing separator.
QString AppDir();

// Moves the program folder; an empty path goes back to the executable's folder.
void SetAppDir(const QString &path);

// A path below the program folder; Windows-style "\" separators are read as "/".
QString AppFilePath(const QString &relative);

// Reads a Windows-style relative path ("db\QAP_DATA3.FDB") as a path of this system.
QString NativeRelativePath(const QString &path);
