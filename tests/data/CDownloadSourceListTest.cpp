/*
 * Drives the download source list against a registry folder made for the test: registry text is
 * written, Load fills a map keyed url0, name0, type0 and so on, and some tests then call Save and
 * look at the stored result. Load returns the count apart from the map, and Save takes both,
 * because the count can exceed the sources present. Results are checked as parsed bytes through
 * StoredValues, or as raw text where layout and untouched values matter. The registry folder has
 * to be set up before Load or Save runs.
 */
#include "data/CDownloadSourceList.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "BuildConfig.h"
#include "platform/CRegistryStore.h"
#include "tests/support/CRegistryTestFolder.h"
#include "tests/support/CScriptedMessageBox.h"

namespace {

using namespace std::string_literals;

const std::string kDownload = "Software\\Tallowick\\Grimlore\\Download";
const std::string kHeader =
    "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Tallowick\\Grimlore\\Download]\n";

// The fallback list as Load gives it, without closing NULs; the stored values carry one each,
// which the exit test adds before comparing.
const std::map<std::string, std::string> kBuiltIn = {
    {"url0", "http://" GRIMLORE_PARTNER_HOST "/compendium/creature/grimlore.php"},
    {"name0", "Thornwick Creatures Compendium"},
    {"type0", "1"},
    {"url1", "http://" GRIMLORE_MAKER_HOST GRIMLORE_MAKER_DATA_FOLDER "monsters.csv"},
    {"name1", "Grimlore Default Dataset"},
    {"type1", "0"},
};

// A source's three lines in system.reg.
std::string Source(int number, const std::string& name) {
    const std::string n = std::to_string(number);
    return "\"url" + n + "\"=\"http://mirror.example/" + name + ".csv\"\n\"name" + n + "\"=\"" +
           name + "\"\n\"type" + n + "\"=\"0\"\n";
}

// Copying into a std::map gives an ordered value that compares directly with the expected maps.
std::map<std::string, std::string> Sorted(const SourceMap& sources) {
    return std::map<std::string, std::string>(sources.begin(), sources.end());
}

// The Download key's values as they are stored: name → bytes.
std::map<std::string, std::string> StoredValues() {
    std::map<std::string, std::string> values;
    const CRegFile file = CRegistryStore::Read(CRegistryStore::Root::kLocalMachine);
    for (const CRegFile::Value* value : file.Values(kDownload)) {
        values[value->name] = value->data;
    }
    return values;
}

// Lays the number out lowest byte first, as a stored dword has it: 5 becomes 05 00 00 00.
std::string Dword(uint32_t n) {
    return {static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
            static_cast<char>(n >> 24)};
}

// The count and the sources are separate expectations, since Load may return a count larger than
// the map holds. An empty systemReg means that no registry file is written.
struct SourceCase {
    const char* name;
    std::optional<std::string> systemReg;
    int32_t count;
    std::map<std::string, std::string> sources;
};

TEST(CDownloadSourceList, Load) {
    const std::map<std::string, std::string> mirrorOnly = {
        {"url0", "http://mirror.example/Mirror.csv"}, {"name0", "Mirror"}, {"type0", "0"}};
    // A text of this length is refused on reading, and its whole source then stays out of the map.
    const std::string tooLong(1024, 'x');
    // Count decides which list is used. Absent, unreadable, zero or negative, it gives the two
    // built-in sources, even when source 0 is stored. A positive Count is returned unchanged and
    // the built-in list stays out. A source enters the map only with url, name and type all read:
    // Count 3 without name1 still returns 3, but only sources 0 and 2 appear. Names are matched
    // without regard to case, yet url01 does not stand for url1.
    const std::vector<SourceCase> cases = {
        {"no registry file", std::nullopt, 2, kBuiltIn},
        {"no Download key", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Tallowick\\Grimlore]\n", 2,
         kBuiltIn},
        {"no Count", kHeader + Source(0, "Mirror"), 2, kBuiltIn},
        {"Count 0", kHeader + "\"Count\"=dword:00000000\n" + Source(0, "Mirror"), 2, kBuiltIn},
        {"negative Count", kHeader + "\"Count\"=dword:ffffffff\n" + Source(0, "Mirror"), 2,
         kBuiltIn},
        {"Count of 8 bytes cannot be read",
         kHeader + "\"Count\"=hex(b):01,00,00,00,00,00,00,00\n" + Source(0, "Mirror"), 2, kBuiltIn},
        {"one source, no built-in added",
         kHeader + "\"Count\"=dword:00000001\n" + Source(0, "Mirror"), 1, mirrorOnly},
        {"Count type is not examined", kHeader + "\"Count\"=hex:01\n" + Source(0, "Mirror"), 1,
         mirrorOnly},
        {"names in other case",
         kHeader + "\"COUNT\"=dword:1\n\"URL0\"=\"http://mirror.example/"
                   "Mirror.csv\"\n\"Name0\"=\"Mirror\"\n\"tYpE0\"=\"0\"\n",
         1, mirrorOnly},
        {"values beyond Count are not read",
         kHeader + "\"Count\"=dword:00000001\n" + Source(0, "Mirror") + Source(1, "Beyond"), 1,
         mirrorOnly},
        {"Count 3 with name1 missing",
         kHeader + "\"Count\"=dword:3\n" + Source(0, "A") +
             "\"url1\"=\"http://b.example/\"\n\"type1\"=\"1\"\n" + Source(2, "C"),
         3,
         {{"url0", "http://mirror.example/A.csv"},
          {"name0", "A"},
          {"type0", "0"},
          {"url2", "http://mirror.example/C.csv"},
          {"name2", "C"},
          {"type2", "0"}}},
        {"a text of 1,024 characters makes a hole",
         kHeader + "\"Count\"=dword:2\n" + Source(0, "Mirror") + "\"url1\"=\"" + tooLong +
             "\"\n\"name1\"=\"Long\"\n\"type1\"=\"0\"\n",
         2, mirrorOnly},
        {"numbers are written as %d writes them",
         kHeader + "\"Count\"=dword:2\n\"url01\"=\"u\"\n\"name01\"=\"n\"\n\"type01\"=\"0\"\n",
         2,
         {}},
        {"huge Count with one source", kHeader + "\"Count\"=dword:7fffffff\n" + Source(0, "Mirror"),
         0x7fffffff, mirrorOnly},
    };
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case keeps one case's registry file from reaching the next.
        CRegistryTestFolder registry;
        if (c.systemReg) {
            registry.WriteSystem(*c.systemReg);
        }
        SourceMap sources;
        EXPECT_EQ(CDownloadSourceList::Load(sources), c.count);
        EXPECT_EQ(Sorted(sources), c.sources);
    }
}

TEST(CDownloadSourceList, BuiltInSourcesAreWrittenAtExit) {
    CRegistryTestFolder registry;
    SourceMap sources;
    const int32_t count = CDownloadSourceList::Load(sources);
    CDownloadSourceList::Save(count, sources);
    std::map<std::string, std::string> expected = {{"Count", Dword(2)}};
    for (const auto& [key, text] : kBuiltIn) {
        expected[key] = text + '\0';
    }
    EXPECT_EQ(StoredValues(), expected);
    // Parsed values would hide the layout, so the raw text is searched too: eight hex digits for
    // Count, with url0 on the line right after it.
    EXPECT_NE(registry.System().find("\"Count\"=dword:00000002\n\"url0\"=\"http://"),
              std::string::npos)
        << registry.System();

    // The next start reads them back.
    SourceMap again;
    EXPECT_EQ(CDownloadSourceList::Load(again), 2);
    EXPECT_EQ(Sorted(again), kBuiltIn);
}

TEST(CDownloadSourceList, HolesAndValuesBeyondCountAreLeftAsTheyAre) {
    CRegistryTestFolder registry;
    const std::string tooLong(1024, 'x');
    // The odd values here would show a needless rewrite: type1 is the single byte 30, a text 0
    // with no closing NUL, source 3 lies past Count, and Note belongs to no source.
    const std::string original = kHeader + "\"Count\"=dword:00000003\n" + Source(0, "A") +
                                 "\"url1\"=\"" + tooLong +
                                 "\"\n\"name1\"=\"Long\"\n\"type1\"=hex(1):30\n" + Source(2, "C") +
                                 Source(3, "Beyond") + "\"Note\"=\"by hand\"\n";
    registry.WriteSystem(original);
    SourceMap sources;
    const int32_t count = CDownloadSourceList::Load(sources);
    ASSERT_EQ(count, 3);
    // The long url1 alone keeps name1 and type1 out as well, although both are short.
    EXPECT_EQ(sources.count("url1") + sources.count("name1") + sources.count("type1"), 0u);
    CDownloadSourceList::Save(count, sources);
    // Every value is written as it was: the hole is not filled with another source's texts.
    EXPECT_EQ(registry.System(), original);

    // A count raised above the sources present writes only the count.
    CDownloadSourceList::Save(5, sources);
    const std::map<std::string, std::string> stored = StoredValues();
    EXPECT_EQ(stored.at("Count"), Dword(5));
    EXPECT_EQ(stored.at("url1"), tooLong + '\0');
    // Count 5 now covers numbers 3 and 4. Neither is in the map, so the stored source 3 survives
    // and no url4 is made.
    EXPECT_EQ(stored.at("name3"), "Beyond\0"s);
    EXPECT_EQ(stored.count("url4"), 0u);
}

TEST(CDownloadSourceList, RegistryThatCannotBeWrittenIsSilent) {
    const std::string stored = kHeader + "\"Count\"=dword:00000001\n" + Source(0, "Mirror");
    struct Case {
        const char* name;
        const char* blocked;  // a folder in the place of this file
        int32_t count;        // the count loaded
        std::set<std::string> files;
    };
    const Case cases[] = {
        // The stored list is read, but no change can be made without the lock.
        {"lock file cannot be made", "system.reg.lock", 1, {"system.reg", "system.reg.lock"}},
        // Nothing can be read, so the file is never replaced.
        {"registry file cannot be read", "system.reg", 2, {"system.reg", "system.reg.lock"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRegistryTestFolder registry;
        registry.MakeFolder(c.blocked);
        // Only where the lock is blocked can system.reg be written; in the other case a folder
        // already has that name.
        if (c.count == 1) {
            registry.WriteSystem(stored);
        }
        CScriptedMessageBox messages;
        SourceMap sources;
        ASSERT_EQ(CDownloadSourceList::Load(sources), c.count);
        // A new name and a raised count both give Save something to write; an unchanged list might
        // pass without trying.
        sources["name0"] = "Renamed";
        CDownloadSourceList::Save(c.count + 1, sources);
        EXPECT_TRUE(messages.m_shown.empty());
        if (c.count == 1) {
            EXPECT_EQ(registry.System(), stored);
        }
        // No passing file is left behind, and nothing is written into the blocking folder.
        EXPECT_EQ(registry.Names(), c.files);
        EXPECT_TRUE(registry.Names(c.blocked).empty());
    }
}

}  // namespace
