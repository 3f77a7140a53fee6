/*
 * Works out which folder holds the data files, from a stored registry value or, failing that, from
 * where the program sits and whether its folder can be written in. Stored falls through to
 * DefaultFolder and FirstRunFolder, which may create the per-user folder and copy files into it.
 * StoredIfReady and ReadyFirstRunFolder walk the same decisions but give nothing where the first
 * pair would have to write, so the two paths must be changed together. Folders are passed around
 * as text ending in "/", because file names are appended directly and folders are compared as
 * plain strings.
 */
#include "data/CDataFolderSetting.h"

#include "data/COriginalCopies.h"
#include "platform/CEnvironment.h"
#include "platform/CFileOperations.h"
#include "platform/CModuleFileName.h"
#include "platform/CRegKey.h"

namespace {

// An empty text becomes "/", the root, so callers settle on a real folder first.
void EndWithSlash(std::string& folder) {
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
}

bool IsAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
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
    // Comes before the refresh below, since on a first run this call may itself make and fill the
    // per-user folder.
    const std::string folder = Stored(modulePath);
    const std::optional<std::string> programFolder = CModuleFileName::Folder(modulePath);
    if (programFolder && IsUserFolderOfInstalledCopy(folder, *programFolder)) {
        COriginalCopies::Refresh(*programFolder, folder);
    }
    return folder;
}

namespace {

// "DataFilePath" as stored; empty when it is not.
std::string StoredValue() {
    CRegKey program;
    if (program.Open(HKEY_LOCAL_MACHINE, CDataFolderSetting::kProgramKey)) {
        // A missing key and a missing value both end up as empty text, which IsAbsolute rejects,
        // so callers need only one test.
        return program.QueryText("DataFilePath", CDataFolderSetting::kValueBufferSize).value_or("");
    }
    return "";
}

}  // namespace

std::string CDataFolderSetting::Stored(const char* modulePath) {
    std::string folder = StoredValue();
    if (!IsAbsolute(folder)) {
        folder = DefaultFolder(modulePath);
    }
    EndWithSlash(folder);
    return folder;
}

std::optional<std::string> CDataFolderSetting::StoredIfReady(const char* modulePath) {
    std::string folder = StoredValue();
    if (!IsAbsolute(folder)) {
        // Without the program's folder the per-user folder may still have to be made.
        const std::optional<std::string> programFolder = CModuleFileName::Folder(modulePath);
        std::optional<std::string> ready =
            programFolder ? ReadyFirstRunFolder(*programFolder) : std::nullopt;
        if (!ready) {
            return std::nullopt;
        }
        folder = std::move(*ready);
    }
    EndWithSlash(folder);
    return folder;
}

void CDataFolderSetting::Save(const std::string& folder) {
    // An exact comparison is enough: kNoFolder already ends with "/", so EndWithSlash in Stored
    // leaves it unchanged.
    if (folder == kNoFolder) {
        return;
    }
    CRegKey program;
    if (program.Create(HKEY_LOCAL_MACHINE, kProgramKey)) {
        program.SetText("DataFilePath", folder);
    }
}

std::string CDataFolderSetting::DefaultFolder(const char* modulePath) {
    if (const std::optional<std::string> programFolder = CModuleFileName::Folder(modulePath)) {
        return FirstRunFolder(*programFolder);
    }
    const std::optional<std::string> user = UserFolder();
    if (!user) {
        return kNoFolder;
    }
    // A folder that cannot be made is still the user's own: it gives no data, and a download
    // into it fails.
    CFileOperations::Current().MakeFolders(*user);
    return *user;
}

std::optional<std::string> CDataFolderSetting::UserFolder() {
    std::optional<std::string> data = CEnvironment::DataHome();
    if (!data) {
        return std::nullopt;
    }
    // With a data home of "/data" the result is "/data/grimlore/"; without this step it would be
    // "/datagrimlore/".
    EndWithSlash(*data);
    return *data + "grimlore/";
}

bool CDataFolderSetting::IsInstalledCopy(const std::string& programFolder) {
    CFileOperations& files = CFileOperations::Current();
    // Existence is tested too, so that a missing folder is not taken for an installed copy merely
    // because nothing can be written there.
    return files.Exists(programFolder) && !files.CanWriteIn(programFolder);
}

bool CDataFolderSetting::IsUserFolderOfInstalledCopy(const std::string& dataFolder,
                                                     const std::string& programFolder) {
    const std::optional<std::string> user = UserFolder();
    return user && dataFolder == *user && IsInstalledCopy(programFolder);
}

std::string CDataFolderSetting::FirstRunFolder(const std::string& programFolder) {
    CFileOperations& files = CFileOperations::Current();
    if (!IsInstalledCopy(programFolder)) {
        return programFolder;
    }
    const std::optional<std::string> user = UserFolder();
    if (!user || !files.MakeFolders(*user) || !files.CanWriteIn(*user)) {
        return programFolder;
    }
    for (const char* name : kDeliveredFiles) {
        const std::string from = programFolder + name;
        const std::string to = *user + name;
        // A file the program folder lacks is skipped, and one the user already has is kept. A
        // failed copy gives up on the per-user folder for this call, but files copied earlier
        // stay, so a later call tries only those still missing.
        if (files.Exists(from) && !files.Exists(to) && !files.Copy(from, to)) {
            return programFolder;
        }
    }
    return *user;
}

std::optional<std::string> CDataFolderSetting::ReadyFirstRunFolder(
    const std::string& programFolder) {
    CFileOperations& files = CFileOperations::Current();
    if (!IsInstalledCopy(programFolder)) {
        return programFolder;
    }
    const std::optional<std::string> user = UserFolder();
    if (!user || !files.CanWriteIn(*user)) {
        return std::nullopt;
    }
    for (const char* name : kDeliveredFiles) {
        // Mirrors the copy condition in FirstRunFolder: a single file that it would copy makes the
        // folder not ready.
        if (files.Exists(programFolder + name) && !files.Exists(*user + name)) {
            return std::nullopt;
        }
    }
    return *user;
}
