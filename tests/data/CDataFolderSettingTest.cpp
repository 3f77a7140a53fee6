/*
 * Checks how the data folder is chosen at load and written back at save, through registry text
 * files kept in a temporary test folder. Load and Save get no store as an argument, so a test
 * makes its registry folder before the first call and keeps it until the last. Load is given the
 * path of the program and falls back on that path's folder when the stored value is missing or
 * refused. What Save leaves behind is then read straight from the registry file, so a test sees
 * the stored bytes and not what Load would make of them.
 */
#include "data/CDataFolderSetting.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/CModuleFileName.h"
#include "platform/CRegistryStore.h"
#include "tests/support/CRegistryTestFolder.h"
#include "tests/support/CScopedEnvironmentVariable.h"
#include "tests/support/CScriptedMessageBox.h"

namespace {

using namespace std::string_literals;

// Ends with a newline, so a case can append its value line directly and have it fall under the
// program's key.
const std::string kHeader = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Tallowick\\Grimlore]\n";

// The stored "DataFilePath" bytes, or nothing.
std::optional<std::string> StoredFolder() {
    // The parsed file lives only in this function, so the value's bytes are copied into the
    // returned string. A missing value comes back as nothing, which differs from a value that is
    // stored but empty.
    const CRegFile file = CRegistryStore::Read(CRegistryStore::Root::kLocalMachine);
    const CRegFile::Value* value = file.FindValue("Software\\Tallowick\\Grimlore", "DataFilePath");
    return value != nullptr ? std::optional<std::string>(value->data) : std::nullopt;
}

struct FolderCase {
    const char* name;
    std::optional<std::string> systemReg;  // nothing: no file at all
    std::string folder;                    // the folder used, and written back
};

TEST(CDataFolderSetting, LoadAndSaveThroughTheRegistryFile) {
    // 1,024 bytes with the terminating zero: fits.
    const std::string longText = "/" + std::string(1022, 'd');
    // The two length cases lie on either side of a limit: 1,023 characters and a zero make 1,024
    // bytes and are taken, while one more "d" makes 1,025 and gives the default folder. The final
    // slash is not counted, since the accepted text is used with a slash added, as 1,024
    // characters.
    const std::vector<FolderCase> cases = {
        {"no registry file", std::nullopt, "/opt/grimlore/"},
        {"no program key", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Other]\n", "/opt/grimlore/"},
        {"stored folder", kHeader + "\"DataFilePath\"=\"/srv/data/\"\n", "/srv/data/"},
        {"no final slash", kHeader + "\"DataFilePath\"=\"/srv/data\"\n", "/srv/data/"},
        {"empty value", kHeader + "\"DataFilePath\"=\"\"\n", "/opt/grimlore/"},
        {"other value names only", kHeader + "\"DataFile\"=\"/x/\"\n", "/opt/grimlore/"},
        {"name in other case", kHeader + "\"datafilepath\"=\"/srv/d/\"\n", "/srv/d/"},
        {"stored type is not examined", kHeader + "\"DataFilePath\"=hex:2f,61\n", "/a/"},
        {"text ends at a zero byte", kHeader + "\"DataFilePath\"=hex(1):2f,62,00,63\n", "/b/"},
        {"1,023 characters", kHeader + "\"DataFilePath\"=\"" + longText + "\"\n", longText + "/"},
        {"1,024 characters", kHeader + "\"DataFilePath\"=\"" + longText + "d\"\n",
         "/opt/grimlore/"},
        // Not an absolute path: not stored, and replaced at exit.
        {"relative folder", kHeader + "\"DataFilePath\"=\"data/\"\n", "/opt/grimlore/"},
        {"relative to the current folder", kHeader + "\"DataFilePath\"=\"./srv\"\n",
         "/opt/grimlore/"},
        {"in the home folder", kHeader + "\"DataFilePath\"=\"~/data/\"\n", "/opt/grimlore/"},
        {"a Windows folder", kHeader + "\"DataFilePath\"=\"C:\\\\Grimlore\\\\\"\n",
         "/opt/grimlore/"},
        {"a Windows folder with slashes", kHeader + "\"DataFilePath\"=\"D:/Data/\"\n",
         "/opt/grimlore/"},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRegistryTestFolder registry;
        // Without a text no system.reg is written, so Load meets a missing file and not an empty
        // one.
        if (c.systemReg) {
            registry.WriteSystem(*c.systemReg);
        }
        const std::string folder = CDataFolderSetting::Load("/opt/grimlore/grimlore");
        EXPECT_EQ(folder, c.folder);
        CDataFolderSetting::Save(folder);
        // The value is stored with its terminating zero, which is why one is added to the expected
        // text. A refused value is overwritten here too: after "data/" the registry holds
        // "/opt/grimlore/".
        EXPECT_EQ(StoredFolder(), c.folder + '\0');
        EXPECT_FALSE(registry.Read("user.reg").has_value());  // the per-user key is never made
    }
}

TEST(CDataFolderSetting, DefaultFolder) {
    // readlink writes no terminating zero. It may fill PATH_MAX bytes, so the extra zeroed byte
    // keeps the text terminated.
    char executable[PATH_MAX + 1] = {};
    ASSERT_GT(::readlink("/proc/self/exe", executable, PATH_MAX), 0);
    char* real = ::realpath(executable, nullptr);
    ASSERT_NE(real, nullptr);
    std::string ownFolder = real;
    ::free(real);
    // Keeps everything up to and including the last slash: "/b/tests" becomes "/b/".
    ownFolder.erase(ownFolder.rfind('/') + 1);

    char* current = ::getcwd(nullptr, 0);
    ASSERT_NE(current, nullptr);
    const std::string currentFolder = std::string(current) + "/";
    ::free(current);

    CRegistryTestFolder registry;
    // With a null path the folder comes from the running executable, here the test program itself.
    EXPECT_EQ(CDataFolderSetting::Load(nullptr), ownFolder);
    EXPECT_EQ(CDataFolderSetting::Load("/a/b/module.so"), "/a/b/");
    EXPECT_EQ(CModuleFileName::Folder("/"), "/");
    // A relative program path is completed from the current folder, so the result is absolute and
    // could be stored.
    EXPECT_EQ(CDataFolderSetting::Load("sub/grimlore"), currentFolder + "sub/");
}

// Without the program's own folder the data folder is the user's own, made for them alone,
// and never the temporary folder, where anyone may have put a dataset.
TEST(CDataFolderSetting, WithoutTheProgramsFolderTheUserFolderIsUsed) {
    CRegistryTestFolder registry;
    CTemporaryFolder home;
    home.MakeFolder("scratch");
    // A dataset lies ready in the folder that TMPDIR names, so a fallback to the temporary folder
    // would find files there.
    home.Write("scratch/fauna.csv", "planted\n");
    const CScopedEnvironmentVariable dataHome("XDG_DATA_HOME", home / "data");
    // TMPDIR is absolute, relative and unset in turn. The first pass starts without the "data"
    // folder, so Load has to make both levels; the later passes find them in place.
    for (const std::optional<std::string>& temp :
         {std::optional<std::string>(home / "scratch"), std::optional<std::string>("scratch"),
          std::optional<std::string>()}) {
        SCOPED_TRACE(temp.value_or("TMPDIR not set"));
        const CScopedEnvironmentVariable tmpdir("TMPDIR", temp);
        EXPECT_EQ(CDataFolderSetting::Load(""), home / "data/grimlore/");
        struct stat info {};
        ASSERT_EQ(::stat((home / "data/grimlore").c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        // The mask drops the file type bits and leaves the permissions: all for the owner, none
        // for group and others.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    CDataFolderSetting::Save(CDataFolderSetting::Load(""));
    EXPECT_EQ(StoredFolder(), home / "data/grimlore/" + '\0');
}

TEST(CDataFolderSetting, NoFolderIsNeverStored) {
    CRegistryTestFolder registry;
    registry.StoreDataFolder("/srv/kept/");
    CDataFolderSetting::Save(CDataFolderSetting::kNoFolder);
    // The "s" suffix keeps the zero byte as part of the string; a plain literal would be compared
    // only up to it.
    EXPECT_EQ(StoredFolder(), "/srv/kept/\0"s);
}

TEST(CDataFolderSetting, PerUserKeyIsDeletedAtLoad) {
    struct Case {
        const char* name;
        std::string userReg;
        // True where the key has a subkey: the deletion does not take a whole tree, so such a key
        // is left in place.
        bool keyStays;
    };
    const std::string key = "[HKEY_CURRENT_USER\\Software\\Tallowick\\Grimlore]\n";
    const std::vector<Case> cases = {
        {"key with a value", "REGEDIT4\n\n" + key + "\"DataFilePath\"=\"/u/\"\n", false},
        {"key named in other case", "REGEDIT4\n\n[software\\TALLOWICK\\grimlore]\n", false},
        {"key with a subkey stays, as in the registry",
         "REGEDIT4\n\n" + key + "[HKEY_CURRENT_USER\\Software\\Tallowick\\Grimlore\\Sub]\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRegistryTestFolder registry;
        // Each case's text ends with a newline, so this second key starts on its own line. It
        // shows that the deletion leaves the neighbouring key and its value alone.
        registry.WriteUser(c.userReg +
                           "[HKEY_CURRENT_USER\\Software\\Tallowick\\Other]\n\"keep\"=\"me\"\n");
        EXPECT_EQ(CDataFolderSetting::Load("/opt/g/grimlore"),
                  "/opt/g/");  // the user value is not used
        const CRegFile user = CRegistryStore::Read(CRegistryStore::Root::kCurrentUser);
        EXPECT_EQ(user.KeyExists("Software\\Tallowick\\Grimlore"), c.keyStays);
        EXPECT_TRUE(user.KeyExists("Software\\Tallowick"));
        ASSERT_NE(user.FindValue("Software\\Tallowick\\Other", "keep"), nullptr);
    }
}

TEST(CDataFolderSetting, RegistryThatCannotBeWrittenIsSilent) {
    // Folders where the lock files go: both files read, but no change can be made.
    CRegistryTestFolder registry;
    const std::string system = kHeader + "\"DataFilePath\"=\"/srv/kept/\"\n";
    const std::string user = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tallowick\\Grimlore]\n";
    registry.WriteSystem(system);
    registry.WriteUser(user);
    // A folder cannot be opened for writing as a file, whatever rights the tests run with, so
    // taking the lock fails even for root.
    registry.MakeFolder("system.reg.lock");
    registry.MakeFolder("user.reg.lock");
    CScriptedMessageBox messages;
    EXPECT_EQ(CDataFolderSetting::Load("/opt/g/grimlore"), "/srv/kept/");
    CDataFolderSetting::Save("/opt/new/");
    EXPECT_TRUE(messages.m_shown.empty());
    EXPECT_EQ(registry.System(), system);
    EXPECT_EQ(registry.Read("user.reg"), user);  // the per-user key could not be deleted

    // A registry folder that cannot be made: the default folder, and nothing written.
    registry.Write("file", "");
    // "file" is a regular file, so no folder can be made below it and the store has no place to
    // read from or write to.
    const CScopedEnvironmentVariable unmade("GRIMLORE_REGISTRY_DIR", registry / "file/registry");
    EXPECT_EQ(CDataFolderSetting::Load("/opt/g/grimlore"), "/opt/g/");
    CDataFolderSetting::Save("/opt/g/");
    EXPECT_TRUE(messages.m_shown.empty());
    EXPECT_EQ(registry.Read("file"), "");
    // The full list of names also shows that the failed changes left no temporary files behind.
    EXPECT_EQ(registry.Names(), (std::set<std::string>{"file", "system.reg", "system.reg.lock",
                                                       "user.reg", "user.reg.lock"}));
}

}  // namespace
