#pragma once

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

// An auto-reset event: Set wakes one waiter, and a wait consumes the signal.
class TAutoResetEvent
{
public:
    void Set();
    void Reset();
    void Wait();
    // False when the time ran out.
    bool WaitFor(int ms);

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_signalled = false;
};

// One compression worker: when its start event is signalled it compresses its input buffer
// (CompressBlock), then signals its done event, also when the compression failed. The buffers
// belong to the worker between the two signals.
class TMultiCoreEnCodeThread
{
public:
    TMultiCoreEnCodeThread(int index, TAutoResetEvent &doneEvent);
    ~TMultiCoreEnCodeThread();
    TMultiCoreEnCodeThread(const TMultiCoreEnCodeThread &) = delete;
    TMultiCoreEnCodeThread &operator=(const TMultiCoreEnCodeThread &) = delete;

    // Pins the thread to one processor when that processor exists.
    void SetAffinity(int processor);
    void Start();
    // Ends the thread after the work it is doing and joins it.
    void Terminate();

    int Index() const { return FIndex; }
    void SetInput(const void *buffer, qint64 size)
    {
        FInBuf = buffer;
        FInSize = size;
    }
    TAutoResetEvent &StartEvent() { return FStartEvent; }
    // The output of the last work; the caller takes it over.
    std::unique_ptr<uint8_t[]> TakeOutput(qint64 &size)
    {
        size = FOutSize;
        FOutSize = 0;
        return std::move(FOutBuf);
    }

private:
    void Execute();

    int FIndex;
    const void *FInBuf = nullptr;
    qint64 FInSize = 0;
    std::unique_ptr<uint8_t[]> FOutBuf;
    qint64 FOutSize = 0;
    TAutoResetEvent FStartEvent;
    TAutoResetEvent &FDoneEvent;
    std::atomic<bool> FTerminated{false};
    std::thread FThread;
};

// A lock over a mutex, with a counter that starts at 0.
class TINetCriticalSection
{
public:
    void Enter() { m_mutex.lock(); }
    void Leave() { m_mutex.unlock(); }
    int Counter = 0;

private:
    std::mutex m_mutex;
};

inline constexpr int EncodeThreadCount = 8;

// Starts the pool of eight workers (worker i pinned to processor i where it exists); a second
// call does nothing. StopEncodeThreads ends and joins them; it is also run at process end.
void StartEncodeThreads();
void StopEncodeThreads();
bool EncodeThreadsRunning();
// Worker i and its done event, while the pool runs (null otherwise).
TMultiCoreEnCodeThread *EncodeThread(int index);
TAutoResetEvent *EncodeDoneEvent(int index);
