/*
 * Drives a worker through Start, Wait and Stop, checking thread reuse, restart, error delivery and
 * refusal while busy. Wait precedes each read of a captured id, because the task writes it from
 * the other thread.
 */
#include "common/base/TaskThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

TEST(TaskThread, RunsEachTaskOnOneKeptThreadBesideTheCaller)
{
    TTaskThread worker;
    std::thread::id first, second;
    worker.Start([&] { first = std::this_thread::get_id(); });
    worker.Wait();
    worker.Start([&] { second = std::this_thread::get_id(); });
    worker.Wait();
    // A default id stands for no thread, so equality here would mean the task never ran.
    EXPECT_NE(first, std::thread::id());
    EXPECT_NE(first, std::this_thread::get_id());
    EXPECT_EQ(first, second) << "the thread is kept between tasks";

    worker.Stop();
    std::thread::id third;
    worker.Start([&] { third = std::this_thread::get_id(); });
    worker.Wait();
    EXPECT_NE(third, std::thread::id()) << "a stopped worker starts again";
}

TEST(TaskThread, WaitRaisesWhatTheTaskRaisedOnce)
{
    TTaskThread worker;
    worker.Start([] { throw std::runtime_error("paper jam"); });
    try {
        worker.Wait();
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "paper jam");
    }
    EXPECT_NO_THROW(worker.Wait()) << "the error is reported once";
    worker.Start([] {});
    EXPECT_NO_THROW(worker.Wait());
}

TEST(TaskThread, RefusesASecondTaskWhileOneRuns)
{
    TTaskThread worker;
    std::atomic<bool> release{false};
    // Spinning on the flag keeps the task running through both checks below; Wait could not return
    // before the flag is set.
    worker.Start([&] {
        while (!release)
            std::this_thread::yield();
    });
    EXPECT_TRUE(worker.Busy());
    EXPECT_THROW(worker.Start([] {}), std::logic_error);
    release = true;
    worker.Wait();
    EXPECT_FALSE(worker.Busy());
}
