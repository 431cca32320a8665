#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QDateTime;

#include <cups/cups.h>

// A file sent to a CUPS queue as one job, as cupsPrintFile does, but in two steps: the job is
// made first, its document sent later. The queue's destination and its details are looked up
// once and kept: a job then costs the scheduler's own requests only.

// Makes a job on the queue for a document still to come. The job id, or 0 with the reason: the
// queue made no job, so nothing of it can print.
int CreateCupsJob(const QString &queue, const QByteArray &title, int optionCount, cups_option_t *options,
                  QString &why);

// What became of a job's document.
enum class TCupsSend {
    Sent,        // the queue has the whole document
    Withdrawn,   // it did not arrive whole; the queue shows the job cancelled before it began
    Uncertain,   // it did not arrive whole and the job may print: not cancelled, or begun
};
// Sends the file as the job's one document. When that fails, the job is cancelled and its state
// asked; why then gives the reason (and for Uncertain the job id and state).
TCupsSend SendCupsDocument(const QString &queue, int job, const QString &file, const QByteArray &title,
                           QString &why);
// Cancels a job that gets no document (a job without one prints nothing in any case).
void DropCupsJob(const QString &queue, int job);

// Withdraws this user's job on the queue that never got its document (its program was killed
// between the two steps); a job with its document, or ended, stays. Without a job id (0), the
// user's jobs on the queue without a document made from `from` to `to` go, but those in spare.
// The jobs withdrawn ("<queue>-<id>").
QStringList WithdrawEmptyCupsJobs(const QString &queue, int job, const QDateTime &from, const QDateTime &to,
                                  const QList<int> &spare = {});

// One of this user's jobs on a queue as the queue lists it.
struct TCupsJobInfo
{
    int Id = 0;
    int State = 0;
    int Documents = -1;   // -1: not given
    qint64 Created = -1;  // seconds since the epoch
};
// This user's jobs on the queue that are not completed, by one request; nothing when the queue
// cannot be looked up or asked.
std::optional<QList<TCupsJobInfo>> OwnOpenCupsJobs(const QString &queue);
// WithdrawEmptyCupsJobs on a list OwnOpenCupsJobs gave: the jobs it cancels leave the list.
QStringList WithdrawEmptyJobsAmong(const QString &queue, QList<TCupsJobInfo> &jobs, int job, const QDateTime &from,
                                   const QDateTime &to, const QList<int> &spare = {});

// What became of a job a killed program made, as its queue tells.
enum class TCupsJobFate {
    Document,     // it has its document, or began: it may have printed
    NoDocument,   // it never got one and never began (withdrawn now when it still waits)
    Unknown,      // the queue or the job is gone: nothing tells
    Unreachable,  // the scheduler does not answer
};
TCupsJobFate CupsJobFate(const QString &queue, int job);

// Forgets the kept destinations (tests start from here).
void ForgetCupsDestinations();
