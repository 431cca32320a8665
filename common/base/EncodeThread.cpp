/*
 * Runs a fixed pool of compression threads, each paired with a start event and a done event. A
 * caller sets a worker's input, signals its start event, waits for its done event and then takes
 * the output; the buffers are unlocked, so this order alone keeps the two threads apart. The input
 * must stay alive until the done event. One mutex guards the pool pointer.
 */
#include "EncodeThread.h"

#include "Compression.h"

#include <pthread.h>
#include <sched.h>

#include <array>
#include <cstdlib>

// ---------------------------------------------------------------------------------------------
// TAutoResetEvent

void TAutoResetEvent::Set()
{
    {
        std::lock_guard lock(m_mutex);
        // The signal is remembered, so a Set before the Wait is not lost, but two Sets before one
        // Wait count as one.
        m_signalled = true;
    }
    // Notifying after the lock is released spares the woken thread from blocking on the mutex.
    m_cv.notify_one();
}

void TAutoResetEvent::Reset()
{
    std::lock_guard lock(m_mutex);
    m_signalled = false;
}

void TAutoResetEvent::Wait()
{
    std::unique_lock lock(m_mutex);
    // The predicate covers both a signal that came earlier and a spurious wake-up.
    m_cv.wait(lock, [this] { return m_signalled; });
    m_signalled = false;
}

bool TAutoResetEvent::WaitFor(int ms)
{
    std::unique_lock lock(m_mutex);
    if (!m_cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_signalled; }))
        return false;
    m_signalled = false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// TMultiCoreEnCodeThread

TMultiCoreEnCodeThread::TMultiCoreEnCodeThread(int index, TAutoResetEvent &doneEvent)
    : FIndex(index)
    , FDoneEvent(doneEvent)
{
}

TMultiCoreEnCodeThread::~TMultiCoreEnCodeThread()
{
    Terminate();
}

void TMultiCoreEnCodeThread::Start()
{
    if (!FThread.joinable())
        FThread = std::thread([this] { Execute(); });
}

void TMultiCoreEnCodeThread::SetAffinity(int processor)
{
    if (!FThread.joinable() || processor < 0 || processor >= CPU_SETSIZE)
        return;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // Asks for the calling thread's allowed processors; a worker whose number is not among them
    // stays unpinned, as worker 6 does on a four-processor machine.
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || !CPU_ISSET(processor, &allowed))
        return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    pthread_setaffinity_np(FThread.native_handle(), sizeof one, &one);
}

void TMultiCoreEnCodeThread::Terminate()
{
    if (!FThread.joinable())
        return;
    FTerminated = true;
    FStartEvent.Set();
    FThread.join();
}

void TMultiCoreEnCodeThread::Execute()
{
    for (;;) {
        FStartEvent.Wait();
        // Work and ending share one wake-up event, so the flag is tested before the buffers are
        // touched.
        if (FTerminated)
            break;
        CompressBlock(FInBuf, FInSize, FOutBuf, FOutSize);
        FStartEvent.Reset();
        FDoneEvent.Set();
    }
}

// ---------------------------------------------------------------------------------------------
// The pool

namespace {

// Members are destroyed in reverse order, so the workers are joined before the done events they
// refer to go away.
struct Pool {
    std::array<TAutoResetEvent, EncodeThreadCount> done;
    std::array<std::unique_ptr<TMultiCoreEnCodeThread>, EncodeThreadCount> workers;
    // Made with the pool; nothing takes it.
    TINetCriticalSection lock;
};

std::mutex g_poolMutex;
std::unique_ptr<Pool> g_pool;
bool g_exitHandlerSet = false;

void stopAtExit()
{
    StopEncodeThreads();
}

} // namespace

void StartEncodeThreads()
{
    std::lock_guard lock(g_poolMutex);
    if (g_pool)
        return;
    auto pool = std::make_unique<Pool>();
    for (int i = 0; i < EncodeThreadCount; ++i) {
        pool->workers[size_t(i)] = std::make_unique<TMultiCoreEnCodeThread>(i, pool->done[size_t(i)]);
        pool->workers[size_t(i)]->Start();
        pool->workers[size_t(i)]->SetAffinity(i);
    }
    // Published only when complete; if a thread fails to start, the local pool joins those already
    // running.
    g_pool = std::move(pool);
    if (!g_exitHandlerSet) {
        g_exitHandlerSet = true;
        std::atexit(stopAtExit);
    }
}

void StopEncodeThreads()
{
    std::unique_ptr<Pool> pool;
    {
        std::lock_guard lock(g_poolMutex);
        pool = std::move(g_pool);
    }
    // The pool has left the global by now, so a second stop finds nothing, and the joins below run
    // without holding the mutex.
    if (!pool)
        return;
    for (auto &worker : pool->workers)
        worker->Terminate();
}

bool EncodeThreadsRunning()
{
    std::lock_guard lock(g_poolMutex);
    return g_pool != nullptr;
}

TMultiCoreEnCodeThread *EncodeThread(int index)
{
    std::lock_guard lock(g_poolMutex);
    if (!g_pool || index < 0 || index >= EncodeThreadCount)
        return nullptr;
    // The pool keeps ownership; the pointer is good only until StopEncodeThreads.
    return g_pool->workers[size_t(index)].get();
}

TAutoResetEvent *EncodeDoneEvent(int index)
{
    std::lock_guard lock(g_poolMutex);
    if (!g_pool || index < 0 || index >= EncodeThreadCount)
        return nullptr;
    return &g_pool->done[size_t(index)];
}
