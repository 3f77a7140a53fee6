/*
 * Asks the X server about windows and acts on them through Xlib. Each public function opens its
 * own connection with a CDisplay and closes it on return, so no window list outlives a call, and a
 * display that cannot be opened gives an empty list or false. ShownWindows and IsAbove both work
 * from TopLevelWindows and its stacking order.
 */
#include "tests/web/X11Windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstring>

namespace {

// Windows come and go while they are looked at: a request about a window that has just gone
// fails, and that is no reason to end the test.
int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

class CDisplay {
  public:
    // Xlib's default handler ends the process on an error, so it is replaced here. The handler
    // belongs to the process, not to this connection, and stays in force after the display is
    // closed.
    CDisplay() : m_display(XOpenDisplay(nullptr)) { XSetErrorHandler(&IgnoreError); }
    ~CDisplay() {
        if (m_display != nullptr) {
            XCloseDisplay(m_display);
        }
    }
    CDisplay(const CDisplay&) = delete;
    CDisplay& operator=(const CDisplay&) = delete;
    Display* Get() const { return m_display; }

  private:
    Display* m_display;
};

long WindowPid(Display* display, Window window) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == 0) {
        return -1;
    }
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr) {
        // Xlib hands back format 32 items as longs, even where a long has 64 bits, hence the cast
        // below. A property of another type gives a count of 0, and the pid stays -1, which
        // matches no process.
        if (format == 32 && count == 1) {
            pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        }
        XFree(data);
    }
    return pid;
}

// The top-level windows of the display, bottom of the stack first.
std::vector<Window> TopLevelWindows(Display* display) {
    std::vector<Window> windows;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // The server lists the root's children bottom first. Under a window manager that reparents,
    // these would be its frames instead of the programs' own windows.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
        windows.assign(children, children + count);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return windows;
}

}  // namespace

std::vector<unsigned long> X11Windows::ShownWindows(int pid) {
    std::vector<unsigned long> shown;
    CDisplay display;
    if (display.Get() == nullptr) {
        return shown;
    }
    for (Window window : TopLevelWindows(display.Get())) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display.Get(), window, &attributes) != 0 &&
            attributes.map_state == IsViewable && attributes.override_redirect == False &&
            WindowPid(display.Get(), window) == pid) {
            shown.push_back(window);
        }
    }
    return shown;
}

bool X11Windows::IsAbove(unsigned long upper, unsigned long lower) {
    CDisplay display;
    if (display.Get() == nullptr) {
        return false;
    }
    const std::vector<Window> stack = TopLevelWindows(display.Get());
    const auto up = std::find(stack.begin(), stack.end(), upper);
    const auto low = std::find(stack.begin(), stack.end(), lower);
    // Later in the list is higher: in {A, B, C}, C is above A. A window is not above itself.
    return up != stack.end() && low != stack.end() && up > low;
}

bool X11Windows::RequestClose(unsigned long window) {
    CDisplay display;
    if (display.Get() == nullptr) {
        return false;
    }
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display.Get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] =
        static_cast<long>(XInternAtom(display.Get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // True means only that the request went out; the program may close its window later, or not at
    // all.
    const bool sent = XSendEvent(display.Get(), window, False, NoEventMask, &event) != 0;
    XFlush(display.Get());
    return sent;
}

bool X11Windows::Raise(unsigned long window) {
    CDisplay display;
    if (display.Get() == nullptr) {
        return false;
    }
    XRaiseWindow(display.Get(), window);
    // Waits until the server has done the raise, so that a later IsAbove, on a connection of its
    // own, sees the new order.
    XSync(display.Get(), False);
    return true;
}
