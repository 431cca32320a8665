#pragma once

#include "updater/http/HttpDownload.h"

#include <QList>
#include <QString>
#include <QStringList>

class TIniFile;

// One entry of the update list.
struct TUpdateEntry
{
    int Index = 0;
    QString FileName;
    QString DocName;
    QString DocMd5;
};

// The update list (DocUpdate.ini) as the updater reads it.
struct TUpdateList
{
    int Count = -1;      // highest entry number
    int MaxWork = 3;
    int HttpType = 0;
    QString WebSite;
    int MainVer = 0;
    int SubVer = 0;
    QList<TUpdateEntry> Entries; // entries 0..Count whose FileName is not blank, in order
};
TUpdateList ReadUpdateList(const TIniFile &ini);

// True when version (listMain, listSub) is newer than (installedMain, installedSub).
bool IsNewerVersion(int listMain, int listSub, int installedMain, int installedSub);

// DocUpdate.ini in the program folder (the note text only), opened once per program folder.
TIniFile &DocUpdateIni();

// Titles of the installed templates: update/DocList.txt (GBK, one a line), trimmed; empty when
// the file is missing or unreadable.
QStringList LoadInstalledTitles();

// The address of a listed file below the list's web site; invalid when the site is no HTTP(S)
// address.
QUrl UpdateFileUrl(const QString &webSite, const QString &fileName);
