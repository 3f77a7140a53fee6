/*
 * Runs a function on a thread at most once and joins it before the object goes.
 */
#include "platform/CWinThread.h"

#include "platform/CThreadStarter.h"

CWinThread::CWinThread(ThreadProc proc, void* param) : m_proc(proc), m_param(param) {}

CWinThread::~CWinThread() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

bool CWinThread::ResumeThread() {
    if (m_thread.joinable() || HasEnded()) {
        return false;
    }
    if (!CThreadStarter::Current().Start(m_thread, [this] { Run(); })) {
        // Without this, an owner polling HasEnded() would wait forever for a thread that never
        // started.
        m_ended.store(true, std::memory_order_release);
        return false;
    }
    return true;
}

void CWinThread::Run() {
    if (m_proc != nullptr) {
        m_proc(m_param);
    }
    // Comes last, so whoever sees HasEnded() true also sees what the function wrote.
    m_ended.store(true, std::memory_order_release);
}
