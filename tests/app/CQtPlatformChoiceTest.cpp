/*
 * Tests how the Qt platforms to try, and the displays they would connect to, are worked out from
 * the command line and the environment. Choose builds a CQtPlatformChoice from a map that stands
 * for the environment, so a case needs no variable of the process itself to be set. Three tables
 * then check the list of platforms and whether a display is needed, the X display and the Wayland
 * socket, and the text that names the displays.
 */
#include "app/CQtPlatformChoice.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Variables = std::map<std::string, std::string>;

// The arguments come by value because the program's name is put in front of them, as in a real
// argv: {"-platform", "offscreen"} becomes three entries. The lookup holds the map by reference,
// so the map must outlive the object returned; a temporary map passed in a single expression does,
// up to the end of that expression.
CQtPlatformChoice Choose(const Variables& variables, std::vector<const char*> args = {}) {
    args.insert(args.begin(), "grimlore");
    return CQtPlatformChoice(static_cast<int>(args.size()), args.data(),
                             [&variables](const char* name) -> const char* {
                                 // A variable that is not in the map gives null and an empty one
                                 // gives "". The two must stay apart: a case below expects an
                                 // empty WAYLAND_DISPLAY to count as set. The pointer leads into
                                 // the map's own string.
                                 const auto it = variables.find(name);
                                 return it != variables.end() ? it->second.c_str() : nullptr;
                             });
}

TEST(CQtPlatformChoice, PlatformsAreTriedAsQtChoosesThem) {
    struct Case {
        const char* name;
        Variables variables;
        std::vector<const char*> args;
        // In the order they are tried, and without the options after the colon:
        // "wayland;vnc:size=800x600" is expected as wayland, then vnc.
        std::vector<std::string> platforms;
        // True when each platform of the list needs a display. One that does not is enough for
        // false, as vnc is in "wayland;vnc:size=800x600".
        bool needsDisplay;
    };
    const std::vector<Case> cases = {
        {"nothing set: X11", {}, {}, {"xcb"}, true},
        {"DISPLAY alone", {{"DISPLAY", ":0"}}, {}, {"xcb"}, true},
        {"WAYLAND_DISPLAY: Wayland first",
         {{"WAYLAND_DISPLAY", "wayland-1"}},
         {},
         {"wayland", "xcb"},
         true},
        {"an empty WAYLAND_DISPLAY is set all the same",
         {{"WAYLAND_DISPLAY", ""}},
         {},
         {"wayland", "xcb"},
         true},
        {"a Wayland session",
         {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":0"}},
         {},
         {"wayland", "xcb"},
         true},
        {"an X11 session", {{"XDG_SESSION_TYPE", "x11"}}, {}, {"xcb"}, true},
        {"QT_QPA_PLATFORM offscreen", {{"QT_QPA_PLATFORM", "offscreen"}}, {}, {"offscreen"}, false},
        {"QT_QPA_PLATFORM with options", {{"QT_QPA_PLATFORM", "xcb:nograb"}}, {}, {"xcb"}, true},
        {"QT_QPA_PLATFORM list",
         {{"QT_QPA_PLATFORM", "wayland-egl;xcb"}},
         {},
         {"wayland-egl", "xcb"},
         true},
        {"a list with one platform that needs no display",
         {{"QT_QPA_PLATFORM", "wayland;vnc:size=800x600"}},
         {},
         {"wayland", "vnc"},
         false},
        {"an empty QT_QPA_PLATFORM is Qt's default", {{"QT_QPA_PLATFORM", ""}}, {}, {"xcb"}, true},
        {"-platform wins over QT_QPA_PLATFORM",
         {{"QT_QPA_PLATFORM", "xcb"}},
         {"-platform", "offscreen"},
         {"offscreen"},
         false},
        {"--platform as well", {}, {"/debug", "--platform", "minimal"}, {"minimal"}, false},
        {"-platform without a value",
         {{"QT_QPA_PLATFORM", "offscreen"}},
         {"-platform"},
         {"offscreen"},
         false},
        {"/platform is our switch, not Qt's", {}, {"/platform", "offscreen"}, {"xcb"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CQtPlatformChoice choice = Choose(c.variables, c.args);
        EXPECT_EQ(choice.Platforms(), c.platforms);
        EXPECT_EQ(choice.NeedsDisplay(), c.needsDisplay);
    }
}

TEST(CQtPlatformChoice, DisplaysThePlatformsWouldConnectTo) {
    // Without a variable or an option the X display is the empty string, not a default such as
    // ":0". With both, the option wins, written with one dash or two.
    EXPECT_EQ(Choose({}).XDisplay(), "");
    EXPECT_EQ(Choose({{"DISPLAY", ":7.0"}}).XDisplay(), ":7.0");
    EXPECT_EQ(Choose({{"DISPLAY", ":7"}}, {"-display", "host:3"}).XDisplay(), "host:3");
    EXPECT_EQ(Choose({}, {"--display", ":4"}).XDisplay(), ":4");

    struct Case {
        Variables variables;
        // Nothing when no path can be formed: "wayland-1" alone lacks the folder it is relative
        // to. An absolute WAYLAND_DISPLAY needs no folder, a missing one counts as wayland-0, and
        // a closing slash of the folder is not doubled.
        std::optional<std::string> socket;
    };
    const std::vector<Case> cases = {
        {{{"XDG_RUNTIME_DIR", "/run/user/7"}}, "/run/user/7/wayland-0"},
        {{{"XDG_RUNTIME_DIR", "/run/user/7/"}, {"WAYLAND_DISPLAY", "wayland-1"}},
         "/run/user/7/wayland-1"},
        {{{"XDG_RUNTIME_DIR", "/run/user/7"}, {"WAYLAND_DISPLAY", "/tmp/compositor"}},
         "/tmp/compositor"},
        {{{"WAYLAND_DISPLAY", "/tmp/compositor"}}, "/tmp/compositor"},
        {{{"WAYLAND_DISPLAY", "wayland-1"}}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Choose(c.variables).WaylandSocket(), c.socket) << c.socket.value_or("(nothing)");
    }
}

TEST(CQtPlatformChoice, NamesTheDisplaysThatThePlatformsTriedWouldOpen) {
    struct Case {
        Variables variables;
        std::vector<const char*> args;
        // The Wayland display comes first, joined to the X display by "or". It is empty when
        // neither is named, and a platform listed twice, as in "xcb;xcb:option=1", has its display
        // named once.
        std::string named;
    };
    const std::vector<Case> cases = {
        {{}, {}, ""},
        {{{"DISPLAY", ":77"}}, {}, "the X display :77"},
        {{{"DISPLAY", ":77"}}, {"-display", "host:3"}, "the X display host:3"},
        {{{"WAYLAND_DISPLAY", "wayland-5"}}, {}, "the Wayland display wayland-5"},
        {{{"WAYLAND_DISPLAY", "wayland-5"}, {"DISPLAY", ":77"}},
         {},
         "the Wayland display wayland-5 or the X display :77"},
        // Only the displays of the platforms tried are named.
        {{{"WAYLAND_DISPLAY", "wayland-5"}, {"DISPLAY", ":77"}, {"QT_QPA_PLATFORM", "xcb"}},
         {},
         "the X display :77"},
        {{{"WAYLAND_DISPLAY", "wayland-5"}, {"QT_QPA_PLATFORM", "xcb"}}, {}, ""},
        // A Wayland session without WAYLAND_DISPLAY tries Qt's default socket: nothing named.
        {{{"XDG_SESSION_TYPE", "wayland"}}, {}, ""},
        {{{"DISPLAY", ":77"}, {"QT_QPA_PLATFORM", "xcb;xcb:option=1"}}, {}, "the X display :77"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Choose(c.variables, c.args).NamedDisplays(), c.named) << c.named;
    }
}

}  // namespace
