// A slip that reached its printer keeps its records whatever stops the program between the
// hand-over and their confirmation: the records wait as pending, and the next start confirms
// those whose document went out and withdraws the others, their numbers given back.

#include "PrintSupport.h"
#include "MarkedQueue.h"

#include "waybill/print/PendingPrints.h"
#include "waybill/print/StagingLeftovers.h"
#include "waybill/print/CupsJob.h"
#include "waybill/print/PdfEnd.h"
#include "common/base/AppFolder.h"
#include "support/PrintQueue.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>

#include <csignal>

namespace {

const QString Key = QStringLiteral("WAYBILL1");
const QString First = QStringLiteral("8000");

// What the start does with what a killed run left: the staging clean-up before the database
// opens, the pending prints once it is open.
TPendingOutcome StartAfterTheKill()
{
    RemoveStagingLeftovers(QDateTime::currentDateTime().addMSecs(1));
    OpenFireBirdDb(ScratchDb::RelativeName());
    return SettlePendingPrints();
}

qint64 Pending()
{
    return CountOf(QStringLiteral("select count(*) from PP_PRINT_PENDING"));
}

}   // namespace

// A program killed just before the document goes (nothing on paper) or just after it went
// (before the records were confirmed), on the file road and on the queue road: after the next
// start the slip on paper has its waybill row and its history row once, a slip that never went
// out has none and its number is back, and nothing stays pending. A second start changes nothing.
TEST(PendingPrintKill, TheNextStartRecordsWhatWentOutAndWithdrawsWhatDidNot)
{
    const struct
    {
        const char *Road;
        const char *Step;
        bool OnPaper;
    } cases[] = {
        {"file", "commit", true},
        {"file", "document", false},
        {"queue", "commit", true},
        {"queue", "document", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Road) + " road, killed before the " + c.Step);
        const bool queue = QByteArray(c.Road) == "queue";
        if (queue && !PdfQueueThere())
            QAP_SKIP_WITHOUT_PRINT_QUEUE("no PDF printer queue " << PdfQueueName.toStdString());
        OwnQueueJobs own;
        PrintPage f;
        ASSERT_TRUE(ConfigIni().WriteString(QStringLiteral("LetterSN"), Key, First));
        const QString mark = own.Title(QStringLiteral("pending"));
        CloseFireBirdDb();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QAP_PENDING_DIR"), f.Db.dir());
        env.insert(QStringLiteral("QAP_PENDING_ROAD"), QString::fromLatin1(c.Road));
        env.insert(QStringLiteral("QAP_PENDING_STEP"), QString::fromLatin1(c.Step));
        env.insert(QStringLiteral("QAP_PENDING_MARK"), mark);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=PendingPrintChild.KilledAtItsStep")});
        ASSERT_TRUE(child.waitForFinished(120000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAll().toStdString();

        const TPendingOutcome settled = StartAfterTheKill();
        EXPECT_EQ(settled.Confirmed, c.OnPaper ? 1 : 0);
        EXPECT_EQ(settled.Withdrawn, c.OnPaper ? 0 : 1);
        EXPECT_EQ(settled.Left, 0);
        const QString pdf = QDir(f.Db.dir()).filePath(QStringLiteral("p0.pdf"));
        if (queue) {
            QString why;
            const auto jobs = own.Jobs(mark, why);
            ASSERT_TRUE(jobs) << why.toStdString();
            ASSERT_EQ(jobs->size(), 1);
            if (c.OnPaper)
                EXPECT_FALSE(own.WaitForFile(mark, why).isEmpty()) << why.toStdString();
            else
                EXPECT_EQ(jobs->first().State, IPP_JSTATE_CANCELED) << "job " << jobs->first().Id;
        } else {
            EXPECT_EQ(QFile::exists(pdf), c.OnPaper);
            if (c.OnPaper) {
                QString why;
                EXPECT_TRUE(PdfFileEnds(pdf, why)) << why.toStdString();
            }
        }
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start == 0 ? "first start" : "second start");
            EXPECT_EQ(RecordedNumbers(), c.OnPaper ? QStringList{First} : QStringList());
            EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_PrintHistory h join PP_EXT_LETTER l on l.ID = h.LinkId "
                                             "where l.iType = 1")),
                      c.OnPaper ? 1 : 0);
            EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_EXT_LETTER where iType = 0")), c.OnPaper ? 1 : 0)
                << "the recipient's address-book row";
            EXPECT_EQ(Pending(), 0);
            EXPECT_EQ(ConfigIni().ReadString(QStringLiteral("LetterSN"), Key, QString()),
                      c.OnPaper ? QStringLiteral("8001") : First);
            CloseFireBirdDb();
            const TPendingOutcome again = StartAfterTheKill();
            EXPECT_EQ(again.Confirmed + again.Withdrawn + again.Left, 0);
        }
        EXPECT_EQ(QDir(PrintStagingPath()).entryList(QDir::Files), QStringList());
    }
}

// The program of the test above: prints one numbered slip into p0.pdf or to the PDF queue,
// with the records and the numbers in the test's folder, and is killed at the step it is told.
TEST(PendingPrintChild, KilledAtItsStep)
{
    const QString folder = qEnvironmentVariable("QAP_PENDING_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "run by PendingPrintKill.TheNextStartRecordsWhatWentOutAndWithdrawsWhatDidNot";
    PrintPage f;
    SetAppDir(folder);
    CloseFireBirdDb();
    OpenFireBirdDb(ScratchDb::RelativeName());
    std::optional<MarkedQueue> queue;
    if (qEnvironmentVariable("QAP_PENDING_ROAD") == QStringLiteral("queue")) {
        queue.emplace(qEnvironmentVariable("QAP_PENDING_MARK"));
        f.Page->BoUseDocDefaultPrint = true;
        f.Page->DefaultPrint = PdfQueueName;
    } else {
        f.Printers.Folder = folder;   // the slip goes to p0.pdf there
    }
    NumberedWaybill(f, Key, QString());
    const TPrintStep at =
        qEnvironmentVariable("QAP_PENDING_STEP") == QStringLiteral("commit") ? TPrintStep::BeforeCommit : TPrintStep::BeforeDocument;
    PrintRoad().StepHook = [at](TPrintStep step) {
        if (step == at)
            ::raise(SIGKILL);
    };
    PrintOnOwnPrinter();
    ADD_FAILURE() << "not killed";
}

// The records of a slip, or of a sheet of layout cells, whose document went out but whose commit
// failed (here the database refuses the end of the pending print, as a server that went away
// would) are not lost: the box says so, and the next print writes them first, once.
TEST(PendingPrint, RecordsWhoseCommitFailedAfterTheHandOverAreWrittenByTheNextPrint)
{
    const struct
    {
        const char *What;
        TPrintLayout Layout;
        QStringList First, Next;
    } cases[] = {
        {"one slip", {}, {QStringLiteral("8000")}, {QStringLiteral("8001")}},
        {"a sheet of two cells", {true, 2, 100, 1, 60}, {QStringLiteral("8000"), QStringLiteral("8001")},
         {QStringLiteral("8002"), QStringLiteral("8003")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        PrintPage f;
        NumberedWaybill(f, Key, First);
        PrintRoad().Layout = c.Layout;
        ASSERT_TRUE(ExecSql(QStringLiteral("CREATE EXCEPTION QAP_TEST_LOST 'the database went away'"))) << FbLastError.toStdString();
        ASSERT_TRUE(ExecSql(QStringLiteral("CREATE TRIGGER QAP_TEST_LOST_TR FOR PP_PRINT_PENDING BEFORE DELETE AS BEGIN "
                                           "IF (RDB$GET_CONTEXT('USER_SESSION', 'QAP_LOST') = '1') THEN EXCEPTION QAP_TEST_LOST; END")))
            << FbLastError.toStdString();
        auto lose = [](const char *on) {
            TScopedQuery q;
            return OpenQuerySql(q.Query, QStringLiteral("select RDB$SET_CONTEXT('USER_SESSION', 'QAP_LOST', '%1') from RDB$DATABASE")
                                             .arg(QLatin1String(on)));
        };
        ASSERT_TRUE(lose("1"));
        PrintRoad().QuickPrintCommand();
        ASSERT_EQ(f.Boxes.BoxTexts().size(), 1);
        EXPECT_TRUE(f.Boxes.BoxTexts().first().contains(QStringLiteral("将在程序下次启动时补全"))) << f.Boxes.BoxTexts().first().toStdString();
        ASSERT_EQ(f.Printers.Written().size(), 1);
        EXPECT_TRUE(PdfFileEnds(f.Printers.Written().first()));
        EXPECT_EQ(RecordedNumbers(), QStringList());
        EXPECT_EQ(Pending(), c.First.size());
        EXPECT_EQ(ConfigIni().ReadString(QStringLiteral("LetterSN"), Key, QString()), c.Next.first());

        ASSERT_TRUE(lose("0"));
        f.Boxes.Calls.clear();
        PrintRoad().QuickPrintCommand();
        EXPECT_EQ(f.Boxes.BoxTexts(), QStringList());
        EXPECT_EQ(RecordedNumbers(), c.First + c.Next);
        EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_PrintHistory")), 2 * c.First.size());
        EXPECT_EQ(Pending(), 0);
    }
}

// A pending print another program's start took before this program held it is no longer this
// program's to print: the hold says so, and one still there is held.
TEST(PendingPrint, HoldOfAPrintAnotherStartTookFails)
{
    ScratchDb db;
    TPendingPrint print;
    print.Title = QStringLiteral("slip");
    print.Numbers = {{Key, First, QStringLiteral("8001")}};
    QString why;
    qint64 kept = 0, taken = 0;
    {
        TScopedTransaction unit;
        kept = SavePendingPrint(print, why);
        taken = SavePendingPrint(print, why);
        ASSERT_TRUE(kept > 0 && taken > 0) << why.toStdString();
        ASSERT_TRUE(unit.Commit());
    }
    ASSERT_TRUE(ExecSql(QStringLiteral("delete from PP_PRINT_PENDING where ID = %1").arg(taken)));
    TScopedTransaction unit;
    EXPECT_TRUE(HoldPendingPrint(kept, why)) << why.toStdString();
    why.clear();
    EXPECT_FALSE(HoldPendingPrint(taken, why));
    EXPECT_EQ(why, QStringLiteral("打印记录已被另一程序处理"));
}

// A pending print's packed record read back: what it holds comes back; a damaged one (counts out
// of range, cut short, not packed) is refused rather than read as something else.
TEST(PendingPrint, PackedRecordReadsBackAndADamagedOneIsRefused)
{
    TPendingPrint print;
    print.Title = QStringLiteral("slip");
    print.LinkPriceId = 7;
    print.Rows = {{1, {QStringLiteral("NAME")}, {QStringLiteral("张三")}, QString()}};
    print.Numbers = {{Key, First, QStringLiteral("8001")}};
    const std::optional<TPendingPrint> back = TPendingPrint::FromBytes(print.Bytes());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Title, print.Title);
    EXPECT_EQ(back->LinkPriceId, 7);
    ASSERT_EQ(back->Rows.size(), 1);
    EXPECT_EQ(back->Rows.first().Values, print.Rows.first().Values);
    ASSERT_EQ(back->Numbers.size(), 1);
    EXPECT_EQ(back->Numbers.first().Next, QStringLiteral("8001"));

    // Without rows and numbers the stream ends with their two counts.
    const QByteArray plain = qUncompress(TPendingPrint().Bytes());
    auto withCounts = [&](qint32 rows, qint32 numbers) {
        QByteArray bytes = plain.chopped(8);
        QDataStream out(&bytes, QIODevice::Append);
        out << rows << numbers;
        return qCompress(bytes);
    };
    ASSERT_TRUE(TPendingPrint::FromBytes(withCounts(0, 0)));
    const struct
    {
        const char *What;
        QByteArray Bytes;
    } damaged[] = {
        {"rows below nought", withCounts(-1, 0)},
        {"too many rows", withCounts(17, 0)},
        {"numbers below nought", withCounts(0, -1)},
        {"too many numbers", withCounts(0, 0x7fffffff)},
        {"rows the record does not hold", withCounts(3, 0)},
        {"cut short", qCompress(plain.chopped(2))},
        {"not packed", plain},
    };
    for (const auto &d : damaged)
        EXPECT_FALSE(TPendingPrint::FromBytes(d.Bytes)) << d.What;
}

// A database without the pending table (its start could not add it, as on a server where the
// station's user may not make tables): the print refuses before anything goes to paper, saying
// why, and gives its number back.
TEST(PendingPrint, WithoutThePendingTableThePrintRefusesAndPrintsNothing)
{
    PrintPage f;
    NumberedWaybill(f, Key, First);
    ASSERT_TRUE(ExecSql(QStringLiteral("drop table PP_PRINT_PENDING"))) << FbLastError.toStdString();
    EXPECT_EQ(PrintOnOwnPrinter(), TPrintResult::Failed);
    ASSERT_EQ(f.Boxes.BoxTexts().size(), 1);
    EXPECT_TRUE(f.Boxes.BoxTexts().first().contains(QStringLiteral("保存打印记录错误"))) << f.Boxes.BoxTexts().first().toStdString();
    EXPECT_TRUE(f.Printers.Written().isEmpty());
    EXPECT_EQ(RecordedNumbers(), QStringList());
    EXPECT_EQ(ConfigIni().ReadString(QStringLiteral("LetterSN"), Key, QString()), First);
}
