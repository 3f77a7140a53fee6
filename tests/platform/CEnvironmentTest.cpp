/*
 * Puts environment variables into known states with scoped guards and checks which folders the
 * program derives from them. The first three tests question CEnvironment alone, from single values
 * up to the home, XDG and temporary folders; the last puts the registry, the data folder and a
 * browser launch through the same rule. The environment belongs to the whole process, so a guard
 * has to exist before the call it should influence and live until that call has returned. Where
 * HOME is unusable, the expected folder comes from the password database and so depends on the
 * account that runs the tests.
 */
#include "platform/CEnvironment.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "data/CDataFolderSetting.h"
#include "platform/CRegistryStore.h"
#include "tests/support/CScopedEnvironmentVariable.h"
#include "tests/support/CTemporaryFolder.h"
#include "web/CBrowserLauncher.h"

namespace {

using Text = std::optional<std::string>;

// The home folder of the user's entry in the password database, when it is an absolute path.
Text UserEntryHome() {
    const passwd* entry = ::getpwuid(::getuid());
    // An empty pw_dir fails the last test too, since its first character is the terminating null.
    // A returned home is therefore never empty, which Under relies on when it calls back().
    if (entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] != '/') {
        return std::nullopt;
    }
    // Copied, because getpwuid returns storage that a later call may overwrite.
    return std::string(entry->pw_dir);
}

// `name` under `folder`, or nothing without a folder.
Text Under(const Text& folder, const std::string& name) {
    if (!folder) {
        return std::nullopt;
    }
    // Adds a slash only where none is there: "/home/ada" gives "/home/ada/.config", while "/"
    // gives "/.config" and not "//.config".
    return (folder->back() == '/' ? *folder : *folder + "/") + name;
}

// HOME, XDG_CONFIG_HOME and XDG_DATA_HOME as a case gives them (nothing: not set).
struct Environment {
    Text home;
    Text configHome;
    Text dataHome;
};

// Controls all three variables together, so that one a case leaves out is really absent and does
// not slip in from the shell that started the tests.
class CScopedHomeAndXdg {
  public:
    explicit CScopedHomeAndXdg(const Environment& e)
        : m_home("HOME", e.home),
          m_config("XDG_CONFIG_HOME", e.configHome),
          m_data("XDG_DATA_HOME", e.dataHome) {}

  private:
    CScopedEnvironmentVariable m_home;
    CScopedEnvironmentVariable m_config;
    CScopedEnvironmentVariable m_data;
};

TEST(CEnvironment, ValuesAndAbsolutePaths) {
    struct Case {
        Text value;  // nothing: not set
        Text asValue;
        Text asAbsolutePath;
    };
    // Value treats empty like not set but keeps a blank as it is; AbsolutePath further demands a
    // leading slash. "~/folder" fails that, as the tilde is shell notation and is not expanded
    // here.
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {" ", " ", std::nullopt},
        {"/srv/a b", "/srv/a b", "/srv/a b"},
        {"/", "/", "/"},
        {"relative/folder", "relative/folder", std::nullopt},
        {"./here", "./here", std::nullopt},
        {"~/folder", "~/folder", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.value_or("(not set)"));
        CScopedEnvironmentVariable variable("GRIMLORE_TEST_VARIABLE", c.value);
        EXPECT_EQ(CEnvironment::Value("GRIMLORE_TEST_VARIABLE"), c.asValue);
        EXPECT_EQ(CEnvironment::AbsolutePath("GRIMLORE_TEST_VARIABLE"), c.asAbsolutePath);
    }
}

TEST(CEnvironment, HomeAndXdgFoldersIgnoreRelativeValues) {
    // Nothing when the account has no usable entry; the cases built on it then expect nothing as
    // well, through Under.
    const Text user = UserEntryHome();
    struct Case {
        const char* name;
        Environment environment;
        Text home;
        Text configHome;
        Text dataHome;
    };
    // HOME is returned as written, even with its trailing slash, yet "/home/ada/" still leads to
    // "/home/ada/.config" with a single slash. An XDG value that is empty or relative counts as
    // not set, and an absolute one holds even when HOME is empty.
    const std::vector<Case> cases = {
        {"all absolute",
         {"/home/ada", "/etc/ada", "/srv/ada"},
         "/home/ada",
         "/etc/ada",
         "/srv/ada"},
        {"XDG folders not set",
         {"/home/ada", std::nullopt, std::nullopt},
         "/home/ada",
         "/home/ada/.config",
         "/home/ada/.local/share"},
        {"XDG folders empty",
         {"/home/ada/", "", ""},
         "/home/ada/",
         "/home/ada/.config",
         "/home/ada/.local/share"},
        {"XDG folders relative",
         {"/home/ada", "config", "./data"},
         "/home/ada",
         "/home/ada/.config",
         "/home/ada/.local/share"},
        {"home is the root", {"/", std::nullopt, std::nullopt}, "/", "/.config", "/.local/share"},
        {"HOME relative",
         {"home/ada", std::nullopt, std::nullopt},
         user,
         Under(user, ".config"),
         Under(user, ".local/share")},
        {"HOME not set",
         {std::nullopt, std::nullopt, std::nullopt},
         user,
         Under(user, ".config"),
         Under(user, ".local/share")},
        {"HOME empty, XDG folders absolute",
         {"", "/etc/ada", "/srv/ada"},
         user,
         "/etc/ada",
         "/srv/ada"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScopedHomeAndXdg environment(c.environment);
        EXPECT_EQ(CEnvironment::HomeFolder(), c.home);
        EXPECT_EQ(CEnvironment::ConfigHome(), c.configHome);
        EXPECT_EQ(CEnvironment::DataHome(), c.dataHome);
    }
}

TEST(CEnvironment, TemporaryFolder) {
    {
        CScopedEnvironmentVariable temp("TMPDIR", std::nullopt);
        EXPECT_EQ(CEnvironment::TemporaryFolder(), "/tmp");
    }
    for (const char* ignored : {"", "scratch", "./scratch/", "~/scratch"}) {
        CScopedEnvironmentVariable temp("TMPDIR", ignored);
        EXPECT_EQ(CEnvironment::TemporaryFolder(), "/tmp") << ignored;
    }
    CScopedEnvironmentVariable temp("TMPDIR", "/var/scratch");
    EXPECT_EQ(CEnvironment::TemporaryFolder(), "/var/scratch");
}

// A launcher that notes the profile folder each browser is started with.
class CProfileNotingLauncher : public CBrowserLauncher {
  public:
    std::vector<std::string> Arguments(const std::string& profileFolder) const override {
        // The field is mutable because Arguments is const. It keeps the folder of the latest
        // launch, which can be read even when that launch fails.
        m_profile = profileFolder;
        return CBrowserLauncher::Arguments(profileFolder);
    }
    mutable std::string m_profile;
};

// The settings files, the per-user data folder and the browser's profile all follow the same
// reading of the environment.
TEST(CEnvironment, EveryReaderFollowsTheSameRule) {
    const Text user = UserEntryHome();
    struct Case {
        const char* name;
        Environment environment;
        std::string registryFolder;  // "" when there is none
        Text userDataFolder;
    };
    // The registry folder comes without a trailing slash and the data folder with one, whether or
    // not the XDG value had its own: "/etc/ada/" gives "/etc/ada/grimlore" and "/srv/ada/" gives
    // "/srv/ada/grimlore/".
    const std::vector<Case> cases = {
        {"XDG folders",
         {"/home/ada", "/etc/ada/", "/srv/ada/"},
         "/etc/ada/grimlore",
         "/srv/ada/grimlore/"},
        {"XDG folders relative",
         {"/home/ada", "config", "data"},
         "/home/ada/.config/grimlore",
         "/home/ada/.local/share/grimlore/"},
        {"HOME relative",
         {"home/ada", std::nullopt, std::nullopt},
         Under(user, ".config/grimlore").value_or(""),
         Under(user, ".local/share/grimlore/")},
        {"HOME and XDG folders relative",
         {"home/ada", "config", "data"},
         Under(user, ".config/grimlore").value_or(""),
         Under(user, ".local/share/grimlore/")},
    };
    // A registry folder named outright would stand in for the one derived from HOME and
    // XDG_CONFIG_HOME, so it is cleared for every case.
    CScopedEnvironmentVariable registry("GRIMLORE_REGISTRY_DIR", std::nullopt);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScopedHomeAndXdg environment(c.environment);
        EXPECT_EQ(CRegistryStore::Folder(), c.registryFolder);
        EXPECT_EQ(CDataFolderSetting::UserFolder(), c.userDataFolder);
    }

    // The temporary folder: where a browser's profile is made, and never the data folder,
    // even when the program's own folder cannot be found.
    CTemporaryFolder temp;
    // Plain text that gets execute permission next: its mode lets it pass for a browser, so Launch
    // gets as far as picking a profile folder before the start fails.
    temp.Write("not-a-program", "text");
    ::chmod((temp / "not-a-program").c_str(), 0755);
    CScopedEnvironmentVariable chosen("GRIMLORE_BROWSER", temp / "not-a-program");
    // An absolute path whose folder is not made yet, so that only its absence can cause the first
    // launch to pass it over.
    CScopedEnvironmentVariable tmpdir("TMPDIR", temp / "scratch");
    // Kept apart from TMPDIR, so that a profile made in the data folder would show up in the
    // prefix checks below.
    CScopedEnvironmentVariable dataHome("XDG_DATA_HOME", temp / "data");
    EXPECT_EQ(CDataFolderSetting::DefaultFolder(""), temp / "data/grimlore/");
    CProfileNotingLauncher launcher;
    EXPECT_EQ(launcher.Launch(), nullptr);  // not a program: nothing starts
    // rfind with position 0 matches only at the start, so this tests the prefix and leaves the
    // rest of the folder's name open.
    EXPECT_EQ(launcher.m_profile.rfind("/tmp/grimlore-browser-", 0), 0u)
        << "a temporary folder that does not exist is passed over: " << launcher.m_profile;
    // The guard stays the same and only the folder is new, so the second launch must look again
    // instead of keeping its first choice.
    temp.MakeFolder("scratch");
    EXPECT_EQ(launcher.Launch(), nullptr);
    EXPECT_EQ(launcher.m_profile.rfind(temp / "scratch/grimlore-browser-", 0), 0u)
        << launcher.m_profile;
}

}  // namespace
