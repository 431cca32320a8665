// Prints slips of the sample template through the real print road where shops meet trouble, and
// counts what came of them: prints Ok, prints failed with a box, records written, whole
// documents. Run by hand (as root: it mounts small file systems), not by the tests.
//
//   printfigures diskfull [slips]          the program folder on a small disk with 8 KB, 16 KB,
//                                          60 KB, 200 KB and 1.5 MB left, slips printed to PDF
//                                          files in it and to the QapPdf queue (default 150 slips
//                                          each)
//   printfigures beside cleanup|starts [slips]
//                                          one program prints (default 400 slips, to PDF files and
//                                          to the queue) while the start-up clean-up runs over and
//                                          over, or while QapLetter itself starts and ends again
//                                          and again, on the same folder
//
// Each run makes a fresh program folder with db/make-database. The printing program is this tool
// started again as a child ("--print"); queue jobs carry a title of their own, so other
// programs' jobs on the queue are not counted, and their files are removed afterwards.
#include "PdfFilePrinters.h"
#include "SampleTemplate.h"
#include "support/PdfQueue.h"
#include "support/SmallDisk.h"
#include "waybill/MarkedQueue.h"
#include "waybill/WholePdf.h"

#include "waybill/print/PrintRecords.h"
#include "waybill/print/PrintRoutine.h"
#include "waybill/print/PrinterSystem.h"
#include "waybill/print/StagingLeftovers.h"
#include "waybill/settings/ProgramSettings.h"

#include "common/base/AppFolder.h"
#include "common/base/CommonServices.h"
#include "common/base/IniFile.h"
#include "common/base/Log.h"
#include "common/db/FbHelpers.h"
#include "common/ui/ScriptedMessageService.h"
#include "printmodel/controls/LetterSN.h"
#include "printmodel/controls/RegisterControls.h"
#include "printmodel/job/PrintRenderer.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/page/EditPanels.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPrinter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <csignal>
#include <unistd.h>

namespace {

const QString kSourceDir = QStringLiteral(QAP_SOURCE_DIR);
const QString kBinaryDir = QStringLiteral(QAP_BINARY_DIR);

// The child: prints the slips in the folder, one line per slip: "ok" or "failed", the number of
// boxes and the first box's text.
int RunPrinter(const QString &folder, int slips, const QString &mark)
{
    SetAppDir(folder);
    OpenFireBirdDb(QStringLiteral("db\\QAP_DATA3.FDB"));
    TScriptedMessageService boxes;
    TPdfFilePrinters files(folder);
    std::unique_ptr<MarkedQueue> queue;
    if (mark.isEmpty()) {
        SetPrinterSystem(&files);
    } else {
        queue = std::make_unique<MarkedQueue>(mark);   // in place of the system's printers
    }
    CachedImageHook = [](const QString &key) { return ReadPrintDataCache(key); };
    AppSettings.AutoPaperLength = true;
    QScrollArea scroll;
    auto page = std::make_unique<TEditPanels>(0, &scroll);
    CurrentPage = page.get();
    if (!OpenSample(*page))
        return 2;
    page->BoUseDocDefaultPrint = !mark.isEmpty();
    page->DefaultPrint = PdfQueueName;
    QList<QLineEdit *> edits;
    for (QWidget *control : RunControlList().Controls()) {
        if (auto *sn = qobject_cast<TQapLetterSN *>(control))
            sn->LoadFromConfig();
        else if (auto *edit = qobject_cast<QLineEdit *>(control); edit && control->inherits("TQAPEdit"))
            edits << edit;
    }
    QTextStream out(stdout);
    for (int i = 0; i < slips; ++i) {
        for (int e = 0; e < edits.size(); ++e)
            edits[e]->setText(QStringLiteral("收件人%1-%2 北京市海淀区").arg(i).arg(e));
        boxes.Calls.clear();
        TPrintRunOptions o;
        o.OwnPrinter = true;
        const TPrintResult r = PrintRoad().PrintCurrentTemplate(PrinterModeDefault, o);
        const QStringList texts = boxes.BoxTexts();
        QString first = texts.isEmpty() ? QString() : texts.first();
        first.replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
        out << (r == TPrintResult::Ok ? "ok" : "failed") << '\t' << texts.size() << '\t' << first << '\n';
        out.flush();
    }
    CurrentPage = nullptr;
    page.reset();
    SetPrinterSystem(nullptr);
    CloseFireBirdDb();
    StopLogThread();
    return 0;
}

struct TFigures
{
    int Ok = 0, Failed = 0, FailedWithBox = 0, OkWithBox = 0;
    qint64 Records = -1;
    int Whole = 0, Documents = 0;   // whole documents of all that came out
    int Jobs = -1, JobsPrinted = 0;  // the queue's jobs of the run, and those it printed
    QMap<QString, int> Reasons;      // the failures' boxes, without the slip's own details
};

// The queue's jobs of the mark once they ended (waiting while the queue gets on with them, up to
// two minutes without one ending): all, and those printed.
QList<int> MarkedJobs(const QString &mark, int &printed)
{
    QList<int> ids;
    QElapsedTimer clock;
    clock.start();
    int endedBefore = -1;
    for (;;) {
        ids.clear();
        printed = 0;
        int ended = 0;
        QString why;
        const auto jobs = PdfQueueJobs([&mark](const QString &title) { return title == mark; }, why);
        for (const TQueueJob &job : jobs.value_or(QList<TQueueJob>())) {
            ids << job.Id;
            ended += job.State >= IPP_JSTATE_CANCELED;
            printed += job.State == IPP_JSTATE_COMPLETED;
        }
        if (ended != endedBefore) {
            endedBefore = ended;
            clock.restart();
        }
        if (ended == ids.size() || clock.elapsed() > 120000)
            return ids;
        QThread::msleep(250);
    }
}

// Counts what the child's prints left: its lines, the records, the documents.
void Count(const QString &folder, const QByteArray &lines, const QString &mark, TFigures &f)
{
    for (const QByteArray &line : lines.split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() < 3)
            continue;
        const bool ok = parts[0] == "ok";
        const int boxes = parts[1].toInt();
        (ok ? f.Ok : f.Failed)++;
        (ok ? f.OkWithBox : f.FailedWithBox) += boxes > 0;
        if (!ok) {
            // The reason without paths and numbers of one slip.
            QString reason = QString::fromUtf8(parts[2]);
            reason.replace(QRegularExpression(QStringLiteral("/\\S*")), QStringLiteral("<file>"));
            reason.replace(QRegularExpression(QStringLiteral("\\d{3,}")), QStringLiteral("<n>"));
            f.Reasons[reason]++;
        }
    }
    SetAppDir(folder);
    OpenFireBirdDb(QStringLiteral("db\\QAP_DATA3.FDB"));
    {
        TScopedQuery q;
        if (OpenQuerySql(q.Query, QStringLiteral("select count(*) from PP_EXT_LETTER where iType = 1")) && q->RecordCount() > 0)
            f.Records = q->FieldValue(0).toLongLong();
    }
    CloseFireBirdDb();
    StopLogThread();
    if (mark.isEmpty()) {
        const QDir out(folder);
        for (const QString &name : out.entryList({QStringLiteral("slip*.pdf")}, QDir::Files)) {
            ++f.Documents;
            f.Whole += WholePdf(out.filePath(name));
        }
        return;
    }
    const QList<int> jobs = MarkedJobs(mark, f.JobsPrinted);
    f.Jobs = int(jobs.size());
    for (const QString &file : PdfQueueFiles(mark)) {
        ++f.Documents;
        f.Whole += WholePdf(file);
        QFile::remove(file);
    }
}

QString Mark()
{
    return QStringLiteral("QapFigures%1x%2").arg(::getpid()).arg(QRandomGenerator::global()->bounded(1000000));
}

// A program folder in `folder`: the database, the waybill number and the run count of a user who
// has started it before.
bool MakeProgramFolder(const QString &folder, const QString &database)
{
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("db")));
    if (!QFile::copy(database, QDir(folder).filePath(QStringLiteral("db/QAP_DATA3.FDB"))))
        return false;
    {
        TIniFile ini(QDir(folder).filePath(QStringLiteral("Config.ini")));
        ini.WriteString(QStringLiteral("LetterSN"), QStringLiteral("SAMPLE_WAYBILL_NO"), QStringLiteral("1234500000"));
    }
    QFile update(QDir(folder).filePath(QStringLiteral("update.ini")));
    return update.open(QIODevice::WriteOnly) && update.write("[web]\r\nc=1\r\n") > 0;
}

QProcess *StartPrinter(const QString &self, const QString &folder, int slips, const QString &mark)
{
    auto *child = new QProcess;
    child->setProcessChannelMode(QProcess::SeparateChannels);
    child->setReadChannel(QProcess::StandardOutput);
    child->start(self, {QStringLiteral("--print"), folder, QString::number(slips), mark});
    child->waitForStarted();
    return child;
}

void Report(QTextStream &out, const QString &what, const TFigures &f)
{
    out << what << ": ok " << f.Ok << " (with a box " << f.OkWithBox << "), failed " << f.Failed << " (with a box "
        << f.FailedWithBox << "), records " << f.Records;
    if (f.Jobs >= 0)
        out << ", queue jobs " << f.Jobs << " (printed " << f.JobsPrinted << ")";
    out << ", documents " << f.Documents << " of which whole " << f.Whole << '\n';
    for (auto it = f.Reasons.cbegin(); it != f.Reasons.cend(); ++it)
        out << "    " << it.value() << " x " << it.key() << '\n';
    out.flush();
}

int DiskFull(const QString &self, const QString &database, int slips)
{
    QTextStream out(stdout);
    for (const bool queue : {false, true}) {
        for (const qint64 left : {8 * 1024LL, 16 * 1024LL, 60 * 1024LL, 200 * 1024LL, 1536 * 1024LL}) {
            QTemporaryDir dir;
            const QString folder = dir.filePath(QStringLiteral("program"));
            SmallDisk disk(folder, 64LL << 20);
            if (!disk.Mounted()) {
                out << disk.Why() << '\n';
                return 2;
            }
            if (!MakeProgramFolder(folder, database) || !disk.LeaveFree(left)) {
                out << "cannot lay out the program folder\n";
                return 2;
            }
            const QString mark = queue ? Mark() : QString();
            QProcess *child = StartPrinter(self, folder, slips, mark);
            child->waitForFinished(-1);
            TFigures f;
            Count(folder, child->readAllStandardOutput(), mark, f);
            delete child;
            Report(out, QStringLiteral("%1, %2 KB left, %3 slips").arg(queue ? "queue" : "file").arg(left / 1024).arg(slips),
                   f);
        }
    }
    return 0;
}

// Starts QapLetter on the folder and ends it with SIGTERM once its database is open.
bool StartAndEndQapLetter(const QString &program)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, {});
    if (!p.waitForStarted())
        return false;
    QThread::msleep(1000);
    ::kill(pid_t(p.processId()), SIGTERM);
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

int Beside(const QString &self, const QString &database, bool starts, int slips)
{
    QTextStream out(stdout);
    for (const bool queue : {false, true}) {
        QTemporaryDir dir;
        const QString folder = dir.path();
        if (!MakeProgramFolder(folder, database)) {
            out << "cannot lay out the program folder\n";
            return 2;
        }
        const QString program = QDir(folder).filePath(QStringLiteral("QapLetter"));
        if (starts && !QFile::copy(kBinaryDir + QStringLiteral("/apps/QapLetter"), program)) {
            out << "no QapLetter in " << kBinaryDir << "/apps\n";
            return 2;
        }
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString mark = queue ? Mark() : QString();
        QProcess *child = StartPrinter(self, folder, slips, mark);
        QByteArray lines;
        int runs = 0, runsOk = 0;
        SetAppDir(folder);
        while (child->state() != QProcess::NotRunning) {
            if (starts)
                runsOk += StartAndEndQapLetter(program);
            else
                RemoveStagingLeftovers(QDateTime::currentDateTime());
            ++runs;
            child->waitForFinished(1);
            lines += child->readAllStandardOutput();
        }
        lines += child->readAllStandardOutput();
        delete child;
        TFigures f;
        Count(folder, lines, mark, f);
        Report(out,
               QStringLiteral("%1, %2 slips beside %3 %4").arg(queue ? "queue" : "file").arg(slips).arg(runs).arg(
                   starts ? QStringLiteral("starts of QapLetter (%1 ended with 0)").arg(runsOk)
                          : QStringLiteral("start-up clean-ups")),
               f);
    }
    return 0;
}

}   // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args.at(1) == QStringLiteral("--print")) {
        StartCommonServices();
        RegisterPrintControls();
        return RunPrinter(args.at(2), args.at(3).toInt(), args.value(4));
    }
    const QString kind = args.value(1);
    QTemporaryDir made;
    const QString database = made.filePath(QStringLiteral("db/QAP_DATA3.FDB"));
    QProcess make;
    make.start(kSourceDir + QStringLiteral("/db/make-database"), {database});
    if (!make.waitForFinished(300000) || make.exitCode() != 0) {
        QTextStream(stderr) << "cannot make the database\n";
        return 2;
    }
    if (kind == QStringLiteral("diskfull"))
        return DiskFull(app.applicationFilePath(), database, args.size() > 2 ? args.at(2).toInt() : 150);
    if (kind == QStringLiteral("beside") && args.size() > 2)
        return Beside(app.applicationFilePath(), database, args.at(2) == QStringLiteral("starts"),
                      args.size() > 3 ? args.at(3).toInt() : 400);
    QTextStream(stderr) << "printfigures diskfull [slips] | printfigures beside cleanup|starts [slips]\n";
    return 2;
}
