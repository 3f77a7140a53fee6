#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The platform plugins that the Qt library tries, in its order, when the program's
// application object starts it, found from the same arguments and environment as Qt finds
// them, and where the display-server platforms among them would connect.
//
// The list is the "-platform" (or "--platform") argument's value, else QT_QPA_PLATFORM, else
// Qt's default: "wayland" first when WAYLAND_DISPLAY is set or XDG_SESSION_TYPE is "wayland",
// then "xcb". A list holds names separated by ";", each name followed by options after ":".
class CQtPlatformChoice {
  public:
    // An environment variable's value, or null when it is not set.
    using Environment = std::function<const char*(const char* name)>;

    CQtPlatformChoice(int argc, const char* const* argv, const Environment& environment);

    // The names of the platforms tried, in order, without their options.
    const std::vector<std::string>& Platforms() const { return m_platforms; }
    // Whether every platform tried shows its windows on a display server, X11 ("xcb") or
    // Wayland ("wayland", "wayland-egl"), so that Qt fails only when no display can be
    // opened. False as soon as one of them needs none ("offscreen", "vnc", "eglfs").
    bool NeedsDisplay() const;
    static bool IsX11(std::string_view platform) { return platform == "xcb"; }
    static bool IsWayland(std::string_view platform) { return platform.starts_with("wayland"); }

    // The X display that "xcb" opens: the "-display" (or "--display") argument's value, else
    // DISPLAY; empty when there is neither.
    const std::string& XDisplay() const { return m_xDisplay; }
    // The socket that "wayland" connects to: WAYLAND_DISPLAY (default "wayland-0") in
    // XDG_RUNTIME_DIR, or WAYLAND_DISPLAY itself when it is an absolute path; nothing when a
    // name is given without XDG_RUNTIME_DIR.
    const std::optional<std::string>& WaylandSocket() const { return m_waylandSocket; }
    // The displays named by the arguments or environment that the platforms tried would open,
    // in the order tried, for a message that says which could not be opened: "the Wayland
    // display wayland-1 or the X display :7". Empty when none is named (no DISPLAY or
    // -display for "xcb", no WAYLAND_DISPLAY for "wayland").
    std::string NamedDisplays() const;

  private:
    std::vector<std::string> m_platforms;
    std::string m_xDisplay;
    std::optional<std::string> m_waylandSocket;
    std::string m_waylandDisplay;
};
