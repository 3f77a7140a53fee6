#pragma once

#include <optional>
#include <string>

// The full file name of a program file, and the folder that holds it.
class CModuleFileName {
  public:
    // The full name of `modulePath` (made absolute against the current folder when it is
    // relative), or, when it is null, of the running executable with every symbolic link
    // resolved. Nothing when it cannot be found out.
    static std::optional<std::string> Get(const char* modulePath = nullptr);
    // The folder part of Get(), ending with "/".
    static std::optional<std::string> Folder(const char* modulePath = nullptr);
};
