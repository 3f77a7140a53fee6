#pragma once

#include <string>

// The data folder setting: "DataFilePath" under HKEY_LOCAL_MACHINE\Software\Tallowick\Grimlore.
class CDataFolderSetting {
public:
    // Deletes the per-user key HKEY_CURRENT_USER\Software\Tallowick\Grimlore, then gives the
    // stored folder, or else the folder of `modulePath` (the running executable's real path when
    // null), or else the system temp folder. The result always ends with "/".
    static std::string Load(const char* modulePath);
    // Writes the folder back as REG_SZ. Silent on failure.
    static void Save(const std::string& folder);
};
