#include "support/LogFiles.h"

#include <QDirIterator>
#include <QFile>

QString LogFilesText(const QString &logFolder, const QString &mask)
{
    QString text;
    QDirIterator it(logFolder, {mask}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}
