/*
 * Checks how the launcher finds a browser program, what arguments it would start it with, what a
 * failed start returns, and how a creature id becomes a page address. The browsers here are small
 * files in temporary folders, and the search is steered through PATH and GRIMLORE_BROWSER. Both
 * variables, like the current folder that one test changes, belong to the whole process, so these
 * tests must not run side by side in threads of one process. The address test works on plain
 * strings and compares them with a literal address, which ties it to the default partner host.
 */
#include "web/CBrowserLauncher.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BuildConfig.h"
#include "tests/support/CScopedEnvironmentVariable.h"
#include "tests/support/CTemporaryFolder.h"
#include "web/CreaturePageUrl.h"

namespace {

// The mode is set after the file is written, so the umask has no say in it. 0644 leaves no execute
// bit at all, which makes the file unrunnable even for root.
void WriteProgram(const CTemporaryFolder& folder, const std::string& name, bool executable) {
    folder.Write(name, "#!/bin/sh\n");
    ::chmod((folder / name).c_str(), executable ? 0755 : 0644);
}

TEST(CBrowserLauncherTest, FindsTheChosenBrowserOrTheFirstKnownOneOnThePath) {
    CTemporaryFolder first;
    CTemporaryFolder second;
    // A folder normally has execute bits too, so a check of those bits alone would accept "sub" as
    // a program.
    std::filesystem::create_directory(first / "sub");
    WriteProgram(first, "google-chrome", true);
    WriteProgram(first, "brave-browser", false);  // not executable
    WriteProgram(second, "chromium", true);
    WriteProgram(second, "brave-browser", true);
    WriteProgram(second, "my browser", true);
    // Splits into a relative entry, an empty one (by convention the current folder) and the two
    // absolute folders.
    const std::string path = "relative::" + first.Path() + ":" + second.Path();
    CScopedEnvironmentVariable pathVariable("PATH", path);
    const CBrowserLauncher launcher;
    struct Case {
        const char* chosen;  // GRIMLORE_BROWSER; null: unset
        std::optional<std::string> found;
    };
    // With nothing chosen, google-chrome lies in the earlier folder, yet chromium from the later
    // one is expected. For "brave-browser" the search passes over the file in `first` that cannot
    // be run and goes on to `second`. A chosen name that is not found gives nothing, with no
    // fallback to the known browsers.
    const Case cases[] = {
        // The list's order decides, not the PATH's.
        {nullptr, second / "chromium"},
        {"", second / "chromium"},
        {"brave-browser", second / "brave-browser"},
        {"my browser", second / "my browser"},
        {"missing-browser", std::nullopt},
        {"sub", std::nullopt},
    };
    const CScopedEnvironmentVariable chosen("GRIMLORE_BROWSER", std::nullopt);
    for (const Case& c : cases) {
        chosen.Set(c.chosen != nullptr ? std::optional<std::string>(c.chosen) : std::nullopt);
        EXPECT_EQ(launcher.FindExecutable(), c.found) << (c.chosen ? c.chosen : "(unset)");
    }
    // A choice given as a full path is used as it stands. The unrunnable brave-browser in `first`
    // therefore gives nothing, although a runnable one of that name is on the PATH.
    chosen.Set(first / "google-chrome");
    EXPECT_EQ(launcher.FindExecutable(), first / "google-chrome");
    chosen.Set(first / "brave-browser");
    EXPECT_EQ(launcher.FindExecutable(), std::nullopt);
}

TEST(CBrowserLauncherTest, NeverLooksInTheCurrentFolder) {
    CTemporaryFolder folder;
    WriteProgram(folder, "chromium", true);
    const std::string previous = std::filesystem::current_path().string();
    std::filesystem::current_path(folder.Path());
    {
        // ":.:" holds an empty entry, "." and another empty entry, all of which a shell would take
        // as the current folder, where a runnable chromium does lie.
        CScopedEnvironmentVariable pathVariable("PATH", ":.:");
        CScopedEnvironmentVariable chosen("GRIMLORE_BROWSER", "chromium");
        EXPECT_EQ(CBrowserLauncher().FindExecutable(), std::nullopt);
    }
    // Put back before `folder` goes out of scope, so that the process is not left standing in a
    // folder that is removed.
    std::filesystem::current_path(previous);
}

TEST(CBrowserLauncherTest, StartsANewInstanceDrivenOverItsPipeOnly) {
    // The space in the path shows that the profile switch stays one argument, without quotes or
    // escapes.
    const std::vector<std::string> arguments = CBrowserLauncher().Arguments("/tmp/profile x");
    const auto has = [&](const std::string& a) {
        return std::find(arguments.begin(), arguments.end(), a) != arguments.end();
    };
    EXPECT_TRUE(has("--remote-debugging-pipe"));
    EXPECT_TRUE(has("--user-data-dir=/tmp/profile x"));
    EXPECT_TRUE(has("--no-first-run"));
    EXPECT_TRUE(has("--no-default-browser-check"));
    // Chromium refuses to run as root with its sandbox on. The comparison also fails if the switch
    // is given to an ordinary user.
    EXPECT_EQ(has("--no-sandbox"), ::geteuid() == 0);
    // CTestLauncher inserts its own switches just before the last argument, so it relies on the
    // page address staying last.
    EXPECT_EQ(arguments.back(), "about:blank");
    for (const std::string& a : arguments) {
        // rfind with position 0 matches only at the start, so npos means that the argument does
        // not begin with this switch, which would open a TCP port.
        EXPECT_EQ(a.rfind("--remote-debugging-port", 0), std::string::npos);
    }
}

TEST(CBrowserLauncherTest, AMissingBrowserStartsNothingAndLeavesNoProfile) {
    CTemporaryFolder temp;
    CScopedEnvironmentVariable tmpdir("TMPDIR", temp.Path());
    CScopedEnvironmentVariable chosen("GRIMLORE_BROWSER", temp / "no-such-browser");
    EXPECT_EQ(CBrowserLauncher().Launch(), nullptr);
    // A program that exists but cannot be run: its profile folder is removed again.
    temp.Write("not-a-program", "text");
    ::chmod((temp / "not-a-program").c_str(), 0755);
    // The file has execute bits, but its text is neither a binary nor a "#!" script. The first
    // call finds no profile folder, the second finds one and must remove it, so a caller has
    // nothing to tidy up after a null result.
    EXPECT_EQ(CBrowserProcess::Start(temp / "not-a-program", {}, temp / "profile"), nullptr);
    std::filesystem::create_directory(temp / "profile");
    EXPECT_EQ(CBrowserProcess::Start(temp / "not-a-program", {}, temp / "profile"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(temp / "profile"));
}

// The addresses as a build with the default partner host makes them.
TEST(CreaturePageUrlTest, TheIdIsOneQueryValue) {
    if (std::string_view(GRIMLORE_PARTNER_HOST) != "www.thornwick.example") {
        GTEST_SKIP() << "built for the partner host " GRIMLORE_PARTNER_HOST;
    }
    const std::string base =
        "http://www.thornwick.example/compendium/creature/index.php?action=display&id=";
    struct Case {
        std::string id;
        std::string query;  // what follows "id="
    };
    // Unescaped, "A1&action=edit#top x" would add a second parameter and lose its end to the
    // fragment. An id that looks encoded is encoded again: the "%" of "a%20b" becomes "%25",
    // giving "a%2520b". Bytes are taken one by one, so text that is not UTF-8 works too, and the
    // explicit length 5 keeps the NUL inside its string.
    const std::vector<Case> cases = {
        {"1203", "1203"},
        {"AbZz09-._~", "AbZz09-._~"},
        {"", ""},
        {"A1&action=edit#top x", "A1%26action%3Dedit%23top%20x"},
        {"cave 7", "cave%207"},
        {"a%20b", "a%2520b"},
        {"?/:@!$'()*+,;=[]", "%3F%2F%3A%40%21%24%27%28%29%2A%2B%2C%3B%3D%5B%5D"},
        {"\"<>\\^`{|}", "%22%3C%3E%5C%5E%60%7B%7C%7D"},
        {std::string("a\0b\x01\x7f", 5), "a%00b%01%7F"},
        {"\x80\xe9\xff", "%80%E9%FF"},
        {"Fl\xc3\xa9tri", "Fl%C3%A9tri"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CreaturePageUrl(c.id), base + c.query) << c.id;
    }
    // Of the 256 bytes, only the 66 unreserved ones (letters, digits, "-._~") stay as they are;
    // every other becomes "%XX".
    std::string kept;
    // From 128 on the cast gives a negative value where char is signed. The size check would
    // notice a sign-extended result, which is longer than "%80".
    for (int byte = 0; byte < 256; ++byte) {
        const std::string encoded = QueryComponent(std::string(1, static_cast<char>(byte)));
        if (encoded.size() == 1) {
            kept += encoded;
        } else {
            EXPECT_EQ(encoded.size(), 3u) << byte;
            EXPECT_EQ(encoded.front(), '%') << byte;
        }
    }
    // Bytes are tried in rising order, so the expected text is in ASCII order: 2 signs, 10 digits,
    // 26 capitals, "_", 26 small letters and "~", 66 in all.
    EXPECT_EQ(kept, "-.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz~");
}

}  // namespace
