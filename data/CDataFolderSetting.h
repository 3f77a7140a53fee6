#pragma once

#include <optional>
#include <string>

// The data folder setting: "DataFilePath" under HKEY_LOCAL_MACHINE\Software\Tallowick\Grimlore.
class CDataFolderSetting {
  public:
    // The program's key below HKEY_LOCAL_MACHINE; the per-user key of the same name is removed.
    static constexpr const char* kProgramKey = "Software\\Tallowick\\Grimlore";
    // The largest stored value read, in bytes with the terminating zero.
    static constexpr unsigned kValueBufferSize = 1024;

    // Deletes the per-user key HKEY_CURRENT_USER\Software\Tallowick\Grimlore, then gives the
    // stored folder, or else DefaultFolder(). The result always ends with "/". When it is the
    // per-user folder of an installed copy (IsUserFolderOfInstalledCopy), its ".original" copies
    // are first brought up to the files delivered in the program's folder
    // (COriginalCopies::Refresh), so that Original Dataset gives the data of the version installed.
    static std::string Load(const char* modulePath);
    // The folder that Load gives, read without changing any setting (a first run may make and
    // fill the per-user folder, FirstRunFolder). A stored folder counts only when it is an
    // absolute path: a relative one would name another folder at each start, and one written on
    // another system ("C:\Data\") names none here. Any other value is taken as not stored, and
    // the first run's choice replaces it when the folder is saved.
    static std::string Stored(const char* modulePath);
    // The folder that Stored gives when giving it makes and copies nothing: the stored folder,
    // a program folder that is the data folder itself, or a per-user folder that holds every
    // delivered file already; nothing when Stored would have to make or fill one. Writes
    // nothing at all.
    static std::optional<std::string> StoredIfReady(const char* modulePath);
    // Writes the folder back as REG_SZ, unless it is kNoFolder. Silent on failure.
    static void Save(const std::string& folder);

    // The folder used when none is stored: FirstRunFolder() of the program's folder, that of
    // `modulePath` or of the running executable's real path when it is null
    // (CModuleFileName::Folder); without the program's folder, the per-user folder (UserFolder(),
    // made when missing). Never a temporary folder, where anyone may have put files for every later
    // start to read: when no home folder is known either, kNoFolder.
    static std::string DefaultFolder(const char* modulePath);
    // The data folder when there is none to be had: a folder that never exists, so that
    // nothing is read and nothing can be written, and that is never stored.
    static constexpr const char* kNoFolder = "/nonexistent/";

    // The data files delivered beside the program, which a new per-user folder starts with.
    static constexpr const char* kDeliveredFiles[] = {
        "fauna.csv", "monsters.csv", "fauna.csv.original", "monsters.csv.original"};
    // The data folder when none is stored. An installed copy's folder cannot take downloads or
    // restores, so when `programFolder` exists but the user may not write in it, the data
    // folder is UserFolder(), made when missing and given each delivered file it lacks (files
    // already there are kept). `programFolder` itself when the user may write in it, when it
    // does not exist (nothing to start from), or when the per-user folder cannot be made or
    // filled. Files go through CFileOperations::Current().
    static std::string FirstRunFolder(const std::string& programFolder);
    // What FirstRunFolder gives when it would make and copy nothing; nothing otherwise.
    static std::optional<std::string> ReadyFirstRunFolder(const std::string& programFolder);
    // Whether `programFolder` is that of an installed copy: it exists, and the user may not write
    // in it.
    static bool IsInstalledCopy(const std::string& programFolder);
    // Whether `dataFolder` is the per-user folder, UserFolder(), of the installed copy in
    // `programFolder`.
    static bool IsUserFolderOfInstalledCopy(const std::string& dataFolder,
                                            const std::string& programFolder);
    // $XDG_DATA_HOME/grimlore/, or <home>/.local/share/grimlore/ when that is not set or not an
    // absolute path (CEnvironment::DataHome); nothing when no home folder is known.
    static std::optional<std::string> UserFolder();
};
