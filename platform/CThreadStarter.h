#pragma once

#include <functional>
#include <thread>

#include "platform/CReplaceableService.h"

// Starts the system threads of the program: the download worker's (CWinThread) and those of
// the background tasks (CBackgroundTask).
//
// Threads start through Current(): the system's threads unless a test has installed a starter
// that fails, as a system out of threads does.
class CThreadStarter : public CReplaceableService<CThreadStarter> {
  public:
    // Starts a thread that runs `body` and gives it to `thread`, which holds none. False when
    // the system cannot start a thread: `thread` then still holds none and `body` never runs.
    virtual bool Start(std::thread& thread, std::function<void()> body);
};
