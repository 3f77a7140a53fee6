/*
 * Checks how progress reports pass from a worker thread to the thread that shows them. The worker
 * gives Hand() a report and a function that posts a message, then waits; the showing side calls
 * Show(), which delivers the report and lets the worker go on. Abandon() or a failed post makes
 * Hand() return false from then on, and Reset() after an Abandon() makes it usable again.
 */
#include "download/CProgressHandOff.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Report = CProgressHandOff::Report;

// The showing side as a window runs it: Show() only for a posted message, or again when it
// says a report is left. A lost message leaves the worker waiting and the run unfinished.
struct CShowingLoop {
    CProgressHandOff handOff;
    std::atomic<int> posted{0};
    // Filled by the showing thread and read by the worker only after Hand() has returned, when no
    // report is pending, so it has no lock of its own.
    std::vector<uint32_t> shown;

    // Shows until `done` is ready; false when the worker was left waiting for 5 s.
    bool Run(std::future<void>& done, int pauseEvery = 0) {
        // Counts the messages taken: with three posted and two handled, one is still due.
        int handled = 0;
        auto idleSince = std::chrono::steady_clock::now();
        while (done.wait_for(0s) != std::future_status::ready) {
            if (posted.load() > handled) {
                ++handled;
                while (handOff.Show([this](const Report& r) { shown.push_back(r.bytes); })) {
                }
                idleSince = std::chrono::steady_clock::now();
                if (pauseEvery > 0 && handled % pauseEvery == 0) {
                    std::this_thread::sleep_for(200us);  // the window paints
                }
            } else if (std::chrono::steady_clock::now() - idleSince > 5s) {
                return false;
            }
        }
        return true;
    }
    bool Post() {
        ++posted;
        return true;
    }
};

TEST(CProgressHandOff, EveryReportIsShownOnceInOrderBeforeTheWorkerGoesOn) {
    // 0 never pauses; 7 sleeps after every seventh message, so the worker also meets a showing
    // side that lags.
    for (int pauseEvery : {0, 7}) {
        SCOPED_TRACE(pauseEvery);
        CShowingLoop loop;
        constexpr uint32_t kReports = 20000;
        std::atomic<bool> overtaken{false};
        std::future<void> done = std::async(std::launch::async, [&]() {
            for (uint32_t i = 1; i <= kReports; ++i) {
                EXPECT_TRUE(loop.handOff.Hand({i, kReports, true}, [&]() { return loop.Post(); }));
                // Hand() returns only once its report is on show.
                if (loop.shown.empty() || loop.shown.back() != i) {
                    overtaken = true;
                }
            }
        });
        ASSERT_TRUE(loop.Run(done, pauseEvery));
        EXPECT_FALSE(overtaken);
        ASSERT_EQ(loop.shown.size(), kReports);
        for (uint32_t i = 0; i < kReports; ++i) {
            ASSERT_EQ(loop.shown[i], i + 1);
        }
    }
}

TEST(CProgressHandOff, AbandonReleasesAWaitingWorkerAndEveryLaterReport) {
    CProgressHandOff handOff;
    std::future<bool> first = std::async(std::launch::async, [&]() {
        return handOff.Hand({1, 0, false}, []() { return true; });  // never shown
    });
    // Still waiting after 100 ms: a successful post alone does not release the worker.
    EXPECT_EQ(first.wait_for(100ms), std::future_status::timeout);
    handOff.Abandon();
    ASSERT_EQ(first.wait_for(2s), std::future_status::ready);
    EXPECT_FALSE(first.get());
    bool posted = false;
    EXPECT_FALSE(handOff.Hand({2, 0, false}, [&]() { return posted = true; }));
    // An abandoned hand-off refuses the report without even calling the post function.
    EXPECT_FALSE(posted);

    handOff.Reset();
    std::future<bool> next = std::async(std::launch::async, [&]() {
        return handOff.Hand({3, 0, false}, []() { return true; });
    });
    std::vector<uint32_t> shown;
    while (next.wait_for(1ms) != std::future_status::ready) {
        // Polled without a message; calls made before the report arrives must add nothing.
        handOff.Show([&](const Report& r) { shown.push_back(r.bytes); });
    }
    EXPECT_TRUE(next.get());
    EXPECT_EQ(shown, std::vector<uint32_t>{3});
}

TEST(CProgressHandOff, AFailedPostReleasesTheWorkerForTheRestOfTheTransfer) {
    CProgressHandOff handOff;
    // Runs on the test's own thread, so a Hand() that waited after the failed post would hang
    // here.
    EXPECT_FALSE(handOff.Hand({1, 0, false}, []() { return false; }));
    bool posted = false;
    EXPECT_FALSE(handOff.Hand({2, 0, false}, [&]() { return posted = true; }));
    EXPECT_FALSE(posted);
}

}  // namespace
