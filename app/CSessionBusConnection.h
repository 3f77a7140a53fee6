#pragma once

#include "platform/CBackgroundTask.h"

// The desktop's session bus, asked for on a background task while the first window is made.
// The accessibility bridge asks for it when the first control is made, and waits until it has
// it; where no bus runs, D-Bus first tries to launch one, which takes milliseconds. Qt keeps one
// connection for every thread, so the bridge then finds it made, or known to have failed.
//
// Made once the QApplication is, and gone before it: its destructor waits for the task.
class CSessionBusConnection {
  public:
    // Begins. Without a thread for the task, the bridge connects as it would have.
    CSessionBusConnection();

  private:
    CBackgroundTask<> m_connecting;
};
