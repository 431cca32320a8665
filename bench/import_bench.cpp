// The goods import of 100,000 new rows into a goods table that holds 100,000 rows already, with
// the duplicate check on (the import's default). Goal: under 60 s. The customers' import runs
// the same way over 20,000 rows.
//   QAP_BENCH_KEEP=1 keeps the database folder.
#include "ScratchProgram.h"

#include "business/import/ExcelImport.h"
#include "business/import/ExcelToGoodsFrm.h"

#include "waybill/settings/SchemaUpgrade.h"

#include "common/base/AppFolder.h"
#include "common/base/CommonServices.h"
#include "common/db/FbHelpers.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int StoredGoods = 100000;
constexpr int NewGoods = 100000;
constexpr int NewCustomers = 20000;

// Ok stays false until the database has been made and the stored goods inserted, and TimeImport
// checks it before it uses the database.
struct BenchDb
{
    QTemporaryDir Dir;
    bool Ok = false;
};

// The first call makes the database and later calls return the same one, so the customer import
// runs on what the goods import left behind. A failed attempt is kept as well: the pointer is set
// before the work starts, so the second benchmark gets Ok == false at once instead of trying
// again.
BenchDb &Db()
{
    static std::unique_ptr<BenchDb> db;
    if (db)
        return *db;
    db = std::make_unique<BenchDb>();
    db->Dir.setAutoRemove(!qEnvironmentVariableIsSet("QAP_BENCH_KEEP"));
    QString error;
    if (!MakeScratchDatabase(kSourceDir, db->Dir.path(), &error)) {
        std::fprintf(stderr, "make-database failed: %s %s\n", qPrintable(kSourceDir), qPrintable(error));
        return *db;
    }
    OpenScratchProgram(db->Dir.path());
    // The upgrade comes before the fill, so the rows go into the table as the program's own start
    // leaves it.
    TSchemaUpgrade::RunPendingSteps();
    // One block loops inside the database engine from 1 to 100,000 inclusive, which saves a
    // statement per row. The stored names start with 库存商品 and the imported ones with 新商品, so no
    // imported name matches a stored one.
    db->Ok = ExecSql(QStringLiteral(
        "execute block as declare i integer = 1; begin while (i <= %1) do begin "
        "insert into PP_GOODS_STD (SID, ID, GOODSNAME, PRICEF, APPID, STATUS) values "
        "(-1, GEN_ID(GEN_PP_GOODS_STD, 1), '库存商品 ' || :i, 9.5, 2, 0); i = i + 1; end end")
                         .arg(StoredGoods));
    if (!db->Ok)
        std::fprintf(stderr, "fill failed: %s\n", qPrintable(FbLastError));
    return *db;
}

// The forms keep their statements to themselves.
struct GoodsForm : TExcelToGoods_Frm
{
    using TExcelToGoods_Frm::InitSqlTexts;
    using TExcelToGoods_Frm::InitTargetFields;
};
struct CustomerForm : TExcelToClient_Frm
{
    using TExcelToClient_Frm::InitSqlTexts;
    using TExcelToClient_Frm::InitTargetFields;
};

// Only RunExcelImport is timed; the sheet and the statements are ready beforehand. In columns the
// position is the target field and the value the sheet column, with -1 for a field the sheet does
// not fill.
template <typename Form> void TimeImport(benchmark::State &state, int rows, const QString &prefix, QList<int> columns)
{
    if (!Db().Ok) {
        state.SkipWithError("cannot make the database");
        return;
    }
    TImportRun run;
    Form form;
    form.InitTargetFields(run.Targets);
    form.InitSqlTexts(run.Sql);
    run.Columns = columns;
    // True for the goods prefix and false for 客户, so the prefix also tells the two imports apart.
    run.WriteAppId = prefix.startsWith(QStringLiteral("新商品"));
    TSheetCells cells;
    // The headings take index 0, so the row made from i sits at index i + 1.
    cells.Rows << QStringList{QStringLiteral("名称"), QStringLiteral("价格"), QStringLiteral("条码")};
    // For i = 123 the row is the prefix with 123, price 24.5 and barcode 6900000123. The repeats
    // made below copy the name alone; price and barcode still differ.
    for (int i = 0; i < rows; ++i)
        cells.Rows << QStringList{prefix + QString::number(i), QString::number(1 + i % 100) + QStringLiteral(".5"),
                                  QStringLiteral("69%1").arg(i, 8, 10, QLatin1Char('0'))};
    // Every tenth row repeats the row before it: a duplicate within the file.
    for (int i = 10; i < cells.Rows.size(); i += 10)
        cells.Rows[i][0] = cells.Rows[i - 1][0];
    int stored = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        stored = RunExcelImport(cells, run).Stored;
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    state.counters["stored"] = stored;
    // Zero stored rows would give a fast but meaningless time, so it counts as an error. A partial
    // import passes and shows in the counter.
    if (stored == 0)
        state.SkipWithError("nothing stored");
}

void BM_GoodsImport(benchmark::State &state)
{
    QList<int> columns(11, -1);
    columns[0] = 0;
    columns[1] = 1;
    columns[2] = 2;
    TimeImport<GoodsForm>(state, NewGoods, QStringLiteral("新商品 "), columns);
}

void BM_CustomerImport(benchmark::State &state)
{
    // No entry holds 1, so the sheet's price column is not imported for customers.
    QList<int> columns(14, -1);
    columns[0] = 0;
    columns[3] = 2;
    TimeImport<CustomerForm>(state, NewCustomers, QStringLiteral("客户 "), columns);
}

// A single iteration, because a second one would find its own rows already in the table.
BENCHMARK(BM_GoodsImport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CustomerImport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}   // namespace

int main(int argc, char **argv)
{
    return RunServiceBenchmarks(argc, argv);
}
