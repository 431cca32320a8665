#pragma once

// The system's PDF printer queue QapPdf (scripts/cups-setup makes it), shared with other programs
// that print at the same time: a test's documents carry a title of its own, by which the test
// knows its jobs and their PDF files and ignores everything else in the queue and its folder.

#include "waybill/print/PrinterSystem.h"

#include "support/PrintQueue.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRandomGenerator>
#include <QThread>

#include <cups/cups.h>
#include <unistd.h>

inline const QString MarkedQueueName = QStringLiteral("QapPdf");
inline const QString MarkedQueueFolder = QStringLiteral("/var/spool/cups-pdf/QapPdf");

inline bool MarkedQueueThere()
{
    return QPrinterInfo::availablePrinterNames().contains(MarkedQueueName) && QDir(MarkedQueueFolder).exists();
}

// The turn on the queue that the print tests of this machine take through a lock file, since
// some of them want the queue to themselves: these tests take it too. False when it was not free
// for ten minutes.
class QueueTurn
{
public:
    bool Take()
    {
        m_lock.setStaleLockTime(0);
        return m_lock.tryLock(10 * 60 * 1000);
    }

private:
    QLockFile m_lock{QDir::tempPath() + QStringLiteral("/qap-pdf-queue.lock")};
};

// A title no other program uses: letters and digits, which the queue keeps in its file names.
inline QString NewQueueMark(const QString &what)
{
    return QStringLiteral("%1%2x%3").arg(what).arg(::getpid()).arg(QRandomGenerator::global()->bounded(1000000));
}

// The system's printers, every staged document titled with the mark.
class MarkedQueue : public IPrinterSystem
{
public:
    explicit MarkedQueue(const QString &mark) : Mark(mark)
    {
        m_previous = SetPrinterSystem(nullptr);
        m_system = &PrinterSystem();
        SetPrinterSystem(this);
    }
    ~MarkedQueue() override { SetPrinterSystem(m_previous); }

    QStringList PrinterNames() override { return m_system->PrinterNames(); }
    QString DefaultPrinterName() override { return m_system->DefaultPrinterName(); }
    std::unique_ptr<QPrinter> NewPrinter() override { return m_system->NewPrinter(); }
    bool SelectPrinter(QPrinter *printer, const QString &name) override { return m_system->SelectPrinter(printer, name); }
    std::unique_ptr<QPrinter> TakePrinter() override { return m_system->TakePrinter(); }
    void HandBack(std::unique_ptr<QPrinter> printer) override { m_system->HandBack(std::move(printer)); }
    std::unique_ptr<TStagedDocument> StageDocument(QPrinter *printer) override
    {
        printer->setDocName(Mark);
        return m_system->StageDocument(printer);
    }

    const QString Mark;

private:
    IPrinterSystem *m_system = nullptr;
    IPrinterSystem *m_previous = nullptr;
};

// The mark's jobs on the queue, whatever their state.
struct MarkedJobs
{
    QList<int> Ids;
    int Ended = 0;       // completed, aborted or cancelled
    int Completed = 0;
};

inline MarkedJobs JobsOf(const QString &mark)
{
    MarkedJobs found;
    cups_job_t *jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, MarkedQueueName.toLocal8Bit().constData(), 0,
                                   CUPS_WHICHJOBS_ALL);
    for (int i = 0; i < count; ++i) {
        if (!jobs[i].title || QString::fromUtf8(jobs[i].title) != mark)
            continue;
        found.Ids << jobs[i].id;
        found.Ended += jobs[i].state >= IPP_JSTATE_CANCELED;
        found.Completed += jobs[i].state == IPP_JSTATE_COMPLETED;
    }
    cupsFreeJobs(count, jobs);
    return found;
}

// The queue's PDF file of one job of the mark; empty when there is none.
inline QString MarkedFile(int job, const QString &mark)
{
    const QStringList names =
        QDir(MarkedQueueFolder).entryList({QStringLiteral("job_%1-%2*.pdf").arg(job).arg(mark)}, QDir::Files);
    return names.isEmpty() ? QString() : QDir(MarkedQueueFolder).filePath(names.first());
}

// Waits until the mark's jobs have ended (at most 90 s); what they are then.
inline MarkedJobs WaitForMarkedJobs(const QString &mark, int count)
{
    QElapsedTimer clock;
    clock.start();
    MarkedJobs jobs = JobsOf(mark);
    while ((jobs.Ids.size() < count || jobs.Ended < jobs.Ids.size()) && clock.elapsed() < 90000) {
        QThread::msleep(200);
        jobs = JobsOf(mark);
    }
    return jobs;
}

// The mark's files leave the queue's folder with the test.
inline void RemoveMarkedFiles(const QString &mark)
{
    for (const QString &name : QDir(MarkedQueueFolder).entryList({QStringLiteral("job_*-%1*.pdf").arg(mark)}, QDir::Files))
        QFile::remove(QDir(MarkedQueueFolder).filePath(name));
}
