#pragma once

#include <QString>

// The embedded engine runs with "ServerMode = SuperClassic" from a private root folder
// (variable FIREBIRD) whose firebird.conf adds that line to the installed one, the rest of the
// root linked from the installed root; every process that opens a database file shares one
// lock folder (FIREBIRD_LOCK). gbak and isql-fb started with the same two variables can then
// open the file while the program holds it (db/firebird-env does the same for the scripts).

// The shared lock folder: FIREBIRD_LOCK when set, else the engine's default /tmp/firebird.
QString FirebirdLockFolder();
// The private root that belongs to a lock folder: <lock folder>.root.
QString FirebirdPrivateRoot(const QString &lockFolder);
// The installed root (the folder holding plugins/libEngine12.so); empty when none is found.
QString FirebirdInstalledRoot();

// Makes the private root when it is missing and sets FIREBIRD and FIREBIRD_LOCK for this
// process and the programs it starts. Must run before the first connection (OpenFireBirdDb
// calls it once). Returns the root; empty (logged) when it could not be made, and the engine
// then runs in its default mode.
QString PrepareFirebirdEngine();
