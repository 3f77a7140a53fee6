#pragma once

#include <string>

// The data folder setting: "DataFilePath" under HKEY_LOCAL_MACHINE\Software\Tallowick\Grimlore.
class CDataFolderSetting {
  public:
    // The program's key below HKEY_LOCAL_MACHINE; the per-user key of the same name is removed.
    static constexpr const char* kProgramKey = "Software\\Tallowick\\Grimlore";
    // The largest stored value read, in bytes with the terminating zero.
    static constexpr unsigned kValueBufferSize = 1024;

    // Deletes the per-user key HKEY_CURRENT_USER\Software\Tallowick\Grimlore, then gives the
    // stored folder, or else the folder of `modulePath` (the running executable's real path when
    // null), or else the system temp folder. The result always ends with "/".
    static std::string Load(const char* modulePath);
    // The folder that Load gives, read without changing any setting.
    static std::string Stored(const char* modulePath);
    // Writes the folder back as REG_SZ. Silent on failure.
    static void Save(const std::string& folder);

    // The folder used when none is stored: that of `modulePath` or of the running executable,
    // or else the system temp folder ($TMPDIR, else /tmp), ending with "/".
    static std::string DefaultFolder(const char* modulePath);
};
