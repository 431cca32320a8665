#pragma once

// A CUPS queue a test makes for itself, as the print tests need one that behaves as asked.

#include "waybill/print/PrinterSystem.h"

#include "support/PdfQueue.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>

#include <cups/cups.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

inline const QString kOwnQueuePrefix = QStringLiteral("QapRefuse-");

inline bool RunTool(const QString &program, const QStringList &arguments, QString &why)
{
    QProcess p;
    p.start(program, arguments);
    if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return true;
    why = QStringLiteral("%1 %2: %3 %4").arg(program, arguments.join(QLatin1Char(' ')), p.errorString(),
                                             QString::fromLocal8Bit(p.readAllStandardError()));
    return false;
}

// A CUPS queue of this test's own on the device, left as the command leaves it (`cupsreject`: it
// refuses every job; `cupsdisable`: it holds them; `cupsenable`: it prints), the default printer
// of this process while it lives and removed with it. Queues left by a test process that was
// killed go when the next one is made.
class OwnCupsQueue
{
public:
    explicit OwnCupsQueue(const QString &command, const QString &device = QStringLiteral("socket://127.0.0.1:9"))
        : Name(kOwnQueuePrefix + QStringLiteral("%1-%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')))
    {
        RemoveLeftovers();
        Made = RunTool(QStringLiteral("lpadmin"),
                   {QStringLiteral("-p"), Name, QStringLiteral("-E"), QStringLiteral("-v"), device, QStringLiteral("-m"), QStringLiteral("raw")},
                   Why)
            && RunTool(command, {Name}, Why);
        m_hadPrinter = qEnvironmentVariableIsSet("PRINTER");
        m_printer = qgetenv("PRINTER");
        setenv("PRINTER", Name.toLocal8Bit().constData(), 1);
        ResetPrinterSystem();
    }
    ~OwnCupsQueue()
    {
        if (m_hadPrinter)
            setenv("PRINTER", m_printer.constData(), 1);
        else
            unsetenv("PRINTER");
        QString why;
        RunTool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), Name}, why);
        ResetPrinterSystem();
    }
    // Every job the queue ever made (it is this test's own); -1 when the scheduler cannot say.
    int Jobs() const
    {
        QString why;
        const auto jobs = QueueJobsOf(Name, [](const QString &) { return true; }, why);
        return jobs ? int(jobs->size()) : -1;
    }

    const QString Name;
    bool Made = false;
    QString Why;

private:
    static void RemoveLeftovers()
    {
        cups_dest_t *dests = nullptr;
        const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        for (int i = 0; i < count; ++i) {
            const QString name = QString::fromLocal8Bit(dests[i].name);
            const qint64 pid = name.mid(kOwnQueuePrefix.size()).section(QLatin1Char('-'), 0, 0).toLongLong();
            QString why;
            if (name.startsWith(kOwnQueuePrefix) && pid > 0 && kill(pid_t(pid), 0) != 0 && errno == ESRCH)
                RunTool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name}, why);
        }
        cupsFreeDests(count, dests);
    }
    bool m_hadPrinter = false;
    QByteArray m_printer;
};

