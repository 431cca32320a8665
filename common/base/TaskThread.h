#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

// One thread that runs one task at a time beside its caller. The thread is kept between tasks,
// so what it caches (Qt keeps its fonts per thread) is kept too; Stop ends it and the next Start
// makes it again.
class TTaskThread
{
public:
    TTaskThread() = default;
    ~TTaskThread();
    TTaskThread(const TTaskThread &) = delete;
    TTaskThread &operator=(const TTaskThread &) = delete;

    // Runs the task on the thread. The task before must have been waited for.
    void Start(std::function<void()> task);
    // Waits for the task; raises again what the task raised.
    void Wait();
    bool Busy() const;
    // Waits for the task and ends the thread.
    void Stop();

private:
    void Loop();

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::thread m_thread;
    std::function<void()> m_task;
    std::exception_ptr m_error;
    bool m_busy = false;
    bool m_stop = false;
};
