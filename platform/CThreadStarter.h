#pragma once

#include <functional>
#include <thread>

#include "platform/CReplaceableService.h"

// Starts the threads of the program's background tasks (CBackgroundTask). Tests install a
// replacement that fails, as a system that has run out of threads does.
class CThreadStarter : public CReplaceableService<CThreadStarter> {
  public:
    CThreadStarter() = default;
    virtual ~CThreadStarter() = default;
    CThreadStarter(const CThreadStarter&) = delete;
    CThreadStarter& operator=(const CThreadStarter&) = delete;

    // A new thread running `body`; throws std::system_error when the system cannot start one,
    // and `body` then never runs.
    virtual std::thread Start(std::function<void()> body);
};
