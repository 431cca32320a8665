// 10,000 varied consignee blocks through the full address recognition on the shipped region
// rows: splitting, the county query, every recipient field of a page, and (second run) the
// routing mark that the address edit starts in two area edits.
#include "ScratchProgram.h"

#include "address/lists/AddressLists.h"
#include "address/recognize/AddressRecognizer.h"
#include "address/recognize/RoutingMark.h"

#include "common/base/AppFolder.h"
#include "common/base/Log.h"
#include "common/base/CommonServices.h"
#include "common/db/FbHelpers.h"
#include "common/ui/ScriptedMessageService.h"
#include "printmodel/controls/QapAreaEdit.h"
#include "printmodel/controls/QapEdit.h"
#include "printmodel/controls/RegisterControls.h"
#include "printmodel/controls/ZipCodeEdit.h"
#include "printmodel/model/ControlRegistry.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

const QString kSourceDir = QFileInfo(QStringLiteral(__FILE__)).absoluteDir().absoluteFilePath(QStringLiteral(".."));

struct TPlace
{
    QString Province, City, County, Suffix;
};

QList<TPlace> ReadPlaces()
{
    QList<TPlace> places;
    TScopedQuery q;
    if (!OpenQuerySql(q.Query, QStringLiteral("select p.NAME as P, c.NAME as C, a.NAME as A, a.NAMEEX as X from COUNTY a "
                                              "join CITY c on a.PARAID = c.ID join PROVINCE p on c.PARAID = p.ID "
                                              "where a.NAMEEX <> '' order by a.ID")))
        return places;
    for (q->First(); !q->Eof(); q->Next())
        places.append({q->FieldAsString(QStringLiteral("P")), q->FieldAsString(QStringLiteral("C")),
                       q->FieldAsString(QStringLiteral("A")), q->FieldAsString(QStringLiteral("X"))});
    return places;
}

// Blocks as marketplaces and people write them: name, phones, address and zip in varied order,
// separators and widths; some with a company, a landline, a town, or no province.
QStringList MakeAddresses(const QList<TPlace> &places, int count)
{
    QRandomGenerator rng(20261218);
    const QStringList given{QStringLiteral("小明"), QStringLiteral("伟"), QStringLiteral("秀英"), QStringLiteral("建国"),
                            QStringLiteral("丽"), QStringLiteral("晓东"), QStringLiteral("芳"), QStringLiteral("志强")};
    const QStringList streets{QStringLiteral("文三路"), QStringLiteral("人民大街"), QStringLiteral("解放路"),
                              QStringLiteral("建设北路"), QStringLiteral("中山东路"), QStringLiteral("幸福里")};
    const QStringList separators{QStringLiteral("，"), QStringLiteral(","), QStringLiteral(" "), QStringLiteral("\r\n"),
                                 QStringLiteral("；")};
    QStringList out;
    for (int i = 0; i < count; ++i) {
        const TPlace &p = places.at(int(rng.bounded(qsizetype(places.size()))));
        const QString name = SurnameList().At(int(rng.bounded(200))) + given.at(int(rng.bounded(qsizetype(given.size()))));
        const QString mobile = QStringLiteral("1%1").arg(3000000000LL + rng.bounded(999999999), 10, 10, QLatin1Char('0'));
        QString city = p.City;
        if (!city.contains(QStringLiteral("州")) && !city.endsWith(QStringLiteral("地区")) && !city.endsWith(QStringLiteral("盟"))
            && !city.contains(QStringLiteral("辖")) && city != QStringLiteral("县"))
            city += QStringLiteral("市");
        else if (city.contains(QStringLiteral("辖")) || city == QStringLiteral("县"))
            city.clear();
        QString address = (rng.bounded(10) == 0 ? QString() : p.Province) + city + p.County + p.Suffix;
        if (rng.bounded(4) == 0)
            address += QStringLiteral("城关镇");
        address += streets.at(int(rng.bounded(qsizetype(streets.size())))) + QString::number(rng.bounded(1, 999)) + QStringLiteral("号");
        if (rng.bounded(3) == 0)
            address = address.replace(QStringLiteral("1"), QStringLiteral("１"));
        const QString sep = separators.at(int(rng.bounded(qsizetype(separators.size()))));
        QStringList parts{name, mobile, address, QString::number(100000 + rng.bounded(800000))};
        if (rng.bounded(5) == 0)
            parts.insert(2, QStringLiteral("0%1-%2").arg(rng.bounded(10, 999)).arg(rng.bounded(2000000, 89999999)));
        if (rng.bounded(6) == 0)
            parts.append(QStringLiteral("某某贸易有限公司"));
        if (rng.bounded(2) == 0)
            parts.move(2, 0);
        out.append(parts.join(sep));
    }
    return out;
}

void BM_RecognizeAddresses(benchmark::State &state)
{
    const bool routingMark = state.range(0) == 1;
    QTemporaryDir dir;
    if (!MakeScratchDatabase(kSourceDir, dir.path())) {
        state.SkipWithError("cannot make the database");
        return;
    }
    OpenScratchProgram(dir.path());
    LoadRegionLists();
    LoadSurnameList();
    TScriptedMessageService boxes;
    // QAP_BENCH_ADDRESSES changes the count for profiling runs.
    const int count = qEnvironmentVariableIsSet("QAP_BENCH_ADDRESSES") ? qEnvironmentVariableIntValue("QAP_BENCH_ADDRESSES") : 10000;
    const QStringList addresses = MakeAddresses(ReadPlaces(), count);

    auto page = std::make_unique<QWidget>();
    TQAPEdit *addressEdit = nullptr;
    for (int flag : {2, 7, 6, 5, 14, 1, 33, 34, 3, 35, 79, 4}) {
        auto *edit = new TQAPEdit(page.get());
        DesignInterfaceOf<IQAPDBStore>(edit)->SetDbStoreFlag(flag);
        if (flag == 4)
            addressEdit = edit;
    }
    new TQAPZipCodeEdit(page.get());
    static_cast<TQAPZipCodeEdit *>(RunControlList().Control(RunControlList().Count() - 1))->AsAddrPaser = true;
    if (routingMark) {
        new TQapAreaEdit(page.get());
        (new TQapAreaEdit(page.get()))->ShowTown = true;
        QObject::connect(addressEdit, &QLineEdit::textChanged, addressEdit,
                         [addressEdit] { FillRoutingMark(addressEdit->text(), true, RunControlList()); });
    }

    int warnings = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        for (const QString &text : addresses)
            warnings += RecognizeAddressText(text, RunControlList()).isEmpty() ? 0 : 1;
        const double seconds = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        state.counters["addresses_per_s"] = addresses.size() / seconds;
    }
    state.counters["city_warnings"] = warnings;
    page.reset();
    CloseScratchProgram();
}
BENCHMARK(BM_RecognizeAddresses)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}   // namespace

int main(int argc, char **argv)
{
    return RunServiceBenchmarks(argc, argv, RegisterPrintControls);
}
