#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/CReplaceableService.h"
#include "web/CBrowserProcess.h"

// Starts the browser that the program drives: a new instance of a Chromium-family browser with
// an empty profile of its own (so a new window, never a tab of a browser the user runs),
// controlled over its DevTools pipe and with no debugging port.
//
// The program starts browsers through Current(): the real launcher unless a test has
// installed another (one that adds switches or notes every browser it starts).
class CBrowserLauncher : public CReplaceableService<CBrowserLauncher> {
  public:
    // The browsers tried, in order, when GRIMLORE_BROWSER does not name one.
    static const std::vector<std::string>& KnownBrowsers();

    // The browser's program: $GRIMLORE_BROWSER when it is set and not empty (a path, or a
    // name looked up on PATH), else the first of KnownBrowsers() found on PATH. Nothing when
    // that program does not exist or cannot be run.
    virtual std::optional<std::string> FindExecutable() const;
    // The switches the browser is started with, `profileFolder` being its profile.
    virtual std::vector<std::string> Arguments(const std::string& profileFolder) const;
    // Starts a browser in a new profile folder; null when none could be started.
    virtual std::unique_ptr<CBrowserProcess> Launch();
    // How long, in milliseconds, a browser just started may take to come under control with
    // its first page before the program lets it go.
    virtual int StartTimeoutMs() const;

    // `name` looked up like a shell looks up a command: a name with a "/" is taken as it is,
    // any other in the folders of PATH (empty or relative entries skipped); nothing when no
    // executable file is found.
    static std::optional<std::string> FindProgram(const std::string& name);
};
