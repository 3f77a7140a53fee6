#include "web/CBrowserLauncher.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/CEnvironment.h"

namespace {

constexpr const char* kBrowserVariable = "GRIMLORE_BROWSER";
constexpr const char* kProfilePattern = "grimlore-browser-XXXXXX";
// A browser's start and first page take a few seconds; a browser still silent after this
// long is not going to be driven.
constexpr int kStartTimeoutMs = 30000;

bool IsExecutableFile(const std::string& path) {
    // stat follows symbolic links, so a link to a program passes; the regular-file test rejects
    // folders, whose execute bit only means they can be entered.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// A new, empty folder under the system's temporary folder (under /tmp when that is not a
// folder); "" when none can be made.
std::string MakeProfileFolder() {
    std::string temp = CEnvironment::TemporaryFolder();
    std::error_code error;
    // With the error argument, a missing or unreadable path gives false instead of throwing.
    if (!std::filesystem::is_directory(temp, error)) {
        temp = CEnvironment::kDefaultTemporaryFolder;
    }
    std::string pattern = (std::filesystem::path(temp) / kProfilePattern).string();
    // mkdtemp overwrites the six X characters in place, so afterwards `pattern` holds the real
    // folder name.
    if (::mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    return pattern;
}

}  // namespace

const std::vector<std::string>& CBrowserLauncher::KnownBrowsers() {
    // Order is preference: FindExecutable takes the first name it can resolve.
    static const std::vector<std::string> browsers = {
        "chromium",      "chromium-browser", "google-chrome-stable",
        "google-chrome", "microsoft-edge",   "brave-browser"};
    return browsers;
}

std::optional<std::string> CBrowserLauncher::FindProgram(const std::string& name) {
    if (name.empty()) {
        return std::nullopt;
    }
    // A name with a slash is taken as a path and PATH is not searched.
    if (name.find('/') != std::string::npos) {
        return IsExecutableFile(name) ? std::optional<std::string>(name) : std::nullopt;
    }
    std::istringstream folders(CEnvironment::Value("PATH").value_or(""));
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty() || folder.front() != '/') {
            continue;  // never the current folder
        }
        // Both "/usr/bin" and "/usr/bin/" give "/usr/bin/chromium"; back() needs the empty entries
        // skipped above.
        const std::string candidate = folder + (folder.back() == '/' ? "" : "/") + name;
        if (IsExecutableFile(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::string> CBrowserLauncher::FindExecutable() const {
    // A chosen browser is final: if it cannot be found, the known names are not tried.
    if (const std::optional<std::string> chosen = CEnvironment::Value(kBrowserVariable)) {
        return FindProgram(*chosen);
    }
    for (const std::string& name : KnownBrowsers()) {
        if (auto path = FindProgram(name)) {
            return path;
        }
    }
    return std::nullopt;
}

std::vector<std::string> CBrowserLauncher::Arguments(const std::string& profileFolder) const {
    std::vector<std::string> arguments = {
        "--remote-debugging-pipe",
        "--user-data-dir=" + profileFolder,
        "--no-first-run",
        "--no-default-browser-check",
        // A throw-away profile has nothing to synchronise or update.
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
    };
    if (::geteuid() == 0) {
        // The browser refuses to start its sandbox as root.
        arguments.push_back("--no-sandbox");
    }
    arguments.push_back("about:blank");
    return arguments;
}

int CBrowserLauncher::StartTimeoutMs() const {
    return kStartTimeoutMs;
}

std::unique_ptr<CBrowserProcess> CBrowserLauncher::Launch() {
    const std::optional<std::string> executable = FindExecutable();
    if (!executable) {
        return nullptr;
    }
    const std::string profile = MakeProfileFolder();
    if (profile.empty()) {
        return nullptr;
    }
    return CBrowserProcess::Start(*executable, Arguments(profile), profile);
}
