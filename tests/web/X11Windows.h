#pragma once

#include <string>
#include <vector>

// The top-level windows that a process shows on the X display of $DISPLAY, found by the
// process id that each window carries (_NET_WM_PID), their stacking, and the window manager's
// close request.
namespace X11Windows {

// The shown (viewable) top-level windows of process `pid`.
std::vector<unsigned long> ShownWindows(int pid);
// Asks window `window` to close, as its close box does (WM_DELETE_WINDOW).
bool RequestClose(unsigned long window);
// Raises top-level window `window` to the top of the stack.
bool Raise(unsigned long window);
// Whether top-level window `upper` is stacked above top-level window `lower`; false when
// either is not a top-level window of the display.
bool IsAbove(unsigned long upper, unsigned long lower);

}  // namespace X11Windows
