// 1,000 filled slips of the sample template, each waybill number looked up among 100,000
// printed ones, printed through the print routine to Qt's PDF
// output at 600 dpi, with every record written (waybill row, history row, address books) and
// committed per print, beside its floors in the same run: the PDF alone (no records), the
// records alone (no paper) and one bare commit per slip. Then the print command's time per slip
// to the system's PDF queue against a PDF file.
#include "PdfFilePrinters.h"
#include "SampleTemplate.h"
#include "ScratchProgram.h"
#include "support/OwnFirebirdServer.h"
#include "support/PdfQueue.h"

#include "waybill/settings/ProgramSettings.h"
#include "waybill/print/PrintRecords.h"
#include "waybill/print/PrintRoutine.h"
#include "waybill/print/PrinterSystem.h"
#include "waybill/templates/TemplateHeader.h"

#include "common/base/AppFolder.h"
#include "common/base/Log.h"
#include "common/base/Base64.h"
#include "common/base/CommonServices.h"
#include "common/base/IniFile.h"
#include "common/db/FbHelpers.h"
#include "common/ui/ScriptedMessageService.h"
#include "printmodel/controls/RegisterControls.h"
#include "printmodel/job/JobBase64.h"
#include "printmodel/job/PrintRenderer.h"
#include "printmodel/job/StoredPrintRecord.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/page/EditPanels.h"
#include "printmodel/page/PageXml.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QScrollArea>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cups/cups.h>

#include <cstdlib>
#include <optional>
#include <iostream>

namespace {

// Ten files in turn, the printer kept between prints.
class PdfFilePrinters : public TPdfFilePrinters
{
public:
    using TPdfFilePrinters::TPdfFilePrinters;
    // Kept between prints as the system's printers keep theirs (a QPrinter asks CUPS for its
    // queues when it is made).
    std::unique_ptr<QPrinter> TakePrinter() override
    {
        if (!m_kept) {
            auto printer = NewPrinter();
            m_fresh = printer->pageLayout();
            return printer;
        }
        std::unique_ptr<QPrinter> printer = std::move(m_kept);
        printer->setDocName(QString());
        printer->setPageLayout(m_fresh);
        printer->setFullPage(true);
        printer->setOutputFileName(NextFile());
        return printer;
    }
    void HandBack(std::unique_ptr<QPrinter> printer) override
    {
        if (printer && printer->printerState() != QPrinter::Error)
            m_kept = std::move(printer);
    }
    QString NextFile() override { return SlipFile(Next++ % 10); }
    qint64 BytesWritten() const
    {
        qint64 total = 0;
        for (const QFileInfo &f : QDir(m_folder).entryInfoList({QStringLiteral("slip*.pdf")}, QDir::Files))
            total += f.size();
        return total;
    }
    void Drop() { m_kept.reset(); }

private:
    std::unique_ptr<QPrinter> m_kept;
    QPageLayout m_fresh;
};

// Modes: 0 prints to PDF with records kept; 1 writes the same records without paper (the
// database part alone); 2 commits one bare PP_EXT_LETTER row per transaction (the floor a
// print's own commit cannot go under with forced writes on); 3 prints to PDF with no records
// (the paper part alone); 4 is 0 on a Firebird server of the benchmark's own (a Super server on a
// port of 127.0.0.1), beside the embedded figures of the same run.
void BM_PrintFilledSlips(benchmark::State &state)
{
    const int mode = int(state.range(0));
    QTemporaryDir dir;
    dir.setAutoRemove(!qEnvironmentVariableIsSet("QAP_BENCH_KEEP"));
    if (!MakeScratchDatabase(kSourceDir, dir.path())) {
        state.SkipWithError("cannot make the database");
        return;
    }
    std::optional<OwnFirebirdServer> server;
    if (mode == 4) {
        if (!OwnFirebirdServer::Installed()) {
            state.SkipWithError("no Firebird server binary (Debian package firebird3.0-server)");
            return;
        }
        server.emplace(dir.path() + QStringLiteral("/db/QAP_DATA3.FDB"));
        if (!server->Running()) {
            state.SkipWithError(server->Why().toStdString().c_str());
            return;
        }
        SetAppDir(dir.path());
        server->ConfigureStation();
    }
    OpenScratchProgram(dir.path());
    const bool forcedWrites = FbDatabaseInfo->ForcedWrites();
    TScriptedMessageService boxes;
    PdfFilePrinters printers(dir.path());
    SetPrinterSystem(&printers);
    CachedImageHook = [](const QString &key) { return ReadPrintDataCache(key); };
    AppSettings = TProgramSettings();
    AppSettings.AutoPaperLength = true;
    AppSettings.KeepNoPrintRecords = mode == 3;
    QScrollArea scroll;
    auto page = std::make_unique<TEditPanels>(0, &scroll);
    CurrentPage = page.get();
    if (!OpenSample(*page)) {
        state.SkipWithError("cannot open the sample template");
        return;
    }
    // The sample's waybill number of every slip is looked up among 100,000 printed ones.
    if (mode == 0 || mode == 4) {
        // In parts that each end well within the server's bound on a statement.
        for (int from = 0; from < 100000; from += 5000) {
            TScopedQuery q;
            if (!ExecQuerySql(q.Query,
                              QStringLiteral("execute block as declare i integer = %1; begin while (i < %2) do begin "
                                             "insert into PP_EXT_LETTER (ID, ITYPE, EXTID, CREATEDATETIME, PRINTEDNO, "
                                             "STATION, VALUE_31) values (GEN_ID(GEN_PP_EXTDATA_ID, 1), 1, 0, "
                                             "CURRENT_TIMESTAMP, 'P' || :i, 'PC', 'P' || :i); i = i + 1; end end")
                                  .arg(from)
                                  .arg(from + 5000),
                              true)) {
                state.SkipWithError(("cannot fill the printed rows: " + FbLastError).toStdString().c_str());
                return;
            }
        }
    }
    QList<QLineEdit *> edits;
    for (QWidget *control : RunControlList().Controls())
        if (auto *edit = qobject_cast<QLineEdit *>(control); edit && control->inherits("TQAPEdit"))
            edits << edit;

    // QAP_BENCH_SLIPS changes the count for profiling runs.
    const int slips = qEnvironmentVariableIsSet("QAP_BENCH_SLIPS") ? qEnvironmentVariableIntValue("QAP_BENCH_SLIPS") : 1000;
    int printed = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < slips; ++i) {
            if (mode == 2) {
                TScopedTransaction unit;
                TScopedQuery q;
                printed += unit.Started()
                           && ExecQuerySql(q.Query,
                                           QStringLiteral("insert into PP_EXT_LETTER (ID, iType, Title) "
                                                          "values (GEN_ID(GEN_PP_EXTDATA_ID, 1), 1, :t)"),
                                           false, {{QStringLiteral("t"), QVariant(QString::number(i))}})
                           && unit.Commit();
                continue;
            }
            for (int e = 0; e < edits.size(); ++e)
                edits[e]->setText(QStringLiteral("收件人%1-%2 北京市海淀区").arg(i).arg(e));
            TPrintRunOptions o;
            o.OwnPrinter = true;
            o.CollectOnly = o.RecordOnly = mode == 1;
            printed += PrintRoad().PrintCurrentTemplate(PrinterModeDefault, o) == TPrintResult::Ok;
        }
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        state.counters["slips_per_s"] = slips / (clock.nsecsElapsed() / 1e9);
    }
    if (mode == 0 || mode == 3 || mode == 4)
        state.counters["kb_per_slip"] = printers.BytesWritten() / double(std::min(slips, 10)) / 1024;
    if (mode == 0) {
        // The stored record of the last slip at the level used and at level 9.
        TScopedQuery q;
        if (OpenQuerySql(q.Query, QStringLiteral("select first 1 PrintData from PP_PrintHistory order by ID desc"))
            && q->RecordCount() > 0) {
            const QString text = q->FieldAsString(QStringLiteral("PrintData"));
            if (const auto record = InflateCapped(DecodeBase64Safe(text), 64 << 20)) {
                state.counters["stored_bytes"] = double(text.size());
                for (int level = 1; level <= 9; ++level)
                    state.counters["stored_bytes_l" + std::to_string(level)] = double(CompressPrintRecord(*record, level).size());
            }
        }
    }
    state.counters["printed_numbers"] = double([] {
        TScopedQuery q;
        return OpenQuerySql(q.Query, QStringLiteral("select count(*) from PP_EXT_LETTER where PRINTEDNO is not null"))
                   ? q->FieldValue(0).toLongLong()
                   : -1;
    }());
    state.counters["forced_writes"] = forcedWrites ? 1 : 0;
    state.counters["printed"] = printed;
    state.counters["history_rows"] = double(
        [] {
            TScopedQuery q;
            qint64 n = OpenQuerySql(q.Query, QStringLiteral("select count(*) from PP_PrintHistory")) ? q->FieldValue(0).toLongLong() : -1;
            return n;
        }());
    CurrentPage = nullptr;
    page.reset();
    CachedImageHook = nullptr;
    printers.Drop();
    SetPrinterSystem(nullptr);
    CloseScratchProgram();
}
BENCHMARK(BM_PrintFilledSlips)->Arg(0)->Arg(4)->Arg(3)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

qint64 HistoryRows()
{
    TScopedQuery q;
    return OpenQuerySql(q.Query, QStringLiteral("select count(*) from PP_PrintHistory")) ? q->FieldValue(0).toLongLong() : -1;
}

// The ids of the queue's jobs with the title that are not finished yet; none with the reason
// when the scheduler cannot be asked.
std::optional<QList<int>> UnfinishedJobs(const QString &title, QString &why)
{
    const auto jobs = PdfQueueJobs([&title](const QString &t) { return t == title; }, why);
    if (!jobs)
        return std::nullopt;
    QList<int> ids;
    for (const TQueueJob &job : *jobs)
        if (job.State < IPP_JSTATE_CANCELED)
            ids << job.Id;
    return ids;
}

// The print command (打印) of filled slips to the system's PDF queue
// QapPdf (scripts/cups-setup) chosen in its dialog, records kept: the time of each command
// until the job is the queue's, beside the same prints to a PDF file. Other programs print to
// the queue too: its jobs carry a title of their own, and only their files are removed once the
// queue is done with them.
void BM_PrintToQueue(benchmark::State &state)
{
    const QString &queue = PdfQueueName;
    const bool toQueue = state.range(0) == 1;
    if (toQueue && !PdfQueueThere()) {
        state.SkipWithError("no PDF queue QapPdf (scripts/cups-setup makes it)");
        return;
    }
    QTemporaryDir dir;
    if (!MakeScratchDatabase(kSourceDir, dir.path())) {
        state.SkipWithError("cannot make the database");
        return;
    }
    OpenScratchProgram(dir.path());
    // The print command titles its jobs with the product title.
    const QString title = QStringLiteral("qb-%1-%2")
                              .arg(QCoreApplication::applicationPid())
                              .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    if (!ConfigIni().WriteString(QStringLiteral("Maker"), QStringLiteral("Title"), title)) {
        state.SkipWithError("cannot write Config.ini");
        CloseScratchProgram();
        return;
    }
    TScriptedMessageService boxes;
    PdfFilePrinters files(dir.path());
    SetPrinterSystem(toQueue ? nullptr : &files);
    AppSettings = TProgramSettings();
    AppSettings.AutoPaperLength = true;
    QScrollArea scroll;
    auto page = std::make_unique<TEditPanels>(0, &scroll);
    CurrentPage = page.get();
    if (!OpenSample(*page)) {
        state.SkipWithError("cannot open the sample template");
        return;
    }
    // 打印: the printer chosen in the dialog, the queue or the file.
    PrintRoad() = TPrintRoad();
    PrintRoad().ChoosePrinter = [&](const QStringList &names, int &index) {
        index = int(names.indexOf(toQueue ? queue : QStringLiteral("PdfOut")));
        return true;
    };
    QList<QLineEdit *> edits;
    for (QWidget *control : RunControlList().Controls())
        if (auto *edit = qobject_cast<QLineEdit *>(control); edit && control->inherits("TQAPEdit"))
            edits << edit;
    const int slips = qEnvironmentVariableIsSet("QAP_BENCH_SLIPS") ? qEnvironmentVariableIntValue("QAP_BENCH_SLIPS") : 20;
    QList<double> ms;
    int printed = 0;
    for (auto _ : state) {
        QElapsedTimer total;
        total.start();
        for (int i = 0; i < slips; ++i) {
            for (int e = 0; e < edits.size(); ++e)
                edits[e]->setText(QStringLiteral("收件人%1-%2 北京市海淀区").arg(i).arg(e));
            const qint64 rows = HistoryRows();
            QElapsedTimer one;
            one.start();
            PrintRoad().PrintCommand();
            ms << one.nsecsElapsed() / 1e6;
            printed += HistoryRows() == rows + 1;
        }
        state.SetIterationTime(total.nsecsElapsed() / 1e9);
    }
    if (!ms.isEmpty())
        state.counters["first_ms"] = ms.first();
    std::sort(ms.begin(), ms.end());
    if (!ms.isEmpty()) {
        state.counters["median_ms"] = ms.at(ms.size() / 2);
        state.counters["max_ms"] = ms.last();
    }
    state.counters["printed"] = printed;
    PrintRoad() = TPrintRoad();
    CurrentPage = nullptr;
    page.reset();
    files.Drop();
    ResetPrinterSystem();
    CloseScratchProgram();
    if (!toQueue)
        return;
    // Its jobs done, their files ("job_<id>-<title>...") go; jobs left after two minutes are
    // cancelled.
    QElapsedTimer wait;
    wait.start();
    QString why;
    std::optional<QList<int>> left = UnfinishedJobs(title, why);
    while (left && !left->isEmpty() && wait.elapsed() < 120000) {
        QThread::msleep(200);
        left = UnfinishedJobs(title, why);
    }
    if (!left)
        std::cerr << "BM_PrintToQueue: " << why.toStdString() << "\n";
    for (int id : left.value_or(QList<int>())) {
        std::cerr << "BM_PrintToQueue: job " << id << " still on " << queue.toStdString()
                  << " after 2 minutes, cancelled\n";
        if (cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), id, 0) > IPP_STATUS_OK_CONFLICTING)
            std::cerr << "BM_PrintToQueue: job " << id << ": " << cupsLastErrorString() << "\n";
    }
    for (const QString &file : PdfQueueFiles(title))
        if (!QFile::remove(file))
            std::cerr << "BM_PrintToQueue: cannot remove " << file.toStdString() << "\n";
}
BENCHMARK(BM_PrintToQueue)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}   // namespace

int main(int argc, char **argv)
{
    return RunServiceBenchmarks(argc, argv, RegisterPrintControls);
}
