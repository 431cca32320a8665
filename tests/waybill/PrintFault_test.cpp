// The print road stopped at each of its boundaries, by an error and by a crash (a child process
// that ends itself there), and the invariant read back from the database, Config.ini and the
// printed files, with the document staged and with it reaching its file when it ends: the
// database is consistent, every recorded slip was printed, a printed slip without records only
// comes from the commit window, and no waybill number is printed twice.
#include "PrintSupport.h"

#include "common/base/AppFolder.h"
#include "common/base/GbkCodec.h"
#include "common/base/IniFile.h"
#include "printmodel/controls/GoodsSN.h"
#include "printmodel/controls/LetterSN.h"
#include "printmodel/controls/ProductSerial.h"
#include "printmodel/controls/SerialRule.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/model/QapBaseObjects.h"
#include "waybill/print/PdfEnd.h"
#include "waybill/print/StagingLeftovers.h"
#include "support/LogFiles.h"
#include "support/ReadOnlyDb.h"
#include "support/TempAppDir.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QSet>
#include <QTemporaryDir>

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <csignal>
#include <unistd.h>

namespace {

const char *const kStepNames[] = {"BeforeNumbering", "AfterNumbering", "BeforeDocument",
                                  "DocumentEnded",   "BeforeCommit",   "AfterCommit"};
const QString kKey = QStringLiteral("WAYBILL1");
constexpr int kCrashExit = 42;

constexpr int kSerialCounter = 1;

// The serial number the next print carries: the counter as it stands.
qint64 NextSerial()
{
    return GetSerialCounter(kSerialCounter, 0);
}

// The waybill page of these tests: a recipient, a sender, the waybill number control and a
// product serial number drawn from a database counter (kept in the records under serialCode when
// that is above 0).
TQapLetterSN *FillWaybill(PrintPage &f, int serialCode = 0)
{
    f.Edit(100, 100, 2, QStringLiteral("张三"));
    f.Edit(100, 150, 4, QStringLiteral("北京市海淀区中关村大街1号"));
    f.Edit(100, 300, 101, QStringLiteral("李四"));
    auto *serial = new TProductSerial(f.Page->DesignPanel());
    serial->setGeometry(500, 80, 200, 30);
    serial->SetID(QStringLiteral("SERIAL1"));
    TSerialRule rule;
    rule.SetKind(skCounter);
    rule.SetName(QStringLiteral("流水"));
    rule.SetCounter(kSerialCounter);
    rule.SetWidth(6);
    rule.SetAutoIncrement(true);
    serial->SerialDesign()->SetRuleCount(1);
    serial->SerialDesign()->SetRule(rule.Rec, 0);
    if (serialCode > 0)
        serial->EditDesign()->SetDbStoreFlag(serialCode);
    auto *sn = new TQapLetterSN(f.Page->DesignPanel());
    sn->setGeometry(500, 40, 200, 30);
    sn->SetID(kKey);
    DesignInterfaceOf<IQAPDBStore>(sn)->SetDbStoreFlag(31);
    sn->LoadFromConfig();
    return sn;
}

// One print attempt: the waybill and serial numbers it carried and the file it was to write.
struct Attempt
{
    QString Number;
    QString File;
    qint64 Serial = -1;
};

class PrintFaultBase : public ::testing::Test
{
protected:
    // staged: the document is drawn into a staging file and handed over after the records;
    // otherwise it reaches its file when it ends.
    void Start(bool staged)
    {
        f.Printers.Stage = staged;
        ConfigIni().WriteString(QStringLiteral("LetterSN"), kKey, QStringLiteral("1000"));
        sn = FillWaybill(f);
    }

    TPrintResult Print(std::function<void(TPrintStep)> hook = {})
    {
        PrintRoad().StepHook = std::move(hook);
        attempts << Attempt{sn->text(), QDir(f.Printers.Folder).filePath(QStringLiteral("p%1.pdf").arg(f.Printers.Files.size())),
                            NextSerial()};
        TPrintRunOptions o;
        o.OwnPrinter = true;
        const TPrintResult r = PrintRoad().PrintCurrentTemplate(PrinterModeDefault, o);
        PrintRoad().StepHook = nullptr;
        return r;
    }

    // The same print in a child process that ends itself at the step, like a kill.
    void CrashAt(int step)
    {
        const qint64 serial = NextSerial();
        CloseFireBirdDb();
        const QString childFolder = QDir(f.Db.dir()).filePath(QStringLiteral("child"));
        QDir().mkpath(childFolder);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QAP_FAULT_DIR"), f.Db.dir());
        env.insert(QStringLiteral("QAP_FAULT_STEP"), QString::number(step));
        env.insert(QStringLiteral("QAP_FAULT_STAGED"), f.Printers.Stage ? QStringLiteral("1") : QStringLiteral("0"));
        // The child ends without cleaning up: its own scratch folder goes inside ours.
        const QString childTemp = QDir(f.Db.dir()).filePath(QStringLiteral("child-tmp"));
        QDir().mkpath(childTemp);
        env.insert(QStringLiteral("TMPDIR"), childTemp);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=PrintFaultChild.Run")});
        ASSERT_TRUE(child.waitForFinished(120000));
        EXPECT_EQ(child.exitCode(), kCrashExit) << kStepNames[step] << ": " << child.readAll().toStdString();
        // The child names its file p0.pdf every time: keep each under a name of its own.
        const QString kept = QDir(childFolder).filePath(QStringLiteral("crash%1.pdf").arg(step));
        QFile::rename(QDir(childFolder).filePath(QStringLiteral("p0.pdf")), kept);
        attempts << Attempt{sn->text(), kept, serial};
        OpenFireBirdDb(ScratchDb::RelativeName());
        // The window reads the number again, as the program does when it starts.
        sn->LoadFromConfig();
    }

    // The invariant over every attempt so far.
    void CheckInvariant(const char *step)
    {
        SCOPED_TRACE(step);
        EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_EXT_LETTER l where l.iType = 1 and not exists "
                                         "(select 1 from PP_PrintHistory h where h.LinkId = l.ID)")),
                  0)
            << "every waybill row has its history row";
        EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_PrintHistory h where not exists "
                                         "(select 1 from PP_EXT_LETTER l where l.ID = h.LinkId and l.iType = 1)")),
                  0)
            << "every history row has its waybill row";
        QSet<QString> printed;
        QSet<qint64> serials;
        const qint64 nextSerial = NextSerial();
        for (const Attempt &a : attempts)
            if (PdfFileEnds(a.File)) {
                EXPECT_FALSE(printed.contains(a.Number)) << "number printed twice: " << a.Number.toStdString();
                printed << a.Number;
                EXPECT_FALSE(serials.contains(a.Serial)) << "serial printed twice: " << a.Serial;
                serials << a.Serial;
                EXPECT_GT(nextSerial, a.Serial) << "the counter would give a printed serial again";
            }
        TScopedQuery q;
        ASSERT_TRUE(OpenQuerySql(q.Query, QStringLiteral("select VALUE_31 from PP_EXT_LETTER where iType = 1")));
        for (q->First(); !q->Eof(); q->Next()) {
            const QString number = q->FieldAsString(QStringLiteral("VALUE_31")).trimmed();
            EXPECT_TRUE(printed.contains(number)) << "recorded but not printed: " << number.toStdString();
        }
        const qint64 next = ConfigIni().ReadString(QStringLiteral("LetterSN"), kKey, QString()).toLongLong();
        for (const QString &number : printed)
            EXPECT_GT(next, number.toLongLong()) << "Config.ini would give a printed number again";
    }

    bool PrintedAndRecorded(int attempt, bool &recorded)
    {
        recorded = CountOf(QStringLiteral("select count(*) from PP_EXT_LETTER where iType = 1 and VALUE_31 = '%1'")
                               .arg(attempts.at(attempt).Number))
                   > 0;
        return PdfFileEnds(attempts.at(attempt).File);
    }

    // Staging files of documents that never reached the printer.
    QStringList LeftStagingFiles() const
    {
        return QDir(f.Printers.Folder).entryList({QStringLiteral("*.part")}, QDir::Files);
    }

    PrintPage f;
    TQapLetterSN *sn = nullptr;
    QList<Attempt> attempts;
};

class PrintFault : public PrintFaultBase, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override { Start(GetParam()); }
};

class PrintHandOver : public PrintFaultBase
{
protected:
    void SetUp() override { Start(true); }
};

struct Expected
{
    bool Printed;
    bool Recorded;
    const char *NumberAfter;   // in Config.ini after the stopped print
};

// After one good print (1000), the second print (1001) stops at the step.
const Expected kAfterError[] = {
    {false, false, "1001"},   // before numbering: nothing moved
    {false, false, "1001"},   // after numbering: the number is put back
    {false, false, "1001"},   // before the document: likewise
    {true, false, "1002"},    // the document ended: printed, records rolled back, number kept
    {true, false, "1002"},
    {true, true, "1002"},     // after the commit: all done
};
const Expected kAfterCrash[] = {
    {false, false, "1001"},
    {false, false, "1002"},   // a crash skips a number, never repeats one
    {false, false, "1002"},
    {true, false, "1002"},    // the commit window
    {true, false, "1002"},
    {true, true, "1002"},
};

TEST_P(PrintFault, ErrorAtEveryBoundaryKeepsTheInvariant)
{
    ASSERT_EQ(Print(), TPrintResult::Ok);
    for (int step = 0; step < 6; ++step) {
        SCOPED_TRACE(kStepNames[step]);
        if (step > 0) {
            // Each case starts from a number that a good print just used.
            ASSERT_EQ(Print(), TPrintResult::Ok);
        }
        const QString before = sn->text();
        f.Boxes.Calls.clear();
        const TPrintResult r = Print([step](TPrintStep s) {
            if (int(s) == step)
                throw std::runtime_error("stopped");
        });
        EXPECT_EQ(r, TPrintResult::Failed);
        EXPECT_EQ(f.Boxes.BoxTexts().size(), 1);
        bool recorded = false;
        const bool printed = PrintedAndRecorded(int(attempts.size()) - 1, recorded);
        EXPECT_EQ(printed, kAfterError[step].Printed);
        EXPECT_EQ(recorded, kAfterError[step].Recorded);
        const qint64 offset = before.toLongLong() - 1001;
        EXPECT_EQ(ConfigIni().ReadString(QStringLiteral("LetterSN"), kKey, QString()).toLongLong() - offset,
                  QString::fromLatin1(kAfterError[step].NumberAfter).toLongLong());
        EXPECT_EQ(sn->text(), ConfigIni().ReadString(QStringLiteral("LetterSN"), kKey, QString()));
        EXPECT_EQ(LeftStagingFiles(), QStringList());
        ASSERT_EQ(Print(), TPrintResult::Ok) << "the next print goes on";
        CheckInvariant(kStepNames[step]);
    }
}

TEST_P(PrintFault, CrashAtEveryBoundaryKeepsTheInvariant)
{
    for (int step = 0; step < 6; ++step) {
        SCOPED_TRACE(kStepNames[step]);
        ASSERT_EQ(Print(), TPrintResult::Ok);
        const QString before = sn->text();
        CrashAt(step);
        if (HasFatalFailure())
            return;
        bool recorded = false;
        const bool printed = PrintedAndRecorded(int(attempts.size()) - 1, recorded);
        EXPECT_EQ(printed, kAfterCrash[step].Printed);
        EXPECT_EQ(recorded, kAfterCrash[step].Recorded);
        const qint64 offset = before.toLongLong() - 1001;
        EXPECT_EQ(sn->text().toLongLong() - offset, QString::fromLatin1(kAfterCrash[step].NumberAfter).toLongLong());
        ASSERT_EQ(Print(), TPrintResult::Ok) << "the program goes on after the crash";
        CheckInvariant(kStepNames[step]);
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, PrintFault, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "Staged" : "EndingAtThePrinter");
                         });

// A staged document the printer refused or may have taken: the records go back either way; the
// number goes back only when the printer certainly has nothing, and the box says which.
TEST_F(PrintHandOver, FailedHandOverKeepsTheInvariant)
{
    const struct
    {
        TStagedDocument::THandOver Answer;
        const char *NumberAfter;
        const char *Box;
    } cases[] = {
        {TStagedDocument::THandOver::NotDelivered, "1001", "打印机未能接收打印文档: the printer went away"},
        {TStagedDocument::THandOver::Unknown, "1002", "可能已打印, 所用编号不再退回: the printer went away"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.Answer));
        ASSERT_EQ(Print(), TPrintResult::Ok);
        const qint64 offset = sn->text().toLongLong() - 1001;
        f.Boxes.Calls.clear();
        f.Printers.FailHandOver = c.Answer;
        EXPECT_EQ(Print(), TPrintResult::Failed);
        f.Printers.FailHandOver.reset();
        ASSERT_EQ(f.Boxes.BoxTexts().size(), 1);
        EXPECT_TRUE(f.Boxes.BoxTexts().first().contains(QString::fromUtf8(c.Box)))
            << f.Boxes.BoxTexts().first().toStdString();
        bool recorded = true;
        EXPECT_FALSE(PrintedAndRecorded(int(attempts.size()) - 1, recorded));
        EXPECT_FALSE(recorded);
        EXPECT_EQ(sn->text().toLongLong() - offset, QString::fromLatin1(c.NumberAfter).toLongLong());
        EXPECT_EQ(LeftStagingFiles(), QStringList());
        ASSERT_EQ(Print(), TPrintResult::Ok);
        CheckInvariant("hand-over");
    }
}

// The cells of a layout sheet take their numbers one by one; a sheet the queue certainly never
// got gives every one of them back, a sheet it may hold keeps them, and the box says which.
TEST(PrintHandOverSheet, EveryCellsNumberGoesBackOnlyWithASheetTheQueueNeverGot)
{
    PrintPage f;
    TQapLetterSN *sn = NumberedWaybill(f, kKey, QStringLiteral("3000"));
    PrintRoad().Layout = {true, 2, 100, 3, 60};
    const struct
    {
        TStagedDocument::THandOver Answer;
        const char *NumberAfter;
        const char *Box;
    } cases[] = {
        {TStagedDocument::THandOver::NotDelivered, "3000", "打印机未能接收打印文档: the printer went away"},
        {TStagedDocument::THandOver::Unknown, "3006", "可能已打印, 所用编号不再退回: the printer went away"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.Answer));
        ASSERT_TRUE(ConfigIni().WriteString(QStringLiteral("LetterSN"), kKey, QStringLiteral("3000")));
        sn->LoadFromConfig();
        f.Boxes.Calls.clear();
        f.Printers.FailHandOver = c.Answer;
        PrintRoad().QuickPrintCommand();
        ASSERT_EQ(f.Boxes.BoxTexts().size(), 1);
        EXPECT_TRUE(f.Boxes.BoxTexts().first().contains(QString::fromUtf8(c.Box)))
            << f.Boxes.BoxTexts().first().toStdString();
        EXPECT_EQ(ConfigIni().ReadString(QStringLiteral("LetterSN"), kKey, QString()).toStdString(), c.NumberAfter);
        EXPECT_EQ(sn->text().toStdString(), c.NumberAfter);
        EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_EXT_LETTER where iType = 1")), 0);
        EXPECT_EQ(f.Printers.Written(), QStringList());
    }
}

class PrintNumbers : public PrintFaultBase
{
protected:
    void SetUp() override { Start(true); }

    // The waybill numbers of the recorded slips, oldest first.
    std::string RecordedNumbers()
    {
        QStringList numbers;
        TScopedQuery q;
        EXPECT_TRUE(OpenQuerySql(q.Query, QStringLiteral("select VALUE_31 from PP_EXT_LETTER where iType = 1 order by ID")));
        for (q->First(); !q->Eof(); q->Next())
            numbers << q->FieldAsString(QStringLiteral("VALUE_31")).trimmed();
        return numbers.join(QLatin1Char(' ')).toStdString();
    }
    std::string NumberOnDisk() { return ConfigIni().ReadString(QStringLiteral("LetterSN"), kKey, QString()).toStdString(); }
};

// A print that stops after taking 1000 gives it back only while Config.ini still holds the
// 1001 it wrote; when another program has taken 1001 meanwhile, 1000 is skipped and the next
// print goes on from the other program's next number.
TEST_F(PrintNumbers, AFailedPrintGivesItsNumberBackOnlyWhileConfigIniHoldsItsNext)
{
    const struct
    {
        bool TakenMeanwhile;
        const char *NumberAfter;
        const char *Recorded;
    } cases[] = {
        {false, "1000", "1000"},
        {true, "1002", "1002"},   // 1001 is the other program's
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.TakenMeanwhile);
        ASSERT_TRUE(ExecSql(QStringLiteral("delete from PP_PrintHistory")));
        ASSERT_TRUE(ExecSql(QStringLiteral("delete from PP_EXT_LETTER")));
        ASSERT_TRUE(ConfigIni().WriteString(QStringLiteral("LetterSN"), kKey, QStringLiteral("1000")));
        sn->LoadFromConfig();
        QString otherTook;
        const TPrintResult r = Print([&](TPrintStep s) {
            if (s != TPrintStep::AfterNumbering)
                return;
            if (c.TakenMeanwhile) {
                // The other program's own object for the same file.
                TIniFile other(ConfigIni().FileName());
                EXPECT_TRUE(other.UpdateString(QStringLiteral("LetterSN"), kKey, [&](const std::optional<QString> &current) {
                    otherTook = current.value_or(QString());
                    return std::optional<QString>(NextLetterSN(otherTook));
                }));
            }
            throw std::runtime_error("stopped");
        });
        ASSERT_EQ(r, TPrintResult::Failed);
        if (c.TakenMeanwhile) {
            EXPECT_EQ(otherTook.toStdString(), "1001");
        }
        EXPECT_EQ(NumberOnDisk(), c.NumberAfter);
        EXPECT_EQ(sn->text().toStdString(), c.NumberAfter);
        ASSERT_EQ(Print(), TPrintResult::Ok);
        EXPECT_EQ(RecordedNumbers(), c.Recorded);
    }
}

// Nothing typed: the number on disk is printed, also when another program moved it on since the
// control was filled. A number typed into the control is printed and counted on from.
TEST_F(PrintNumbers, ANumberTypedIntoTheControlIsPrintedAndCountedOn)
{
    ASSERT_TRUE(ConfigIni().WriteString(QStringLiteral("LetterSN"), kKey, QStringLiteral("1500")));
    ASSERT_EQ(sn->text(), QStringLiteral("1000"));
    ASSERT_EQ(Print(), TPrintResult::Ok);
    EXPECT_EQ(RecordedNumbers(), "1500");
    EXPECT_EQ(sn->text().toStdString(), "1501");

    sn->selectAll();
    QTest::keyClicks(sn, QStringLiteral("2000"));
    ASSERT_EQ(sn->text(), QStringLiteral("2000"));
    ASSERT_EQ(Print(), TPrintResult::Ok);
    ASSERT_EQ(Print(), TPrintResult::Ok);
    EXPECT_EQ(RecordedNumbers(), "1500 2000 2001");
    EXPECT_EQ(NumberOnDisk(), "2002");
    EXPECT_EQ(sn->text().toStdString(), "2002");
}

// A database that takes no rows: the print stops before the printer, with one box, the number
// in Config.ini where it was and nothing in the PDF folder.
TEST(PrintRecordsRefused, ReadOnlyDatabaseStopsThePrintWithOneBox)
{
    PrintPage f;
    f.Edit(100, 100, 2, QStringLiteral("张三"));
    f.Edit(100, 150, 4, QStringLiteral("北京市海淀区中关村大街1号"));
    f.Edit(100, 300, 101, QStringLiteral("李四"));
    ConfigIni().WriteString(QStringLiteral("LetterSN"), kKey, QStringLiteral("5000"));
    auto *sn = new TQapLetterSN(f.Page->DesignPanel());
    sn->SetID(kKey);
    sn->LoadFromConfig();
    TPrintRunOptions o;
    o.OwnPrinter = true;
    ASSERT_EQ(PrintRoad().PrintCurrentTemplate(PrinterModeDefault, o), TPrintResult::Ok);
    ASSERT_EQ(f.Printers.Written().size(), 1);
    ASSERT_TRUE(MakeScratchDbReadOnly(f.Db));
    for (bool staged : {true, false}) {
        SCOPED_TRACE(staged);
        f.Printers.Stage = staged;
        f.Boxes.Calls.clear();
        EXPECT_EQ(PrintRoad().PrintCurrentTemplate(PrinterModeDefault, o), TPrintResult::Failed);
        ASSERT_EQ(f.Boxes.BoxTexts().size(), 1) << f.Boxes.BoxTexts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(f.Boxes.BoxTexts().first().contains(QStringLiteral("保存打印记录错误")))
            << f.Boxes.BoxTexts().first().toStdString();
        EXPECT_EQ(f.Printers.Written().size(), 1) << "nothing reached the PDF folder";
        EXPECT_EQ(QDir(f.Printers.Folder).entryList({QStringLiteral("*.part")}, QDir::Files), QStringList());
        EXPECT_EQ(ConfigIni().ReadString(QStringLiteral("LetterSN"), kKey, QString()), QStringLiteral("5001"));
        EXPECT_EQ(sn->text(), QStringLiteral("5001"));
    }
    EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_EXT_LETTER where iType = 1")), 1);
    EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_PrintHistory")), 1);
}

// Without its waybill row no history row is written (no row that links to nothing).
TEST(PrintRecordsRefused, HistoryRowOnlyWithItsWaybillRow)
{
    PrintPage f;
    TScriptedMessageService boxes;
    // A column that is not in the table: the waybill insert fails.
    EXPECT_FALSE(SaveWaybillRecord(QStringLiteral("t"), {QStringLiteral("NO_SUCH_COLUMN")}, {QStringLiteral("x")}, 0,
                                   1, QByteArray(400, 'r'), false));
    EXPECT_EQ(boxes.BoxTexts().size(), 1);
    EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_PrintHistory")), 0);
    EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_EXT_LETTER")), 0);
}

constexpr int kTwinSlips = 100;
constexpr int kTwinSerialCode = 8;   // VALUE_8

// Two programs print from one program folder and one database at once: no waybill number and no
// serial is printed on two slips.
TEST(PrintTwins, TwoProgramsNeverPrintOneNumberTwice)
{
    PrintPage f;
    ConfigIni().WriteString(QStringLiteral("LetterSN"), kKey, QStringLiteral("7000"));
    CloseFireBirdDb();
    QList<QProcess *> children;
    for (int i = 0; i < 2; ++i) {
        auto *child = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QAP_TWIN_DIR"), f.Db.dir());
        env.insert(QStringLiteral("QAP_TWIN_NAME"), QStringLiteral("twin%1").arg(i));
        const QString childTemp = QDir(f.Db.dir()).filePath(QStringLiteral("twin-tmp%1").arg(i));
        QDir().mkpath(childTemp);
        env.insert(QStringLiteral("TMPDIR"), childTemp);
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::MergedChannels);
        child->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=PrintTwinChild.Run")});
        children << child;
    }
    for (QProcess *child : children) {
        EXPECT_TRUE(child->waitForFinished(300000));
        EXPECT_EQ(child->exitCode(), 0) << child->readAll().toStdString();
        delete child;
    }
    OpenFireBirdDb(ScratchDb::RelativeName());
    QSet<QString> numbers, recordedSerials;
    TScopedQuery q;
    ASSERT_TRUE(OpenQuerySql(q.Query, QStringLiteral("select VALUE_31, VALUE_%1 from PP_EXT_LETTER where iType = 1")
                                          .arg(kTwinSerialCode)));
    for (q->First(); !q->Eof(); q->Next()) {
        const QString number = q->FieldAsString(QStringLiteral("VALUE_31")).trimmed();
        EXPECT_FALSE(numbers.contains(number)) << "waybill number twice: " << number.toStdString();
        numbers << number;
        const QString serial = q->FieldAsString(QStringLiteral("VALUE_%1").arg(kTwinSerialCode)).trimmed();
        EXPECT_FALSE(recordedSerials.contains(serial)) << "serial recorded twice: " << serial.toStdString();
        recordedSerials << serial;
    }
    EXPECT_EQ(numbers.size(), 2 * kTwinSlips);
    EXPECT_EQ(recordedSerials.size(), 2 * kTwinSlips);
    QSet<QString> serials;
    int pdfs = 0;
    QDirIterator it(f.Db.dir(), {QStringLiteral("*.pdf")}, QDir::Files, QDirIterator::Subdirectories);
    const QRegularExpression serialText(QStringLiteral("\\b\\d{6}\\b"));
    while (it.hasNext()) {
        const QString pdf = it.next();
        ++pdfs;
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        ASSERT_TRUE(text.waitForFinished(60000));
        const auto m = serialText.match(QString::fromUtf8(text.readAllStandardOutput()));
        ASSERT_TRUE(m.hasMatch()) << pdf.toStdString();
        EXPECT_FALSE(serials.contains(m.captured())) << "serial twice: " << m.captured().toStdString();
        serials << m.captured();
    }
    EXPECT_EQ(pdfs, 2 * kTwinSlips);
    EXPECT_EQ(serials.size(), 2 * kTwinSlips);
    EXPECT_EQ(serials, recordedSerials) << "the slips carry the recorded serials";
}

// One of the two programs above.
TEST(PrintTwinChild, Run)
{
    const QString folder = qEnvironmentVariable("QAP_TWIN_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "run by PrintTwins.TwoProgramsNeverPrintOneNumberTwice";
    PrintPage f;   // its own scratch folder, left for the parent's below
    SetAppDir(folder);
    CloseFireBirdDb();
    OpenFireBirdDb(ScratchDb::RelativeName());
    f.Printers.Folder = QDir(folder).filePath(qEnvironmentVariable("QAP_TWIN_NAME"));
    QDir().mkpath(f.Printers.Folder);
    FillWaybill(f, kTwinSerialCode);
    TPrintRunOptions o;
    o.OwnPrinter = true;
    for (int i = 0; i < kTwinSlips; ++i)
        ASSERT_EQ(PrintRoad().PrintCurrentTemplate(PrinterModeDefault, o), TPrintResult::Ok) << i;
    CloseFireBirdDb();
}

// Staging files in the program folder: the temporary files of atomic replaces and the documents
// staged beside their output file (with a PDF inside, or nothing yet).
QStringList StagingFilesIn(const QString &folder)
{
    QStringList files = QDir(folder).entryList({QStringLiteral("*.part"), QStringLiteral("*.~qap??????")}, QDir::Files);
    for (const QString &name : QDir(QDir(folder).filePath(QStringLiteral("print-staging"))).entryList(QDir::Files))
        files << QStringLiteral("print-staging/") + name;
    return files;
}

// Programs killed while they print; the next start removes every staging file they left.
TEST(StagingLeftovers, NextStartAfterKillsLeavesNoStagingFile)
{
    PrintPage f;
    ConfigIni().WriteString(QStringLiteral("LetterSN"), kKey, QStringLiteral("9000"));
    CloseFireBirdDb();
    int left = 0;
    for (int kill = 0; kill < 8; ++kill) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QAP_KILLED_DIR"), f.Db.dir());
        const QString childTemp = QDir(f.Db.dir()).filePath(QStringLiteral("killed-tmp"));
        QDir().mkpath(childTemp);
        env.insert(QStringLiteral("TMPDIR"), childTemp);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=StagingLeftoversChild.Run")});
        ASSERT_TRUE(child.waitForStarted());
        // Killed once its first print is done, at a moment when it has a slip staged (every
        // other kill, the last one too: the next program would print over its slip) or at a
        // random moment.
        QElapsedTimer clock;
        clock.start();
        while (!QFile::exists(QDir(f.Db.dir()).filePath(QStringLiteral("printing"))) && clock.elapsed() < 60000
               && child.state() == QProcess::Running)
            QThread::msleep(2);
        if (kill % 2 == 1) {
            clock.restart();
            while (QDir(f.Db.dir()).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty()
                   && clock.elapsed() < 10000 && child.state() == QProcess::Running) {
            }
        } else {
            QThread::msleep(QRandomGenerator::global()->bounded(400));
        }
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished(30000);
        QFile::remove(QDir(f.Db.dir()).filePath(QStringLiteral("printing")));
        left += int(StagingFilesIn(f.Db.dir()).size());
    }
    RecordProperty("staging_files_seen_after_kills", left);
    const QStringList before = StagingFilesIn(f.Db.dir());
    EXPECT_FALSE(before.isEmpty()) << "the kills left staging files";
    const QStringList removed = RemoveStagingLeftovers(QDateTime::currentDateTime().addMSecs(1));
    EXPECT_EQ(removed.size(), before.size());
    EXPECT_EQ(StagingFilesIn(f.Db.dir()), QStringList());
    OpenFireBirdDb(ScratchDb::RelativeName());
}

// One program of the test above: prints until it is killed, in the program folder.
TEST(StagingLeftoversChild, Run)
{
    const QString folder = qEnvironmentVariable("QAP_KILLED_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "run by StagingLeftovers.NextStartAfterKillsLeavesNoStagingFile";
    PrintPage f;
    SetAppDir(folder);
    CloseFireBirdDb();
    OpenFireBirdDb(ScratchDb::RelativeName());
    f.Printers.Folder = folder;
    FillWaybill(f);
    TPrintRunOptions o;
    o.OwnPrinter = true;
    for (int i = 0; i < 100000; ++i) {
        ASSERT_EQ(PrintRoad().PrintCurrentTemplate(PrinterModeDefault, o), TPrintResult::Ok);
        if (i == 0)
            QFile(QDir(folder).filePath(QStringLiteral("printing"))).open(QIODevice::WriteOnly);
    }
}

// The lines of the information log under the program folder.
QString InfoLogText()
{
    StopLogThread();
    return LogFilesText(AppFilePath(QStringLiteral("log")), QStringLiteral("*_log.log"));
}

// Only what is older than the start goes, and only what a program stages.
TEST(StagingLeftovers, RemovesOnlyOldStagingFiles)
{
    TempAppDir dir;
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    auto make = [&](const QString &name, const QByteArray &bytes, bool aged) {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.flush();
        if (aged) {
            ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
        }
    };
    const QStringList gone{QStringLiteral("Config.ini.~qapAb12Cd"), QStringLiteral("update.ini.~qapx9Y8z7"),
                           QStringLiteral("LastPrintInfo.dat.~qapQwErTy"), QStringLiteral("slip00001.pdf.~qap0a1B2c.part"),
                           QStringLiteral("p3.pdf.~qapZz9y8X.part"), QStringLiteral("print-staging/qap-print-a1b2c3")};
    for (const QString &name : gone)
        make(name, name.startsWith(QStringLiteral("p3.pdf")) ? QByteArray() : QByteArray("%PDF-1.4\n"), true);
    // A person's copies before an edit by hand, and what an earlier version left without the
    // mark, which cannot be told from them.
    const QStringList kept{QStringLiteral("Config.ini"), QStringLiteral("Config.ini.lock"),
                           QStringLiteral("Config.ini.damaged-20260101-000000"), QStringLiteral("notes.part"),
                           QStringLiteral("Config.ini.backup"), QStringLiteral("LastPrintInfo.dat.orig01"),
                           QStringLiteral("update.ini.Ab12Cd"), QStringLiteral("slip.pdf.backup.part"),
                           QStringLiteral("Config.ini.~qapFresh1"), QStringLiteral("print-staging/qap-print-fresh1")};
    for (const QString &name : kept) {
        const bool fresh = name.contains(QStringLiteral("resh"));
        make(name, name.endsWith(QStringLiteral(".part")) ? QByteArray("%PDF-1.4\n") : QByteArray("[a]\nk=1\n"), !fresh);
    }
    const QDateTime start = QDateTime::currentDateTime().addSecs(-60);
    QStringList removed = RemoveStagingLeftovers(start);
    for (QString &path : removed)
        path = QDir(dir.path()).relativeFilePath(path);
    removed.sort();
    QStringList expected = gone;
    expected.sort();
    EXPECT_EQ(removed.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
    for (const QString &name : kept)
        EXPECT_TRUE(QFile::exists(dir.filePath(name))) << name.toStdString();
    EXPECT_EQ(QFileInfo(PrintStagingFolder()).permissions() & 0x0077, 0) << "for its owner only";
    EXPECT_TRUE(InfoLogText().contains(QStringLiteral("removed: ") + dir.filePath(QStringLiteral("Config.ini.~qapAb12Cd"))));
}

// A Config.ini that is a symbolic link is written beside the file it names: a temporary file a
// killed writer left there goes too, and nothing else there.
TEST(StagingLeftovers, TemporaryFileBesideTheFileALinkedConfigIniNamesGoes)
{
    TempAppDir dir;
    QTemporaryDir shared;
    const auto make = [&](const QString &name, bool aged) {
        QFile file(QDir(shared.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[a]\nk=1\n");
        file.flush();
        if (aged) {
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
    };
    make(QStringLiteral("qap.ini"), true);
    ASSERT_TRUE(QFile::link(QDir(shared.path()).filePath(QStringLiteral("qap.ini")), dir.filePath(QStringLiteral("Config.ini"))));
    make(QStringLiteral("qap.ini.~qapAb12Cd"), true);
    make(QStringLiteral("qap.ini.~qapFresh1"), false);
    make(QStringLiteral("qap.ini.backup"), true);
    make(QStringLiteral("other.ini.~qapAb12Cd"), true);
    const QStringList removed = RemoveStagingLeftovers(QDateTime::currentDateTime().addSecs(-60));
    EXPECT_EQ(Joined(removed), QDir(shared.path()).filePath(QStringLiteral("qap.ini.~qapAb12Cd")).toStdString());
    EXPECT_EQ(Joined(QDir(shared.path()).entryList(QDir::Files, QDir::Name)),
              "other.ini.~qapAb12Cd qap.ini qap.ini.backup qap.ini.~qapFresh1");
}

// The child of the crash test: prints once in the parent's folder and ends itself at the step.
TEST(PrintFaultChild, Run)
{
    const QString folder = qEnvironmentVariable("QAP_FAULT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "run by PrintFault.CrashAtEveryBoundaryKeepsTheInvariant";
    const int step = qEnvironmentVariableIntValue("QAP_FAULT_STEP");
    PrintPage f;   // its own scratch folder, left for the parent's below
    SetAppDir(folder);
    CloseFireBirdDb();
    OpenFireBirdDb(ScratchDb::RelativeName());
    f.Printers.Folder = QDir(folder).filePath(QStringLiteral("child"));
    f.Printers.Stage = qEnvironmentVariableIntValue("QAP_FAULT_STAGED") == 1;
    TQapLetterSN *sn = FillWaybill(f);
    ASSERT_FALSE(sn->text().isEmpty());
    PrintRoad().StepHook = [step](TPrintStep s) {
        if (int(s) == step)
            ::_exit(kCrashExit);
    };
    TPrintRunOptions o;
    o.OwnPrinter = true;
    PrintRoad().PrintCurrentTemplate(PrinterModeDefault, o);
    ADD_FAILURE() << "the print never reached step " << step;
}

}   // namespace
