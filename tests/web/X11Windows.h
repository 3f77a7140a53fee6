#pragma once

#include <string>
#include <vector>

// The top-level windows that a process shows on the X display of $DISPLAY, found by the
// process id that each window carries (_NET_WM_PID), and the window manager's close request.
namespace X11Windows {

// The shown (viewable) top-level windows of process `pid`.
std::vector<unsigned long> ShownWindows(int pid);
// Asks window `window` to close, as its close box does (WM_DELETE_WINDOW).
bool RequestClose(unsigned long window);

}  // namespace X11Windows
