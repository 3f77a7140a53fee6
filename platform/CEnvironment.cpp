#include "platform/CEnvironment.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

bool IsAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

// The home folder of the user's entry in the password database; nothing without an entry.
std::optional<std::string> PasswordDatabaseHome() {
    constexpr size_t kEntryBufferSize = 16384;
    std::vector<char> buffer(kEntryBufferSize);
    passwd entry{};
    passwd* found = nullptr;
    // A missing entry is not an error to getpwuid_r: it returns 0 and leaves `found` null, so both
    // are tested.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr) {
        return std::nullopt;
    }
    // Copied, because pw_dir points into `buffer`, which ends with this function.
    return std::string(found->pw_dir);
}

}  // namespace

std::optional<std::string> CEnvironment::Value(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

std::optional<std::string> CEnvironment::AbsolutePath(const char* name) {
    std::optional<std::string> value = Value(name);
    if (!value || !IsAbsolute(*value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> CEnvironment::HomeFolder() {
    if (std::optional<std::string> home = AbsolutePath("HOME")) {
        return home;
    }
    std::optional<std::string> home = PasswordDatabaseHome();
    // The database's folder must pass the same absolute-path rule as HOME.
    if (!home || !IsAbsolute(*home)) {
        return std::nullopt;
    }
    return home;
}

std::optional<std::string> CEnvironment::ConfigHome() {
    return BaseFolder("XDG_CONFIG_HOME", ".config");
}

std::optional<std::string> CEnvironment::DataHome() {
    return BaseFolder("XDG_DATA_HOME", ".local/share");
}

std::string CEnvironment::TemporaryFolder() {
    return AbsolutePath("TMPDIR").value_or(kDefaultTemporaryFolder);
}

std::optional<std::string> CEnvironment::BaseFolder(const char* variable, const char* inHome) {
    if (std::optional<std::string> folder = AbsolutePath(variable)) {
        return folder;
    }
    std::optional<std::string> home = HomeFolder();
    if (!home) {
        return std::nullopt;
    }
    // "/home/u//" becomes "/home/u", then "/home/u/.config"; a home of "/" keeps its slash and
    // gives "/.config", not "//.config".
    while (home->size() > 1 && home->back() == '/') {
        home->pop_back();
    }
    if (home->back() != '/') {
        *home += '/';
    }
    return *home + inHome;
}
