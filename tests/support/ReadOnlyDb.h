#pragma once

class ScratchDb;

// Makes an open scratch database refuse every change: it is closed, switched to read-only with
// gfix and opened again. False (with a failed test) when that cannot be done.
bool MakeScratchDbReadOnly(ScratchDb &db);
