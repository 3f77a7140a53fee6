/*
 * Shares out the numbered pieces of a job through one counter that the caller and its helpers
 * advance. Run publishes the job under m_mutex, wakes the helpers, works beside them, then closes
 * the job and waits until none is busy. Between jobs the helpers sleep in Help.
 */
#include "platform/CParallelWork.h"

#include <sched.h>

#include <system_error>
#include <thread>

size_t CParallelWork::Processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Counts the processors in the affinity mask: a program confined to 4 of 16 gets 4.
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) {
            return static_cast<size_t>(count);
        }
    }
    const unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? count : 1;
}

CParallelWork::CParallelWork(size_t threads) : m_threads(threads > 0 ? threads : 1) {}

CParallelWork::~CParallelWork() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (size_t i = 0; i < m_started; ++i) {
        m_helpers[i].Wait();
    }
}

void CParallelWork::StartHelpers() {
    // Set before the attempt, so later jobs do not retry threads that failed to start.
    m_helpersAsked = true;
    const size_t helpers = m_threads - 1;
    m_helpers.reset(new CBackgroundTask<>[helpers]);
    for (; m_started < helpers; ++m_started) {
        try {
            m_helpers[m_started].Start([this]() { Help(); });
        } catch (const std::system_error&) {
            break;  // no more threads: those started, and the caller's, do the work
        }
    }
}

void CParallelWork::Help() {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // The job number keeps a helper from rejoining a job it has finished with; m_open keeps
        // out one that wakes after Run closed it.
        m_wake.wait(lock, [&]() { return m_stopping || (m_open && m_job != seen); });
        if (m_stopping) {
            return;
        }
        seen = m_job;
        // Counted under the lock that tested m_open, so Run cannot return while this helper still
        // uses the job.
        ++m_busy;
        lock.unlock();
        Work();
        lock.lock();
        if (--m_busy == 0) {
            m_done.notify_one();
        }
    }
}

void CParallelWork::Work() {
    for (;;) {
        // With m_count 3, takers get 0, 1 and 2; a 3 or more ends their loop.
        const size_t piece = m_next.fetch_add(1, std::memory_order_relaxed);
        if (piece >= m_count || m_failed.load(std::memory_order_relaxed)) {
            return;
        }
        try {
            m_invoke(m_body, piece);
        } catch (...) {
            m_failed.store(true, std::memory_order_relaxed);
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_error) {
                m_error = std::current_exception();
            }
        }
    }
}

void CParallelWork::Run(size_t count, const void* body, Invoke invoke) {
    if (count == 0) {
        return;
    }
    if (count > 1 && m_threads > 1 && !m_helpersAsked) {
        StartHelpers();
    }
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_body = body;
        m_invoke = invoke;
        m_count = count;
        m_next.store(0, std::memory_order_relaxed);
        m_failed.store(false, std::memory_order_relaxed);
        m_error = nullptr;
        ++m_job;
        m_open = count > 1;
    }
    if (count > 1 && m_started > 0) {
        m_wake.notify_all();
    }
    Work();
    std::exception_ptr error;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_open = false;  // a helper that wakes from now on waits for the next job
        // After this no helper touches body, which may live in the caller's frame.
        m_done.wait(lock, [&]() { return m_busy == 0; });
        error = std::exchange(m_error, nullptr);
    }
    if (error) {
        std::rethrow_exception(error);
    }
}
