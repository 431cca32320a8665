#pragma once

// Header only, without the test framework (the print tools use it too): the PDF printer queue of
// the print tests, which scripts/cups-setup makes, its output folder, and what a whole PDF is.

#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QProcess>
#include <QString>

#include <algorithm>

// The queue and the folder cups-pdf writes its jobs into, one "job_<id>-<title>.pdf" each.
inline const QString PdfQueueName = QStringLiteral("QapPdf");
inline const QString PdfQueueFolder = QStringLiteral("/var/spool/cups-pdf/QapPdf");

inline bool PdfQueueThere()
{
    return QPrinterInfo::availablePrinterNames().contains(PdfQueueName) && QDir(PdfQueueFolder).exists();
}

// A PDF file that ends as a PDF and that poppler reads.
inline bool WholePdf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.read(5).startsWith("%PDF"))
        return false;
    file.seek(std::max<qint64>(0, file.size() - 64));
    if (!file.readAll().contains("%%EOF"))
        return false;
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    return info.waitForFinished(30000) && info.exitStatus() == QProcess::NormalExit && info.exitCode() == 0;
}
