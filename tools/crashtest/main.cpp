// Kills a run of recorded prints at a random moment and checks what is left.
//
//   crashtest [runs] [slips] [--queue]      (defaults 20 and 200)
//
// Each run makes a fresh program folder with a database, starts itself as a child that prints
// the sample template's slips to PDF files (or, with --queue, to the CUPS queue QapPdf, each
// job titled with the run and the slip's number) with every record kept, kills the child
// (SIGKILL) at a random moment, does what the next start does (the staging clean-up, then the
// pending prints settled), and checks: the database opens and its waybill and history rows pair
// up; every recorded slip was printed and every printed slip recorded, once; no waybill number
// printed twice, and the number Config.ini would give next was never printed; no staging file
// and no pending print is left. Not run by the tests.
#include "PdfFilePrinters.h"
#include "SampleTemplate.h"

#include "waybill/print/PdfEnd.h"
#include "waybill/print/PendingPrints.h"
#include "waybill/print/PrintRecords.h"
#include "waybill/print/PrintRoutine.h"
#include "waybill/print/PrinterSystem.h"
#include "waybill/print/StagingLeftovers.h"
#include "waybill/settings/ProgramSettings.h"
#include "waybill/templates/TemplateHeader.h"

#include "common/base/AppFolder.h"
#include "common/base/Base64.h"
#include "common/base/CommonServices.h"
#include "common/base/IniFile.h"
#include "common/db/FbHelpers.h"
#include "common/ui/ScriptedMessageService.h"
#include "printmodel/controls/LetterSN.h"
#include "printmodel/controls/RegisterControls.h"
#include "printmodel/job/PrintRenderer.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/page/EditPanels.h"
#include "printmodel/page/PageXml.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QPrinter>
#include <QProcess>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <cups/cups.h>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

const QString kSourceDir = QStringLiteral(QAP_SOURCE_DIR);
const QString kNumberKey = QStringLiteral("SAMPLE_WAYBILL_NO");

// Each slip's file is named by the slip the child counts, whatever the print does.
class PdfFiles : public TPdfFilePrinters
{
public:
    using TPdfFilePrinters::TPdfFilePrinters;
    QString NextFile() override { return SlipFile(Next); }
};

const QString kQueue = QStringLiteral("QapPdf");

// The system's printers, every staged document titled as told.
class TitledQueue : public IPrinterSystem
{
public:
    TitledQueue() : m_system(&PrinterSystem()) {}
    QStringList PrinterNames() override { return m_system->PrinterNames(); }
    QString DefaultPrinterName() override { return m_system->DefaultPrinterName(); }
    std::unique_ptr<QPrinter> NewPrinter() override { return m_system->NewPrinter(); }
    bool SelectPrinter(QPrinter *printer, const QString &name) override { return m_system->SelectPrinter(printer, name); }
    std::unique_ptr<QPrinter> TakePrinter() override { return m_system->TakePrinter(); }
    void HandBack(std::unique_ptr<QPrinter> printer) override { m_system->HandBack(std::move(printer)); }
    std::unique_ptr<TStagedDocument> StageDocument(QPrinter *printer) override
    {
        printer->setDocName(Title);
        return m_system->StageDocument(printer);
    }
    QString Title;

private:
    IPrinterSystem *m_system;
};

struct TJob
{
    int Id = 0;
    int State = 0;
    int Documents = 0;
};

// This user's jobs whose titles begin with the token, by title.
QMap<QString, TJob> QueueJobs(const QString &token)
{
    QMap<QString, TJob> jobs;
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOBS);
    // Every queue's: a slip goes to the default printer when the template's is not found.
    const QByteArray uri = "ipp://localhost/";
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    static const char *const wanted[] = {"job-id", "job-name", "job-state", "number-of-documents"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, wanted);
    ipp_t *answer = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QString title;
    TJob job;
    const auto take = [&] {
        if (title.startsWith(token))
            jobs[title] = job;
        title.clear();
        job = TJob();
    };
    for (ipp_attribute_t *a = ippFirstAttribute(answer); a; a = ippNextAttribute(answer)) {
        const char *name = ippGetName(a);
        if (!name) {
            take();
            continue;
        }
        if (!std::strcmp(name, "job-id"))
            job.Id = ippGetInteger(a, 0);
        else if (!std::strcmp(name, "job-name"))
            title = QString::fromUtf8(ippGetString(a, 0, nullptr));
        else if (!std::strcmp(name, "job-state"))
            job.State = ippGetInteger(a, 0);
        else if (!std::strcmp(name, "number-of-documents"))
            job.Documents = ippGetInteger(a, 0);
    }
    take();
    ippDelete(answer);
    return jobs;
}

// The queue is shared: the jobs titled with the token that are still waiting go, and the files
// the queue wrote for the others.
void ClearQueue(const QString &token)
{
    for (const TJob &job : QueueJobs(token))
        if (job.State < IPP_JSTATE_CANCELED)
            cupsCancelJob2(CUPS_HTTP_DEFAULT, nullptr, job.Id, 0);
    const QDir out(QStringLiteral("/var/spool/cups-pdf/") + kQueue);
    for (const QString &name : out.entryList({QLatin1Char('*') + token + QLatin1Char('*')}, QDir::Files))
        QFile::remove(out.filePath(name));
}

// The child: prints slips until it is killed; before each print it notes the file and number.
int RunChild(const QString &folder, int slips, const QString &token)
{
    SetAppDir(folder);
    OpenFireBirdDb(QStringLiteral("db\\QAP_DATA3.FDB"));
    TScriptedMessageService boxes;
    PdfFiles printers(folder);
    std::optional<TitledQueue> queue;
    if (token.isEmpty()) {
        SetPrinterSystem(&printers);
    } else {
        queue.emplace();
        SetPrinterSystem(&*queue);
    }
    CachedImageHook = [](const QString &key) { return ReadPrintDataCache(key); };
    AppSettings.AutoPaperLength = true;
    QScrollArea scroll;
    auto page = std::make_unique<TEditPanels>(0, &scroll);
    CurrentPage = page.get();
    if (!OpenSample(*page)) {
        std::fprintf(stderr, "cannot open the sample template\n");
        return 2;
    }
    QList<QLineEdit *> edits;
    TQapLetterSN *number = nullptr;
    for (QWidget *control : RunControlList().Controls()) {
        if (auto *sn = qobject_cast<TQapLetterSN *>(control))
            number = sn;
        else if (auto *edit = qobject_cast<QLineEdit *>(control); edit && control->inherits("TQAPEdit"))
            edits << edit;
    }
    if (!number) {
        std::fprintf(stderr, "the sample template has no waybill number\n");
        return 2;
    }
    number->LoadFromConfig();
    if (queue) {
        page->BoUseDocDefaultPrint = true;
        page->DefaultPrint = kQueue;
    }
    QFile notes(QDir(folder).filePath(QStringLiteral("attempts.txt")));
    notes.open(QIODevice::WriteOnly | QIODevice::Append);
    for (int i = 0; i < slips; ++i) {
        for (int e = 0; e < edits.size(); ++e)
            edits[e]->setText(QStringLiteral("收件人%1-%2 北京市海淀区").arg(i).arg(e));
        notes.write(QStringLiteral("slip%1.pdf %2\n").arg(printers.Next, 5, 10, QLatin1Char('0')).arg(number->text()).toUtf8());
        notes.flush();
        if (queue)
            queue->Title = QStringLiteral("%1-slip%2.pdf").arg(token).arg(printers.Next, 5, 10, QLatin1Char('0'));
        TPrintRunOptions o;
        o.OwnPrinter = true;
        PrintRoad().PrintCurrentTemplate(PrinterModeDefault, o);
        ++printers.Next;
    }
    return 0;
}

struct TRunResult
{
    int KilledAtMs = 0;
    int Attempts = 0;
    int Printed = 0;
    int Recorded = 0;
    int PrintedNotRecorded = 0;
    int Removed = 0;   // staging files the next start removed
    int Confirmed = 0;  // pending prints the next start confirmed
    int Withdrawn = 0;  // and withdrew
    int RecordedTwice = 0;
    int Forgotten = 0;   // queue jobs no longer listed, counted as printed
    QStringList Faults;
};

TRunResult CheckFolder(const QString &folder, const QString &token)
{
    TRunResult r;
    // What the child tried: file -> number.
    QMap<QString, QString> numberOf;
    QFile notes(QDir(folder).filePath(QStringLiteral("attempts.txt")));
    if (notes.open(QIODevice::ReadOnly))
        for (const QByteArray &line : notes.readAll().split('\n'))
            if (const QList<QByteArray> parts = line.trimmed().split(' '); parts.size() == 2)
                numberOf[QString::fromUtf8(parts[0])] = QString::fromUtf8(parts[1]);
    r.Attempts = int(numberOf.size());
    // The next start: the staging clean-up before the database opens, the pending prints after.
    SetAppDir(folder);
    r.Removed = int(RemoveStagingLeftovers(QDateTime::currentDateTime()).size());
    try {
        OpenFireBirdDb(QStringLiteral("db\\QAP_DATA3.FDB"));
    } catch (const std::exception &e) {
        r.Faults << QStringLiteral("database does not open: ") + QString::fromUtf8(e.what());
        return r;
    }
    const TPendingOutcome settled = SettlePendingPrints();
    r.Confirmed = settled.Confirmed;
    r.Withdrawn = settled.Withdrawn;
    if (settled.Left)
        r.Faults << QStringLiteral("%1 pending prints left").arg(settled.Left);
    // On the queue a slip is on paper when its job has its document and was not withdrawn (the
    // queue is shared and slow: the jobs still waiting are cancelled once counted).
    const QMap<QString, TJob> jobs = token.isEmpty() ? QMap<QString, TJob>() : QueueJobs(token);
    if (!token.isEmpty())
        ClearQueue(token);
    QSet<QString> printed;
    for (auto it = numberOf.cbegin(); it != numberOf.cend(); ++it) {
        // A scheduler shared with others forgets the oldest completed jobs: a job of an earlier
        // slip that is no longer listed was printed (only the last slip may have made none).
        const QString title = token + QLatin1Char('-') + it.key();
        const TJob job = jobs.value(title);
        const bool forgotten = !jobs.contains(title) && std::next(it) != numberOf.cend();
        const bool onPaper = token.isEmpty() ? PdfFileEnds(QDir(folder).filePath(it.key()))
                                             : forgotten
                                                   || (job.Documents > 0 && job.State != IPP_JSTATE_CANCELED
                                                       && job.State != IPP_JSTATE_ABORTED);
        r.Forgotten += forgotten;
        if (!onPaper) {
            if (!token.isEmpty() && qEnvironmentVariableIsSet("CRASHTEST_TELL"))
                std::fprintf(stderr, "%s: job %d state %d documents %d\n", qPrintable(it.key()), job.Id, job.State, job.Documents);
            continue;
        }
        ++r.Printed;
        if (printed.contains(it.value()))
            r.Faults << QStringLiteral("number %1 printed twice").arg(it.value());
        printed << it.value();
    }
    auto count = [](const QString &sql) {
        TScopedQuery q;
        return OpenQuerySql(q.Query, sql) && q->RecordCount() > 0 ? q->FieldValue(0).toLongLong() : -1;
    };
    if (count(QStringLiteral("select count(*) from PP_EXT_LETTER l where l.iType = 1 and not exists "
                             "(select 1 from PP_PrintHistory h where h.LinkId = l.ID)"))
        != 0)
        r.Faults << QStringLiteral("waybill row without history row");
    if (count(QStringLiteral("select count(*) from PP_PrintHistory h where not exists "
                             "(select 1 from PP_EXT_LETTER l where l.ID = h.LinkId and l.iType = 1)"))
        != 0)
        r.Faults << QStringLiteral("history row without waybill row");
    QSet<QString> recorded;
    {
        TScopedQuery q;
        if (OpenQuerySql(q.Query, QStringLiteral("select VALUE_31 from PP_EXT_LETTER where iType = 1")))
            for (q->First(); !q->Eof(); q->Next())
                recorded << q->FieldAsString(QStringLiteral("VALUE_31")).trimmed();
        r.Recorded = count(QStringLiteral("select count(*) from PP_EXT_LETTER where iType = 1"));
    }
    if (count(QStringLiteral("select count(*) from PP_PRINT_PENDING")) != 0)
        r.Faults << QStringLiteral("a pending print left");
    CloseFireBirdDb();
    r.RecordedTwice = int(r.Recorded - recorded.size());
    if (r.RecordedTwice)
        r.Faults << QStringLiteral("a number recorded twice");
    for (const QString &n : recorded)
        if (!printed.contains(n))
            r.Faults << QStringLiteral("number %1 recorded, not printed").arg(n);
    for (const QString &n : printed)
        if (!recorded.contains(n))
            ++r.PrintedNotRecorded;
    if (r.PrintedNotRecorded > 0)
        r.Faults << QStringLiteral("%1 slips printed and not recorded").arg(r.PrintedNotRecorded);
    // The next start removed every staging file the kill left.
    const QStringList left = QDir(folder).entryList(
        {QStringLiteral("*.part"), QStringLiteral("*.~qap??????")},
        QDir::Files);
    for (const QString &name : left)
        r.Faults << QStringLiteral("%1 left after the next start").arg(name);
    ConfigIni().Reload();
    const QString next = ConfigIni().ReadString(QStringLiteral("LetterSN"), kNumberKey, QString());
    for (const QString &n : printed)
        if (n.toLongLong() >= next.toLongLong())
            r.Faults << QStringLiteral("Config.ini gives %1 next, %2 was printed").arg(next, n);
    return r;
}

int RunParent(int runs, int slips, const QString &self, bool onQueue)
{
    QTextStream out(stdout);
    out << "run  killed_ms  attempts  printed  recorded  printed_not_recorded  recorded_twice  confirmed  withdrawn"
           "  removed_at_start  verdict\n";
    int bad = 0, onPaper = 0, records = 0, missing = 0, twice = 0, confirmed = 0, withdrawn = 0, forgotten = 0;
    for (int run = 1; run <= runs; ++run) {
        QTemporaryDir dir;
        QProcess make;
        make.start(kSourceDir + QStringLiteral("/db/make-database"), {dir.filePath(QStringLiteral("db/QAP_DATA3.FDB"))});
        if (!make.waitForFinished(300000) || make.exitCode() != 0) {
            out << "cannot make the database\n";
            return 2;
        }
        {
            TIniFile ini(dir.filePath(QStringLiteral("Config.ini")));
            ini.WriteString(QStringLiteral("LetterSN"), kNumberKey, QStringLiteral("1234500000"));
        }
        const QString token =
            onQueue ? QStringLiteral("crash-%1-%2").arg(QCoreApplication::applicationPid()).arg(run) : QString();
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(self, {QStringLiteral("--child"), dir.path(), QString::number(slips), token});
        child.waitForStarted();
        // The child needs about half a second to start and prints 200 slips in a few seconds:
        // kill it somewhere in its printing.
        const int killAt = 700 + int(QRandomGenerator::global()->bounded(3000));
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < killAt && child.state() != QProcess::NotRunning)
            QThread::msleep(5);
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished(10000);
        TRunResult r = CheckFolder(dir.path(), token);
        r.KilledAtMs = killAt;
        bad += !r.Faults.isEmpty();
        onPaper += r.Printed;
        records += r.Recorded;
        missing += r.PrintedNotRecorded;
        twice += r.RecordedTwice;
        confirmed += r.Confirmed;
        withdrawn += r.Withdrawn;
        forgotten += r.Forgotten;
        out << QStringLiteral("%1  %2  %3  %4  %5  %6  %7  %8  %9")
                   .arg(run, 3)
                   .arg(r.KilledAtMs, 9)
                   .arg(r.Attempts, 8)
                   .arg(r.Printed, 7)
                   .arg(r.Recorded, 8)
                   .arg(r.PrintedNotRecorded, 20)
                   .arg(r.RecordedTwice, 14)
                   .arg(r.Confirmed, 9)
                   .arg(r.Withdrawn, 9)
               << QStringLiteral("  %1  %2\n")
                   .arg(r.Removed, 16)
                   .arg(r.Faults.isEmpty() ? QStringLiteral("ok") : r.Faults.join(QStringLiteral("; ")));
        out.flush();
    }
    out << QStringLiteral("%1: %2 slips on paper, %3 recorded, %4 on paper without record, %5 recorded twice; the "
                          "starts confirmed %6 pending prints and withdrew %7\n")
               .arg(onQueue ? QStringLiteral("queue road") : QStringLiteral("file road"))
               .arg(onPaper)
               .arg(records)
               .arg(missing)
               .arg(twice)
               .arg(confirmed)
               .arg(withdrawn);
    if (onQueue)
        out << QStringLiteral("(%1 of the slips on paper were jobs the scheduler no longer listed)\n").arg(forgotten);
    out << (bad ? QStringLiteral("%1 of %2 runs broke the invariant\n").arg(bad).arg(runs)
                : QStringLiteral("all %1 runs kept the invariant\n").arg(runs));
    return bad ? 1 : 0;
}

}   // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args.at(1) == QStringLiteral("--child")) {
        StartCommonServices();
        RegisterPrintControls();
        return RunChild(args.at(2), args.at(3).toInt(), args.value(4));
    }
    if (args.size() == 3 && args.at(1) == QStringLiteral("--clear")) {
        ClearQueue(args.at(2));
        return 0;
    }
    QStringList numbers = args.mid(1);
    const bool onQueue = numbers.removeAll(QStringLiteral("--queue")) > 0;
    const int runs = numbers.size() > 0 ? numbers.at(0).toInt() : 20;
    const int slips = numbers.size() > 1 ? numbers.at(1).toInt() : 200;
    return RunParent(runs, slips, app.applicationFilePath(), onQueue);
}
