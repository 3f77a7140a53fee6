/*
 * Sets the stop flag before looking for a waker, so a transfer that registers one too late still
 * finds the flag set.
 */
#include "platform/CStopRequest.h"

#include <utility>

bool CStopRequest::Request() {
    m_requested.store(true, std::memory_order_release);
    const std::lock_guard lock(m_mutex);
    if (!m_waker) {
        return false;
    }
    // Runs under the lock, so ClearWaker() cannot return during the call; the waker must not call
    // SetWaker() or ClearWaker() itself.
    m_waker();
    return true;
}

void CStopRequest::SetWaker(std::function<void()> waker) {
    const std::lock_guard lock(m_mutex);
    m_waker = std::move(waker);
}

void CStopRequest::ClearWaker() {
    const std::lock_guard lock(m_mutex);
    m_waker = nullptr;
}
