#include "mainwindow/app/GbakRun.h"

#include "mainwindow/app/TerminationSignals.h"

#include "common/base/ProgramStart.h"
#include "common/ui/MessageService.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

TGbakRun::TEnd TGbakRun::Run(const QStringList &arguments, const QString &waitText)
{
    m_output.clear();
    QProcess gbak;
    gbak.setProcessChannelMode(QProcess::MergedChannels);
    gbak.setStandardInputFile(QProcess::nullDevice());
    KeepOwnFilesFrom(gbak);
    gbak.start(m_program, QStringList{QStringLiteral("-user"), QStringLiteral("SYSDBA")} + arguments);
    if (!gbak.waitForStarted()) {
        m_output = QStringLiteral("无法启动 %1 (Debian 软件包 firebird3.0-utils): %2").arg(m_program, gbak.errorString());
        return TEnd::Failed;
    }
    if (Started)
        Started(gbak.processId());

    QEventLoop loop;
    bool cancelled = false;
    QObject::connect(&gbak, &QProcess::finished, &loop, &QEventLoop::quit);
    // A termination signal leaves every event loop; this one is told as well.
    QObject::connect(&TTerminationSignals::Instance(), &TTerminationSignals::TerminationRequested, &loop,
                     &QEventLoop::quit);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(m_timeoutMs);
    {
        TWaitBox wait(waitText, [&] {
            cancelled = true;
            loop.quit();
        });
        if (gbak.state() != QProcess::NotRunning && !TerminationRequested())
            loop.exec();
    }
    const bool running = gbak.state() != QProcess::NotRunning;
    if (running) {
        // Asked to end first: its engine then leaves the database's shared lock table in order
        // (a kill in the middle of a change to it would hold up every program on the database).
        gbak.terminate();
        if (!gbak.waitForFinished(10000)) {
            gbak.kill();
            gbak.waitForFinished(10000);
        }
    }
    m_output = QString::fromLocal8Bit(gbak.readAll()).trimmed();
    if (cancelled || TerminationRequested())
        return TEnd::Cancelled;
    if (running) {
        m_output = QStringLiteral("%1 超时未结束\r\n").arg(m_program) + m_output;
        return TEnd::Failed;
    }
    if (gbak.exitStatus() != QProcess::NormalExit || gbak.exitCode() != 0) {
        if (m_output.isEmpty())
            m_output = QStringLiteral("%1 失败, 代码 %2").arg(m_program).arg(gbak.exitCode());
        return TEnd::Failed;
    }
    return TEnd::Done;
}

bool TGbakRun::AskedForNextVolume() const
{
    return m_output.contains(QStringLiteral("Done with volume"), Qt::CaseInsensitive);
}
