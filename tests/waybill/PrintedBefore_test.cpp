// A waybill number that a print printed before is printed again only on a yes: one PC whose
// number roll was set back, the quick prints that run several slips, 录单 rows, and a database
// of the older program without the columns.
#include "PrintSupport.h"

#include "MarkedQueue.h"

#include "waybill/print/PrintedNumbers.h"
#include "waybill/print/SalesPrint.h"
#include "waybill/settings/SchemaUpgrade.h"
#include "support/PrintQueue.h"

#include <QElapsedTimer>
#include <QSysInfo>
#include <QTest>
#include <QThread>

namespace {

const QString kKey = QStringLiteral("WAYBILL1");

QString NumberOnDisk()
{
    ConfigIni().Reload();
    return ConfigIni().ReadString(QStringLiteral("LetterSN"), kKey, QString());
}

qint64 Waybills()
{
    return CountOf(QStringLiteral("select count(*) from PP_EXT_LETTER where iType = 1"));
}

qint64 History()
{
    return CountOf(QStringLiteral("select count(*) from PP_PrintHistory"));
}

QStringList QuestionsAsked(const TScriptedMessageService &boxes)
{
    QStringList asked;
    for (const QString &text : boxes.BoxTexts())
        if (text.startsWith(QStringLiteral("单号已打印过")))
            asked << text;
    return asked;
}

struct PrintedBefore : ::testing::Test
{
    PrintedBefore()
    {
        sn = NumberedWaybill(f, kKey, QStringLiteral("1000"));
        PrintStationName() = QStringLiteral("前台一号");
    }
    ~PrintedBefore() override { PrintStationName() = QSysInfo::machineHostName(); }
    // The number roll set back to a number, as the control then shows it.
    void SetRollBack(const QString &number)
    {
        ConfigIni().WriteString(QStringLiteral("LetterSN"), kKey, number);
        sn->LoadFromConfig();
    }
    TPrintResult Print()
    {
        f.Boxes.Calls.clear();
        return PrintOnOwnPrinter();
    }
    std::string Boxes() const { return f.Boxes.BoxTexts().join(QStringLiteral(" | ")).toStdString(); }

    PrintPage f;
    TQapLetterSN *sn = nullptr;
};

// The roll set back on the one PC: the number printed before asks, with the date and station of
// that print; Enter and "no" print nothing, record nothing and give the number back; "yes" prints.
TEST_F(PrintedBefore, ANumberPrintedBeforeAsksAndPrintsOnlyOnYes)
{
    ASSERT_EQ(Print(), TPrintResult::Ok) << Boxes();
    ASSERT_EQ(Print(), TPrintResult::Ok) << Boxes();
    EXPECT_TRUE(QuestionsAsked(f.Boxes).isEmpty()) << "a new number asks nothing";
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));

    SetRollBack(QStringLiteral("1000"));
    for (const std::optional<int> answer : {std::optional<int>(), std::optional<int>(IDNO)}) {
        SCOPED_TRACE(answer ? "no" : "Enter");
        const qsizetype files = f.Printers.Written().size();
        if (answer)
            f.Boxes.BoxAnswers = {*answer};
        EXPECT_EQ(Print(), TPrintResult::Cancelled);
        const QStringList asked = QuestionsAsked(f.Boxes);
        ASSERT_EQ(asked.size(), 1) << Boxes();
        EXPECT_EQ(f.Boxes.BoxTexts().size(), 1) << "nothing but the question: " << Boxes();
        EXPECT_TRUE(asked.first().contains(QStringLiteral("1000"))) << asked.first().toStdString();
        EXPECT_TRUE(asked.first().contains(today)) << asked.first().toStdString();
        EXPECT_TRUE(asked.first().contains(QStringLiteral("前台一号"))) << asked.first().toStdString();
        EXPECT_EQ(f.Printers.Written().size(), files) << "nothing printed";
        EXPECT_EQ(Waybills(), 2);
        EXPECT_EQ(History(), 2);
        EXPECT_EQ(NumberOnDisk(), QStringLiteral("1000")) << "the number is given back";
        EXPECT_EQ(sn->text(), QStringLiteral("1000"));
    }

    f.Boxes.BoxAnswers = {IDYES};
    EXPECT_EQ(Print(), TPrintResult::Ok) << Boxes();
    EXPECT_EQ(QuestionsAsked(f.Boxes).size(), 1);
    EXPECT_EQ(Waybills(), 3);
    EXPECT_EQ(NumberOnDisk(), QStringLiteral("1001"));
    EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_EXT_LETTER where PRINTEDNO = '1000'")), 2);

    // 1001 was printed once too: the next print asks again.
    f.Boxes.BoxAnswers = {IDNO};
    EXPECT_EQ(Print(), TPrintResult::Cancelled);
    ASSERT_EQ(QuestionsAsked(f.Boxes).size(), 1) << Boxes();
    EXPECT_TRUE(QuestionsAsked(f.Boxes).first().contains(QStringLiteral("1001")));
    EXPECT_EQ(NumberOnDisk(), QStringLiteral("1001"));

    // A number the clerk types over the roll's, blanks around it, counts as the same number.
    sn->selectAll();
    QTest::keyClicks(sn, QStringLiteral(" 1000 "));
    f.Boxes.BoxAnswers = {IDNO};
    EXPECT_EQ(Print(), TPrintResult::Cancelled);
    ASSERT_EQ(QuestionsAsked(f.Boxes).size(), 1) << Boxes();
    EXPECT_TRUE(QuestionsAsked(f.Boxes).first().contains(QStringLiteral("单号已打印过: 1000\r\n")));
    EXPECT_EQ(Waybills(), 3);
}

// On the system's queue: the job made before the number was taken goes without a document on
// a "no", so the queue prints only the first slip and the one answered with yes.
TEST_F(PrintedBefore, OnTheQueueANoPrintsNothing)
{
    if (!PdfQueueThere())
        QAP_SKIP_WITHOUT_PRINT_QUEUE("no PDF printer queue " << PdfQueueName.toStdString());
    OwnQueueJobs own;
    MarkedQueue queue(own.Title(QStringLiteral("again")));
    f.Page->BoUseDocDefaultPrint = true;
    f.Page->DefaultPrint = PdfQueueName;
    ASSERT_EQ(Print(), TPrintResult::Ok) << Boxes();
    QString why;
    ASSERT_EQ(own.WaitForFiles(queue.Mark, 1, why).size(), 1) << why.toStdString();
    SetRollBack(QStringLiteral("1000"));
    f.Boxes.BoxAnswers = {IDNO};
    EXPECT_EQ(Print(), TPrintResult::Cancelled);
    EXPECT_EQ(QuestionsAsked(f.Boxes).size(), 1) << Boxes();
    f.Boxes.BoxAnswers = {IDYES};
    EXPECT_EQ(Print(), TPrintResult::Ok) << Boxes();
    // Three jobs: the one of the "no" withdrawn without a document, the other two printed.
    auto jobsIn = [&](ipp_jstate_t state) {
        const auto jobs = own.Jobs(queue.Mark, why);
        return jobs ? std::count_if(jobs->begin(), jobs->end(), [state](const TQueueJob &job) { return job.State == state; })
                    : -1;
    };
    QElapsedTimer clock;
    clock.start();
    while (jobsIn(IPP_JSTATE_COMPLETED) < 2 && clock.elapsed() < 120000)
        QThread::msleep(100);
    EXPECT_EQ(jobsIn(IPP_JSTATE_COMPLETED), 2) << why.toStdString();
    EXPECT_EQ(jobsIn(IPP_JSTATE_CANCELED), 1) << why.toStdString();
    EXPECT_EQ(own.Files(queue.Mark).size(), 2);
    EXPECT_EQ(Waybills(), 2);
}

// The look-up finds a print of any day and any station, and a row of an older program (no
// station) names the date alone; address-book rows with the same text are no print.
TEST_F(PrintedBefore, AnyStationAnyDayAndRowsWithoutAStation)
{
    auto insert = [](const QString &number, const QString &station, const QString &when, int iType) {
        TScopedQuery q;
        return ExecQuerySql(q.Query,
                            QStringLiteral("insert into PP_EXT_LETTER (ID, ITYPE, EXTID, CREATEDATETIME, PRINTEDNO, "
                                           "STATION) values (GEN_ID(GEN_PP_EXTDATA_ID, 1), :t, 0, :w, :n, :s)"),
                            true,
                            {{QStringLiteral("t"), iType},
                             {QStringLiteral("w"), QDateTime::fromString(when, Qt::ISODate)},
                             {QStringLiteral("n"), number},
                             {QStringLiteral("s"), station.isNull() ? QVariant() : QVariant(station)}});
    };
    ASSERT_TRUE(insert(QStringLiteral("1000"), QStringLiteral("仓库二号"), QStringLiteral("2025-03-04T09:10:11"), 1))
        << FbLastError.toStdString();
    ASSERT_TRUE(insert(QStringLiteral("1001"), QString(), QStringLiteral("2024-01-02T03:04:05"), 1));
    ASSERT_TRUE(insert(QStringLiteral("1002"), QStringLiteral("仓库二号"), QStringLiteral("2024-01-02T03:04:05"), 0));

    const struct
    {
        const char *Number;
        const char *Shows;
        const char *NotShows;
    } cases[] = {
        {"1000", "2025-03-04 09:10:11, 电脑 仓库二号", nullptr},
        {"1001", "2024-01-02 03:04:05", "电脑"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Number);
        SetRollBack(QString::fromLatin1(c.Number));
        f.Boxes.BoxAnswers = {IDNO};
        EXPECT_EQ(Print(), TPrintResult::Cancelled);
        const QStringList asked = QuestionsAsked(f.Boxes);
        ASSERT_EQ(asked.size(), 1) << Boxes();
        EXPECT_TRUE(asked.first().contains(QString::fromUtf8(c.Shows))) << asked.first().toStdString();
        if (c.NotShows) {
            EXPECT_FALSE(asked.first().contains(QString::fromUtf8(c.NotShows))) << asked.first().toStdString();
        }
    }
    SetRollBack(QStringLiteral("1002"));
    EXPECT_EQ(Print(), TPrintResult::Ok) << Boxes();
    EXPECT_TRUE(QuestionsAsked(f.Boxes).isEmpty()) << Boxes();
}

// 录单 records the number shown without printing it: its row keeps no printed number and asks
// nothing, and the print of that number afterwards asks nothing either; the 录单 row stays.
TEST_F(PrintedBefore, RecordOnlyRowsAreNoPrintAndStayAsTheyAre)
{
    f.Boxes.BoxAnswers = {IDYES};
    PrintRoad().RecordOnlyCommand();
    ASSERT_EQ(CountOf(QStringLiteral("select count(*) from PP_EXT_LETTER where iType = 1 and ExtId = 1 "
                                     "and VALUE_31 = '1000' and PRINTEDNO is null")),
              1)
        << Boxes();
    f.Boxes.BoxAnswers = {IDYES};
    PrintRoad().RecordOnlyCommand();
    EXPECT_TRUE(QuestionsAsked(f.Boxes).isEmpty()) << Boxes();

    EXPECT_EQ(Print(), TPrintResult::Ok) << Boxes();
    EXPECT_TRUE(QuestionsAsked(f.Boxes).isEmpty()) << Boxes();
    EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_EXT_LETTER where iType = 1 and ExtId = 1 "
                                     "and VALUE_31 = '1000' and PRINTEDNO is null")),
              2);
    EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_EXT_LETTER where iType = 1 and ExtId = 0 "
                                     "and PRINTEDNO = '1000' and STATION = '前台一号'")),
              1);
}

// The prints that run several slips stop at the slip whose number was printed before, on a "no":
// the slips before it went out and are recorded, that slip and those after it are not, and its
// number is the next on the roll.
TEST_F(PrintedBefore, QuickPrintsStopAtTheSlipPrintedBefore)
{
    const struct
    {
        const char *Name;
        std::function<void(PrintedBefore &)> Run;
        int Files;   // documents written by the run
    } runs[] = {
        {"sales print of three copies",
         [](PrintedBefore &t) {
             t.f.RepeatCount = 3;
             t.f.Boxes.BoxAnswers = {IDOK, IDNO};   // the notice, then the question
             EXPECT_EQ(QuickSalesPrintCommand(PrintRoad()), 1);
         },
         1},
        {"layout of three cells",
         [](PrintedBefore &t) {
             t.f.Boxes.BoxAnswers = {IDNO};
             PrintRoad().Layout = {true, 1, 100, 3, 40};
             PrintRoad().QuickPrintCommand();
             PrintRoad().Layout = {};
         },
         1},
    };
    int first = 2000;
    for (const auto &run : runs) {
        SCOPED_TRACE(run.Name);
        // The second number of the run was printed before.
        SetRollBack(QString::number(first + 1));
        ASSERT_EQ(Print(), TPrintResult::Ok) << Boxes();
        SetRollBack(QString::number(first));
        const qint64 waybills = Waybills();
        const qsizetype files = f.Printers.Written().size();
        f.Boxes.Calls.clear();
        run.Run(*this);
        ASSERT_EQ(QuestionsAsked(f.Boxes).size(), 1) << Boxes();
        EXPECT_TRUE(QuestionsAsked(f.Boxes).first().contains(QString::number(first + 1)));
        EXPECT_EQ(Waybills(), waybills + 1) << "only the slip before it is recorded";
        EXPECT_EQ(f.Printers.Written().size(), files + run.Files);
        EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_EXT_LETTER where PRINTEDNO = '%1'").arg(first + 1)), 1);
        EXPECT_EQ(NumberOnDisk(), QString::number(first + 1));
        first += 1000;
    }
}

// A database of the older program, without the two columns: the print goes on asking nothing;
// the start's upgrade adds them and the index, and from then on a number printed asks.
TEST_F(PrintedBefore, AnOlderDatabasePrintsAndTheUpgradeAddsTheColumns)
{
    {
        TScopedQuery q;
        ASSERT_TRUE(ExecQuerySql(q.Query, QStringLiteral("drop index IX_PP_EXT_LETTER_PRINTEDNO"), true));
        ASSERT_TRUE(ExecQuerySql(q.Query, QStringLiteral("alter table PP_EXT_LETTER drop PRINTEDNO, drop STATION"), true))
            << FbLastError.toStdString();
    }
    ForgetPrintedNumberColumns();
    ASSERT_EQ(Print(), TPrintResult::Ok) << Boxes();
    SetRollBack(QStringLiteral("1000"));
    EXPECT_EQ(Print(), TPrintResult::Ok) << Boxes();
    EXPECT_TRUE(f.Boxes.BoxTexts().isEmpty()) << Boxes();

    // The start: the columns and their index are added, and a second start finds them.
    const TProgramSettings kept = AppSettings;
    LoadStartupSettings();
    AppSettings = kept;
    EXPECT_TRUE(TSchemaUpgrade::ColumnExists(QStringLiteral("PP_EXT_LETTER"), QStringLiteral("PRINTEDNO")));
    EXPECT_TRUE(TSchemaUpgrade::ColumnExists(QStringLiteral("PP_EXT_LETTER"), QStringLiteral("STATION")));
    EXPECT_TRUE(TSchemaUpgrade::IndexExists(QStringLiteral("IX_PP_EXT_LETTER_PRINTEDNO")));
    EXPECT_TRUE(TSchemaUpgrade::EnsurePrintedNumberColumns()) << FbLastError.toStdString();
    EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_EXT_LETTER where PRINTEDNO is not null")), 0)
        << "older rows keep no number";
    ForgetPrintedNumberColumns();
    SetRollBack(QStringLiteral("1000"));
    ASSERT_EQ(Print(), TPrintResult::Ok) << Boxes();
    SetRollBack(QStringLiteral("1000"));
    f.Boxes.BoxAnswers = {IDNO};
    EXPECT_EQ(Print(), TPrintResult::Cancelled);
    EXPECT_EQ(QuestionsAsked(f.Boxes).size(), 1) << Boxes();
}

}   // namespace
