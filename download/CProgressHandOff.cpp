/*
 * Passes one report at a time between two threads by means of two counters: Hand raises m_handed
 * and waits until Show has raised m_shown to the same number. Both sides poll briefly, and only
 * the worker ever sleeps. The atomics keep their default sequentially consistent order, on which
 * the flag checks below depend.
 */
#include "download/CProgressHandOff.h"

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// How long either side looks out for the other before it sleeps.
constexpr auto kLookOut = std::chrono::microseconds(50);
// How long the showing thread shows reports in one go before the window gets its turn.
constexpr auto kShowingTurn = std::chrono::milliseconds(10);

}  // namespace

bool CProgressHandOff::Hand(const Report& report, const std::function<bool()>& post) {
    if (m_abandoned.load()) {
        return false;
    }
    // Written before the counter goes up, since the new count is what tells the showing thread
    // that the report is complete.
    m_report = report;
    const uint64_t number = m_handed.fetch_add(1) + 1;
    if (!m_looking.load() && !post()) {
        Abandon();
        return false;
    }
    return WaitForShown(number);
}

bool CProgressHandOff::WaitForShown(uint64_t number) {
    const Clock::time_point until = Clock::now() + kLookOut;
    while (m_shown.load() < number && !m_abandoned.load()) {
        if (Clock::now() >= until) {
            std::unique_lock lock(m_mutex);
            // Set before m_shown is tested, while Show stores m_shown before it tests this flag,
            // so at least one side notices the other and no wake-up is lost.
            m_sleeping.store(true);
            m_wake.wait(lock, [&]() { return m_shown.load() >= number || m_abandoned.load(); });
            m_sleeping.store(false);
            break;
        }
        std::this_thread::yield();
    }
    return !m_abandoned.load();
}

bool CProgressHandOff::Show(const std::function<void(const Report&)>& show) {
    m_looking.store(true);
    const Clock::time_point turnEnds = Clock::now() + kShowingTurn;
    Clock::time_point lookUntil = Clock::now() + kLookOut;
    for (;;) {
        const uint64_t handed = m_handed.load();
        const Clock::time_point now = Clock::now();
        if (handed > m_shown.load()) {
            show(m_report);
            // Only after `show` returns, because the worker may overwrite m_report as soon as it
            // sees this count.
            m_shown.store(handed);
            if (m_sleeping.load()) {
                const std::lock_guard lock(m_mutex);
                m_wake.notify_one();
            }
            lookUntil = Clock::now() + kLookOut;
        } else if (now >= lookUntil || now >= turnEnds || m_abandoned.load()) {
            break;
        } else {
            std::this_thread::yield();
        }
    }
    m_looking.store(false);
    // A report handed while this thread stopped looking may have found it still looking.
    return m_handed.load() > m_shown.load() && !m_abandoned.load();
}

void CProgressHandOff::Abandon() {
    m_abandoned.store(true);
    // Taking the mutex keeps the notification from falling between the worker's test of the flag
    // and its sleep.
    const std::lock_guard lock(m_mutex);
    m_wake.notify_all();
}

void CProgressHandOff::Reset() {
    m_abandoned.store(false);
    m_handed.store(0);
    m_shown.store(0);
    m_looking.store(false);
    m_sleeping.store(false);
}
