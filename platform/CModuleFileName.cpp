/*
 * Finds a program file's absolute name, from the system's link to the running executable or from a
 * given path and the current folder, and cuts the folder out of it.
 */
#include "platform/CModuleFileName.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

namespace {

std::optional<std::string> RunningExecutable() {
    std::vector<char> link(PATH_MAX + 1);
    const ssize_t length = ::readlink("/proc/self/exe", link.data(), link.size());
    // readlink cuts a long target short without an error, so a result that fills the buffer counts
    // as a failure.
    if (length <= 0 || static_cast<size_t>(length) >= link.size()) {
        return std::nullopt;
    }
    const std::string linked(link.data(), static_cast<size_t>(length));
    char* real = ::realpath(linked.c_str(), nullptr);
    if (real == nullptr) {
        return linked;  // the file is gone (" (deleted)") or unreachable; the link still names it
    }
    std::string resolved = real;
    ::free(real);
    return resolved;
}

}  // namespace

std::optional<std::string> CModuleFileName::Get(const char* modulePath) {
    if (modulePath == nullptr) {
        return RunningExecutable();
    }
    std::string path = modulePath;
    if (path.empty()) {
        return std::nullopt;
    }
    if (path.front() != '/') {
        char* current = ::getcwd(nullptr, 0);
        if (current == nullptr) {
            return std::nullopt;
        }
        // Only joined, not resolved: ".." parts and symbolic links stay in the result.
        path = std::string(current) + "/" + path;
        ::free(current);
    }
    return path;
}

std::optional<std::string> CModuleFileName::Folder(const char* modulePath) {
    std::optional<std::string> path = Get(modulePath);
    if (path) {
        // The last slash stays: "/opt/app/run" becomes "/opt/app/".
        path->erase(path->rfind('/') + 1);
    }
    return path;
}
