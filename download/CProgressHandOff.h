#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

// Hands the progress reports of a transfer from its worker to the thread that shows them, one
// at a time: the worker waits until its report has been shown, the showing thread never
// waits for the worker. Abandon() releases a waiting worker for good (until Reset()), for a
// transfer that is being stopped or a window that is going away.
class CProgressHandOff {
  public:
    struct Report {
        uint32_t bytes = 0;
        uint32_t total = 0;
        bool announced = false;
    };

    // Worker: offers `report`, calls `post` to have the showing thread call Show() later, and
    // waits until it has. False when `post` fails or the hand-off was abandoned.
    bool Hand(const Report& report, const std::function<bool()>& post);
    // Showing thread: passes the report waiting, if any, to `show`, then lets its worker go on.
    void Show(const std::function<void(const Report&)>& show);
    // Any thread: releases the waiting worker now and every later Hand() at once.
    void Abandon();
    // Before a new transfer.
    void Reset();

  private:
    std::mutex m_mutex;
    std::condition_variable m_shown;
    Report m_report;
    bool m_waiting = false;  // a report has been handed and not yet shown
    bool m_abandoned = false;
};
