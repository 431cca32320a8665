// Copying a 100,000-row, 10-column Firebird query into an in-memory data set, beside a bare walk
// of the same query in the same run; then filtering the copy by pinyin initials and by text.
// The database is a scratch one made by db/make-database in a temporary folder.

#include "ScratchProgram.h"

#include "common/base/AppFolder.h"
#include "common/data/InetMemoryData.h"
#include "common/db/FbHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Fills a scratch Firebird table with generated rows, then times a walk over it, a copy into
// memory and filters on that copy. main makes the database before it registers any benchmark.
// CopyQuery leaves its last copy in g_copy and FilterBy starts from it, so the filters depend on
// the copy benchmark having run earlier in the same process, which the order of registration in
// main gives.
constexpr int Rows = 100000;
const QString SelectAll = QStringLiteral(
    "select ID, NAME, CITY, PHONE, QTY, PRICE, RATE, MADE, SOLD, NOTE from BENCH_ROWS order by ID");

bool MakeDatabase(const QTemporaryDir &dir)
{
    const QString script = kSourceDir + QStringLiteral("/db/make-database");
    QProcess make;
    make.setProcessChannelMode(QProcess::ForwardedChannels);
    make.start(script, {dir.filePath(QStringLiteral("db/QAP_DATA3.FDB"))});
    // A timeout after five minutes or a script that cannot start ends here as well as a non-zero
    // exit code.
    if (!make.waitForFinished(300000) || make.exitCode() != 0)
        return false;
    SetAppDir(dir.path());
    OpenFireBirdDb(QStringLiteral("db\\QAP_DATA3.FDB"));
    if (!ExecSql(QStringLiteral(
            "create table BENCH_ROWS (ID bigint not null primary key, NAME varchar(20), "
            "CITY varchar(20), PHONE varchar(20), QTY integer, PRICE numeric(18,4), "
            "RATE double precision, MADE date, SOLD timestamp, NOTE varchar(60))")))
        return false;
    // Names and cities of two Chinese characters each, so that their initials vary. The block
    // runs on a bare query: it returns no rows to fetch.
    TScopedTransaction unit;
    QSqlQuery fill(FbConnect());
    // Row values follow from i alone, so each run has the same data. For i = 12345 the name is 陈七
    // (characters 6 and 5 of the two lists), the city 深市 and QTY 345. Ten first and ten second
    // characters give 100 names, each on 1,000 rows.
    const bool filled = fill.exec(QStringLiteral(
               "execute block as declare i integer = 0; begin "
               "while (i < %1) do begin "
               "insert into BENCH_ROWS values (:i, "
               "substring('张王李赵刘陈杨黄吴周' from mod(:i, 10) + 1 for 1) || "
               "substring('三四五六七八九伟芳娜' from mod(:i / 10, 10) + 1 for 1), "
               "substring('北上广深杭南武成西重' from mod(:i / 7, 10) + 1 for 1) || '市', "
               "'1380000' || lpad(:i, 5, '0'), mod(:i, 500), :i * 0.0137, :i / 3.0, "
               "dateadd(mod(:i, 3650) day to date '2015-01-01'), "
               "dateadd(:i second to timestamp '2024-01-01 00:00:00'), "
               "'备注 note ' || :i); "
               "i = i + 1; end end")
                   .arg(Rows));
    // Releases the statement before the transaction is committed.
    fill.finish();
    // A failed fill skips the commit and reports false.
    return filled && unit.Commit();
}

std::unique_ptr<TInetMemoryDataSet> g_copy;

void QueryWalk(benchmark::State &state)
{
    for (auto _ : state) {
        QSqlQuery query(FbConnect());
        // Rows are read once, in order, so the driver need not keep those already passed.
        query.setForwardOnly(true);
        query.exec(SelectAll);
        const int columns = query.record().count();
        int rows = 0;
        while (query.next()) {
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(query.value(c));
            ++rows;
        }
        // The result of exec is not looked at, so this check also catches a failed query: it
        // leaves rows at 0.
        if (rows != Rows)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

void CopyQuery(benchmark::State &state)
{
    for (auto _ : state) {
        QSqlQuery query(FbConnect());
        query.setForwardOnly(true);
        query.exec(SelectAll);
        auto ds = std::make_unique<TInetMemoryDataSet>();
        CopyDataSet(query, *ds);
        if (ds->RecordCount() != Rows)
            state.SkipWithError("wrong row count");
        // The move frees the copy of the pass before, and freeing 100,000 rows must not count as
        // copying.
        state.PauseTiming();
        g_copy = std::move(ds);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

// Filters a fresh copy (cold: every pinyin initial worked out) or the same data set again
// (warm: initials already known).
void FilterBy(benchmark::State &state, bool cold, void (*add)(TCustomInetMemoryData &))
{
    // Happens when a benchmark filter on the command line leaves the copy benchmark out.
    if (!g_copy) {
        state.SkipWithError("no copy");
        return;
    }
    TInetMemoryDataSet ds;
    // The warm runs use this one copy for all their passes, so only the first pass has initials to
    // work out.
    CopyDataSet(*g_copy, ds);
    int shown = 0;
    for (auto _ : state) {
        // The fresh copy is made with the clock stopped, so a cold pass times the filter alone.
        if (cold) {
            state.PauseTiming();
            CopyDataSet(*g_copy, ds);
            state.ResumeTiming();
        }
        // The data set keeps its conditions from one warm pass to the next, so the old one goes
        // before the new one is added.
        ClearConditions(ds);
        add(ds);
        ds.SetFiltered(true);
        shown = ds.VisibleCount();
    }
    state.counters["shown"] = shown;
    state.SetItemsProcessed(state.iterations() * Rows);
}

void AddInitials(TCustomInetMemoryData &ds)
{
    // Six of the 100 generated names have the initials z and s: 张, 赵 or 周 followed by 三 or 四. That
    // is 6,000 rows.
    AddTextCondition(ds, QStringLiteral("NAME"), QStringLiteral("zs"), QStringLiteral("<="), false);
}

void AddText(TCustomInetMemoryData &ds)
{
    // The notes end in the row number, so this text occurs for 12, 120-129, 1200-1299 and
    // 12000-12999: 1,111 rows.
    AddTextCondition(ds, QStringLiteral("NOTE"), QStringLiteral("note 12"), QStringLiteral("<="), false);
}

void AddNumber(TCustomInetMemoryData &ds)
{
    // QTY is the row number modulo 500, so exactly half of the rows, 50,000, are below 250.
    AddIntCondition(ds, QStringLiteral("QTY"), 250, QStringLiteral("<"), false);
}

} // namespace

int main(int argc, char **argv)
{
    TBenchHome home;
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid() || !MakeDatabase(dir)) {
        std::fprintf(stderr, "cannot make the scratch database: %s\n", qPrintable(FbLastError));
        return 1;
    }
    benchmark::RegisterBenchmark("QueryWalk", QueryWalk)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CopyDataSet", CopyQuery)->Unit(benchmark::kMillisecond);
    // The lambdas fix the cold flag and the condition, because a registered benchmark receives
    // only its state.
    benchmark::RegisterBenchmark("FilterInitials/cold", [](benchmark::State &s) { FilterBy(s, true, AddInitials); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FilterInitials/warm", [](benchmark::State &s) { FilterBy(s, false, AddInitials); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FilterText/cold", [](benchmark::State &s) { FilterBy(s, true, AddText); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FilterText/warm", [](benchmark::State &s) { FilterBy(s, false, AddText); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FilterInteger", [](benchmark::State &s) { FilterBy(s, false, AddNumber); })
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A global would otherwise live until after main, when the application object and the database
    // are gone.
    g_copy.reset();
    CloseScratchProgram();
    return 0;
}
