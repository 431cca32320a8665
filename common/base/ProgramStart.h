#pragma once

#include <QString>
#include <QStringList>

class QProcess;

// A program this one starts gets none of its files but the standard three: not the database the
// engine holds, nor its lock files, nor anything else that is open here. Every start goes
// through these.

// For the child between fork and exec (async-signal-safe): every descriptor above 2 is closed
// when the program is executed.
void CloseOnExecAboveStandard();

// Marks every descriptor of this process close-on-exec, for a start this program does not make
// itself (the desktop's URL opener).
void MarkOwnFilesCloseOnExec();

// Makes the process close every descriptor above 2 in its child.
void KeepOwnFilesFrom(QProcess &process);

// Starts the program detached (a session of its own, not this program's child), in workingDir
// when one is given, with this program's environment and standard three. False when it cannot
// be started.
bool StartDetachedProgram(const QString &program, const QStringList &args, const QString &workingDir = QString());
