#pragma once

#include <QString>

// A whole PDF has its end marker "%%EOF" among its last bytes. The PDF engine reports no failed
// write: a document it could not write to its end lacks the marker.

// The first size bytes of the file open on fd end as a PDF does; false with the reason.
bool PdfEndsAt(int fd, qint64 size, QString &why);
// The file at the path ends as a PDF does; false with the reason (also when it cannot be read).
bool PdfFileEnds(const QString &path, QString &why);
inline bool PdfFileEnds(const QString &path)
{
    QString why;
    return PdfFileEnds(path, why);
}
