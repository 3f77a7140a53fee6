/*
 * Checks that a background task hands its owner either the function's result or the exception that
 * ended it, that waiting and destruction both hold the owner until the function is over, and that
 * a start refused a thread leaves the task as if never started. The first two cases run real
 * threads; the third puts a failing starter in place before the task tries to start.
 */
#include "platform/CBackgroundTask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "tests/support/CFailingThreadStarter.h"

namespace {

TEST(CBackgroundTaskTest, GivesTheResultOrTheExceptionOfItsFunction) {
    std::vector<int> written;
    CBackgroundTask<std::string> task;
    EXPECT_FALSE(task.Started());
    task.Start([&written]() {
        for (int i = 0; i < 1000; ++i) {
            written.push_back(i);
        }
        return std::string("filed ") + std::to_string(written.size());
    });
    EXPECT_TRUE(task.Started());
    EXPECT_EQ(task.Get(), "filed 1000");
    // What the function wrote is there for the owner once it has the result.
    EXPECT_EQ(written.size(), 1000u);
    EXPECT_EQ(written.back(), 999);

    CBackgroundTask<int> failing;
    failing.Start([]() -> int { throw std::runtime_error("the file went away"); });
    failing.Wait();  // waiting alone does not throw
    try {
        failing.Get();
        ADD_FAILURE() << "the exception was lost";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "the file went away");
    }

    CBackgroundTask<> plain;
    plain.Start([]() { throw std::bad_alloc(); });
    EXPECT_THROW(plain.Get(), std::bad_alloc);
}

// Wait and the destructor return only once the function has ended, however long it takes:
// here until another thread lets it go.
TEST(CBackgroundTaskTest, TheOwnerWaitsForTheFunctionToEnd) {
    for (const bool byDestructor : {false, true}) {
        std::atomic<bool> released{false};
        // Not atomic, unlike released: reading it is sound only because the wait orders the
        // function's end before the owner's next step.
        bool ended = false;
        // Declared outside the block to outlive the task, whose destructor blocks until this
        // thread has let the function go.
        std::thread releaser;
        {
            CBackgroundTask<> task;
            task.Start([&]() {
                // Blocks only while the value is still false, so a releaser that got there first
                // is not missed.
                released.wait(false);
                ended = true;
            });
            releaser = std::thread([&released]() {
                released = true;
                released.notify_one();
            });
            if (!byDestructor) {
                task.Wait();
                EXPECT_TRUE(ended);
                task.Wait();  // again: at once
            }
        }
        EXPECT_TRUE(ended) << (byDestructor ? "destructor" : "Wait");
        releaser.join();
    }
}

TEST(CBackgroundTaskTest, WithoutAThreadNothingRunsAndTheStartThrows) {
    CFailingThreadStarter noThreads;
    bool ran = false;
    CBackgroundTask<> task;
    EXPECT_THROW(task.Start([&ran]() { ran = true; }), std::system_error);
    EXPECT_EQ(noThreads.Refused(), 1);
    EXPECT_FALSE(task.Started());
    // With nothing started there is nothing to wait for or rethrow, so both calls must simply
    // return.
    task.Wait();
    task.Get();
    EXPECT_FALSE(ran);
}

}  // namespace
