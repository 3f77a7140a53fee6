#pragma once

#include <functional>
#include <thread>

#include "platform/CThreadStarter.h"

// While it lives, no thread can start, neither a worker's nor a background task's, as on a
// system that has run out of them.
class CFailingThreadStarter : public CThreadStarter {
  public:
    bool Start(std::thread& /*thread*/, std::function<void()> /*body*/) override {
        ++m_refused;
        return false;
    }
    // How many threads were asked for.
    int Refused() const { return m_refused; }

  private:
    int m_refused = 0;
    CScopedReplacement m_installed{*this};
};
