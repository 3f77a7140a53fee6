#include "tests/web/X11Windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>

namespace {

// Windows come and go while they are looked at: a request about a window that has just gone
// fails, and that is no reason to end the test.
int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

class CDisplay {
  public:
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
        if (format == 32 && count == 1) {
            pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        }
        XFree(data);
    }
    return pid;
}

}  // namespace

std::vector<unsigned long> X11Windows::ShownWindows(int pid) {
    std::vector<unsigned long> shown;
    CDisplay display;
    if (display.Get() == nullptr) {
        return shown;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display.Get(), DefaultRootWindow(display.Get()), &root, &parent, &children,
                   &count) == 0) {
        return shown;
    }
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display.Get(), children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable && attributes.override_redirect == False &&
            WindowPid(display.Get(), children[i]) == pid) {
            shown.push_back(children[i]);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return shown;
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
    const bool sent = XSendEvent(display.Get(), window, False, NoEventMask, &event) != 0;
    XFlush(display.Get());
    return sent;
}
