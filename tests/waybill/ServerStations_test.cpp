// Stations printing on a Firebird server of the test's own: two at once, the server killed and
// started again, the server stopped in the middle of a run. Each station's folder holds its own
// db/ file, which is never the server's: the station reaches the database by [Server] DbFileName.
#include "PrintSupport.h"
#include "support/ChildOutput.h"
#include "support/OwnFirebirdServer.h"
#include "support/TempAppDir.h"

#include "waybill/print/PrintedNumbers.h"

#include "common/base/AppFolder.h"
#include "common/db/FbServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>

namespace {

const QString kKey = QStringLiteral("WAYBILL1");

QString WaybillNumberOnDisk()
{
    ConfigIni().Reload();
    return ConfigIni().ReadString(QStringLiteral("LetterSN"), kKey, QString());
}

QStringList Range(int first, int count)
{
    QStringList numbers;
    for (int i = 0; i < count; ++i)
        numbers << QString::number(first + i);
    return numbers;
}

// A wait that hangs must fail the test, not hang it: a stopped server goes on after 30 s.
class Rescue
{
public:
    explicit Rescue(OwnFirebirdServer &server)
        : m_thread([this, &server] {
            for (int i = 0; i < 300 && !m_done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!m_done)
                server.Resume();
        })
    {
    }
    ~Rescue()
    {
        m_done = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

// A station of the server: the scratch page, its folder's Config.ini pointing at the server.
struct ServerStation : ::testing::Test
{
    void SetUp() override
    {
        if (!OwnFirebirdServer::Installed())
            GTEST_SKIP() << "no Firebird server binary (Debian package firebird3.0-server)";
        ASSERT_TRUE(Server.Running()) << Server.Why().toStdString();
        CloseFireBirdDb();
        Server.ConfigureStation();
        OpenFireBirdDb(ScratchDb::RelativeName());
        ASSERT_TRUE(FbCurrentPlace().Server);
    }
    void TearDown() override
    {
        Server.Resume();
        CloseFireBirdDb();
    }
    // A print as a click makes it: the event loop runs before it.
    TPrintResult Print()
    {
        QCoreApplication::processEvents();
        Page.Boxes.Calls.clear();
        return PrintOnOwnPrinter();
    }
    std::string Boxes() const { return Page.Boxes.BoxTexts().join(QStringLiteral(" | ")).toStdString(); }

    PrintPage Page;
    OwnFirebirdServer Server{ScratchDb::TemplatePath()};
};

// The server ended (SIGKILL, then SIGTERM) and started again between prints: the print while it
// is gone fails with one box naming the server, records nothing and gives its number back; the
// next print after it is back works without a restart, and no slip is recorded twice or lost.
TEST_F(ServerStation, ThePrintAfterTheServerCameBackWorksAndNothingIsRecordedTwice)
{
    NumberedWaybill(Page, kKey, QStringLiteral("1000"));
    int next = 1000;
    for (const int signal : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(signal);
        for (int i = 0; i < 3; ++i, ++next)
            ASSERT_EQ(Print(), TPrintResult::Ok) << Boxes();
        Server.End(signal);
        EXPECT_NE(Print(), TPrintResult::Ok);
        ASSERT_EQ(Page.Boxes.BoxTexts().size(), 1) << Boxes();
        EXPECT_TRUE(Page.Boxes.BoxTexts().first().contains(QStringLiteral("127.0.0.1:%1").arg(Server.Port()))) << Boxes();
        EXPECT_EQ(WaybillNumberOnDisk(), QString::number(next)) << "the failed print gave its number back";
        ASSERT_TRUE(Server.Start()) << Server.Why().toStdString();
        for (int i = 0; i < 3; ++i, ++next)
            EXPECT_EQ(Print(), TPrintResult::Ok) << "print " << i << " after the restart: " << Boxes();
    }
    EXPECT_EQ(Joined(RecordedNumbers()), Joined(Range(1000, 12)));
    EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_PrintHistory")), 12);
}

// The server stopped (SIGSTOP) in the middle of a run: the print gives up within the bound with
// one box naming the server; once it answers again the next print works.
TEST_F(ServerStation, APrintOnAStoppedServerGivesUpWithinTheBound)
{
    NumberedWaybill(Page, kKey, QStringLiteral("2000"));
    ASSERT_EQ(Print(), TPrintResult::Ok) << Boxes();
    Server.Stop();
    QElapsedTimer clock;
    clock.start();
    TPrintResult result;
    {
        Rescue rescue(Server);
        result = Print();
    }
    const qint64 took = clock.elapsed();
    EXPECT_NE(result, TPrintResult::Ok);
    EXPECT_LT(took, (FbServerWaitSeconds + 3) * 1000) << "the print waited " << took << " ms";
    ASSERT_EQ(Page.Boxes.BoxTexts().size(), 1) << Boxes();
    EXPECT_TRUE(Page.Boxes.BoxTexts().first().contains(QStringLiteral("127.0.0.1:%1").arg(Server.Port()))) << Boxes();
    EXPECT_EQ(WaybillNumberOnDisk(), QStringLiteral("2001"));
    Server.Resume();
    EXPECT_EQ(Print(), TPrintResult::Ok) << Boxes();
    EXPECT_EQ(Joined(RecordedNumbers()), Joined(Range(2000, 2)));
}

// A query on the stopped server gives up within the bound, its message naming the server; the
// next query once it answers again works.
TEST_F(ServerStation, AQueryOnAStoppedServerGivesUpWithinTheBound)
{
    Server.Stop();
    QElapsedTimer clock;
    clock.start();
    {
        Rescue rescue(Server);
        EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_EXT_LETTER")), -1);
    }
    EXPECT_LT(clock.elapsed(), (FbServerWaitSeconds + 3) * 1000);
    EXPECT_TRUE(FbLastError.contains(QStringLiteral("127.0.0.1:%1").arg(Server.Port()))) << FbLastError.toStdString();
    Server.Resume();
    QCoreApplication::processEvents();
    EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_EXT_LETTER where iType = 1")), 0) << FbLastError.toStdString();
}

// A program whose first connection is the server's (nothing opened before it in the process):
// a query on the stopped server gives up within the bound all the same.
TEST_F(ServerStation, AProgramsFirstConnectionGivesUpWithinTheBound)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QAP_FIRST_PORT"), QString::number(Server.Port()));
    env.insert(QStringLiteral("QAP_FIRST_DB"), Server.DatabasePath());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ServerStationFirst.Run")});
    QByteArray said = ReadUntil(child, "attached\n", 60000);
    ASSERT_TRUE(said.contains("attached\n")) << said.toStdString();
    Server.Stop();
    Rescue rescue(Server);
    child.write("\n");
    ASSERT_TRUE(child.waitForFinished(60000));
    said += child.readAll();
    Server.Resume();
    EXPECT_EQ(child.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains("[  PASSED  ] 1 test")) << said.toStdString();
}

TEST(ServerStationFirst, Run)
{
    const int port = qEnvironmentVariableIntValue("QAP_FIRST_PORT");
    if (port == 0)
        GTEST_SKIP() << "run by ServerStation.AProgramsFirstConnectionGivesUpWithinTheBound";
    TempAppDir dir;
    TIniFile &ini = ConfigIni();
    ini.WriteBool(QStringLiteral("Client"), QStringLiteral("SingleClient"), false);
    ini.WriteString(QStringLiteral("Server"), QStringLiteral("DbServerName"), QStringLiteral("127.0.0.1"));
    ini.WriteInteger(QStringLiteral("Server"), QStringLiteral("AppDBServerPort"), port);
    ini.WriteString(QStringLiteral("Server"), QStringLiteral("DbFileName"), qEnvironmentVariable("QAP_FIRST_DB"));
    OpenFireBirdDb(ScratchDb::RelativeName());
    ASSERT_TRUE(FbCurrentPlace().Server);
    std::printf("attached\n");
    std::fflush(stdout);
    std::getchar();   // the server is stopped now
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_EXT_LETTER")), -1);
    EXPECT_LT(clock.elapsed(), (FbServerWaitSeconds + 3) * 1000);
    CloseFireBirdDb();
}

// Two stations, each in its own folder with its own number range, print at once on one server:
// every slip is recorded once, and the waybill and history rows agree.
TEST_F(ServerStation, TwoStationsPrintingAtOnceRecordEverySlipOnce)
{
    const int slips = 40;
    NumberedWaybill(Page, kKey, QStringLiteral("3000"));
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QAP_STATION_PORT"), QString::number(Server.Port()));
    env.insert(QStringLiteral("QAP_STATION_DB"), Server.DatabasePath());
    env.insert(QStringLiteral("QAP_STATION_SLIPS"), QString::number(slips));
    other.setProcessEnvironment(env);
    other.setProcessChannelMode(QProcess::MergedChannels);
    other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ServerStationOther.Run")});
    ASSERT_TRUE(other.waitForStarted());
    for (int i = 0; i < slips; ++i)
        EXPECT_EQ(Print(), TPrintResult::Ok) << "slip " << i << ": " << Boxes();
    ASSERT_TRUE(other.waitForFinished(120000)) << "the other station did not end";
    const std::string otherOutput = other.readAll().toStdString();
    EXPECT_EQ(other.exitCode(), 0) << otherOutput;
    EXPECT_NE(otherOutput.find("[  PASSED  ] 1 test"), std::string::npos) << otherOutput;
    QStringList recorded = RecordedNumbers();
    recorded.sort();
    EXPECT_EQ(Joined(recorded), Joined(Range(3000, slips) + Range(7000, slips)));
    EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_PrintHistory")), 2 * slips);
}

// A number the other station printed, on its own number roll, asks here before it prints, with
// that station's name: "no" prints and records nothing and gives the number back; "yes" prints.
TEST_F(ServerStation, ANumberTheOtherStationPrintedAsksBeforeItPrints)
{
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QAP_STATION_PORT"), QString::number(Server.Port()));
    env.insert(QStringLiteral("QAP_STATION_DB"), Server.DatabasePath());
    env.insert(QStringLiteral("QAP_STATION_SLIPS"), QStringLiteral("2"));
    env.insert(QStringLiteral("QAP_STATION_FIRST"), QStringLiteral("5000"));
    env.insert(QStringLiteral("QAP_STATION_NAME"), QStringLiteral("仓库二号"));
    other.setProcessEnvironment(env);
    other.setProcessChannelMode(QProcess::MergedChannels);
    other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ServerStationOther.Run")});
    ASSERT_TRUE(other.waitForStarted());
    ASSERT_TRUE(other.waitForFinished(120000)) << "the other station did not end";
    const std::string otherOutput = other.readAll().toStdString();
    ASSERT_NE(otherOutput.find("[  PASSED  ] 1 test"), std::string::npos) << otherOutput;

    // This station's folder was copied from the other's: its roll starts at the same number.
    NumberedWaybill(Page, kKey, QStringLiteral("5000"));
    const qsizetype files = Page.Printers.Written().size();
    Page.Boxes.BoxAnswers = {IDNO};
    EXPECT_EQ(Print(), TPrintResult::Cancelled);
    ASSERT_EQ(Page.Boxes.BoxTexts().size(), 1) << Boxes();
    const QString asked = Page.Boxes.BoxTexts().first();
    EXPECT_TRUE(asked.startsWith(QStringLiteral("单号已打印过: 5000"))) << asked.toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("电脑 仓库二号"))) << asked.toStdString();
    EXPECT_EQ(Page.Printers.Written().size(), files);
    EXPECT_EQ(WaybillNumberOnDisk(), QStringLiteral("5000"));
    EXPECT_EQ(Joined(RecordedNumbers()), Joined(Range(5000, 2)));

    Page.Boxes.BoxAnswers = {IDYES};
    EXPECT_EQ(Print(), TPrintResult::Ok) << Boxes();
    EXPECT_EQ(Joined(RecordedNumbers()), Joined(Range(5000, 2) + Range(5000, 1)));
    EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_EXT_LETTER where PRINTEDNO = '5000' and STATION = '%1'")
                          .arg(PrintStationName())),
              1);
}

// The other station of the tests above, in a folder of its own.
TEST(ServerStationOther, Run)
{
    const int port = qEnvironmentVariableIntValue("QAP_STATION_PORT");
    if (port == 0)
        GTEST_SKIP() << "run by ServerStation.TwoStationsPrintingAtOnceRecordEverySlipOnce";
    PrintPage page;
    CloseFireBirdDb();
    TIniFile &ini = ConfigIni();
    ini.WriteBool(QStringLiteral("Client"), QStringLiteral("SingleClient"), false);
    ini.WriteInteger(QStringLiteral("Server"), QStringLiteral("AppDBServerPort"), port);
    ini.WriteString(QStringLiteral("Server"), QStringLiteral("DbFileName"), qEnvironmentVariable("QAP_STATION_DB"));
    OpenFireBirdDb(ScratchDb::RelativeName());
    ASSERT_TRUE(FbCurrentPlace().Server);
    ASSERT_EQ(FbDatabaseInfo->DBFileName(), qEnvironmentVariable("QAP_STATION_DB"));
    const QString first = qEnvironmentVariable("QAP_STATION_FIRST", QStringLiteral("7000"));
    NumberedWaybill(page, kKey, first);
    if (qEnvironmentVariableIsSet("QAP_STATION_NAME"))
        PrintStationName() = qEnvironmentVariable("QAP_STATION_NAME");
    const int slips = qEnvironmentVariableIntValue("QAP_STATION_SLIPS");
    for (int i = 0; i < slips; ++i)
        ASSERT_EQ(PrintOnOwnPrinter(), TPrintResult::Ok)
            << "slip " << i << ": " << page.Boxes.BoxTexts().join(QStringLiteral(" | ")).toStdString();
    CloseFireBirdDb();
}

} // namespace
