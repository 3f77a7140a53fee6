#include "web/CBrowserLauncher.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

constexpr const char* kBrowserVariable = "GRIMLORE_BROWSER";
constexpr const char* kProfilePattern = "grimlore-browser-XXXXXX";

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// A new, empty folder under the system's temporary folder; "" when none can be made.
std::string MakeProfileFolder() {
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    std::string pattern =
        ((error ? std::filesystem::path("/tmp") : temp) / kProfilePattern).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    return pattern;
}

}  // namespace

const std::vector<std::string>& CBrowserLauncher::KnownBrowsers() {
    static const std::vector<std::string> browsers = {
        "chromium",      "chromium-browser", "google-chrome-stable",
        "google-chrome", "microsoft-edge",   "brave-browser"};
    return browsers;
}

std::optional<std::string> CBrowserLauncher::FindProgram(const std::string& name) {
    if (name.empty()) {
        return std::nullopt;
    }
    if (name.find('/') != std::string::npos) {
        return IsExecutableFile(name) ? std::optional<std::string>(name) : std::nullopt;
    }
    std::istringstream folders(Environment("PATH"));
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty() || folder.front() != '/') {
            continue;  // never the current folder
        }
        const std::string candidate = folder + (folder.back() == '/' ? "" : "/") + name;
        if (IsExecutableFile(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::string> CBrowserLauncher::FindExecutable() const {
    const std::string chosen = Environment(kBrowserVariable);
    if (!chosen.empty()) {
        return FindProgram(chosen);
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
