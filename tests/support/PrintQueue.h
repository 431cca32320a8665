#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "support/PdfQueue.h"

#include <gtest/gtest.h>

#include <optional>

// The PDF printer queue of the print tests (scripts/cups-setup makes it). scripts/test sets
// QAP_REQUIRE_PRINT_QUEUE, and there every print test must run: a missing queue, or what a print
// test needs beside it (the right to mount a small disk), fails the test; a test program run by
// hand on a machine without them skips the test.
inline bool PrintQueueRequired()
{
    return !qEnvironmentVariableIsEmpty("QAP_REQUIRE_PRINT_QUEUE")
        && qgetenv("QAP_REQUIRE_PRINT_QUEUE") != "0";
}

// Ends the test (or its SetUp) with the reason: a failure when the print tests are required,
// else a skip.
#define QAP_SKIP_WITHOUT_PRINT_QUEUE(why)                                                           \
    do {                                                                                            \
        if (PrintQueueRequired())                                                                   \
            FAIL() << why;                                                                          \
        GTEST_SKIP() << why;                                                                        \
    } while (false)

// A test's own jobs on the PDF queue, which other programs print to at the same time: each job
// is titled with a token no other job carries and found by it; everything else on the queue and
// in its folder is ignored. At its end it cancels its jobs still queued and removes their files.
class OwnQueueJobs
{
public:
    OwnQueueJobs();
    ~OwnQueueJobs();
    OwnQueueJobs(const OwnQueueJobs &) = delete;
    OwnQueueJobs &operator=(const OwnQueueJobs &) = delete;

    // A job title of this object's own ("qt-<pid>-<random>-<what>"; short ASCII, which cups-pdf
    // keeps whole in the file name).
    QString Title(const QString &what) const;

    // The queue's jobs titled so, finished ones included, by id; none with the reason when the
    // scheduler cannot be asked.
    std::optional<QList<TQueueJob>> Jobs(const QString &title, QString &why) const;

    // The files in the queue's folder written for jobs titled so.
    QStringList Files(const QString &title) const;

    // Waits for the one job titled so to be printed and returns the file the queue wrote for
    // it; empty with the reason when the job ended otherwise or timeoutMs passed. A job still
    // waiting is moved before other programs' jobs, so that their backlog does not hold it.
    QString WaitForFile(const QString &title, QString &why, int timeoutMs = 120000);
    // The same for count jobs titled so: their files, in the order of their ids.
    QStringList WaitForFiles(const QString &title, int count, QString &why, int timeoutMs = 120000);

private:
    QString m_token;
};
