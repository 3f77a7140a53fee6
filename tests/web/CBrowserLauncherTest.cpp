/*
 * Checks how the launcher picks a browser executable, what command line it builds and what a
 * failed start leaves behind. The search tests fill temporary folders with small programs and
 * point PATH and GRIMLORE_BROWSER at them, so the result depends on known contents. No browser
 * ever runs here: the command line is inspected as a list, and the starts are expected to fail.
 * The last test covers the address of a creature page.
 */
#include "web/CBrowserLauncher.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/platform/CScopedEnvironment.h"
#include "tests/platform/CTemporaryFolder.h"
#include "web/CreaturePageUrl.h"

namespace {

void WriteProgram(const CTemporaryFolder& folder, const std::string& name, bool executable) {
    folder.Write(name, "#!/bin/sh\n");
    ::chmod((folder / name).c_str(), executable ? 0755 : 0644);
}

TEST(CBrowserLauncherTest, FindsTheChosenBrowserOrTheFirstKnownOneOnThePath) {
    CTemporaryFolder first;
    CTemporaryFolder second;
    std::filesystem::create_directory(first / "sub");
    WriteProgram(first, "google-chrome", true);
    WriteProgram(first, "brave-browser", false);  // not executable
    WriteProgram(second, "chromium", true);
    WriteProgram(second, "brave-browser", true);
    WriteProgram(second, "my browser", true);
    // A relative entry and an empty one come first; the two absolute folders behind them must
    // still be searched.
    const std::string path = "relative::" + first.Path() + ":" + second.Path();
    CScopedEnvironment pathVariable("PATH", path);
    const CBrowserLauncher launcher;
    struct Case {
        const char* chosen;  // GRIMLORE_BROWSER; null: unset
        std::optional<std::string> found;
    };
    // With nothing chosen, google-chrome in the first folder loses to chromium in the second. A
    // chosen brave-browser skips the first folder's copy, which has mode 0644, and is found in the
    // second. "sub" is a folder, which must not pass for a program although its search permission
    // looks like an execute bit.
    const Case cases[] = {
        // The list's order decides, not the PATH's.
        {nullptr, second / "chromium"},
        {"", second / "chromium"},
        {"brave-browser", second / "brave-browser"},
        {"my browser", second / "my browser"},
        {"missing-browser", std::nullopt},
        {"sub", std::nullopt},
    };
    for (const Case& c : cases) {
        ::unsetenv("GRIMLORE_BROWSER");
        if (c.chosen != nullptr) {
            ::setenv("GRIMLORE_BROWSER", c.chosen, 1);
        }
        EXPECT_EQ(launcher.FindExecutable(), c.found) << (c.chosen ? c.chosen : "(unset)");
    }
    ::setenv("GRIMLORE_BROWSER", (first / "google-chrome").c_str(), 1);
    EXPECT_EQ(launcher.FindExecutable(), first / "google-chrome");
    ::setenv("GRIMLORE_BROWSER", (first / "brave-browser").c_str(), 1);
    // A full path to a file that cannot be executed gives nothing: there is no falling back to the
    // second folder's brave-browser or to a known browser.
    EXPECT_EQ(launcher.FindExecutable(), std::nullopt);
    ::unsetenv("GRIMLORE_BROWSER");
}

TEST(CBrowserLauncherTest, NeverLooksInTheCurrentFolder) {
    CTemporaryFolder folder;
    WriteProgram(folder, "chromium", true);
    const std::string previous = std::filesystem::current_path().string();
    // The working folder belongs to the whole process, so it is put back below for the tests that
    // follow.
    std::filesystem::current_path(folder.Path());
    {
        // The empty entries at both ends and the dot all mean the current folder to a shell, and
        // chromium does lie there.
        CScopedEnvironment pathVariable("PATH", ":.:");
        CScopedEnvironment chosen("GRIMLORE_BROWSER", "chromium");
        EXPECT_EQ(CBrowserLauncher().FindExecutable(), std::nullopt);
    }
    std::filesystem::current_path(previous);
}

TEST(CBrowserLauncherTest, StartsANewInstanceDrivenOverItsPipeOnly) {
    // The space in the folder's name must stay inside one argument, without quotes.
    const std::vector<std::string> arguments = CBrowserLauncher().Arguments("/tmp/profile x");
    const auto has = [&](const std::string& a) {
        return std::find(arguments.begin(), arguments.end(), a) != arguments.end();
    };
    EXPECT_TRUE(has("--remote-debugging-pipe"));
    EXPECT_TRUE(has("--user-data-dir=/tmp/profile x"));
    EXPECT_TRUE(has("--no-first-run"));
    EXPECT_TRUE(has("--no-default-browser-check"));
    // Chromium refuses to run as root with its sandbox on, so the switch is expected for root and
    // for nobody else.
    EXPECT_EQ(has("--no-sandbox"), ::geteuid() == 0);
    // CTestLauncher inserts its extra switches before the last argument and so relies on the page
    // being last.
    EXPECT_EQ(arguments.back(), "about:blank");
    for (const std::string& a : arguments) {
        // Comparing the prefix also catches the switch with a port number attached.
        EXPECT_EQ(a.rfind("--remote-debugging-port", 0), std::string::npos);
    }
}

TEST(CBrowserLauncherTest, AMissingBrowserStartsNothingAndLeavesNoProfile) {
    CTemporaryFolder temp;
    CScopedEnvironment tmpdir("TMPDIR", temp.Path());
    CScopedEnvironment chosen("GRIMLORE_BROWSER", temp / "no-such-browser");
    EXPECT_EQ(CBrowserLauncher().Launch(), nullptr);
    // A program that exists but cannot be run: its profile folder is removed again.
    temp.Write("not-a-program", "text");
    ::chmod((temp / "not-a-program").c_str(), 0755);
    EXPECT_EQ(CBrowserProcess::Start(temp / "not-a-program", {}, temp / "profile"), nullptr);
    // This time the folder exists, so the failed start has something to remove.
    std::filesystem::create_directory(temp / "profile");
    EXPECT_EQ(CBrowserProcess::Start(temp / "not-a-program", {}, temp / "profile"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(temp / "profile"));
}

TEST(CreaturePageUrlTest, TheIdGoesIntoTheQueryUnchanged) {
    const std::string base =
        "http://" GRIMLORE_PARTNER_HOST "/compendium/creature/index.php?action=display&id=";
    EXPECT_EQ(CreaturePageUrl("12"), base + "12");
    EXPECT_EQ(CreaturePageUrl(""), base);
    // The space, the ampersand and the percent sign come out as given, neither escaped nor escaped
    // twice.
    EXPECT_EQ(CreaturePageUrl("a b&c%20"), base + "a b&c%20");
}

}  // namespace
