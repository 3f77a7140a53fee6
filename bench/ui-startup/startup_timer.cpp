// Starts a program and measures the time until its top-level window with a given title is
// mapped on the X display, then asks that window to close (WM_DELETE_WINDOW) and waits for the
// program to end.
//
//   startup_timer TITLE PROGRAM [ARGUMENTS ...]
//
// Prints the start-up time in milliseconds on standard output. Exits 0 when the window appeared
// and the program then ended with status 0; 1 otherwise. The display is watched from before the
// program starts, so no polling delay enters the figure.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTimeoutSeconds = 30;

std::string WindowTitle(Display* display, Window window) {
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        title.assign(reinterpret_cast<char*>(data), count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    if (title.empty()) {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name != nullptr) {
            title = name;
            XFree(name);
        }
    }
    return title;
}

void RequestClose(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// Waits for the next X event until `deadline`; false on timeout.
bool NextEvent(Display* display, XEvent& event, Clock::time_point deadline) {
    while (XPending(display) == 0) {
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) {
            return false;
        }
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
        timeval tv{static_cast<time_t>(us / 1000000), static_cast<suseconds_t>(us % 1000000)};
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(ConnectionNumber(display), &fds);
        select(ConnectionNumber(display) + 1, &fds, nullptr, nullptr, &tv);
    }
    XNextEvent(display, &event);
    return true;
}

// Waits up to `seconds` for the child to end; its exit status, or -1.
int WaitForChild(pid_t child, int seconds) {
    for (int i = 0; i < seconds * 100; ++i) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        usleep(10000);
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TITLE PROGRAM [ARGUMENTS ...]\n", argv[0]);
        return 2;
    }
    const std::string wanted = argv[1];
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const auto start = Clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 1;
    }
    if (child == 0) {
        close(ConnectionNumber(display));
        execvp(argv[2], argv + 2);
        std::perror(argv[2]);
        _exit(127);
    }

    const auto deadline = start + std::chrono::seconds(kTimeoutSeconds);
    Window found = None;
    XEvent event;
    while (found == None && NextEvent(display, event, deadline)) {
        Window candidate = None;
        if (event.type == MapNotify && event.xmap.event == root && !event.xmap.override_redirect) {
            candidate = event.xmap.window;
            // The title may follow the mapping: watch the window's properties as well.
            XSelectInput(display, candidate, PropertyChangeMask);
        } else if (event.type == PropertyNotify) {
            candidate = event.xproperty.window;
        }
        if (candidate != None && WindowTitle(display, candidate) == wanted) {
            found = candidate;
        }
    }
    if (found == None) {
        std::fprintf(stderr, "no window titled \"%s\" within %d s\n", wanted.c_str(),
                     kTimeoutSeconds);
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
        return 1;
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();

    RequestClose(display, found);
    const int status = WaitForChild(child, kTimeoutSeconds);
    XCloseDisplay(display);
    if (status != 0) {
        std::fprintf(stderr, "the program ended with status %d\n", status);
        return 1;
    }
    std::printf("%.1f\n", ms);
    return 0;
}
