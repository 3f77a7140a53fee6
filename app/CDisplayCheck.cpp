#include "app/CDisplayCheck.h"

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "app/CQtPlatformChoice.h"
#include "platform/CFileDescriptor.h"

namespace {

// A message of Qt's, kept until it can be passed on.
struct HeldMessage {
    QtMsgType type;
    std::string file;
    int line;
    std::string function;
    std::string category;
    QString text;
};

// Whether the X server `display` accepts a connection. libxcb is loaded only for this
// question, which is asked only once Qt has failed; without it no X display can be opened.
bool X11DisplayAnswers(const std::string& display) {
    if (display.empty()) {
        return false;
    }
    void* library = ::dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) {
        return false;
    }
    const auto connect = reinterpret_cast<decltype(&xcb_connect)>(::dlsym(library, "xcb_connect"));
    const auto hasError = reinterpret_cast<decltype(&xcb_connection_has_error)>(
        ::dlsym(library, "xcb_connection_has_error"));
    const auto disconnect =
        reinterpret_cast<decltype(&xcb_disconnect)>(::dlsym(library, "xcb_disconnect"));
    bool answers = false;
    if (connect != nullptr && hasError != nullptr && disconnect != nullptr) {
        xcb_connection_t* connection = connect(display.c_str(), nullptr);
        answers = hasError(connection) == 0;
        disconnect(connection);
    }
    ::dlclose(library);
    return answers;
}

// Whether a Wayland compositor listens on `socket`.
bool WaylandDisplayAnswers(const std::optional<std::string>& socketPath) {
    sockaddr_un address{};
    if (!socketPath || socketPath->size() >= sizeof address.sun_path) {
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath->c_str(), socketPath->size() + 1);
    const CFileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    return socket.IsOpen() && ::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address),
                                        sizeof address) == 0;
}

}  // namespace

struct CDisplayCheck::State {
    explicit State(const CQtPlatformChoice& choice) : choice(choice) {}

    // Whether a display server that one of the platforms would use answers.
    bool SomeDisplayAnswers() const {
        for (const std::string& platform : choice.Platforms()) {
            if ((CQtPlatformChoice::IsX11(platform) && X11DisplayAnswers(choice.XDisplay())) ||
                (CQtPlatformChoice::IsWayland(platform) &&
                 WaylandDisplayAnswers(choice.WaylandSocket()))) {
                return true;
            }
        }
        return false;
    }

    // Passes the held messages on to Qt's previous handler. Called with `lock` held.
    void PassOn() {
        for (const HeldMessage& held : messages) {
            const QMessageLogContext context(held.file.c_str(), held.line, held.function.c_str(),
                                             held.category.c_str());
            previous(held.type, context, held.text);
        }
        messages.clear();
    }

    // The message handler while the check lasts.
    static void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        State* state = s_current;
        if (state == nullptr) {
            return;  // a message of another thread that came as the check ended
        }
        const std::lock_guard<std::mutex> hold(state->lock);
        if (type != QtFatalMsg) {
            state->messages.push_back(
                HeldMessage{type, context.file != nullptr ? context.file : "", context.line,
                            context.function != nullptr ? context.function : "",
                            context.category != nullptr ? context.category : "", text});
            return;
        }
        if (state->choice.NeedsDisplay() && !state->SomeDisplayAnswers()) {
            const std::string named = state->choice.NamedDisplays();
            const std::string message = named.empty() ? kNoDisplayMessage : kCannotOpen + named;
            std::fprintf(stderr, "%s\n", message.c_str());
            std::fflush(stderr);
            // Nothing of the half-started program is worth ending in order.
            std::_Exit(EXIT_FAILURE);
        }
        // Qt's own report, which Qt follows with its abort.
        state->PassOn();
        state->previous(type, context, text);
    }

    static inline std::atomic<State*> s_current = nullptr;

    CQtPlatformChoice choice;
    QtMessageHandler previous = nullptr;
    std::mutex lock;
    std::vector<HeldMessage> messages;
};

CDisplayCheck::CDisplayCheck(int argc, const char* const* argv)
    : m_state(std::make_unique<State>(CQtPlatformChoice(argc, argv, &std::getenv))) {
    State::s_current = m_state.get();
    m_state->previous = qInstallMessageHandler(&State::Hold);
}

CDisplayCheck::~CDisplayCheck() {
    End();
}

void CDisplayCheck::End() {
    if (!m_state) {
        return;
    }
    qInstallMessageHandler(m_state->previous);
    State::s_current = nullptr;
    {
        const std::lock_guard<std::mutex> hold(m_state->lock);
        m_state->PassOn();
    }
    m_state.reset();
}
