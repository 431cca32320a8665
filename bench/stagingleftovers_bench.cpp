// The start's clean-up of the job tickets killed runs left in print-staging/: 10,000 tickets,
// half of them of a queue that no longer exists, half of the print tests' PDF queue naming jobs
// that are gone from it, a quarter without their job's id. Goal: under a second for the 10,000.
#include "waybill/print/CupsJob.h"
#include "waybill/print/StagingLeftovers.h"

#include "common/base/AppFolder.h"
#include "support/PdfQueue.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

bool MakeTickets(const QString &folder, int count)
{
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        QFile ticket(QDir(folder).filePath(QStringLiteral("qap-job-%1").arg(i, 6, 36, QLatin1Char('0'))));
        const QByteArray queue = i % 2 ? PdfQueueName.toUtf8() : QByteArrayLiteral("QapRemovedQueue");
        // Ids far beyond any job the queue made; every fourth ticket was left while its job was
        // being made, without the id.
        const QByteArray id = i % 4 ? QByteArray::number(900000000 + i) + '\n' : QByteArray();
        if (!ticket.open(QIODevice::WriteOnly) || ticket.write(queue + '\n' + id) < 0)
            return false;
    }
    return true;
}

void BM_TicketsLeftByKilledRuns(benchmark::State &state)
{
    const int count = int(state.range(0));
    QTemporaryDir dir;
    SetAppDir(dir.path());
    const QString staging = PrintStagingPath();
    for (auto _ : state) {
        state.PauseTiming();
        ForgetCupsDestinations();
        if (!MakeTickets(staging, count)) {
            state.SkipWithError("cannot write the tickets");
            break;
        }
        const QDateTime before = QDateTime::currentDateTime().addSecs(1);
        state.ResumeTiming();
        const QStringList removed = RemoveStagingLeftovers(before);
        state.PauseTiming();
        if (removed.size() != count)
            state.SkipWithError("not every ticket was removed");
        state.ResumeTiming();
    }
    state.counters["tickets"] = count;
}

}   // namespace

BENCHMARK(BM_TicketsLeftByKilledRuns)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
