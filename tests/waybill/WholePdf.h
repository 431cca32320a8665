#pragma once

// Header only, without the test framework (the print tools use it too): a PDF file the print
// road takes as whole and poppler reads.

#include "waybill/print/PdfEnd.h"

#include <QFile>
#include <QProcess>
#include <QString>

inline bool WholePdf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.read(5).startsWith("%PDF") || !PdfFileEnds(path))
        return false;
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    return info.waitForFinished(30000) && info.exitStatus() == QProcess::NormalExit && info.exitCode() == 0;
}
