#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The folder in which documents for a printer queue are staged: "print-staging" in the program
// folder.
QString PrintStagingPath();
// The same folder, made when missing and readable by its owner only; empty with the reason when
// it cannot be made.
QString PrintStagingFolder(QString *why = nullptr);

// Removes what a run that was killed left behind, when it is older than `before` (the start of
// this run) and no running program holds it (a second program on the folder keeps its own
// files): in the program folder the files whose names carry the program's mark (TempName.h),
// the temporary files of atomic replaces such as those of Config.ini (under their writers' lock;
// those of a Config.ini that is a symbolic link beside the file it names) and documents staged
// beside their output file (".part"); every file of the staging folder (each under the lock its
// program holds while it exists), where a job's ticket first has its job withdrawn from the queue
// when the job never got its document; and the copies of rewrites in place an earlier version
// kept (IniFile.h). Each removal is logged. The removed paths.
QStringList RemoveStagingLeftovers(const QDateTime &before);

// Removes one file a killed run left; the removal (or its failure) is logged and the path added
// to `removed`.
void RemoveLogged(const QString &path, QStringList &removed);
// Removes one file made through TStagingFile unless a running program holds it; a removal (or
// its failure) is logged and the path added to `removed`.
void RemoveStaged(const QString &path, QStringList &removed);
