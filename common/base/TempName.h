#pragma once

#include <QByteArray>
#include <QString>

// The temporary files this program makes beside a file carry a mark of its own before their six
// random letters ("<file>.~qapXXXXXX", a staged document "<file>.~qapXXXXXX.part"), so that the
// start-up clean-up never takes a copy a person made ("Config.ini.backup") for one of them.
inline constexpr char TempMark[] = ".~qap";

// "<file>.~qapXXXXXX<suffix>": the pattern of a temporary file of the file.
QString TempPattern(const QString &fileName, const QString &suffix = QString());

// When the name is a temporary name of another file, that file's name ("Config.ini" for
// "Config.ini.~qapAb12Cd"); else empty.
QString TempNameOwner(const QString &name);

// Replaces the file in one step: the bytes go to a temporary file beside it (TempPattern), are
// flushed to disk and renamed over it, and the folder is synced; a reader (or a crash) sees the old
// file or the new one, never a part. The old file's permissions are kept. False with errno set
// (EACCES or EPERM when the folder takes no new file); the temporary file is gone then.
bool ReplaceFileWhole(const QByteArray &path, const QByteArray &bytes);
