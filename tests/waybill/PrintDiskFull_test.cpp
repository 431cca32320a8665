// Prints whose document does not fit on the disk any more (a small tmpfs of the test's own,
// filled up): the slip is never reported printed, nothing is recorded, the waybill number goes
// back and one box names the cause, on the file road and on the printer queue's road. Without
// the right to mount they skip with the reason, or fail with it where every print test is
// required.
#include "MarkedQueue.h"
#include "PrintSupport.h"
#include "support/PrintQueue.h"

#include "common/base/AppFolder.h"
#include "support/SmallDisk.h"
#include "waybill/print/StagingLeftovers.h"

#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstring>

namespace {

const QString kKey = QStringLiteral("WAYBILL1");
constexpr qint64 kDiskBytes = 1024 * 1024;
// Left free for the slip that does not fit: one page of the disk, less than half a slip.
constexpr qint64 kLeftBytes = 4096;

QString NumberInConfig()
{
    return ConfigIni().ReadString(QStringLiteral("LetterSN"), kKey, QString());
}

const QString NoSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));

// The failed print's one box: the print failed because its document was cut short, and why.
void ExpectOneDiskFullBox(const PrintPage &f, bool systemReason)
{
    ASSERT_EQ(f.Boxes.BoxTexts().size(), 1) << f.Boxes.BoxTexts().join(QStringLiteral(" | ")).toStdString();
    const QString box = f.Boxes.BoxTexts().first();
    EXPECT_TRUE(box.startsWith(QStringLiteral("打印失败!"))) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("打印文档未能完整写入"))) << box.toStdString();
    if (systemReason) {
        EXPECT_TRUE(box.contains(NoSpace)) << box.toStdString();
    }
}

// Slips printed to PDF files in a folder on the small disk, staged beside their file and
// written by the printer itself: one that fits, one that does not, one after room was made.
TEST(PrintDiskFull, SlipCutShortInTheOutputFolderFailsAndIsNotRecorded)
{
    const struct
    {
        const char *Road;
        bool Staged;
    } roads[] = {{"staged beside its file", true}, {"written by the printer", false}};
    for (const auto &road : roads) {
        SCOPED_TRACE(road.Road);
        PrintPage f;
        SmallDisk disk(QDir(f.Db.dir()).filePath(QStringLiteral("out")), kDiskBytes);
        if (!disk.Mounted())
            QAP_SKIP_WITHOUT_PRINT_QUEUE(disk.Why().toStdString());
        f.Printers.Folder = disk.Folder();
        f.Printers.Stage = road.Staged;
        TQapLetterSN *sn = NumberedWaybill(f, kKey, QStringLiteral("3000"));

        ASSERT_EQ(PrintOnOwnPrinter(), TPrintResult::Ok);
        ASSERT_EQ(f.Printers.Written().size(), 1);
        const QString first = f.Printers.Written().first();
        ASSERT_TRUE(WholePdf(first));
        ASSERT_GT(QFileInfo(first).size(), 2 * kLeftBytes) << "a slip needs more than the room left below";

        ASSERT_TRUE(disk.LeaveFree(kLeftBytes));
        f.Boxes.Calls.clear();
        EXPECT_EQ(PrintOnOwnPrinter(), TPrintResult::Failed);
        ExpectOneDiskFullBox(f, road.Staged);
        EXPECT_EQ(Joined(f.Printers.Written()), first.toStdString()) << "no slip cut short is left as printed";
        EXPECT_EQ(Joined(QDir(disk.Folder()).entryList({QStringLiteral("*.part")}, QDir::Files)), "");
        EXPECT_EQ(Joined(RecordedNumbers()), "3000");
        EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_PrintHistory")), 1);
        EXPECT_EQ(NumberInConfig().toStdString(), "3001") << "the number went back";
        EXPECT_EQ(sn->text().toStdString(), "3001");

        disk.Unfill();
        f.Boxes.Calls.clear();
        ASSERT_EQ(PrintOnOwnPrinter(), TPrintResult::Ok);
        EXPECT_TRUE(f.Boxes.BoxTexts().isEmpty());
        ASSERT_EQ(f.Printers.Written().size(), 2);
        EXPECT_TRUE(WholePdf(f.Printers.Written().last()));
        EXPECT_EQ(Joined(RecordedNumbers()), "3000 3001");
        EXPECT_EQ(NumberInConfig().toStdString(), "3002");
    }
}

// Config.ini on the small disk (the program folder's Config.ini links to it), full once the slip
// went out and its records were committed: the print is Ok, and its one box says the last
// print's settings were not saved, naming the keys; with room again they are.
TEST(PrintDiskFull, LastPrintSettingsThatDoNotFitAreReportedAndThePrintStaysOk)
{
    PrintPage f;
    SmallDisk disk(QDir(f.Db.dir()).filePath(QStringLiteral("settings")), kDiskBytes);
    if (!disk.Mounted())
        QAP_SKIP_WITHOUT_PRINT_QUEUE(disk.Why().toStdString());
    const QString ini = AppFilePath(QStringLiteral("Config.ini"));
    const QString onDisk = QDir(disk.Folder()).filePath(QStringLiteral("Config.ini"));
    if (QFile::exists(ini)) {
        ASSERT_TRUE(QFile::copy(ini, onDisk) && QFile::remove(ini));
    }
    ASSERT_TRUE(QFile::link(onDisk, ini));
    TQapLetterSN *sn = NumberedWaybill(f, kKey, QStringLiteral("3000"));
    PrintRoad().StepHook = [&disk](TPrintStep step) {
        if (step == TPrintStep::AfterCommit) {
            ASSERT_TRUE(disk.LeaveFree(0));
        }
    };
    EXPECT_EQ(PrintOnOwnPrinter(), TPrintResult::Ok);
    PrintRoad().StepHook = nullptr;
    ASSERT_EQ(f.Boxes.BoxTexts().size(), 1) << Joined(f.Boxes.BoxTexts());
    const QString box = f.Boxes.BoxTexts().first();
    EXPECT_FALSE(box.contains(QStringLiteral("打印失败"))) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("LastPrintInfo")) && box.contains(QStringLiteral("nLeft"))) << box.toStdString();
    ASSERT_EQ(f.Printers.Written().size(), 1);
    EXPECT_TRUE(WholePdf(f.Printers.Written().first()));
    EXPECT_EQ(Joined(RecordedNumbers()), "3000");
    EXPECT_EQ(NumberInConfig().toStdString(), "3001");
    EXPECT_EQ(sn->text().toStdString(), "3001");
    EXPECT_TRUE(QFileInfo(ini).isSymLink());

    disk.Unfill();
    f.Boxes.Calls.clear();
    ASSERT_EQ(PrintOnOwnPrinter(), TPrintResult::Ok);
    EXPECT_EQ(Joined(f.Boxes.BoxTexts()), "");
    EXPECT_TRUE(ConfigIni().ValueExists(QStringLiteral("LastPrintInfo"), QStringLiteral("LastPaperHeigth")));
}

// Quick print into two cells of one sheet on the small disk: a sheet cut short records none of
// its cells and leaves nothing in the folder.
TEST(PrintDiskFull, LayoutSheetCutShortRecordsNoneOfItsCells)
{
    PrintPage f;
    SmallDisk disk(QDir(f.Db.dir()).filePath(QStringLiteral("out")), kDiskBytes);
    if (!disk.Mounted())
        QAP_SKIP_WITHOUT_PRINT_QUEUE(disk.Why().toStdString());
    f.Printers.Folder = disk.Folder();
    NumberedWaybill(f, kKey, QStringLiteral("5000"));
    PrintRoad().Layout = {true, 2, 100, 1, 60};

    ASSERT_TRUE(disk.LeaveFree(kLeftBytes));
    PrintRoad().QuickPrintCommand();
    ExpectOneDiskFullBox(f, true);
    EXPECT_EQ(Joined(f.Printers.Written()), "");
    EXPECT_EQ(Joined(QDir(disk.Folder()).entryList({QStringLiteral("*.part")}, QDir::Files)), "");
    EXPECT_EQ(Joined(RecordedNumbers()), "");
    EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_PrintHistory")), 0);

    disk.Unfill();
    f.Boxes.Calls.clear();
    PrintRoad().QuickPrintCommand();
    EXPECT_EQ(Joined(f.Boxes.BoxTexts()), "");
    ASSERT_EQ(f.Printers.Written().size(), 1);
    EXPECT_TRUE(WholePdf(f.Printers.Written().last()));
    EXPECT_EQ(RecordedNumbers().size(), 2);
}

// A slip for the printer queue, staged in the program's staging folder on the small disk: one
// that fits reaches the queue whole; one that does not never reaches the queue.
TEST(PrintDiskFull, SlipCutShortInTheStagingFolderNeverReachesTheQueue)
{
    if (!PdfQueueThere())
        QAP_SKIP_WITHOUT_PRINT_QUEUE("no PDF printer queue " << PdfQueueName.toStdString()
                                                              << " (scripts/cups-setup makes it)");
    OwnQueueJobs own;
    PrintPage f;
    SmallDisk disk(PrintStagingPath(), kDiskBytes);
    if (!disk.Mounted())
        QAP_SKIP_WITHOUT_PRINT_QUEUE(disk.Why().toStdString());
    MarkedQueue queue(own.Title(QStringLiteral("diskfull")));
    f.Page->BoUseDocDefaultPrint = true;
    f.Page->DefaultPrint = PdfQueueName;
    TQapLetterSN *sn = NumberedWaybill(f, kKey, QStringLiteral("4000"));

    ASSERT_EQ(PrintOnOwnPrinter(), TPrintResult::Ok) << f.Boxes.BoxTexts().join(QStringLiteral(" | ")).toStdString();
    QString why;
    const QString printed = own.WaitForFile(queue.Mark, why);
    ASSERT_FALSE(printed.isEmpty()) << why.toStdString();
    EXPECT_TRUE(WholePdf(printed)) << "the queue printed the slip";

    ASSERT_TRUE(disk.LeaveFree(kLeftBytes));
    f.Boxes.Calls.clear();
    EXPECT_EQ(PrintOnOwnPrinter(), TPrintResult::Failed);
    ExpectOneDiskFullBox(f, true);
    EXPECT_EQ(Joined(QDir(disk.Folder()).entryList(QDir::Files)), "") << "no staged document is left";
    EXPECT_EQ(Joined(RecordedNumbers()), "4000");
    EXPECT_EQ(NumberInConfig().toStdString(), "4001") << "the number went back";
    EXPECT_EQ(sn->text().toStdString(), "4001");
    QThread::msleep(1000);
    // The job made for the slip cut short never got it.
    const auto jobs = own.Jobs(queue.Mark, why);
    ASSERT_TRUE(jobs) << why.toStdString();
    ASSERT_EQ(jobs->size(), 2);
    EXPECT_EQ(jobs->last().State, IPP_JSTATE_CANCELED) << "job " << jobs->last().Id;
    EXPECT_EQ(own.Files(queue.Mark), QStringList(printed));
}

}   // namespace
