#pragma once

#include <QString>

// Loads the separate zlib library file "zlib1.dll" once and resolves its exported functions by
// name. Nothing calls them (compression uses the linked zlib), and where the file is absent, as
// on this system, the loader leaves everything as it was and answers false.
bool LoadZlibDll();
bool IsZlibDllLoaded();
void UnloadZlibDll();

// The address of one resolved function, or null.
void *ZlibDllFunction(const char *name);
