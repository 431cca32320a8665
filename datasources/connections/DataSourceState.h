#pragma once

// Puts the data sources' program-wide state back: the kept passwords and the file and connection
// dialogs (tests replace them).
void ResetDataSourceState();
