#pragma once

#include <atomic>
#include <functional>
#include <mutex>

// The request to stop a running transfer: set by one thread (the window's), read by the
// thread doing the transfer. A transfer that waits for the network registers a waker, which
// the request calls so that the wait ends at once instead of at its next timeout.
class CStopRequest {
  public:
    // Any thread: asks the transfer to stop and wakes its wait. True when there was a waker to
    // call (a transfer was under way).
    bool Request();
    bool IsRequested() const { return m_requested.load(std::memory_order_acquire); }
    // Before a new transfer.
    void Reset() { m_requested.store(false, std::memory_order_release); }

    // The transfer's thread: `waker` is called by Request() until ClearWaker() returns.
    void SetWaker(std::function<void()> waker);
    void ClearWaker();

  private:
    std::atomic<bool> m_requested{false};
    std::mutex m_mutex;
    std::function<void()> m_waker;
};
