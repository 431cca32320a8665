// A second program starts on the folder while the first prints (its start-up clean-up runs over
// and over beside a child process that prints): the clean-up leaves the documents the printing
// program has staged, and every one of its prints is Ok, on the file road and on the road to
// the printer queue.
#include "MarkedQueue.h"
#include "PrintSupport.h"
#include "support/PrintQueue.h"

#include "common/base/AppFolder.h"
#include "waybill/print/StagingLeftovers.h"

#include <QCoreApplication>

#include <iostream>
#include <optional>

namespace {

const QString kKey = QStringLiteral("WAYBILL1");

// Runs the printing child beside the clean-up until it ends.
void CleanUpBesideAPrintingProgram(OwnQueueJobs *queue, int slips)
{
    const QString queueMark = queue ? queue->Title(QStringLiteral("beside")) : QString();
    PrintPage f;
    ConfigIni().WriteString(QStringLiteral("LetterSN"), kKey, QStringLiteral("6000"));
    CloseFireBirdDb();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QAP_BESIDE_DIR"), f.Db.dir());
    env.insert(QStringLiteral("QAP_BESIDE_SLIPS"), QString::number(slips));
    env.insert(QStringLiteral("QAP_BESIDE_QUEUE_MARK"), queueMark);
    const QString childTemp = QDir(f.Db.dir()).filePath(QStringLiteral("child-tmp"));
    QDir().mkpath(childTemp);
    env.insert(QStringLiteral("TMPDIR"), childTemp);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=PrintBesideAStartChild.Run")});
    ASSERT_TRUE(child.waitForStarted());
    int cleanUps = 0;
    QStringList removed;
    while (!child.waitForFinished(1)) {
        removed += RemoveStagingLeftovers(QDateTime::currentDateTime());
        ++cleanUps;
    }
    std::cout << cleanUps << " clean-ups beside " << slips << " prints\n";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    EXPECT_EQ(Joined(removed), "") << "the clean-up removed files of the running program";
    OpenFireBirdDb(ScratchDb::RelativeName());
    QStringList expected;
    for (int i = 0; i < slips; ++i)
        expected << QString::number(6000 + i);
    EXPECT_EQ(Joined(RecordedNumbers()), Joined(expected));
    if (queueMark.isEmpty()) {
        QStringList pdfs = QDir(f.Db.dir()).entryList({QStringLiteral("p*.pdf")}, QDir::Files);
        EXPECT_EQ(pdfs.size(), slips);
        for (const QString &pdf : pdfs)
            EXPECT_TRUE(WholePdf(QDir(f.Db.dir()).filePath(pdf))) << pdf.toStdString();
    } else {
        QString why;
        const QStringList files = queue->WaitForFiles(queueMark, slips, why);
        ASSERT_EQ(files.size(), slips) << "every job printed: " << why.toStdString();
        for (const QString &file : files)
            EXPECT_TRUE(WholePdf(file)) << file.toStdString();
    }
}

// Documents staged beside their PDF file in the program folder.
TEST(StagingLeftovers, CleanUpBesideARunningPrintLeavesItsDocumentsOnTheFileRoad)
{
    CleanUpBesideAPrintingProgram(nullptr, 150);
}

// Documents staged in the program's staging folder for the printer queue.
TEST(StagingLeftovers, CleanUpBesideARunningPrintLeavesItsDocumentsOnTheQueueRoad)
{
    if (!PdfQueueThere())
        QAP_SKIP_WITHOUT_PRINT_QUEUE("no PDF printer queue " << PdfQueueName.toStdString()
                                                              << " (scripts/cups-setup makes it)");
    OwnQueueJobs queue;
    CleanUpBesideAPrintingProgram(&queue, 12);
}

// The printing program of the tests above: prints its slips in the parent's program folder,
// each of them Ok.
TEST(PrintBesideAStartChild, Run)
{
    const QString folder = qEnvironmentVariable("QAP_BESIDE_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "run by StagingLeftovers.CleanUpBesideARunningPrintLeavesItsDocuments*";
    PrintPage f;   // its own scratch folder, left for the parent's below
    SetAppDir(folder);
    CloseFireBirdDb();
    OpenFireBirdDb(ScratchDb::RelativeName());
    f.Printers.Folder = folder;
    std::optional<MarkedQueue> queue;
    if (const QString mark = qEnvironmentVariable("QAP_BESIDE_QUEUE_MARK"); !mark.isEmpty()) {
        queue.emplace(mark);
        f.Page->BoUseDocDefaultPrint = true;
        f.Page->DefaultPrint = PdfQueueName;
    }
    NumberedWaybill(f, kKey, ConfigIni().ReadString(QStringLiteral("LetterSN"), kKey, QString()));
    const int slips = qEnvironmentVariableIntValue("QAP_BESIDE_SLIPS");
    for (int i = 0; i < slips; ++i)
        ASSERT_EQ(PrintOnOwnPrinter(), TPrintResult::Ok)
            << "slip " << i << ": " << f.Boxes.BoxTexts().join(QStringLiteral(" | ")).toStdString();
    CloseFireBirdDb();
}

}   // namespace
