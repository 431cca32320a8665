// Kills a run of recorded prints at a random moment and checks what is left.
//
//   crashtest [runs] [slips]      (defaults 20 and 200)
//
// Each run makes a fresh program folder with a database, starts itself as a child that prints
// the sample template's slips to PDF files with every record kept, kills the child (SIGKILL) at
// a random moment, and checks: the database opens and its waybill and history rows pair up;
// every recorded slip was printed; at most one slip printed and not recorded (a kill inside the
// commit); no waybill number printed twice, and the number Config.ini would give next was never
// printed; after the clean-up of the next start no staging file is left. Not run by the tests.
#include "PdfFilePrinters.h"
#include "SampleTemplate.h"

#include "waybill/print/PdfEnd.h"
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

#include <csignal>
#include <cstdio>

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

// The child: prints slips until it is killed; before each print it notes the file and number.
int RunChild(const QString &folder, int slips)
{
    SetAppDir(folder);
    OpenFireBirdDb(QStringLiteral("db\\QAP_DATA3.FDB"));
    TScriptedMessageService boxes;
    PdfFiles printers(folder);
    SetPrinterSystem(&printers);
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
    QFile notes(QDir(folder).filePath(QStringLiteral("attempts.txt")));
    notes.open(QIODevice::WriteOnly | QIODevice::Append);
    for (int i = 0; i < slips; ++i) {
        for (int e = 0; e < edits.size(); ++e)
            edits[e]->setText(QStringLiteral("收件人%1-%2 北京市海淀区").arg(i).arg(e));
        notes.write(QStringLiteral("slip%1.pdf %2\n").arg(printers.Next, 5, 10, QLatin1Char('0')).arg(number->text()).toUtf8());
        notes.flush();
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
    QStringList Faults;
};

TRunResult CheckFolder(const QString &folder)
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
    QSet<QString> printed;
    for (auto it = numberOf.cbegin(); it != numberOf.cend(); ++it) {
        if (!PdfFileEnds(QDir(folder).filePath(it.key())))
            continue;
        ++r.Printed;
        if (printed.contains(it.value()))
            r.Faults << QStringLiteral("number %1 printed twice").arg(it.value());
        printed << it.value();
    }
    SetAppDir(folder);
    try {
        OpenFireBirdDb(QStringLiteral("db\\QAP_DATA3.FDB"));
    } catch (const std::exception &e) {
        r.Faults << QStringLiteral("database does not open: ") + QString::fromUtf8(e.what());
        return r;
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
    CloseFireBirdDb();
    if (r.Recorded != recorded.size())
        r.Faults << QStringLiteral("a number recorded twice");
    for (const QString &n : recorded)
        if (!printed.contains(n))
            r.Faults << QStringLiteral("number %1 recorded, not printed").arg(n);
    for (const QString &n : printed)
        if (!recorded.contains(n))
            ++r.PrintedNotRecorded;
    if (r.PrintedNotRecorded > 1)
        r.Faults << QStringLiteral("%1 slips printed and not recorded").arg(r.PrintedNotRecorded);
    // The next start removes every staging file the kill left.
    r.Removed = int(RemoveStagingLeftovers(QDateTime::currentDateTime()).size());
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

int RunParent(int runs, int slips, const QString &self)
{
    QTextStream out(stdout);
    out << "run  killed_ms  attempts  printed  recorded  printed_not_recorded  removed_at_start  verdict\n";
    int bad = 0;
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
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(self, {QStringLiteral("--child"), dir.path(), QString::number(slips)});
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
        TRunResult r = CheckFolder(dir.path());
        r.KilledAtMs = killAt;
        bad += !r.Faults.isEmpty();
        out << QStringLiteral("%1  %2  %3  %4  %5  %6  %7  %8\n")
                   .arg(run, 3)
                   .arg(r.KilledAtMs, 9)
                   .arg(r.Attempts, 8)
                   .arg(r.Printed, 7)
                   .arg(r.Recorded, 8)
                   .arg(r.PrintedNotRecorded, 20)
                   .arg(r.Removed, 16)
                   .arg(r.Faults.isEmpty() ? QStringLiteral("ok") : r.Faults.join(QStringLiteral("; ")));
        out.flush();
    }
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
        return RunChild(args.at(2), args.at(3).toInt());
    }
    const int runs = args.size() > 1 ? args.at(1).toInt() : 20;
    const int slips = args.size() > 2 ? args.at(2).toInt() : 200;
    return RunParent(runs, slips, app.applicationFilePath());
}
