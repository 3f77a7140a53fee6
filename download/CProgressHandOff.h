#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

// Hands the progress reports of a transfer from its worker to the thread that shows them, one
// at a time: the worker waits until its report has been shown; the showing thread never waits
// for the worker. Reports come in quick succession, so both sides look for the other a few
// microseconds before they sleep: the showing thread shows the reports that follow at once in
// one go (for a bounded time, so that the window still paints and takes input), and the worker
// does not post a message for a report that the showing thread is already looking out for.
// Abandon() releases a waiting worker for good (until Reset()), for a transfer that is being
// stopped or a window that is going away.
class CProgressHandOff {
  public:
    struct Report {
        uint32_t bytes = 0;
        uint32_t total = 0;
        bool announced = false;
    };

    // Worker: offers `report`, calls `post` unless the showing thread is already looking out
    // for it (`post` asks that thread to call Show() later), and waits until it has been
    // shown. False when `post` fails or the hand-off was abandoned.
    bool Hand(const Report& report, const std::function<bool()>& post);
    // Showing thread: passes the waiting report, and those that follow it at once, to `show`,
    // letting the worker go on after each. True when a report was handed while it stopped
    // looking: the caller then has Show() called again.
    bool Show(const std::function<void(const Report&)>& show);
    // Any thread: releases the waiting worker now and every later Hand() at once.
    void Abandon();
    // Before a new transfer, while no worker runs.
    void Reset();

  private:
    bool WaitForShown(uint64_t number);

    Report m_report;                      // written by the worker while none is being shown
    std::atomic<uint64_t> m_handed{0};    // number of reports handed
    std::atomic<uint64_t> m_shown{0};     // number of reports shown
    std::atomic<bool> m_looking{false};   // the showing thread looks out for the next report
    std::atomic<bool> m_sleeping{false};  // the worker sleeps on m_wake
    std::atomic<bool> m_abandoned{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
};
