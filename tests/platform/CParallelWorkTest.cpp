#include "platform/CParallelWork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <stdexcept>
#include <vector>

#include "tests/support/CFailingThreadStarter.h"

namespace {

TEST(CParallelWork, EveryPieceOfEveryJobIsDoneOnceWithOrWithoutThreads) {
    for (bool threads : {true, false}) {
        SCOPED_TRACE(threads ? "threads" : "no threads");
        std::optional<CFailingThreadStarter> noThreads;
        if (!threads) {
            noThreads.emplace();
        }
        CParallelWork work(8);
        // Several jobs on the same threads, of more pieces than threads and of fewer.
        for (size_t count : {size_t{1000}, size_t{3}, size_t{1}, size_t{0}, size_t{257}}) {
            SCOPED_TRACE(count);
            std::vector<std::atomic<int>> done(count);
            work.ForEach(count, [&](size_t piece) { done[piece].fetch_add(1); });
            for (size_t i = 0; i < count; ++i) {
                EXPECT_EQ(done[i].load(), 1) << i;
            }
        }
        if (noThreads) {
            // Refused once: no other thread is asked for, in that job or a later one.
            EXPECT_EQ(noThreads->Refused(), 1);
        }
    }
}

TEST(CParallelWork, AnExceptionOfAPieceIsThrownOnceAllHaveEnded) {
    CParallelWork work(4);
    std::atomic<int> running{0};
    EXPECT_THROW(work.ForEach(64,
                              [&](size_t piece) {
                                  running.fetch_add(1);
                                  if (piece == 5) {
                                      running.fetch_sub(1);
                                      throw std::runtime_error("piece 5");
                                  }
                                  running.fetch_sub(1);
                              }),
                 std::runtime_error);
    EXPECT_EQ(running.load(), 0);  // no call still runs once ForEach has thrown
    // The threads serve the next job as before.
    std::atomic<size_t> sum{0};
    work.ForEach(100, [&](size_t piece) { sum.fetch_add(piece); });
    EXPECT_EQ(sum.load(), 4950u);
}

}  // namespace
