#pragma once

// Header only, without the test framework (the print benchmark and tools use it too): the PDF
// printer queue of the print tests, which scripts/cups-setup makes, its output folder, the jobs
// and files of a title on it, and the jobs of any queue.

#include <QDir>
#include <QList>
#include <QPrinterInfo>
#include <QString>
#include <QStringList>

#include <cups/cups.h>

#include <algorithm>
#include <functional>
#include <optional>

// The queue and the folder cups-pdf writes its jobs into, one "job_<id>-<title>.pdf" each.
inline const QString PdfQueueName = QStringLiteral("QapPdf");
inline const QString PdfQueueFolder = QStringLiteral("/var/spool/cups-pdf/QapPdf");

inline bool PdfQueueThere()
{
    return QPrinterInfo::availablePrinterNames().contains(PdfQueueName) && QDir(PdfQueueFolder).exists();
}

// One job of the queue as the scheduler lists it.
struct TQueueJob
{
    int Id = 0;
    ipp_jstate_t State = IPP_JSTATE_PENDING;
    QString Title;
};

// The jobs of a queue whose titles pass the test, finished ones included, by id; none with the
// reason when the scheduler cannot be asked.
inline std::optional<QList<TQueueJob>> QueueJobsOf(const QString &queue, const std::function<bool(const QString &)> &take,
                                                   QString &why)
{
    cups_job_t *jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    if (count < 0) {
        why = QStringLiteral("the jobs of %1 cannot be listed: %2").arg(queue, QString::fromLocal8Bit(cupsLastErrorString()));
        return std::nullopt;
    }
    QList<TQueueJob> out;
    for (int i = 0; i < count; ++i) {
        const QString title = QString::fromUtf8(jobs[i].title ? jobs[i].title : "");
        if (take(title))
            out.append(TQueueJob{jobs[i].id, jobs[i].state, title});
    }
    cupsFreeJobs(count, jobs);
    std::sort(out.begin(), out.end(), [](const TQueueJob &a, const TQueueJob &b) { return a.Id < b.Id; });
    return out;
}

// The same on the PDF queue.
inline std::optional<QList<TQueueJob>> PdfQueueJobs(const std::function<bool(const QString &)> &take, QString &why)
{
    return QueueJobsOf(PdfQueueName, take, why);
}

// The files in the queue's folder written for jobs titled so.
inline QStringList PdfQueueFiles(const QString &title)
{
    QStringList out;
    const QDir folder(PdfQueueFolder);
    for (const QString &name : folder.entryList({QStringLiteral("job_*.pdf")}, QDir::Files, QDir::Name))
        if (name.contains(QLatin1Char('-') + title))
            out << folder.filePath(name);
    return out;
}
