// The first run of an installed copy, whose program folder the user may not write in: the data
// folder becomes the per-user one, started from the delivered files.
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/CBackupInstaller.h"
#include "data/CDataFolderSetting.h"
#include "data/CDataset.h"
#include "platform/CFileOperations.h"
#include "platform/CRegistryStore.h"
#include "tests/support/CRegistryTestFolder.h"
#include "tests/support/CScopedEnvironmentVariable.h"

namespace {

// The real file operations, except that chosen folders may not be written in (as an installed
// copy's folder is for its users, though not for the superuser running the tests) and a copy
// from a chosen file fails.
class CInstalledCopyFileOperations : public CFileOperations {
  public:
    CInstalledCopyFileOperations() = default;
    // With `readOnly` (unless empty) a folder the user may not write in, and the copy from
    // `failingCopy` (unless empty) failing.
    CInstalledCopyFileOperations(const std::string& readOnly, const std::string& failingCopy) {
        if (!readOnly.empty()) {
            ReadOnly(readOnly);
        }
        FailCopyOf(failingCopy);
    }

    void ReadOnly(const std::string& folder) { m_readOnly.insert(folder); }
    void FailCopyOf(const std::string& path) { m_failingCopy = path; }

    bool CanWriteIn(const std::string& folder) override {
        if (m_readOnly.count(folder) != 0) {
            SetLastError(EACCES);
            return false;
        }
        return CFileOperations::CanWriteIn(folder);
    }
    bool Copy(const std::string& from, const std::string& to) override {
        m_copied.push_back(to);
        if (from == m_failingCopy) {
            SetLastError(ENOSPC);
            return false;
        }
        return CFileOperations::Copy(from, to);
    }

    // The targets of every copy asked for, in order.
    const std::vector<std::string>& Copied() const { return m_copied; }

  private:
    std::vector<std::string> m_copied;
    std::set<std::string> m_readOnly;
    std::string m_failingCopy;
    CScopedReplacement m_installed{*this};
};

const std::set<std::string> kDelivered = {"fauna.csv", "monsters.csv", "fauna.csv.original",
                                          "monsters.csv.original"};

// What the delivered file `name` holds: as in every delivery, each ".original" copy holds the
// data of its file.
std::string Delivered(std::string name) {
    if (name.ends_with(".original")) {
        name.resize(name.size() - std::string_view(".original").size());
    }
    return "delivered " + name + "\n";
}

class CDataFolderSettingFirstRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const std::string& name : kDelivered) {
            m_program.Write(name, Delivered(name));
        }
        m_files.ReadOnly(m_program.Path());
    }

    std::string Module() const { return m_program / "grimlore"; }
    std::string UserFolder() const { return m_home / "data/grimlore/"; }
    // As an earlier run stored it.
    void StoreDataFolder(const std::string& folder) const { m_registry.StoreDataFolder(folder); }

    CRegistryTestFolder m_registry;
    CTemporaryFolder m_program;
    CTemporaryFolder m_home;
    CScopedEnvironmentVariable m_dataHome{"XDG_DATA_HOME", m_home / "data"};
    CInstalledCopyFileOperations m_files;
};

TEST_F(CDataFolderSettingFirstRunTest,
       ReadOnlyProgramFolderGivesTheUserFolderWithTheDeliveredFiles) {
    {
        CDataset dataset(Module().c_str());
        EXPECT_EQ(dataset.m_dataFolder, UserFolder());
        EXPECT_EQ(dataset.m_faunaPath, UserFolder() + "fauna.csv");
        EXPECT_EQ(dataset.m_downloadPath, UserFolder() + "download.dat");
    }
    EXPECT_EQ(m_home.Names("data/grimlore"), kDelivered);
    for (const std::string& name : kDelivered) {
        EXPECT_EQ(m_home.Read("data/grimlore/" + name), Delivered(name)) << name;
    }
    // The next run reads the stored folder and starts nothing again.
    const CRegFile stored = CRegistryStore::Read(CRegistryStore::Root::kLocalMachine);
    const CRegFile::Value* value =
        stored.FindValue(CDataFolderSetting::kProgramKey, "DataFilePath");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->data, UserFolder() + '\0');
}

TEST_F(CDataFolderSettingFirstRunTest, ReadingAheadOnAFirstRunMakesNothing) {
    // What the program does before it knows that it can open a display.
    CDataset::StartPreload(Module().c_str());
    EXPECT_EQ(CDataFolderSetting::StoredIfReady(Module().c_str()), std::nullopt);
    EXPECT_FALSE(CFileOperations().Exists(m_home / "data"));
    EXPECT_FALSE(CFileOperations().Exists(m_registry.Path() + "system.reg"));

    // The dataset then makes the folder and reads the delivered data all the same.
    {
        CDataset dataset(Module().c_str());
        EXPECT_EQ(dataset.m_dataFolder, UserFolder());
    }
    EXPECT_EQ(m_home.Names("data/grimlore"), kDelivered);
    // The next start reads the stored folder ahead.
    EXPECT_EQ(CDataFolderSetting::StoredIfReady(Module().c_str()), UserFolder());
}

TEST_F(CDataFolderSettingFirstRunTest, FolderIsReadyWhenNothingHasToBeMadeOrCopied) {
    struct Case {
        const char* name;
        bool programReadOnly;
        std::vector<std::string> inUserFolder;  // nothing: no user folder
        std::optional<std::string> ready;
    };
    const std::vector<Case> cases = {
        {"the user may write in the program folder", false, {}, m_program.Path()},
        {"no user folder yet", true, {}, std::nullopt},
        {"a user folder without a delivered file",
         true,
         {"fauna.csv", "monsters.csv", "fauna.csv.original"},
         std::nullopt},
        {"a user folder with every delivered file",
         true,
         {"fauna.csv", "monsters.csv", "fauna.csv.original", "monsters.csv.original"},
         UserFolder()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code error;
        std::filesystem::remove_all(UserFolder(), error);
        if (!c.inUserFolder.empty()) {
            m_home.MakeFolder("data/grimlore");
        }
        for (const std::string& name : c.inUserFolder) {
            m_home.Write("data/grimlore/" + name, "kept\n");
        }
        CInstalledCopyFileOperations files(c.programReadOnly ? m_program.Path() : "", "");
        EXPECT_EQ(CDataFolderSetting::StoredIfReady(Module().c_str()), c.ready);
        EXPECT_EQ(CFileOperations().Exists(UserFolder()), !c.inUserFolder.empty());
        EXPECT_TRUE(files.Copied().empty());
    }
    StoreDataFolder(m_home / "stored");
    EXPECT_EQ(CDataFolderSetting::StoredIfReady(Module().c_str()), m_home / "stored/");
    EXPECT_FALSE(CFileOperations().Exists(m_home / "stored"));
}

TEST_F(CDataFolderSettingFirstRunTest, FilesAlreadyInTheUserFolderAreKept) {
    // A user folder from an earlier installation, with a downloaded fauna.csv, its backup and
    // no copies as delivered.
    m_home.MakeFolder("data/grimlore");
    m_home.Write("data/grimlore/fauna.csv", "downloaded\n");
    m_home.Write("data/grimlore/fauna.csv.last", "older\n");
    EXPECT_EQ(CDataFolderSetting::Load(Module().c_str()), UserFolder());
    EXPECT_EQ(m_home.Read("data/grimlore/fauna.csv"), "downloaded\n");
    EXPECT_EQ(m_home.Read("data/grimlore/fauna.csv.last"), "older\n");
    EXPECT_EQ(m_home.Read("data/grimlore/fauna.csv.original"), Delivered("fauna.csv"));
    EXPECT_EQ(m_home.Read("data/grimlore/monsters.csv"), "delivered monsters.csv\n");
}

TEST_F(CDataFolderSettingFirstRunTest, OnlyTheDeliveredFilesThatExistAreCopied) {
    m_program.Write("monsters.csv.last", "not delivered\n");
    ASSERT_TRUE(CFileOperations().Remove(m_program / "monsters.csv.original"));
    EXPECT_EQ(CDataFolderSetting::Load(Module().c_str()), UserFolder());
    EXPECT_EQ(m_home.Names("data/grimlore"),
              (std::set<std::string>{"fauna.csv", "monsters.csv", "fauna.csv.original"}));
}

TEST_F(CDataFolderSettingFirstRunTest, StoredFolderWinsAndNothingIsCopied) {
    StoreDataFolder(m_program.Path());
    EXPECT_EQ(CDataFolderSetting::Load(Module().c_str()), m_program.Path());
    EXPECT_FALSE(CFileOperations().Exists(m_home / "data"));
}

// A stored folder that is not an absolute path names no folder of its own: the first run's
// choice applies, and replaces it at exit.
TEST_F(CDataFolderSettingFirstRunTest, StoredFolderThatIsNotAbsoluteCountsAsNotStored) {
    for (const char* stored : {"data/", "grimlore", "C:\\\\Grimlore\\\\", "D:/Data/"}) {
        SCOPED_TRACE(stored);
        StoreDataFolder(stored);
        {
            CDataset dataset(Module().c_str());
            EXPECT_EQ(dataset.m_dataFolder, UserFolder());
            EXPECT_EQ(dataset.m_faunaPath, UserFolder() + "fauna.csv");
        }
        EXPECT_EQ(m_home.Names("data/grimlore"), kDelivered);
        const CRegFile file = CRegistryStore::Read(CRegistryStore::Root::kLocalMachine);
        const CRegFile::Value* value =
            file.FindValue(CDataFolderSetting::kProgramKey, "DataFilePath");
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->data, UserFolder() + '\0');
    }
}

TEST_F(CDataFolderSettingFirstRunTest, ProgramFolderStaysWhenItIsWritableOrTheUserFolderFails) {
    struct Case {
        const char* name;
        bool programReadOnly;
        std::optional<std::string> dataHome;  // XDG_DATA_HOME; nothing: not set
        std::string failingCopy;              // a delivered file whose copy fails
    };
    // A missing program folder has nothing to start a user folder from.
    EXPECT_EQ(CDataFolderSetting::Load((m_program / "gone/grimlore").c_str()), m_program / "gone/");
    EXPECT_FALSE(CFileOperations().Exists(m_home / "data"));

    const std::string aFile = m_home / "file";
    m_home.Write("file", "");
    const std::vector<Case> cases = {
        {"the user may write in the program folder", false, m_home / "data", ""},
        {"the user folder cannot be made", true, aFile, ""},
        {"a delivered file cannot be copied", true, m_home / "data", m_program / "monsters.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInstalledCopyFileOperations files(c.programReadOnly ? m_program.Path() : "",
                                           c.failingCopy);
        CScopedEnvironmentVariable dataHome("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(CDataFolderSetting::Load(Module().c_str()), m_program.Path());
    }
}

// A user folder from an earlier version of the installed copy, stored as the data folder:
// downloaded data, its backup and the copies as that version delivered them.
class CDataFolderSettingUpgradeTest : public CDataFolderSettingFirstRunTest {
  protected:
    void SetUp() override {
        CDataFolderSettingFirstRunTest::SetUp();
        m_home.MakeFolder("data/grimlore");
        for (const auto& [name, bytes] : kEarlier) {
            m_home.Write("data/grimlore/" + name, bytes);
        }
        StoreDataFolder(UserFolder());
    }
    std::string User(const std::string& name) const {
        return m_home.Read("data/grimlore/" + name).value_or("(missing)");
    }

    const std::map<std::string, std::string> kEarlier = {
        {"fauna.csv", "downloaded fauna\n"},
        {"fauna.csv.last", "fauna before the download\n"},
        {"fauna.csv.original", "fauna of 2.1\n"},
        {"monsters.csv", "monsters of 2.1\n"},
        {"monsters.csv.original", "monsters of 2.1\n"},
    };
};

TEST_F(CDataFolderSettingUpgradeTest, UpgradedDeliveryReachesTheOriginalCopiesAndNothingElse) {
    {
        CDataset dataset(Module().c_str());
        EXPECT_EQ(dataset.m_dataFolder, UserFolder());
    }
    EXPECT_EQ(User("fauna.csv.original"), Delivered("fauna.csv"));
    EXPECT_EQ(User("monsters.csv.original"), Delivered("monsters.csv"));
    for (const char* name : {"fauna.csv", "fauna.csv.last", "monsters.csv"}) {
        EXPECT_EQ(User(name), kEarlier.at(name)) << name;
    }
    // No passing file stays behind.
    EXPECT_EQ(m_home.Names("data/grimlore").size(), kEarlier.size());

    // Original Dataset now gives the data of the version installed.
    CDataset dataset(Module().c_str());
    dataset.RestoreBackup(CDataset::kFaunaFile, nullptr, nullptr, RestoreKind::Original);
    EXPECT_EQ(User("fauna.csv"), Delivered("fauna.csv"));
}

TEST_F(CDataFolderSettingUpgradeTest, OnlyCopiesWhoseContentsDifferAreWritten) {
    // Same contents as delivered, whatever their dates: not written.
    m_home.Write("data/grimlore/monsters.csv.original", Delivered("monsters.csv"));
    // The same length as delivered, other bytes: written.
    std::string sameLength = Delivered("fauna.csv");
    sameLength.back() = '!';
    m_home.Write("data/grimlore/fauna.csv.original", sameLength);

    EXPECT_EQ(CDataFolderSetting::Load(Module().c_str()), UserFolder());
    EXPECT_EQ(m_files.Copied(), std::vector<std::string>{UserFolder() + "fauna.csv.original"});
    EXPECT_EQ(User("fauna.csv.original"), Delivered("fauna.csv"));
    // Once up to date, a start writes nothing.
    EXPECT_EQ(CDataFolderSetting::Load(Module().c_str()), UserFolder());
    EXPECT_EQ(m_files.Copied().size(), 1u);
}

TEST_F(CDataFolderSettingUpgradeTest, LinksMissingCopiesAndUnreadableDeliveriesAreLeftAlone) {
    // A copy that is a link to a file elsewhere: neither the link nor its target changes.
    m_home.Write("elsewhere", "the user's own file\n");
    ASSERT_TRUE(CFileOperations().Remove(UserFolder() + "fauna.csv.original"));
    ASSERT_EQ(
        ::symlink((m_home / "elsewhere").c_str(), (UserFolder() + "fauna.csv.original").c_str()),
        0);
    // A copy that is missing stays missing.
    ASSERT_TRUE(CFileOperations().Remove(UserFolder() + "monsters.csv.original"));

    EXPECT_EQ(CDataFolderSetting::Load(Module().c_str()), UserFolder());
    EXPECT_EQ(m_files.Copied(), std::vector<std::string>{});
    EXPECT_EQ(m_home.Read("elsewhere"), "the user's own file\n");
    std::error_code error;
    EXPECT_TRUE(std::filesystem::is_symlink(UserFolder() + "fauna.csv.original", error));
    EXPECT_FALSE(CFileOperations().Exists(UserFolder() + "monsters.csv.original"));

    // A delivered file that is gone refreshes nothing.
    m_home.Write("data/grimlore/monsters.csv.original", "monsters of 2.1\n");
    ASSERT_TRUE(CFileOperations().Remove(m_program / "monsters.csv"));
    EXPECT_EQ(CDataFolderSetting::Load(Module().c_str()), UserFolder());
    EXPECT_EQ(User("monsters.csv.original"), "monsters of 2.1\n");
}

TEST_F(CDataFolderSettingUpgradeTest, CopiesStayAsTheyWereWhenNotAnInstalledCopysUserFolder) {
    struct Case {
        const char* name;
        bool programReadOnly;
        std::string dataFolder;  // stored as DataFilePath
        std::string failingCopy;
    };
    CTemporaryFolder other;
    other.Write("fauna.csv.original", "fauna of 2.1\n");
    const std::vector<Case> cases = {
        {"the user may write in the program folder", false, UserFolder(), ""},
        {"another data folder is stored", true, other.Path(), ""},
        {"the copy fails", true, UserFolder(), m_program / "fauna.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInstalledCopyFileOperations files(c.programReadOnly ? m_program.Path() : "",
                                           c.failingCopy);
        StoreDataFolder(c.dataFolder);
        EXPECT_EQ(CDataFolderSetting::Load(Module().c_str()), c.dataFolder);
        EXPECT_EQ(User("fauna.csv.original"), "fauna of 2.1\n");
        EXPECT_EQ(other.Read("fauna.csv.original"), "fauna of 2.1\n");
    }
}

TEST(CDataFolderSetting, UserFolderFollowsTheXdgDefaults) {
    struct Case {
        const char* name;
        std::optional<std::string> dataHome;
        std::optional<std::string> home;
        std::string folder;
    };
    const std::vector<Case> cases = {
        {"XDG_DATA_HOME", "/x/data", "/home/u", "/x/data/grimlore/"},
        {"XDG_DATA_HOME with a final slash", "/x/data/", "/home/u", "/x/data/grimlore/"},
        {"XDG_DATA_HOME not set", std::nullopt, "/home/u", "/home/u/.local/share/grimlore/"},
        {"XDG_DATA_HOME empty", "", "/home/u/", "/home/u/.local/share/grimlore/"},
        {"XDG_DATA_HOME relative, so not used", "data", "/home/u",
         "/home/u/.local/share/grimlore/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScopedEnvironmentVariable dataHome("XDG_DATA_HOME", c.dataHome);
        CScopedEnvironmentVariable home("HOME", c.home);
        EXPECT_EQ(CDataFolderSetting::UserFolder(), c.folder);
    }
    // Without HOME, the home folder of the user's entry in the password database.
    CScopedEnvironmentVariable dataHome("XDG_DATA_HOME", std::nullopt);
    CScopedEnvironmentVariable home("HOME", std::nullopt);
    std::optional<std::string> expected;
    if (const passwd* user = ::getpwuid(::getuid());
        user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/') {
        expected = std::string(user->pw_dir);
        if (expected->back() != '/') {
            *expected += '/';
        }
        *expected += ".local/share/grimlore/";
    }
    EXPECT_EQ(CDataFolderSetting::UserFolder(), expected);
}

}  // namespace
