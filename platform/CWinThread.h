#pragma once

#include <atomic>
#include <thread>

// A worker thread, created suspended and let run later (its system thread is started by
// CThreadStarter). The object never deletes itself: its owner polls HasEnded() without waiting
// and deletes it once the thread has ended.
class CWinThread {
  public:
    using ThreadProc = unsigned (*)(void* param);

    CWinThread(ThreadProc proc, void* param);
    // Waits for the thread if it is still running (its owner deletes it only once it ended).
    ~CWinThread();
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    // Lets the thread run: false when the system cannot start a thread (the object then
    // counts as ended).
    bool ResumeThread();
    // True once the thread's function has returned.
    bool HasEnded() const { return m_ended.load(std::memory_order_acquire); }

  private:
    void Run();

    ThreadProc m_proc;
    void* m_param;
    std::thread m_thread;
    std::atomic<bool> m_ended{false};
};
