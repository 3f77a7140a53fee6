#pragma once

#include <cerrno>
#include <functional>
#include <system_error>
#include <thread>

#include "platform/CThreadStarter.h"

// While it lives, no background task gets a thread, as on a system that has run out of them.
class CFailingThreadStarter : public CThreadStarter {
  public:
    CFailingThreadStarter() : m_previous(SetCurrent(this)) {}
    ~CFailingThreadStarter() override { SetCurrent(m_previous); }

    std::thread Start(std::function<void()> /*body*/) override {
        ++m_refused;
        throw std::system_error(EAGAIN, std::generic_category(), "no thread to start");
    }
    // How many threads were asked for.
    int Refused() const { return m_refused; }

  private:
    CThreadStarter* m_previous;
    int m_refused = 0;
};
