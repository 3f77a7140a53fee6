/*
 * Settles everything in the constructor: the platform names first, then the X display, then the
 * Wayland display and socket path. The other methods only read those results and never go back to
 * the arguments or the environment. The environment comes in as a function, so a caller can supply
 * values other than the process's own.
 */
#include "app/CQtPlatformChoice.h"

#include <algorithm>
#include <cstring>

namespace {

// The value given to the option `name` ("-platform"), which Qt also takes with two dashes;
// the last one given wins, as in Qt.
std::optional<std::string> OptionValue(int argc, const char* const* argv, const char* name) {
    std::optional<std::string> value;
    // An option that is the last argument has no value and is ignored, hence the bound on i + 1.
    for (int i = 1; i + 1 < argc; ++i) {
        const char* arg = argv[i];
        // Dropping one dash turns "--platform" into "-platform", so a single comparison serves
        // both spellings.
        if (std::strncmp(arg, "--", 2) == 0) {
            ++arg;
        }
        if (std::strcmp(arg, name) == 0) {
            value = argv[++i];
        }
    }
    return value;
}

// Unset and empty variables both come out as "".
std::string Variable(const CQtPlatformChoice::Environment& environment, const char* name) {
    const char* value = environment(name);
    return value != nullptr ? value : "";
}

// The names of a list such as "wayland;xcb:option=1".
std::vector<std::string> PlatformNames(std::string_view list) {
    std::vector<std::string> names;
    while (!list.empty()) {
        const size_t end = std::min(list.find(';'), list.size());
        const std::string_view entry = list.substr(0, end);
        names.emplace_back(entry.substr(0, entry.find(':')));
        // The last name has no ";" after it, so the step is capped: with "xcb:option=1" left, end
        // is 12 and 12 units go, not 13.
        list.remove_prefix(std::min(end + 1, list.size()));
    }
    return names;
}

}  // namespace

CQtPlatformChoice::CQtPlatformChoice(int argc, const char* const* argv,
                                     const Environment& environment) {
    if (const std::optional<std::string> platform = OptionValue(argc, argv, "-platform")) {
        m_platforms = PlatformNames(*platform);
    } else if (const std::string variable = Variable(environment, "QT_QPA_PLATFORM");
               !variable.empty()) {
        m_platforms = PlatformNames(variable);
    } else {
        // Asked directly, not through Variable(), because a WAYLAND_DISPLAY that is set but empty
        // counts here too.
        if (environment("WAYLAND_DISPLAY") != nullptr ||
            Variable(environment, "XDG_SESSION_TYPE") == "wayland") {
            m_platforms.emplace_back("wayland");
        }
        m_platforms.emplace_back("xcb");
    }

    m_xDisplay = OptionValue(argc, argv, "-display").value_or(Variable(environment, "DISPLAY"));

    // Kept without the "wayland-0" default, so that NamedDisplays() names only a display that was
    // really given.
    m_waylandDisplay = Variable(environment, "WAYLAND_DISPLAY");
    std::string wayland = m_waylandDisplay;
    if (wayland.empty()) {
        wayland = "wayland-0";
    }
    if (wayland.front() == '/') {
        m_waylandSocket = wayland;
    } else if (const std::string runtime = Variable(environment, "XDG_RUNTIME_DIR");
               !runtime.empty()) {
        m_waylandSocket = runtime + (runtime.back() == '/' ? "" : "/") + wayland;
    }
}

bool CQtPlatformChoice::NeedsDisplay() const {
    // all_of is true for an empty list, so that case is ruled out first.
    return !m_platforms.empty() &&
           std::all_of(m_platforms.begin(), m_platforms.end(), [](const std::string& platform) {
               return IsX11(platform) || IsWayland(platform);
           });
}

std::string CQtPlatformChoice::NamedDisplays() const {
    std::vector<std::string> named;
    const auto name = [&named](const std::string& kind, const std::string& display) {
        const std::string text = "the " + kind + " display " + display;
        // "wayland;wayland-egl" would open the same display twice; it is named once.
        if (!display.empty() && std::find(named.begin(), named.end(), text) == named.end()) {
            named.push_back(text);
        }
    };
    for (const std::string& platform : m_platforms) {
        if (IsX11(platform)) {
            name("X", m_xDisplay);
        } else if (IsWayland(platform)) {
            name("Wayland", m_waylandDisplay);
        }
    }
    std::string text;
    for (const std::string& display : named) {
        text += (text.empty() ? "" : " or ") + display;
    }
    return text;
}
