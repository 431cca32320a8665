// The print-history viewer over a history table of 1,000,000 rows: opening the list and the
// queries (title, date range, id range; also a title no row has, a title of three old rows and
// ranges that match nothing), each timed until the first screen of rows is there. Goal: each
// under 200 ms. The waybill-record viewer over 200,000 rows: its first view, a month's search
// and "显示全部数据" (first screen under 200 ms; the process's peak memory, read from
// /proc/self/status, under 300 MB, also after every row has been scrolled through). The tables
// are built once per run (about a minute). Run it from the build folder.
//   QAP_BENCH_KEEP=1 keeps the database folder.
#include "ScratchProgram.h"

#include "records/history/HistoryBrowser.h"
#include "records/letters/LetterRecords.h"

#include "waybill/settings/SchemaUpgrade.h"

#include "common/base/AppFolder.h"
#include "common/base/CommonServices.h"
#include "common/db/FbHelpers.h"
#include "common/ui/ScriptedMessageService.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int HistoryRows = 1000000;
constexpr int LetterRows = 200000;
// The rows a screen shows.
constexpr int ScreenRows = 40;

// One scratch database for every benchmark of the run.
struct BenchDb
{
    QTemporaryDir Dir;
    bool Ok = false;
    QDateTime Newest;
};

BenchDb &Db()
{
    static std::unique_ptr<BenchDb> db;
    if (db)
        return *db;
    db = std::make_unique<BenchDb>();
    db->Dir.setAutoRemove(!qEnvironmentVariableIsSet("QAP_BENCH_KEEP"));
    if (!MakeScratchDatabase(kSourceDir, db->Dir.path()))
        return *db;
    OpenScratchProgram(db->Dir.path());
    TSchemaUpgrade::RunPendingSteps();
    QElapsedTimer timer;
    timer.start();
    // 1,000,000 history rows, one every 90 seconds back from now (about three years), twenty
    // template titles, a short record text each.
    db->Newest = QDateTime::currentDateTime();
    db->Newest.setTime(QTime(db->Newest.time().hour(), db->Newest.time().minute(), db->Newest.time().second()));
    const bool filled = ExecSql(QStringLiteral(
        "execute block as declare i integer = 1; declare n integer = %1; declare t0 timestamp = '%2'; begin "
        "while (i <= n) do begin "
        "insert into PP_PrintHistory (ID, INNERID, TITLE, PRINTDATA, ISGZIP, OPID, OPNAME, CREATEDATE, LINKID) values "
        "(:i, uuid_to_char(gen_uuid()), "
        "case mod(:i, 20) when 0 then '顺丰速运标准版' when 1 then '圆通快递' when 2 then '中通快递' when 3 then '申通快递' "
        "when 4 then '韵达快递' when 5 then 'EMS经济快递' when 6 then '天天快递' when 7 then '德邦物流' "
        "when 8 then '百世汇通' when 9 then '宅急送' else '通用快递单(' || mod(:i, 20) || ')' end, "
        "'eJzLSM3JyQcABiwCFQ__', 1, -99, 'admin', dateadd(-90 * (:n - :i) second to :t0), :i); "
        "i = i + 1; end end")
        .arg(HistoryRows).arg(db->Newest.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    const bool letters = filled && ExecSql(QStringLiteral(
        "execute block as declare i integer = 1; declare n integer = %1; declare t0 timestamp = '%2'; begin "
        "while (i <= n) do begin "
        "insert into PP_EXT_LETTER (ID, APPID, OPCODE, PRINTID, EXTID, ITYPE, CREATEDATETIME, STATUS, TITLE, VALUE_2, "
        "VALUE_4, VALUE_31) values (:i, 2, -99, 0, 0, 1, dateadd(-450 * (:n - :i) second to :t0), 0, '顺丰速运标准版', "
        "'收件人' || mod(:i, 997), '北京市海淀区中关村大街' || :i || '号', 'SF' || (1000000000 + :i)); "
        "i = i + 1; end end")
        .arg(LetterRows).arg(db->Newest.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    if (!letters) {
        std::fprintf(stderr, "fill failed: %s\n", qPrintable(FbLastError));
        return *db;
    }
    // Three of the oldest rows carry a title of their own.
    ExecSql(QStringLiteral("update PP_PrintHistory set TITLE = '稀有模板' where ID in (5, 6, 7)"));
    ExecSql(QStringLiteral("SET STATISTICS INDEX IX_PP_PRINTHISTORY_CDATE"));
    ExecSql(QStringLiteral("SET STATISTICS INDEX IX_PP_PRINTHISTORY_TITLE"));
    std::fprintf(stderr, "filled %d history and %d waybill rows in %.1f s\n", HistoryRows, LetterRows,
                 timer.elapsed() / 1000.0);
    db->Ok = true;
    return *db;
}

// Times one opening of the list until a screen of rows is there.
template <typename Open> void TimeList(benchmark::State &state, Open open, bool emptyOk = false)
{
    if (!Db().Ok) {
        state.SkipWithError("cannot make the database");
        return;
    }
    TScriptedMessageService boxes;
    int rows = 0;
    for (auto _ : state) {
        THistoryBrowser browser;
        QElapsedTimer timer;
        timer.start();
        const bool ok = open(browser);
        while (browser.Model().RowCount() < ScreenRows && browser.Model().canFetchMore({}))
            browser.Model().fetchMore({});
        browser.LoadRow(0);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        rows = browser.Model().RowCount();
        if (!ok || (rows == 0 && !emptyOk))
            state.SkipWithError("no rows");
    }
    state.counters["rows"] = rows;
}

void BM_HistoryOpen(benchmark::State &state)
{
    TimeList(state, [](THistoryBrowser &b) { return b.OpenAll(); });
}

void BM_HistoryQueryTitle(benchmark::State &state)
{
    TimeList(state, [](THistoryBrowser &b) {
        THistoryCondition c;
        c.ByDate = false;
        c.ByTitle = true;
        c.Title = QStringLiteral("顺丰");
        return b.Query(c);
    });
}

void BM_HistoryQueryDate(benchmark::State &state)
{
    TimeList(state, [](THistoryBrowser &b) {
        THistoryCondition c;   // one month, a year back
        c.To = Db().Newest.date().addYears(-1);
        c.From = c.To.addMonths(-1);
        return b.Query(c);
    });
}

void BM_HistoryQueryId(benchmark::State &state)
{
    TimeList(state, [](THistoryBrowser &b) {
        THistoryCondition c;   // 10,000 ids from the middle
        c.ByDate = false;
        c.ById = true;
        c.IdFrom = 400000;
        c.IdTo = 409999;
        return b.Query(c);
    });
}

// The waybill-record viewer's first view: the newest 1000 of 200,000 rows, to its first screen.
void BM_LetterFirstRecords(benchmark::State &state)
{
    if (!Db().Ok) {
        state.SkipWithError("cannot make the database");
        return;
    }
    TScriptedMessageService boxes;
    for (auto _ : state) {
        TLetterRecordBrowser browser;
        QElapsedTimer timer;
        timer.start();
        browser.OpenFirst();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        browser.Model().FetchAll();
        if (browser.Model().RowCount() != FirstRecordsCount)
            state.SkipWithError("not 1000 rows");
    }
}

// A title no row has.
void BM_HistoryQueryTitleNone(benchmark::State &state)
{
    TimeList(state, [](THistoryBrowser &b) {
        THistoryCondition c;
        c.ByDate = false;
        c.ByTitle = true;
        c.Title = QStringLiteral("没有的模板");
        return b.Query(c);
    }, true);
}

// A title of three rows at the far end of the list.
void BM_HistoryQueryTitleRare(benchmark::State &state)
{
    TimeList(state, [](THistoryBrowser &b) {
        THistoryCondition c;
        c.ByDate = false;
        c.ByTitle = true;
        c.Title = QStringLiteral("稀有");
        return b.Query(c);
    });
}

// Title and date together: a title no row has within a month.
void BM_HistoryQueryTitleNoneAndDate(benchmark::State &state)
{
    TimeList(state, [](THistoryBrowser &b) {
        THistoryCondition c;
        c.ByTitle = true;
        c.Title = QStringLiteral("没有的模板");
        c.To = Db().Newest.date();
        c.From = c.To.addMonths(-1);
        return b.Query(c);
    }, true);
}

// Ranges that no row is in.
void BM_HistoryQueryIdNone(benchmark::State &state)
{
    TimeList(state, [](THistoryBrowser &b) {
        THistoryCondition c;
        c.ByDate = false;
        c.ById = true;
        c.IdFrom = 2000000;
        c.IdTo = 3000000;
        return b.Query(c);
    }, true);
}

void BM_HistoryQueryDateNone(benchmark::State &state)
{
    TimeList(state, [](THistoryBrowser &b) {
        THistoryCondition c;
        c.From = Db().Newest.date().addYears(1);
        c.To = c.From.addMonths(1);
        return b.Query(c);
    }, true);
}

// The peak resident size of the process in megabytes, and its reset.
double PeakMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// "显示全部数据" over 200,000 rows: the time to the first screen, and the peak memory after it
// and after every row has been read (as scrolling to the end reads them).
void BM_LetterShowAll(benchmark::State &state)
{
    if (!Db().Ok) {
        state.SkipWithError("cannot make the database");
        return;
    }
    TScriptedMessageService boxes;
    double firstPeak = 0, allPeak = 0;
    int firstRows = 0, allRows = 0;
    for (auto _ : state) {
        ResetPeak();
        TLetterRecordBrowser browser;
        QElapsedTimer timer;
        timer.start();
        browser.ShowAll();
        while (browser.Model().RowCount() < ScreenRows && browser.Model().canFetchMore({}))
            browser.Model().fetchMore({});
        for (int row = 0; row < ScreenRows && row < browser.Model().RowCount(); ++row)
            browser.Model().data(browser.Model().index(row, 20), Qt::DisplayRole);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        firstRows = browser.Model().RowCount();
        firstPeak = PeakMb();
        if (browser.CountText() != QStringLiteral("共计：%1 条记录").arg(LetterRows))
            state.SkipWithError("wrong count");
        state.PauseTiming();
        browser.Model().FetchAll();
        allRows = browser.Model().RowCount();
        allPeak = PeakMb();
        state.ResumeTiming();
    }
    state.counters["rows_first"] = firstRows;
    state.counters["peak_first_MB"] = firstPeak;
    state.counters["rows_all"] = allRows;
    state.counters["peak_all_MB"] = allPeak;
}

// The waybill-record viewer's month search over 200,000 rows.
void BM_LetterSearchMonth(benchmark::State &state)
{
    if (!Db().Ok) {
        state.SkipWithError("cannot make the database");
        return;
    }
    TScriptedMessageService boxes;
    int rows = 0;
    for (auto _ : state) {
        TLetterRecordBrowser browser;
        TLetterSearch s;
        s.To = Db().Newest.date();
        s.From = s.To.addMonths(-1);
        QElapsedTimer timer;
        timer.start();
        browser.Search(s);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        rows = browser.Model().RowCount();
    }
    state.counters["rows"] = rows;
}

BENCHMARK(BM_HistoryOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HistoryQueryTitle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HistoryQueryDate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HistoryQueryId)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HistoryQueryTitleNone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HistoryQueryTitleRare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HistoryQueryTitleNoneAndDate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HistoryQueryIdNone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HistoryQueryDateNone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LetterShowAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LetterFirstRecords)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LetterSearchMonth)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}   // namespace

int main(int argc, char **argv)
{
    return RunServiceBenchmarks(argc, argv);
}
