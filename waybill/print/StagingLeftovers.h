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
// files): the temporary files of the atomic replaces of Config.ini, update.ini and
// LastPrintInfo.dat (under their writers' lock; those of a Config.ini that is a symbolic link
// beside the file it names), documents staged beside their output file in the
// program folder (".part") and the staging folder's documents (each under the lock its program
// holds while it exists). Each removal is logged. The removed paths.
QStringList RemoveStagingLeftovers(const QDateTime &before);

// Removes one file a killed run left; the removal (or its failure) is logged and the path added
// to `removed`.
void RemoveLogged(const QString &path, QStringList &removed);
// Removes one file made through TStagingFile unless a running program holds it; a removal (or
// its failure) is logged and the path added to `removed`.
void RemoveStaged(const QString &path, QStringList &removed);
