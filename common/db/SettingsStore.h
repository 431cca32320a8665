#pragma once

#include "common/db/FireBirdQuery.h"

#include <QString>

// Settings shared by all users of an installation: rows of PP_CONFIG keyed by a setting number
// (CONFIGID), read from one cached query over the whole table.

// The cache query (nullptr before the first ReloadConfigCache).
TFireBirdQuery *ConfigCache();
// Creates the cache when there is none and (re)opens it; errors leave it closed or stale.
void ReloadConfigCache();
// Frees the cache (before the database is closed).
void ReleaseConfigCache();

// CONFIG_IVALUE / trimmed CONFIG_CVALUE of the setting, or the default when it has no row or
// anything fails. The search starts at the cache's current row and wraps around once, so
// reading settings in ascending order touches each row about once; it leaves the cache on the
// row found, or past its last row.
int ReadConfigInt(TFireBirdQuery *cache, int configId, int def);
QString ReadConfigText(TFireBirdQuery *cache, int configId, const QString &def);
// The same on ConfigCache().
int ReadConfigInt(int configId, int def);
QString ReadConfigText(int configId, const QString &def);

// Replace the setting's row (delete, then insert, in one transaction that commits or rolls back
// whole), then reload the cache. An integer setting stores an empty text, a text setting 0.
// False (FbLastError set) when the write was rolled back.
bool WriteConfigInt(int configId, int value);
bool WriteConfigText(int configId, const QString &text);
