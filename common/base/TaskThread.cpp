#include "common/base/TaskThread.h"

#include <stdexcept>
#include <utility>

TTaskThread::~TTaskThread()
{
    Stop();
}

void TTaskThread::Start(std::function<void()> task)
{
    std::unique_lock lock(m_mutex);
    if (m_busy)
        throw std::logic_error("TTaskThread: a task is still running");
    if (!m_thread.joinable()) {
        m_stop = false;
        m_thread = std::thread([this] { Loop(); });
    }
    m_task = std::move(task);
    m_error = nullptr;
    m_busy = true;
    m_cv.notify_all();
}

void TTaskThread::Wait()
{
    std::unique_lock lock(m_mutex);
    m_cv.wait(lock, [this] { return !m_busy; });
    if (std::exception_ptr error = std::exchange(m_error, nullptr))
        std::rethrow_exception(error);
}

bool TTaskThread::Busy() const
{
    std::lock_guard lock(m_mutex);
    return m_busy;
}

void TTaskThread::Stop()
{
    {
        std::unique_lock lock(m_mutex);
        m_cv.wait(lock, [this] { return !m_busy; });
        m_stop = true;
        m_cv.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
}

void TTaskThread::Loop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_cv.wait(lock, [this] { return m_busy || m_stop; });
        if (!m_busy)
            return;
        std::function<void()> task = std::move(m_task);
        lock.unlock();
        std::exception_ptr error;
        try {
            task();
        } catch (...) {
            error = std::current_exception();
        }
        task = nullptr;
        lock.lock();
        m_error = error;
        m_busy = false;
        m_cv.notify_all();
    }
}
