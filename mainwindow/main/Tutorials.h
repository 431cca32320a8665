#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;
class TMylinkEx;

// The top of the next tutorial list on its box; after a list is built, that list's entry count
// times 25.
extern int TutorialListOffset;

// The tutorial files of a folder beside the program whose names match the mask without regard
// to case, in name order; none when the folder is missing.
QStringList TutorialFiles(const QString &folder, const QString &mask);

enum class TTutorialKind { Videos, Documents };

// Puts one numbered link per file on the box, from TutorialListOffset down, 25 apart, with its
// picture at the left; a click opens the file. Sets TutorialListOffset. Returns the links.
QList<TMylinkEx *> BuildTutorialList(QWidget *box, TTutorialKind kind);
