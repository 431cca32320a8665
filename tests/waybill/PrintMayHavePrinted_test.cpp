// A slip whose document reached the queue whole while the answer was lost: the queue prints it,
// so its number stays used, nothing is recorded, and the box says it may have printed.
#include "PrintSupport.h"

#include "MarkedQueue.h"
#include "OwnCupsQueue.h"

#include "common/base/AppFolder.h"
#include "support/LogFiles.h"
#include "support/PrintQueue.h"
#include "waybill/print/CupsJob.h"
#include "waybill/print/StagingLeftovers.h"

#include <cups/cups.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

// A socket listening on a free port of 127.0.0.1, its port in port; -1 when none could be made.
int ListenOnLoopback(int &port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(fd, 16) != 0
        || getsockname(fd, reinterpret_cast<sockaddr *>(&a), &size) != 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    port = ntohs(a.sin_port);
    return fd;
}

// A relay in front of the scheduler that can lose one answer: armed with a byte
// count, once the client has sent that many more bytes on a connection, the scheduler's answers
// on it are dropped and the connection is closed after a pause, once the given check says so (or
// two minutes later); what the client sends still goes through, so the request arrives whole.
class AnswerLosingRelay
{
public:
    // Relays to the scheduler this run prints on (CUPS_SERVER, the client's settings or the
    // machine's own), read before the relay takes its place.
    AnswerLosingRelay()
    {
        m_scheduler = httpAddrGetList(cupsServer(), AF_UNSPEC, QByteArray::number(ippPort()).constData());
        m_listen = ListenOnLoopback(Port);
        if (m_listen < 0)
            return;
        m_thread = std::thread([this] { Loop(); });
    }
    ~AnswerLosingRelay()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        for (const TPair &p : m_pairs) {
            close(p.Client);
            close(p.Server);
        }
        if (m_listen >= 0)
            close(m_listen);
        httpAddrFreeList(m_scheduler);
    }
    void LoseAnswerAfter(qint64 bytes, int pauseMs, std::function<bool()> closeWhen)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_armed = bytes;
        m_pauseMs = pauseMs;
        m_closeWhen = std::move(closeWhen);
    }
    bool Lost() const { return m_lost; }

    int Port = 0;

private:
    struct TPair
    {
        int Client = -1, Server = -1;
        bool Counting = false, Cut = false;
        qint64 Left = 0;
        std::chrono::steady_clock::time_point CloseAt;
    };

    void Loop()
    {
        while (!m_stop) {
            std::vector<pollfd> fds{{m_listen, POLLIN, 0}};
            for (const TPair &p : m_pairs)
                fds.insert(fds.end(), {{p.Client, POLLIN, 0}, {p.Server, POLLIN, 0}});
            if (poll(fds.data(), fds.size(), 20) < 0)
                return;
            std::vector<TPair> kept;
            for (size_t i = 0; i < m_pairs.size(); ++i) {
                TPair &p = m_pairs[i];
                const bool open = Pass(p, fds[1 + 2 * i].revents, true) && Pass(p, fds[2 + 2 * i].revents, false)
                    && !(p.Cut && TimeToClose(p));
                if (open) {
                    kept.push_back(p);
                } else {
                    m_lost = m_lost || p.Cut;
                    close(p.Client);
                    close(p.Server);
                }
            }
            m_pairs.swap(kept);
            if (fds[0].revents & POLLIN)
                Accept();
        }
    }
    void Accept()
    {
        TPair p;
        p.Client = accept(m_listen, nullptr, nullptr);
        if (p.Client >= 0 && m_scheduler && httpAddrConnect2(m_scheduler, &p.Server, 5000, nullptr))
            fcntl(p.Server, F_SETFL, fcntl(p.Server, F_GETFL) & ~O_NONBLOCK);
        if (p.Client < 0 || p.Server < 0) {
            close(p.Client);
            close(p.Server);
            return;
        }
        m_pairs.push_back(p);
    }
    bool TimeToClose(const TPair &p)
    {
        const auto now = std::chrono::steady_clock::now();
        if (now < p.CloseAt)
            return false;
        if (now >= p.CloseAt + std::chrono::minutes(2) || !m_closeWhen)
            return true;
        if (now < m_nextCheck)
            return false;
        m_nextCheck = now + std::chrono::milliseconds(200);
        return m_closeWhen();
    }
    // Moves what is waiting on one side; false when the connection ends.
    bool Pass(TPair &p, short events, bool fromClient)
    {
        if (!(events & (POLLIN | POLLHUP | POLLERR)))
            return true;
        char buffer[65536];
        const ssize_t n = read(fromClient ? p.Client : p.Server, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        if (fromClient) {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_armed > 0 && !p.Counting) {
                p.Counting = true;
                p.Left = m_armed;
                m_armed = 0;
            }
            if (p.Counting && !p.Cut && (p.Left -= n) <= 0) {
                p.Cut = true;
                p.CloseAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_pauseMs);
            }
        } else if (p.Cut) {
            return true;   // the answer is lost
        }
        return write(fromClient ? p.Server : p.Client, buffer, size_t(n)) == n;
    }

    http_addrlist_t *m_scheduler = nullptr;
    int m_listen = -1;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_lost{false};
    std::vector<TPair> m_pairs;
    std::mutex m_mutex;
    qint64 m_armed = 0;
    int m_pauseMs = 0;
    std::function<bool()> m_closeWhen;
    std::chrono::steady_clock::time_point m_nextCheck;
};

// A printer on the network that takes a connection and never answers: a job sent to it stays
// printing.
class SilentPrinter
{
public:
    SilentPrinter()
    {
        m_listen = ListenOnLoopback(Port);
        if (m_listen < 0)
            return;
        m_thread = std::thread([this] {
            while (!m_stop) {
                pollfd p{m_listen, POLLIN, 0};
                if (poll(&p, 1, 50) > 0) {
                    const int fd = accept(m_listen, nullptr, nullptr);
                    if (fd >= 0)
                        m_taken.push_back(fd);
                }
            }
        });
    }
    ~SilentPrinter()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        for (const int fd : m_taken)
            close(fd);
        if (m_listen >= 0)
            close(m_listen);
    }

    int Port = 0;

private:
    int m_listen = -1;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::vector<int> m_taken;
};

// Where the queue is with the job when the answer to its document is lost.
struct TLostAnswer
{
    const char *Name;
    bool Printing;   // still printing it (a queue of the test's own); else printed (the PDF queue)
};

class PrintMayHavePrinted : public ::testing::TestWithParam<TLostAnswer>
{
};

// The job is cancelled after the lost answer; one that had begun (printed, or cancelled while it
// printed) may be on paper whatever its end.
TEST_P(PrintMayHavePrinted, AnswerLostAfterTheWholeDocumentKeepsTheNumberAndSaysSo)
{
    const TLostAnswer c = GetParam();
    if (!PdfQueueThere())
        QAP_SKIP_WITHOUT_PRINT_QUEUE("no PDF printer queue " << PdfQueueName.toStdString()
                                                              << " (scripts/cups-setup makes it)");
    SilentPrinter printer;
    std::optional<OwnCupsQueue> slow;
    if (c.Printing) {
        ASSERT_GT(printer.Port, 0);
        slow.emplace(QStringLiteral("cupsenable"), QStringLiteral("socket://127.0.0.1:%1").arg(printer.Port));
        if (!slow->Made)
            QAP_SKIP_WITHOUT_PRINT_QUEUE("no queue of the test's own: " << slow->Why.toStdString());
    }
    const QString queueName = c.Printing ? slow->Name : PdfQueueName;
    OwnQueueJobs own;
    PrintPage f;
    MarkedQueue queue(own.Title(QStringLiteral("lost")));
    f.Page->BoUseDocDefaultPrint = true;
    f.Page->DefaultPrint = queueName;
    const QString key = QStringLiteral("WAYBILL1");
    TQapLetterSN *sn = NumberedWaybill(f, key, QStringLiteral("8000"));
    AnswerLosingRelay relay;
    ASSERT_GT(relay.Port, 0);
    cupsSetServer(QByteArray("127.0.0.1:" + QByteArray::number(relay.Port)).constData());
    ForgetCupsDestinations();
    // The next client bytes after the staged document is finished carry it: the answer to them is
    // lost once the queue has printed it (other programs' jobs on the queue may come first), or
    // once its own queue prints it.
    const QString mark = queue.Mark;
    const std::function<bool()> closeWhen = [&own, mark, c, queueName] {
        QString why;
        if (!c.Printing)
            return !own.WaitForFile(mark, why, 0).isEmpty();
        const auto jobs = QueueJobsOf(queueName, [](const QString &) { return true; }, why);
        return jobs && !jobs->isEmpty() && jobs->first().State == IPP_JSTATE_PROCESSING;
    };
    PrintRoad().StepHook = [&relay, closeWhen](TPrintStep step) {
        if (step != TPrintStep::BeforeDocument)
            return;
        const QStringList files = QDir(PrintStagingFolder()).entryList({QStringLiteral("qap-print-*")}, QDir::Files);
        const qint64 size = files.isEmpty() ? 0 : QFileInfo(QDir(PrintStagingFolder()).filePath(files.first())).size();
        relay.LoseAnswerAfter(size, 1000, closeWhen);
    };
    const TPrintResult result = PrintOnOwnPrinter();
    PrintRoad().StepHook = nullptr;
    cupsSetServer(nullptr);
    ForgetCupsDestinations();
    EXPECT_TRUE(relay.Lost());
    EXPECT_EQ(result, TPrintResult::Failed);
    QString why;
    const auto jobs = c.Printing ? QueueJobsOf(queueName, [](const QString &) { return true; }, why)
                                 : own.Jobs(queue.Mark, why);
    ASSERT_TRUE(jobs) << why.toStdString();
    ASSERT_EQ(jobs->size(), 1);
    if (c.Printing) {
        EXPECT_EQ(jobs->first().State, IPP_JSTATE_CANCELED) << "cancelled while it printed";
    }
    ASSERT_EQ(f.Boxes.BoxTexts().size(), 1);
    const QString box = f.Boxes.BoxTexts().first();
    EXPECT_TRUE(box.contains(QStringLiteral("可能已打印")) && box.contains(QStringLiteral("%1-%2").arg(queueName).arg(jobs->first().Id)))
        << box.toStdString();
    if (c.Printing) {
        EXPECT_TRUE(box.contains(QStringLiteral("%1-%2, canceled)").arg(queueName).arg(jobs->first().Id)))
            << "the box names the state the job ended in: " << box.toStdString();
    }
    EXPECT_EQ(ConfigIni().ReadString(QStringLiteral("LetterSN"), key, QString()), QStringLiteral("8001"))
        << "the number the queue may have printed is not given back";
    EXPECT_EQ(sn->text(), QStringLiteral("8001"));
    EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_EXT_LETTER where iType = 1")), 0);
    StopLogThread();
    const QString log = LogFilesText(AppFilePath(QStringLiteral("log")), QStringLiteral("*_Error.log"));
    EXPECT_EQ(log.count(QStringLiteral("打印失败: ")), 1) << log.toStdString();
    if (!c.Printing) {
        // The queue did print it.
        const QString printed = own.WaitForFile(queue.Mark, why);
        EXPECT_FALSE(printed.isEmpty()) << why.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Queues, PrintMayHavePrinted,
                         ::testing::Values(TLostAnswer{"Printed", false}, TLostAnswer{"CancelledWhilePrinting", true}),
                         [](const ::testing::TestParamInfo<TLostAnswer> &info) { return std::string(info.param.Name); });

}   // namespace
