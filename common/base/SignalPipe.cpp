#include "common/base/SignalPipe.h"

#include "common/base/Log.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};
std::atomic<int> signalsCaught{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onSignalToPipe(int signal)
{
    const int saved = errno;
    signalsCaught.fetch_add(1, std::memory_order_relaxed);
    const unsigned char byte = static_cast<unsigned char>(signal);
    if (signalPipe[1] >= 0)
        [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

bool MakePipe()
{
    if (signalPipe[1] >= 0)
        return true;
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        signalPipe[0] = signalPipe[1] = -1;
        return false;
    }
    return true;
}

// Before the log runs (early), a failure is not logged.
void SetHandlers(bool logFailures)
{
    struct sigaction action = {};
    action.sa_handler = onSignalToPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT})
        if (::sigaction(signal, &action, nullptr) != 0 && logFailures)
            LogError(QStringLiteral("Handler of signal %1 not installed").arg(signal));
}

} // namespace

int TerminationSignalsCaught()
{
    return signalsCaught.load(std::memory_order_relaxed);
}

void TSignalPipe::InstallEarly()
{
    if (MakePipe())
        SetHandlers(false);
}

TSignalPipe &TSignalPipe::Instance()
{
    static auto *instance = new TSignalPipe;   // lives to the end
    return *instance;
}

TSignalPipe::TSignalPipe()
{
    if (!MakePipe()) {
        LogError(QStringLiteral("Signal pipe not made: %1").arg(QString::fromLocal8Bit(strerror(errno))));
        return;
    }
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TSignalPipe::Drain);
}

void TSignalPipe::Install()
{
    if (signalPipe[1] < 0)
        return;
    SetHandlers(true);
    m_installed = true;
}

void TSignalPipe::Drain()
{
    unsigned char byte = 0;
    int last = 0;
    while (::read(signalPipe[0], &byte, 1) == 1)
        last = byte;
    if (last == 0 || m_signal != 0)
        return;
    m_signal = last;
    emit Received(last);
}
