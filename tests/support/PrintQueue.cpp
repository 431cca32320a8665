/*
 * Keeps a test's print jobs apart from others on a shared CUPS queue and waits for their PDF
 * files. The constructor makes a random token, Title puts it in front of a job title, and Jobs and
 * Files find the test's work by title. WaitForFiles polls the scheduler, moves waiting jobs up and
 * matches the jobs to their files by job id. The destructor cancels what is unfinished, waits for
 * the queue to let go of it and then removes the files, reporting trouble as test failures because
 * it cannot return it.
 */
#include "support/PrintQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <cups/cups.h>

#include <algorithm>

namespace {

QString CupsError()
{
    return QString::fromLocal8Bit(cupsLastErrorString());
}

// The highest priority: the scheduler starts it before every job of the usual one.
bool MoveToFront(int id, QString &why)
{
    ipp_t *request = ippNewRequest(IPP_OP_SET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 QByteArray("ipp://localhost/printers/" + PdfQueueName.toUtf8()).constData());
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddInteger(request, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-priority", 100);
    // cupsDoRequest frees the request itself, so only the answer is deleted here. The outcome is
    // read from cupsLastError, where the values up to IPP_STATUS_OK_CONFLICTING are successes.
    ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/jobs"));
    if (cupsLastError() <= IPP_STATUS_OK_CONFLICTING)
        return true;
    why = QStringLiteral("job %1 could not be moved up: %2").arg(id).arg(CupsError());
    return false;
}

QString StateName(ipp_jstate_t state)
{
    return QString::fromLatin1(ippEnumString("job-state", state));
}

}   // namespace

// For process 4321 and the random number 0x1a2b the token is qt-4321-00001a2b. The random part
// keeps two objects of one process apart.
OwnQueueJobs::OwnQueueJobs()
    : m_token(QStringLiteral("qt-%1-%2")
                  .arg(QCoreApplication::applicationPid())
                  .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')))
{
}

OwnQueueJobs::~OwnQueueJobs()
{
    const QString prefix = m_token + QLatin1Char('-');
    const auto mine = [&prefix](const QString &title) { return title.startsWith(prefix); };
    QString why;
    auto jobs = PdfQueueJobs(mine, why);
    if (!jobs)
        ADD_FAILURE() << why.toStdString();
    bool cancelled = false;
    for (const TQueueJob &job : jobs.value_or(QList<TQueueJob>())) {
        // The job states are ordered, with canceled, aborted and completed last, so one comparison
        // picks out the finished jobs.
        if (job.State >= IPP_JSTATE_CANCELED)
            continue;
        cancelled = true;
        if (cupsCancelJob2(CUPS_HTTP_DEFAULT, PdfQueueName.toUtf8().constData(), job.Id, 0) > IPP_STATUS_OK_CONFLICTING)
            ADD_FAILURE() << "job " << job.Id << " (" << job.Title.toStdString()
                          << ") could not be cancelled: " << CupsError().toStdString();
    }
    // A job cancelled while printing may still write its file until the queue is done with it.
    QElapsedTimer timer;
    timer.start();
    const auto unfinished = [](const QList<TQueueJob> &list) {
        return std::any_of(list.begin(), list.end(), [](const TQueueJob &job) { return job.State < IPP_JSTATE_CANCELED; });
    };
    while (cancelled && jobs && unfinished(*jobs) && timer.elapsed() < 30000) {
        QThread::msleep(200);
        jobs = PdfQueueJobs(mine, why);
    }
    if (cancelled && (!jobs || unfinished(*jobs)))
        ADD_FAILURE() << "jobs of " << m_token.toStdString() << " still on " << PdfQueueName.toStdString()
                      << " after 30 s";
    // The bare token finds the files of the different titles built on it.
    for (const QString &file : Files(m_token))
        if (!QFile::remove(file))
            ADD_FAILURE() << file.toStdString() << " could not be removed";
}

QString OwnQueueJobs::Title(const QString &what) const
{
    return m_token + QLatin1Char('-') + what;
}

std::optional<QList<TQueueJob>> OwnQueueJobs::Jobs(const QString &title, QString &why) const
{
    return PdfQueueJobs([&title](const QString &t) { return t == title; }, why);
}

QStringList OwnQueueJobs::Files(const QString &title) const
{
    return PdfQueueFiles(title);
}

QString OwnQueueJobs::WaitForFile(const QString &title, QString &why, int timeoutMs)
{
    // An empty list becomes an empty string here, with why already set.
    return WaitForFiles(title, 1, why, timeoutMs).value(0);
}

QStringList OwnQueueJobs::WaitForFiles(const QString &title, int count, QString &why, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    QList<int> movedUp;
    // Keeps the ids over the polls. With count 2, job 7 may complete and drop out of the listing
    // before job 8 is done; both are still in here, so the wait can end.
    QList<int> seen;
    QString note;
    while (true) {
        const auto jobs = Jobs(title, note);
        if (jobs && jobs->size() > count) {
            why = QStringLiteral("%1 jobs titled %2, not %3").arg(jobs->size()).arg(title).arg(count);
            return {};
        }
        // A listing that failed never counts as done; its reason stays in note for the timeout
        // message.
        bool done = jobs.has_value();
        for (const TQueueJob &job : jobs.value_or(QList<TQueueJob>())) {
            if (!seen.contains(job.Id))
                seen << job.Id;
            // An id is noted only after a successful move, so a failed one is tried again at the
            // next poll.
            if (job.State == IPP_JSTATE_PENDING && !movedUp.contains(job.Id) && MoveToFront(job.Id, note))
                movedUp << job.Id;
            if (job.State == IPP_JSTATE_CANCELED || job.State == IPP_JSTATE_ABORTED) {
                why = QStringLiteral("job %1 (%2) ended %3").arg(job.Id).arg(title, StateName(job.State));
                return {};
            }
            done = done && job.State == IPP_JSTATE_COMPLETED;
        }
        // Done: every job completed, or dropped from the scheduler's history already.
        if (done && seen.size() == count) {
            QStringList files;
            const QStringList all = Files(title);
            for (int id : seen) {
                // Files also returns names whose title merely begins with this one, so the id
                // decides. The dash after it keeps job 1 from taking a file of job 12.
                const QString prefix = QStringLiteral("job_%1-").arg(id);
                for (const QString &file : all)
                    if (QFileInfo(file).fileName().startsWith(prefix))
                        files << file;
            }
            // With a file still missing the polling goes on, until the timeout.
            if (files.size() == count)
                return files;
        }
        if (timer.elapsed() > timeoutMs) {
            why = QStringLiteral("%1 of %2 jobs titled %3 reached %4 and not all have their files after %5 s")
                      .arg(seen.size())
                      .arg(count)
                      .arg(title, PdfQueueName)
                      .arg(timeoutMs / 1000);
            if (!note.isEmpty())
                why += QStringLiteral("; ") + note;
            return {};
        }
        QThread::msleep(200);
    }
}
