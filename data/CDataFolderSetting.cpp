#include "data/CDataFolderSetting.h"

#include <cstdlib>

#include "platform/CModuleFileName.h"
#include "platform/CRegKey.h"

namespace {

void EndWithSlash(std::string& folder) {
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
}

}  // namespace

std::string CDataFolderSetting::Load(const char* modulePath) {
    {
        // A per-user copy of the settings is never used; it goes, unless it has subkeys.
        CRegKey maker;
        if (maker.Open(HKEY_CURRENT_USER, "Software\\Tallowick")) {
            maker.DeleteSubKey("Grimlore");
        }
    }
    return Stored(modulePath);
}

std::string CDataFolderSetting::Stored(const char* modulePath) {
    std::string folder;
    {
        CRegKey program;
        if (program.Open(HKEY_LOCAL_MACHINE, kProgramKey)) {
            folder = program.QueryText("DataFilePath", kValueBufferSize).value_or("");
        }
    }
    if (folder.empty()) {
        folder = DefaultFolder(modulePath);
    }
    EndWithSlash(folder);
    return folder;
}

void CDataFolderSetting::Save(const std::string& folder) {
    CRegKey program;
    if (program.Create(HKEY_LOCAL_MACHINE, kProgramKey)) {
        program.SetText("DataFilePath", folder);
    }
}

std::string CDataFolderSetting::DefaultFolder(const char* modulePath) {
    if (std::optional<std::string> folder = CModuleFileName::Folder(modulePath)) {
        return *folder;
    }
    const char* temp = std::getenv("TMPDIR");
    std::string folder = temp != nullptr && *temp != '\0' ? temp : "/tmp";
    EndWithSlash(folder);
    return folder;
}
