#include "platform/CWinThread.h"

#include <system_error>

bool (*CWinThread::s_pfnStart)(std::thread& thread, CWinThread* owner) = &CWinThread::Start;

CWinThread::CWinThread(ThreadProc proc, void* param) : m_proc(proc), m_param(param) {}

CWinThread::~CWinThread() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

bool CWinThread::Start(std::thread& thread, CWinThread* owner) {
    try {
        thread = std::thread(&CWinThread::Run, owner);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

bool CWinThread::ResumeThread() {
    if (m_thread.joinable() || HasEnded()) {
        return false;
    }
    if (!s_pfnStart(m_thread, this)) {
        m_ended.store(true, std::memory_order_release);
        return false;
    }
    return true;
}

void CWinThread::Run() {
    if (m_proc != nullptr) {
        m_proc(m_param);
    }
    m_ended.store(true, std::memory_order_release);
}
