#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "data/CCreatureFinder.h"
#include "data/CDataset.h"
#include "tests/support/CRegistryTestFolder.h"
#include "tests/support/CTemporaryFolder.h"
#include "tests/support/PlainTextForms.h"

namespace {

// Each entry as "name (type) #faunaid".
std::vector<std::string> Shown(const CCreatureFinder& finder,
                               const CCreatureFinder::Matches& matches) {
    std::vector<std::string> shown;
    for (const CCreatureFinder::Entry* entry : matches.shown) {
        shown.push_back(std::string(CCreatureFinder::NameOf(*entry)) + " (" +
                        std::string(finder.TypeOf(*entry)) + ") #" +
                        std::string(entry->record->Find("faunaid").value_or("?")));
    }
    return shown;
}

class CCreatureFinderTest : public ::testing::Test {
  protected:
    // Loads a dataset whose fauna.csv is `fauna` and rebuilds the finder over it.
    void Load(const std::string& fauna) {
        m_data.Write("fauna.csv", fauna);
        m_dataset.m_faunaPath = m_data / "fauna.csv";
        m_dataset.m_monstersPath = m_data / "monsters.csv";
        m_dataset.Load();
        m_finder.Rebuild(m_dataset, &PlainTextForms);
    }

    CRegistryTestFolder m_registry;  // for the dataset's settings, from its making to its end
    CTemporaryFolder m_data;
    CDataset m_dataset{(m_data / "grimlore").c_str()};
    CCreatureFinder m_finder;
};

// Types in other spellings, equal names in several types and in one, a record without a name,
// one without a type (the short row) and one with an empty type, which the Name box never
// lists.
const char* const kFauna =
    "faunaid,type,name\n"
    "1,Wyrm,Ember Wyrm\n"
    "2,gloomfang,Brood Gloomfang\n"
    "3,Bog Hag,Mire Hag\n"
    "4,GLOOMFANG,ashen Gloomfang\n"
    "5,Wyrm\n"
    "6\n"
    "7,Bat,Brood Gloomfang\n"
    "8,Gloomfang,Brood Gloomfang\n"
    "9,Bog Hag,emberling\n"
    "10,Wyrm,Wyrmling\n"
    "11,,Ember Drifter\n";

TEST_F(CCreatureFinderTest, MatchesAnywhereInTheNameIgnoringAsciiCase) {
    Load(kFauna);
    EXPECT_EQ(m_finder.Size(), 8u);  // every named record of a type
    struct Case {
        const char* text;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"EMBER", {"Ember Wyrm (Wyrm) #1", "emberling (Bog Hag) #9"}},
        {"hag", {"Mire Hag (Bog Hag) #3"}},
        {"N g", {"ashen Gloomfang (gloomfang) #4"}},
        // Names next to each other in order hold "wyrmember" and "hagwyrm" end to end: neither
        // is a match.
        {"wyrmember", {}},
        {"hagwyrm", {}},
        {"x", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const CCreatureFinder::Matches matches = m_finder.Find(c.text, 100);
        EXPECT_EQ(Shown(m_finder, matches), c.shown) << c.text;
        EXPECT_EQ(matches.count, c.shown.size()) << c.text;
    }
}

// Typed text folds A to Z alone: the signs next to the letters in the character table, and
// the letters of the upper half, match only themselves.
TEST_F(CCreatureFinderTest, TypedTextFoldsAToZAlone) {
    Load(
        "faunaid,type,name\n"
        "1,Undead,Zombie\n"
        "2,Odd,[Bracketed]\n"
        "3,Odd,{Brace}\n"
        "4,Odd,@Home\n"
        "5,Odd,`Tick\n"
        "6,Odd,\xC4ngel\n"
        "7,Odd,\xE4ngel\n");
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"zom", {"Zombie (Undead) #1"}}, {"ZOMB", {"Zombie (Undead) #1"}},
        {"{", {"{Brace} (Odd) #3"}},     {"[", {"[Bracketed] (Odd) #2"}},
        {"`", {"`Tick (Odd) #5"}},       {"@", {"@Home (Odd) #4"}},
        {"\xE4", {"\xE4ngel (Odd) #7"}}, {"\xC4", {"\xC4ngel (Odd) #6"}},
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(Shown(m_finder, m_finder.Find(text, 100)), shown) << text;
    }
}

// By name as the lists fold it, equal names by type in the Type box's order, then in file
// order; each type shown as first spelled.
TEST_F(CCreatureFinderTest, OrderedByNameThenTypeThenFileOrder) {
    Load(kFauna);
    EXPECT_EQ(Shown(m_finder, m_finder.Find("o", 100)),
              (std::vector<std::string>{
                  "ashen Gloomfang (gloomfang) #4", "Brood Gloomfang (Bat) #7",
                  "Brood Gloomfang (gloomfang) #2", "Brood Gloomfang (gloomfang) #8"}));
}

// A name that many creatures share, in any spelling of A to Z, matches each of them, in order;
// a text that runs from one name into the next matches none.
TEST_F(CCreatureFinderTest, MatchesEveryCreatureOfASharedName) {
    Load(
        "faunaid,type,name\n"
        "1,Imp,Grey Imp\n"
        "2,Bat,GREY IMP\n"
        "3,Imp,Red Imp\n"
        "4,Imp,grey imp\n"
        "5,Bat,Grey Bat\n"
        "6,Imp,Grey Imp\n");
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"grey i",
         {"GREY IMP (Bat) #2", "Grey Imp (Imp) #1", "grey imp (Imp) #4", "Grey Imp (Imp) #6"}},
        {"IMP",
         {"GREY IMP (Bat) #2", "Grey Imp (Imp) #1", "grey imp (Imp) #4", "Grey Imp (Imp) #6",
          "Red Imp (Imp) #3"}},
        {"bat", {"Grey Bat (Bat) #5"}},
        {"batgrey", {}},
        {"impred", {}},
        {"impgrey", {}},
    };
    for (const auto& [text, shown] : cases) {
        const CCreatureFinder::Matches matches = m_finder.Find(text, 100);
        EXPECT_EQ(Shown(m_finder, matches), shown) << text;
        EXPECT_EQ(matches.count, shown.size()) << text;
    }
}

TEST_F(CCreatureFinderTest, ListsTheFirstMatchesAndCountsAll) {
    Load(kFauna);
    const CCreatureFinder::Matches all = m_finder.Find("r", 100);
    ASSERT_EQ(all.count, 7u);  // all but ashen Gloomfang
    for (size_t most : {size_t{0}, size_t{1}, size_t{3}, size_t{7}}) {
        const CCreatureFinder::Matches capped = m_finder.Find("r", most);
        EXPECT_EQ(capped.count, 7u);
        EXPECT_EQ(capped.shown, std::vector<const CCreatureFinder::Entry*>(
                                    all.shown.begin(), all.shown.begin() + most));
    }
}

TEST(CCreatureFinderCountText, SaysHowManyMatchedAndHowManyAreListed) {
    struct Case {
        size_t shown;
        size_t count;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "no matches"},
        {1, 1, "1 match"},
        {12, 12, "12 matches"},
        {500, 500, "500 matches"},
        {500, 501, "first 500 of 501"},
        {500, 12345, "first 500 of 12,345"},
        {0, 7, "first 0 of 7"},
        {1000, 1234567, "first 1,000 of 1,234,567"},
        {100000, 100000, "100,000 matches"},
    };
    for (const Case& c : cases) {
        CCreatureFinder::Matches matches;
        matches.shown.assign(c.shown, nullptr);
        matches.count = c.count;
        EXPECT_EQ(CCreatureFinder::CountText(matches), c.text);
    }
}

TEST_F(CCreatureFinderTest, FollowsAReloadAndAnEmptyDataset) {
    Load(kFauna);
    ASSERT_EQ(m_finder.Find("Mire", 10).count, 1u);
    Load("faunaid,type,name\n21,Frost Troll,Mire Troll\n22,Frost Troll,Mire Troll\n");
    const CCreatureFinder::Matches matches = m_finder.Find("mire", 10);
    EXPECT_EQ(Shown(m_finder, matches), (std::vector<std::string>{"Mire Troll (Frost Troll) #21",
                                                                  "Mire Troll (Frost Troll) #22"}));
    for (const CCreatureFinder::Entry* entry : matches.shown) {
        EXPECT_TRUE(m_dataset.m_faunaRecords.Holds(entry->record));
    }

    Load("faunaid,name\n31,Typeless\n");  // no type column: nothing to find
    EXPECT_EQ(m_finder.Size(), 0u);
    EXPECT_EQ(m_finder.Find("Typeless", 10).count, 0u);
    m_data.Write("fauna.csv", "");
    m_dataset.Load();
    m_finder.Rebuild(m_dataset, &PlainTextForms);
    EXPECT_EQ(m_finder.Find("a", 10).count, 0u);
}

}  // namespace
