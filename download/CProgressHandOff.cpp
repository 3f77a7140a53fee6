#include "download/CProgressHandOff.h"

bool CProgressHandOff::Hand(const Report& report, const std::function<bool()>& post) {
    {
        const std::lock_guard lock(m_mutex);
        if (m_abandoned) {
            return false;
        }
        m_report = report;
        m_waiting = true;
    }
    if (!post()) {
        const std::lock_guard lock(m_mutex);
        m_waiting = false;
        return false;
    }
    std::unique_lock lock(m_mutex);
    m_shown.wait(lock, [this]() { return !m_waiting || m_abandoned; });
    m_waiting = false;
    return !m_abandoned;
}

void CProgressHandOff::Show(const std::function<void(const Report&)>& show) {
    Report report;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_waiting) {
            return;
        }
        report = m_report;
    }
    show(report);
    {
        const std::lock_guard lock(m_mutex);
        m_waiting = false;
    }
    m_shown.notify_one();
}

void CProgressHandOff::Abandon() {
    {
        const std::lock_guard lock(m_mutex);
        m_abandoned = true;
    }
    m_shown.notify_all();
}

void CProgressHandOff::Reset() {
    const std::lock_guard lock(m_mutex);
    m_abandoned = false;
    m_waiting = false;
}
