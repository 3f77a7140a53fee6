/*
 * Sets the flag before calling the waker, so a woken wait finds it set. The waker runs under
 * m_mutex, so ClearWaker waits for a running call, and the waker itself must not call back into
 * these methods.
 */
#include "platform/CStopRequest.h"

#include <utility>

void CStopRequest::Request() {
    m_requested.store(true, std::memory_order_release);
    const std::lock_guard lock(m_mutex);
    if (m_waker) {
        m_waker();
    }
}

void CStopRequest::SetWaker(std::function<void()> waker) {
    const std::lock_guard lock(m_mutex);
    m_waker = std::move(waker);
}

void CStopRequest::ClearWaker() {
    const std::lock_guard lock(m_mutex);
    m_waker = nullptr;
}
