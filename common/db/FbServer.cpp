/*
 * Decides whether the database is a local file or lies on a server, turns engine errors into
 * Chinese causes, and ends waits on a server that does not answer. A TFbServerWait object marks
 * the time spent in a blocking call. The watchdog thread looks at that mark every 50 ms and, after
 * FbServerWaitSeconds or a termination signal, cancels the connections registered through
 * WatchFbHandle. The two sides share only atomics: wait depth, wait start, handles and the cut
 * flag, which TakeFbWatchdogCut reads afterwards.
 */
#include "FbServer.h"

#include "common/base/AppFolder.h"
#include "common/base/IniFile.h"
#include "common/base/SignalPipe.h"
#include "common/db/FbErrorText.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <dlfcn.h>
#include <unistd.h>

QString TFbPlace::HostAndPort() const
{
    return Server ? Host + QLatin1Char(':') + QString::number(Port) : QString();
}

// SingleClient missing from Config.ini counts as true, so the local file is the default. In that
// case Host and Port are not read and HostAndPort() returns an empty text.
TFbPlace FbPlaceFromConfig(const QString &relativeName)
{
    TIniFile &ini = ConfigIni();
    TFbPlace place;
    const QString server = QStringLiteral("Server");
    place.Server = !ini.ReadBool(QStringLiteral("Client"), QStringLiteral("SingleClient"), true);
    const QString besideProgram = AppFilePath(relativeName);
    if (!place.Server) {
        place.Database = besideProgram;
        return place;
    }
    place.Host = ini.ReadString(server, QStringLiteral("DbServerName"), QStringLiteral("127.0.0.1")).trimmed();
    place.Port = ini.ReadInteger(server, QStringLiteral("AppDBServerPort"), 3050);
    place.Database = ini.ReadString(server, QStringLiteral("DbFileName"), QString()).trimmed();
    // A missing or blank DbFileName falls back to the path beside the program, even when a server
    // is used.
    if (place.Database.isEmpty())
        place.Database = besideProgram;
    return place;
}

namespace {
TFbPlace &currentPlace()
{
    static TFbPlace place;
    return place;
}
} // namespace

const TFbPlace &FbCurrentPlace()
{
    return currentPlace();
}

void SetFbCurrentPlace(const TFbPlace &place)
{
    currentPlace() = place;
}

namespace {

// Pattern must be written in lower case, because findCause lowers only the engine's message. Loss
// is true where the connection itself failed, false where the database, a file or the login was
// refused.
struct TCause
{
    const char *Pattern;
    const char *Chinese;
    bool Loss;
};

// Lower-case pieces of the engine's messages, the most telling first.
const TCause kCauses[] = {
    {"operation was cancelled", "服务器在 %1 秒内没有应答，操作已取消", true},
    {"connection rejected by remote interface", "服务器没有应答（已停止响应或拒绝了连接）", true},
    {"connection refused", "服务器上没有运行 Firebird，或端口不对（连接被拒绝）", true},
    {"failed to establish a connection", "服务器上没有运行 Firebird，或端口不对（连接被拒绝）", true},
    {"failed to locate host machine", "找不到服务器主机（名称或地址不对）", true},
    {"name or service not known", "找不到服务器主机（名称或地址不对）", true},
    {"error writing data to the connection", "与服务器的连接已中断", true},
    {"error reading data from the connection", "与服务器的连接已中断", true},
    {"connection shutdown", "与服务器的连接已中断", true},
    {"connection lost", "与服务器的连接已中断", true},
    {"connection is not active", "与服务器的连接已中断", true},
    {"connection timed out", "连接服务器超时", true},
    {"unable to complete network request", "无法连接到服务器", true},
    {"user name and password are not defined", "用户名或密码不对", false},
    {"no such file or directory", "服务器上没有这个数据库文件（Config.ini [Server] DbFileName）", false},
    {"i/o error", "服务器不能打开这个数据库文件", false},
    {"no permission", "服务器没有打开这个数据库文件的权限", false},
};

// The first match wins, so the order of the table matters: "Unable to complete network request to
// host ... Failed to establish a connection" contains two patterns and gets the earlier, more
// exact one.
const TCause *findCause(const QString &engineMessage)
{
    const QString lower = engineMessage.toLower();
    for (const TCause &cause : kCauses)
        if (lower.contains(QLatin1String(cause.Pattern)))
            return &cause;
    return nullptr;
}

} // namespace

QString FbChineseCause(const QString &engineMessage)
{
    const TCause *cause = findCause(engineMessage);
    if (!cause) {
        const QString general = FbErrorCause(engineMessage);
        return general.isEmpty() ? QStringLiteral("数据库服务器报告错误") : general;
    }
    // replace() leaves the causes without a %1 as they are; only the first entry of the table
    // names the seconds.
    return QString::fromUtf8(cause->Chinese).replace(QLatin1String("%1"), QString::number(FbServerWaitSeconds));
}

// A message that matches no entry does not count as a loss.
bool FbIsConnectionLoss(const QString &engineMessage)
{
    const TCause *cause = findCause(engineMessage);
    return cause && cause->Loss;
}

QString FbServerFailureText(const TFbPlace &place, const QString &engineMessage)
{
    // The four texts go in with a single arg() call, so a "%1" inside a path or an engine message
    // is not taken for a placeholder.
    return QStringLiteral("数据库服务器: %1\r\n数据库: %2\r\n原因: %3\r\n(%4)")
        .arg(place.HostAndPort(), place.Database, FbChineseCause(engineMessage), engineMessage.trimmed());
}

namespace {

using TClock = std::chrono::steady_clock;

// Steady clock: setting the system time neither triggers nor delays a cut.
qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now().time_since_epoch()).count();
}

std::atomic<int> g_waitDepth{0};
std::atomic<qint64> g_waitSince{0};
// One handle per TFbHandleSlot; 0 marks an empty slot.
std::atomic<unsigned> g_handles[2];
std::atomic<bool> g_cut{false};

// fb_cancel_operation of the client library the driver loaded.
using TCancel = intptr_t (*)(intptr_t *status, unsigned *handle, unsigned short option);
const unsigned short kCancelAbort = 4;   // fb_cancel_abort: the client closes the port at once

// Looked up once, and a null result is kept too. RTLD_NOLOAD first asks for the copy already in
// the process; the library is never closed, so the pointer stays valid.
TCancel cancelFunction()
{
    static const TCancel cancel = []() -> TCancel {
        void *lib = ::dlopen("libfbclient.so.2", RTLD_NOW | RTLD_NOLOAD);
        if (!lib)
            lib = ::dlopen("libfbclient.so.2", RTLD_NOW);
        return lib ? reinterpret_cast<TCancel>(::dlsym(lib, "fb_cancel_operation")) : nullptr;
    }();
    return cancel;
}

void cutConnections()
{
    const TCancel cancel = cancelFunction();
    for (std::atomic<unsigned> &slot : g_handles) {
        unsigned handle = slot.load();
        if (handle == 0 || !cancel)
            continue;
        intptr_t status[20] = {};
        cancel(status, &handle, kCancelAbort);
    }
    // Raised even when no slot held a handle: it tells that a wait was cut short, not that a
    // connection was closed.
    g_cut = true;
}

class TWatchdog
{
public:
    void Start()
    {
        std::lock_guard lock(m_mutex);
        if (m_thread.joinable())
            return;
        m_stop = false;
        m_thread = std::thread([this] { Run(); });
    }
    void Stop()
    {
        {
            // The lock must be gone before join(): Run needs the mutex to wake and see m_stop, so
            // joining under it would deadlock.
            std::lock_guard lock(m_mutex);
            if (!m_thread.joinable())
                return;
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    ~TWatchdog() { Stop(); }

private:
    void Run()
    {
        int signalsSeen = TerminationSignalsCaught();
        qint64 signalledAt = 0;
        qint64 cutWait = 0;   // the start of the wait cut last, so that it is cut once
        std::unique_lock lock(m_mutex);
        // wait_for returns false on each 50 ms timeout, which runs the body, and true once m_stop
        // is set, which ends the thread.
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_stop; })) {
            const qint64 now = nowMs();
            const bool waiting = g_waitDepth.load() > 0;
            const qint64 since = g_waitSince.load();
            const int caught = TerminationSignalsCaught();
            if (caught != signalsSeen) {
                signalsSeen = caught;
                if (!signalledAt)
                    signalledAt = now;
            }
            // After a signal every new wait is cut at the next pass, without its full time. With a
            // signal noticed at 10000 ms during a wait, the cut comes in that pass, and a pass
            // after 11500 ms that still finds a wait ends the process.
            if (waiting && since != cutWait
                && (signalledAt || now - since > FbServerWaitSeconds * 1000)) {
                cutWait = since;
                cutConnections();
            }
            // A wait the cut did not end (a connect has no handle to cut): a termination signal
            // still ends the program within its two seconds.
            if (signalledAt && waiting && now - signalledAt > 1500) {
                static const char line[] = "QapLetter: ended by a termination signal while waiting for the database server\n";
                [[maybe_unused]] const ssize_t n = ::write(2, line, sizeof line - 1);
                ::_exit(0);
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
    bool m_stop = false;
};

TWatchdog &watchdog()
{
    static TWatchdog *dog = new TWatchdog;   // lives to the end: its thread may run at exit
    return *dog;
}

} // namespace

TFbServerWait::TFbServerWait()
{
    // Only the outermost wait sets the start, so nested ones share its limit: outer at 1000 ms and
    // inner at 4000 ms are both measured from 1000.
    if (g_waitDepth.fetch_add(1) == 0)
        g_waitSince = nowMs();
}

TFbServerWait::~TFbServerWait()
{
    g_waitDepth.fetch_sub(1);
}

void StartFbWatchdog()
{
    // Resolves the cancel function here, before the thread needs it for a cut.
    cancelFunction();
    watchdog().Start();
}

void StopFbWatchdog()
{
    // The thread is joined before the slots are cleared, so no cut is under way when the handles
    // go.
    watchdog().Stop();
    for (std::atomic<unsigned> &slot : g_handles)
        slot = 0;
}

void WatchFbHandle(TFbHandleSlot slot, unsigned handle)
{
    g_handles[static_cast<int>(slot)] = handle;
}

bool TakeFbWatchdogCut()
{
    // Reads and clears in one step, so each raised flag is reported to one caller only.
    return g_cut.exchange(false);
}
