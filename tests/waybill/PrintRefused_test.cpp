// Prints to a real CUPS queue that refuses jobs, from every command that prints: nothing of the
// print is used up (waybill number, Config.ini, serial and goods counters), nothing is recorded,
// one box and one error-log line name the queue's reason.
#include "PrintSupport.h"

#include "OwnCupsQueue.h"

#include "waybill/print/CupsJob.h"
#include "waybill/print/SalesPrint.h"
#include "waybill/print/StagingFile.h"
#include "waybill/print/StagingLeftovers.h"

#include "common/base/AppFolder.h"
#include "printmodel/controls/GoodsSN.h"
#include "printmodel/controls/ProductSerial.h"
#include "printmodel/controls/SerialRule.h"
#include "support/LogFiles.h"
#include "support/PrintQueue.h"
#include "support/TempAppDir.h"

#include <QTemporaryDir>

#include <cups/cups.h>

#include <algorithm>


namespace {

const QString kKey = QStringLiteral("WAYBILL1");
// What a print uses up and leaves.
struct TTrace
{
    QString Shown, OnDisk;
    qint64 Serial = 0, Goods = 0, Rows = 0, History = 0;
    bool operator==(const TTrace &) const = default;
};

std::ostream &operator<<(std::ostream &out, const TTrace &t)
{
    return out << "number " << t.Shown.toStdString() << " (Config.ini " << t.OnDisk.toStdString() << "), serial "
               << t.Serial << ", goods " << t.Goods << ", rows " << t.Rows << ", history " << t.History;
}

// The error log's lines of failed prints.
QStringList PrintFailureLines()
{
    StopLogThread();
    const QString text = LogFilesText(AppFilePath(QStringLiteral("log")), QStringLiteral("*_Error.log"));
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral("打印失败: ")))
            lines << line;
    return lines;
}

// A small whole PDF in the folder, as another program's job would send.
QString SmallPdf(const QTemporaryDir &work, const char *name)
{
    const QString slip = QDir(work.path()).filePath(QString::fromUtf8(name));
    QFile file(slip);
    if (!file.open(QIODevice::WriteOnly) || file.write("%PDF-1.4\n%%EOF\n") <= 0 || !file.flush())
        return {};
    return slip;
}

class PrintRefused : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!queue.Made)
            QAP_SKIP_WITHOUT_PRINT_QUEUE("no queue of the test's own: " << queue.Why.toStdString());
        sn = NumberedWaybill(f, kKey, QStringLiteral("7000"));
        auto *serial = new TProductSerial(f.Page->DesignPanel());
        serial->setGeometry(500, 80, 200, 30);
        serial->SetID(QStringLiteral("SERIAL1"));
        TSerialRule rule;
        rule.SetKind(skCounter);
        rule.SetCounter(1);
        rule.SetWidth(6);
        rule.SetAutoIncrement(true);
        serial->SerialDesign()->SetRuleCount(1);
        serial->SerialDesign()->SetRule(rule.Rec, 0);
        auto *goods = new TQapGoodsSN(f.Page->DesignPanel());
        goods->setGeometry(500, 120, 200, 30);
        // A slip printed first, for the repeat commands (to the PDF files).
        SetPrinterSystem(&f.Printers);
        ASSERT_EQ(PrintOnOwnPrinter(), TPrintResult::Ok) << Joined(f.Boxes.BoxTexts());
        SetPrinterSystem(nullptr);   // the system's printers from here on
        f.Page->BoUseDocDefaultPrint = true;
        f.Page->DefaultPrint = queue.Name;
    }

    TTrace Trace() const
    {
        return {sn->text(),
                ConfigIni().ReadString(QStringLiteral("LetterSN"), kKey, QString()),
                GetSerialCounter(1, 0),
                GetSerialCounter(0, 0),
                CountOf(QStringLiteral("select count(*) from PP_EXT_LETTER")),
                CountOf(QStringLiteral("select count(*) from PP_PrintHistory"))};
    }

    PrintPage f;
    OwnCupsQueue queue{QStringLiteral("cupsreject")};
    TQapLetterSN *sn = nullptr;
};

// Every command that prints meets the refusal before it takes anything.
TEST_F(PrintRefused, AQueueThatRefusesJobsUsesUpNothingAndSaysWhy)
{
    const QString notice = QStringLiteral("每次打印均会生成对账记录和历史打印记录");
    const struct
    {
        const char *Command;
        std::function<void()> Run;
        const char *Box;
    } commands[] = {
        {"打印", [] { PrintRoad().PrintCommand(); }, "打印失败!\r\n打印机未能接收打印文档: "},
        {"快速连续打印", [] { PrintRoad().QuickPrintCommand(); }, "打印失败!\r\n打印机未能接收打印文档: "},
        {"快速连续打印, 2 x 1 布局",
         [] {
             PrintRoad().Layout = {true, 2, 100, 1, 60};
             PrintRoad().QuickPrintCommand();
             PrintRoad().Layout = {};
         },
         "打印失败!\r\n打印机未能接收打印文档: "},
        {"快速连续开单销售打印, 3 份",
         [this] {
             f.RepeatCount = 3;
             QuickSalesPrintCommand(PrintRoad());
         },
         "打印失败!\r\n打印机未能接收打印文档: "},
        {"批量重复打印, 2 份",
         [this] {
             f.RepeatCount = 2;
             PrintRoad().BatchRepeatPrint();
         },
         "批量重复打印未完成: 已打印 0 份, 共 2 份\r\n打印机未能接收打印文档: "},
    };
    for (const auto &c : commands) {
        SCOPED_TRACE(c.Command);
        const TTrace before = Trace();
        const QStringList logged = PrintFailureLines();
        f.Boxes.Calls.clear();
        c.Run();
        EXPECT_EQ(Trace(), before);
        QStringList boxes = f.Boxes.BoxTexts();
        boxes.removeAll(notice);
        EXPECT_EQ(boxes.size(), 1) << Joined(boxes);
        const QString box = boxes.value(0);
        EXPECT_TRUE(box.contains(QString::fromUtf8(c.Box)) && box.contains(queue.Name)) << box.toStdString();
        EXPECT_EQ(box.count(QStringLiteral("打印失败")), box.startsWith(QStringLiteral("打印失败")) ? 1 : 0) << box.toStdString();
        const QStringList lines = PrintFailureLines().mid(logged.size());
        EXPECT_EQ(lines.size(), 1) << Joined(lines);
        EXPECT_TRUE(lines.value(0).contains(queue.Name)) << lines.value(0).toStdString();
    }
    EXPECT_EQ(queue.Jobs(), 0);
    // The number shown is the one the next print takes.
    EXPECT_EQ(sn->text(), QStringLiteral("7001"));
}

// A print the queue refuses withdraws no job of another program's on it.
TEST_F(PrintRefused, ARefusedPrintLeavesTheOtherJobsOnTheQueue)
{
    QTemporaryDir work;
    const QString slip = SmallPdf(work, "other.pdf");
    ASSERT_FALSE(slip.isEmpty());
    // Another program's job, held by the queue from before it refused jobs.
    QString why;
    ASSERT_TRUE(RunTool(QStringLiteral("cupsdisable"), {queue.Name}, why)) << why.toStdString();
    ASSERT_TRUE(RunTool(QStringLiteral("cupsaccept"), {queue.Name}, why)) << why.toStdString();
    ForgetCupsDestinations();
    const int other = CreateCupsJob(queue.Name, "other", 0, nullptr, why);
    ASSERT_GT(other, 0) << why.toStdString();
    ASSERT_EQ(SendCupsDocument(queue.Name, other, slip, "other", why), TCupsSend::Sent) << why.toStdString();
    ASSERT_TRUE(RunTool(QStringLiteral("cupsreject"), {queue.Name}, why)) << why.toStdString();
    ForgetCupsDestinations();
    PrintRoad().PrintCommand();
    const QStringList boxes = f.Boxes.BoxTexts();
    EXPECT_TRUE(!boxes.isEmpty() && boxes.last().contains(QStringLiteral("打印机未能接收打印文档: "))) << Joined(boxes);
    const auto jobs = QueueJobsOf(queue.Name, [](const QString &) { return true; }, why);
    ASSERT_TRUE(jobs) << why.toStdString();
    ASSERT_EQ(jobs->size(), 1);
    EXPECT_EQ(jobs->first().Id, other);
    EXPECT_EQ(jobs->first().State, IPP_JSTATE_PENDING);
    ForgetCupsDestinations();
}

// A send that fails after it began to a queue that holds its jobs (the file cannot be read, or
// the queue answers the document with an error: it is empty): the job is cancelled and the queue
// shows it never began, so it counts as not printed.
TEST(CupsJobSend, SendFailedOnAQueueThatHoldsItsJobsIsWithdrawn)
{
    OwnCupsQueue queue(QStringLiteral("cupsdisable"));
    if (!queue.Made)
        QAP_SKIP_WITHOUT_PRINT_QUEUE("no queue of the test's own: " << queue.Why.toStdString());
    QFile unreadable(QStringLiteral("/proc/self/mem"));   // opens, but its first read fails
    ASSERT_TRUE(unreadable.open(QIODevice::ReadOnly));
    char byte = 0;
    ASSERT_LT(unreadable.read(&byte, 1), 0);
    QTemporaryDir work;
    const QString empty = QDir(work.path()).filePath(QStringLiteral("slip.pdf"));
    {
        QFile file(empty);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const struct
    {
        const char *What;
        QString File;
        QString Why;   // how the reason begins
    } cases[] = {
        {"file unreadable", unreadable.fileName(), queue.Name + QStringLiteral(": /proc/self/mem: ")},
        {"error answer", empty, queue.Name + QStringLiteral(": ")},
    };
    ForgetCupsDestinations();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        QString why;
        const int job = CreateCupsJob(queue.Name, "slip", 0, nullptr, why);
        ASSERT_GT(job, 0) << why.toStdString();
        EXPECT_EQ(SendCupsDocument(queue.Name, job, c.File, "slip", why), TCupsSend::Withdrawn) << why.toStdString();
        EXPECT_TRUE(why.startsWith(c.Why) && why.size() > c.Why.size()) << why.toStdString();
        const auto jobs = QueueJobsOf(queue.Name, [](const QString &) { return true; }, why);
        ASSERT_TRUE(jobs) << why.toStdString();
        const auto found = std::find_if(jobs->begin(), jobs->end(), [job](const TQueueJob &j) { return j.Id == job; });
        ASSERT_NE(found, jobs->end());
        EXPECT_EQ(found->State, IPP_JSTATE_CANCELED);
    }
    ForgetCupsDestinations();
}

// The next start reads the ticket a killed program left for its job ("<queue>\n<job id>\n", or
// only the queue while the job was being made) and withdraws the job only when it never got its
// document: one that has it may print and keeps its numbers.
TEST(CupsJobSend, StartWithdrawsOnlyTheJobsAKilledProgramLeftWithoutDocument)
{
    OwnCupsQueue queue(QStringLiteral("cupsdisable"));
    if (!queue.Made)
        QAP_SKIP_WITHOUT_PRINT_QUEUE("no queue of the test's own: " << queue.Why.toStdString());
    TempAppDir dir;
    QTemporaryDir work;
    const QString slip = SmallPdf(work, "slip.pdf");
    ASSERT_FALSE(slip.isEmpty());
    ForgetCupsDestinations();
    const struct
    {
        const char *What;
        bool Document, Numbered, Running;   // Running: a running program's ticket names the job
        ipp_jstate_t After;
    } cases[] = {
        {"killed before the document", false, true, false, IPP_JSTATE_CANCELED},
        {"killed while the job was made", false, false, false, IPP_JSTATE_CANCELED},
        {"killed while a running program's job was made", false, false, true, IPP_JSTATE_HELD},
        {"killed after the document went", true, true, false, IPP_JSTATE_PENDING},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        QString why;
        const int job = CreateCupsJob(queue.Name, "slip", 0, nullptr, why);
        ASSERT_GT(job, 0) << why.toStdString();
        if (c.Document) {
            ASSERT_EQ(SendCupsDocument(queue.Name, job, slip, "slip", why), TCupsSend::Sent) << why.toStdString();
        }
        ASSERT_FALSE(PrintStagingFolder(&why).isEmpty()) << why.toStdString();
        const QString ticket = QDir(PrintStagingPath()).filePath(QStringLiteral("qap-job-a1b2c3"));
        QFile file(ticket);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_GT(file.write(queue.Name.toUtf8() + '\n' + (c.Numbered ? QByteArray::number(job) + '\n' : QByteArray())), 0);
        file.close();
        TStagingFile running;
        if (c.Running) {
            ASSERT_TRUE(running.Create(QDir(PrintStagingPath()).filePath(QStringLiteral("qap-job-XXXXXX")), 0600, why));
            ASSERT_GT(running.write(queue.Name.toUtf8() + '\n' + QByteArray::number(job) + '\n'), 0);
        }
        RemoveStagingLeftovers(QDateTime::currentDateTime().addSecs(1));
        EXPECT_FALSE(QFile::exists(ticket));
        EXPECT_EQ(QFile::exists(running.FileName()), c.Running);
        running.Remove();
        const auto jobs = QueueJobsOf(queue.Name, [](const QString &) { return true; }, why);
        ASSERT_TRUE(jobs) << why.toStdString();
        const auto found = std::find_if(jobs->begin(), jobs->end(), [job](const TQueueJob &j) { return j.Id == job; });
        ASSERT_NE(found, jobs->end());
        EXPECT_EQ(found->State, c.After) << "job " << job;
    }
    ForgetCupsDestinations();
}

// One start meets the tickets of many killed runs at once: those of a queue that was removed go,
// and on a live queue, asked once for all its tickets, each job is treated as above.
TEST(CupsJobSend, StartSettlesTheTicketsOfLiveAndRemovedQueuesTogether)
{
    OwnCupsQueue queue(QStringLiteral("cupsdisable"));
    if (!queue.Made)
        QAP_SKIP_WITHOUT_PRINT_QUEUE("no queue of the test's own: " << queue.Why.toStdString());
    TempAppDir dir;
    QTemporaryDir work;
    const QString slip = SmallPdf(work, "slip.pdf");
    ASSERT_FALSE(slip.isEmpty());
    ForgetCupsDestinations();
    QString why;
    ASSERT_FALSE(PrintStagingFolder(&why).isEmpty()) << why.toStdString();
    const QDir staging(PrintStagingPath());
    auto leaveTicket = [&](const QString &name, const QByteArray &text) {
        QFile file(staging.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    const QByteArray live = queue.Name.toUtf8() + '\n';
    const int empty = CreateCupsJob(queue.Name, "slip", 0, nullptr, why);
    const int sent = CreateCupsJob(queue.Name, "slip", 0, nullptr, why);
    // The id-less ticket is left as its job is made: it withdraws the jobs made about its time.
    const int idless = CreateCupsJob(queue.Name, "slip", 0, nullptr, why);
    ASSERT_TRUE(leaveTicket(QStringLiteral("qap-job-idles1"), live));
    const int running = CreateCupsJob(queue.Name, "slip", 0, nullptr, why);
    ASSERT_TRUE(empty > 0 && sent > 0 && idless > 0 && running > 0) << why.toStdString();
    ASSERT_EQ(SendCupsDocument(queue.Name, sent, slip, "slip", why), TCupsSend::Sent) << why.toStdString();
    ASSERT_TRUE(leaveTicket(QStringLiteral("qap-job-empty1"), live + QByteArray::number(empty) + '\n'));
    ASSERT_TRUE(leaveTicket(QStringLiteral("qap-job-sent01"), live + QByteArray::number(sent) + '\n'));
    // A running program's ticket names its own job: the id-less tickets spare it.
    TStagingFile runningTicket;
    ASSERT_TRUE(runningTicket.Create(staging.filePath(QStringLiteral("qap-job-XXXXXX")), 0600, why));
    ASSERT_GT(runningTicket.write(live + QByteArray::number(running) + '\n'), 0);
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(leaveTicket(QStringLiteral("qap-job-gone%1").arg(i, 2, 10, QLatin1Char('0')),
                                "QapRemovedQueue\n" + (i % 2 ? QByteArray::number(7000 + i) + '\n' : QByteArray())));
    // Job numbers are the server's: a ticket of another queue that names the same number as a
    // job here (the removed queue's, a made-up one) spares nothing on this queue.
    ASSERT_TRUE(leaveTicket(QStringLiteral("qap-job-goneid"), "QapRemovedQueue\n" + QByteArray::number(idless) + '\n'));

    RemoveStagingLeftovers(QDateTime::currentDateTime().addSecs(1));
    EXPECT_EQ(staging.entryList(QDir::Files), QStringList{QFileInfo(runningTicket.FileName()).fileName()});
    runningTicket.Remove();
    const auto jobs = QueueJobsOf(queue.Name, [](const QString &) { return true; }, why);
    ASSERT_TRUE(jobs) << why.toStdString();
    const struct
    {
        int Job;
        ipp_jstate_t After;
    } expected[] = {{empty, IPP_JSTATE_CANCELED}, {sent, IPP_JSTATE_PENDING}, {idless, IPP_JSTATE_CANCELED},
                    {running, IPP_JSTATE_HELD}};
    for (const auto &e : expected) {
        const auto found = std::find_if(jobs->begin(), jobs->end(), [&e](const TQueueJob &j) { return j.Id == e.Job; });
        ASSERT_NE(found, jobs->end());
        EXPECT_EQ(found->State, e.After) << "job " << e.Job;
    }
    ForgetCupsDestinations();
}

}   // namespace
