#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/CCreatureTable.h"
#include "data/CDataset.h"
#include "tests/support/CFailingThreadStarter.h"
#include "tests/support/CRegistryTestFolder.h"
#include "tests/support/CTemporaryFolder.h"
#include "tests/support/PlainTextForms.h"

namespace {

using T = CCreatureTable;

class CCreatureTableTest : public ::testing::Test {
  protected:
    void Load(const std::string& fauna, const std::string& monsters) {
        m_data.Write("fauna.csv", fauna);
        m_data.Write("monsters.csv", monsters);
        LoadFolder(m_data.Path());
    }
    void LoadFolder(const std::string& folder) {
        m_dataset.m_faunaPath = folder + "/fauna.csv";
        m_dataset.m_monstersPath = folder + "/monsters.csv";
        m_dataset.Load();
        m_table.Rebuild(m_dataset, &PlainTextForms);
    }
    // The rows shown, each as its creature's "faunaid".
    std::vector<std::string> ShownIds() const {
        std::vector<std::string> ids;
        for (size_t row = 0; row < m_table.ShownCount(); ++row) {
            const CreatureRecord* record = m_table.RecordOf(m_table.CreatureAt(row));
            ids.push_back(std::string(record->Find("faunaid").value_or("?")));
        }
        return ids;
    }
    std::string Value(size_t row, int column) const {
        CCreatureSheet sheet;
        const size_t creature = m_table.CreatureAt(row);
        m_table.FillSheetOf(creature, sheet);
        return std::string(m_table.ValueOf(creature, sheet, column));
    }

    CRegistryTestFolder m_registry;
    CTemporaryFolder m_data;
    CDataset m_dataset{(m_data / "grimlore").c_str()};
    CCreatureTable m_table;
};

// Three types in two spellings, two creatures of one name and type, levels that are numbers,
// "0" (shown as "???") and a word, every rating word, an unknown word, and missing words.
const char* const kFauna =
    "faunaid,type,name,spawntype,level,armor_fire\n"
    "1,Wyrm,Ember Wyrm,Lair,10,Low\n"
    "2,Bat,Cave Bat,roaming,9,Very High\n"
    "3,wyrm,Ash Wyrm,Lair,,Mediocre\n"
    "4,Bat,Ash Bat,Roaming,2.5,\n"
    "5,BAT,Ash Bat,Lair,10,Average\n"
    "6,Hag,Mire Hag,Wandering,-1,Below Average\n"
    "7,Hag,Bog Hag,Lair,0\n"
    "8,Hag,Old Hag,,high,Very Low\n"
    "9,Hag\n"
    "10,,Nameless Type\n";
const char* const kMonsters =
    "faunaid,Level,Fire\n"
    "3,12,1\n"
    "1,11,0.5\n";

// The Type and Name boxes' order: types as the Type box sorts them (each as first spelled),
// then names, then file order. Only creatures with a name and a type are rows.
const std::vector<std::string> kNameBoxOrder = {"4", "5", "2", "7", "6", "8", "3", "1"};

TEST_F(CCreatureTableTest, StartsInTheOrderOfTheTypeAndNameBoxes) {
    Load(kFauna, kMonsters);
    EXPECT_EQ(m_table.CreatureCount(), 8u);
    EXPECT_EQ(ShownIds(), kNameBoxOrder);
    EXPECT_EQ(m_table.Types(), (std::vector<std::string_view>{"Bat", "Hag", "Wyrm"}));
    EXPECT_EQ(m_table.SortColumn(), T::kNoColumn);
}

// Every column's order both ways: numbers as numbers, text that is no number after them all,
// rating words by rank with unknown ones last, text by the boxes' sort key; ties keep the
// Type and Name boxes' order in either direction.
TEST_F(CCreatureTableTest, EachColumnOrdersByItsKind) {
    Load(kFauna, kMonsters);
    struct Case {
        int column;
        std::vector<std::string> ascending;
        std::vector<std::string> descending;
    };
    const Case cases[] = {
        // -1, 2.5, 9, 10 (5 before 1), 12 from monsters.csv; then "???" (7) and "high" (8).
        {T::kLevel,
         {"6", "4", "2", "5", "1", "3", "7", "8"},
         {"3", "5", "1", "2", "4", "6", "7", "8"}},
        // Very Low, Low, Below Average, Average, Very High; then "???" (4, 7) and "Mediocre" (3).
        {T::kFirstDamageType + 4,
         {"8", "1", "6", "5", "2", "4", "7", "3"},
         {"2", "5", "6", "1", "8", "4", "7", "3"}},
        // "???" < "Lair" < "roaming" = "Roaming" < "Wandering".
        {T::kSpawnType,
         {"8", "5", "7", "3", "1", "4", "2", "6"},
         {"6", "4", "2", "5", "7", "3", "1", "8"}},
        {T::kName,
         {"4", "5", "3", "7", "2", "1", "6", "8"},
         {"8", "6", "1", "2", "7", "3", "4", "5"}},
        {T::kType, kNameBoxOrder, {"3", "1", "7", "6", "8", "4", "5", "2"}},
    };
    for (const Case& c : cases) {
        m_table.SortBy(c.column, false);
        EXPECT_EQ(ShownIds(), c.ascending) << T::Caption(c.column);
        m_table.SortBy(c.column, true);
        EXPECT_EQ(ShownIds(), c.descending) << T::Caption(c.column);
        EXPECT_EQ(m_table.SortColumn(), c.column);
        EXPECT_TRUE(m_table.SortDescending());
    }
    // A rebuild keeps the last sort.
    m_table.Rebuild(m_dataset, &PlainTextForms);
    EXPECT_EQ(ShownIds(), cases[4].descending);
}

TEST_F(CCreatureTableTest, NumbersAreWholeDecimalTexts) {
    struct Case {
        const char* text;
        bool number;
        double value;
    };
    const Case cases[] = {
        {"12", true, 12},        {"2.5", true, 2.5},  {"-1", true, -1},  {"1e3", true, 1000},
        {" 7 ", true, 7},        {"???", false, 0},   {"", false, 0},    {"12abc", false, 0},
        {"1,000", false, 0},     {"inf", false, 0},   {"nan", false, 0}, {"0x1A", false, 0},
        {"Very High", false, 0}, {"1e999", false, 0},
    };
    for (const Case& c : cases) {
        double value = -99;
        EXPECT_EQ(T::ReadNumber(c.text, value), c.number) << c.text;
        if (c.number) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
}

// Part of the name as Find Creature matches it (A to Z in either case), and a type; both
// together; the rows keep the sort's order, and a rebuild keeps the filter.
TEST_F(CCreatureTableTest, FiltersByPartOfTheNameAndByType) {
    Load(kFauna, kMonsters);
    m_table.SortBy(T::kLevel, false);
    const int bat = 0;
    const int wyrm = 2;
    struct Case {
        const char* text;
        int type;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"", T::kAllTypes, {"6", "4", "2", "5", "1", "3", "7", "8"}},
        {"ASH", T::kAllTypes, {"4", "5", "3"}},
        {"", bat, {"4", "2", "5"}},
        {"ash", bat, {"4", "5"}},
        {"hag", wyrm, {}},
        {"zz", T::kAllTypes, {}},
        {"batash", T::kAllTypes, {}},  // across two names end to end: no match
    };
    for (const Case& c : cases) {
        m_table.Filter(c.text, c.type);
        EXPECT_EQ(ShownIds(), c.shown) << c.text << " / " << c.type;
    }
    m_table.Filter("ash", T::kAllTypes);
    m_table.Rebuild(m_dataset, &PlainTextForms);
    EXPECT_EQ(ShownIds(), (std::vector<std::string>{"4", "5", "3"}));
}

TEST_F(CCreatureTableTest, CountSaysHowManyRowsAreShown) {
    EXPECT_EQ(T::CountText(0), "no creatures");
    EXPECT_EQ(T::CountText(1), "1 creature");
    EXPECT_EQ(T::CountText(2), "2 creatures");
    EXPECT_EQ(T::CountText(12345), "12,345 creatures");
    EXPECT_EQ(T::CountText(1234567), "1,234,567 creatures");
}

TEST_F(CCreatureTableTest, HeaderNamesTheColumnsAsTheSheetDoes) {
    std::vector<std::string> captions;
    for (int column = 0; column < T::kColumns; ++column) {
        captions.push_back(T::Caption(column));
    }
    EXPECT_EQ(captions,
              (std::vector<std::string>{"Name",      "Type",          "Level",       "Spawn Type",
                                        "Health",    "Stamina",       "Mana",        "Strength",
                                        "Endurance", "Coordination",  "Quickness",   "Focus",
                                        "Self",      "Attack Style",  "Dam. Rating", "Armor Rating",
                                        "Run",       "Magic Defense", "Spell Level", "Slashing",
                                        "Piercing",  "Bludgeoning",   "Cold",        "Fire",
                                        "Acid",      "Electricity",   "Best Attack"}));
}

// The values of a creature with both records in full, as the sheet shows them: fauna values
// over monsters ones, each damage type's rating word, and the best attack the lowest rank.
TEST_F(CCreatureTableTest, RowShowsTheSheetsValues) {
    Load(
        "faunaid,type,name,level,health,magic_def,armor_slash,armor_pierce,armor_cold,"
        "armor_acid\n"
        "4711,Beast,Gnarlhound,32,0,,High,Low,Low,Zesty\n"
        "4712,Beast,Lone Gnarl,,,,,,,\n",
        "faunaid,Level,Health,Run,Magic Resistance,Basic Damage Rating,Cold,Piercing,Fire,Acid\n"
        "4711,30,338,180,200,0,0.8,1.25,2,0.9\n");
    ASSERT_EQ(m_table.ShownCount(), 2u);
    struct Case {
        int column;
        const char* gnarlhound;
        const char* loneGnarl;
    };
    const Case cases[] = {
        {T::kName, "Gnarlhound", "Lone Gnarl"},
        {T::kType, "Beast", "Beast"},
        {T::kLevel, "32", "???"},
        {T::kHealth, "338", "???"},  // a fauna "0" leaves the monsters value
        {T::kMagicDefense, "200", "???"},
        {T::kRun, "180", "???"},
        {T::kDamageRating, "???", "???"},  // a monsters "0" is no value
        {T::kSpellLevel, "???", "???"},
        {T::kFirstDamageType + 0, "High", "???"},
        {T::kFirstDamageType + 1, "Low", "???"},
        {T::kFirstDamageType + 3, "Low", "???"},
        {T::kFirstDamageType + 4, "???", "???"},    // a figure but no word
        {T::kFirstDamageType + 5, "Zesty", "???"},  // an unknown word with a figure: as it is
        {T::kFirstDamageType + 6, "???", "???"},
        // Piercing and Cold share "Low": the smaller figure (Cold, 80) comes first.
        {T::kBestAttack, "Cold", "???"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Value(0, c.column), c.gnarlhound) << T::Caption(c.column);
        EXPECT_EQ(Value(1, c.column), c.loneGnarl) << T::Caption(c.column);
    }
}

// Over the test data folders, every column of every row is what the sheet of the main window
// shows for that creature: the value boxes, and for the damage types the rating box of the
// standings row captioned with the type.
TEST_F(CCreatureTableTest, RowValuesAreTheSheetsOverEveryDataFolder) {
    for (const char* folder :
         {"dataset_basic", "dataset_fauna_only", "find", "review-odd", "window-small"}) {
        LoadFolder(std::string(GRIMLORE_TEST_DATA_DIR) + "/" + folder);
        ASSERT_GT(m_table.ShownCount(), 0u) << folder;
        for (size_t row = 0; row < m_table.ShownCount(); ++row) {
            const CreatureRecord& fauna = *m_table.RecordOf(m_table.CreatureAt(row));
            const std::optional<std::string_view> id = fauna.Find("faunaid");
            m_dataset.FillSheet(fauna, id ? m_dataset.FindMonster(*id) : nullptr);
            const CCreatureSheet& sheet = m_dataset;
            const std::pair<int, const std::string*> boxes[] = {
                {T::kLevel, &sheet.m_level},
                {T::kSpawnType, &sheet.m_spawnType},
                {T::kHealth, &sheet.m_health},
                {T::kStamina, &sheet.m_stamina},
                {T::kMana, &sheet.m_mana},
                {T::kStrength, &sheet.m_strength},
                {T::kEndurance, &sheet.m_endurance},
                {T::kCoordination, &sheet.m_coordination},
                {T::kQuickness, &sheet.m_quickness},
                {T::kFocus, &sheet.m_focus},
                {T::kSelf, &sheet.m_self},
                {T::kAttackStyle, &sheet.m_attackStyle},
                {T::kDamageRating, &sheet.m_damageRating},
                {T::kArmorRating, &sheet.m_armorRating},
                {T::kRun, &sheet.m_run},
                {T::kMagicDefense, &sheet.m_magicDefense},
                {T::kSpellLevel, &sheet.m_spellLevel},
            };
            for (const auto& [column, box] : boxes) {
                EXPECT_EQ(Value(row, column), *box)
                    << folder << " row " << row << " " << T::Caption(column);
            }
            for (int type = 0; type < CCreatureSheet::kDamageTypes; ++type) {
                std::string shown = CCreatureSheet::kPlaceholder;
                for (int j = 0; j < CCreatureSheet::kDamageTypes; ++j) {
                    if (sheet.m_standingCaptions[j] == CCreatureSheet::DamageTypeAt(type).caption) {
                        shown = sheet.m_standingRatings[j];
                    }
                }
                EXPECT_EQ(Value(row, T::kFirstDamageType + type), shown)
                    << folder << " row " << row << " type " << type;
            }
            std::string best = sheet.m_standingCaptions[0];
            if (best != CCreatureSheet::kPlaceholder) {
                best.pop_back();  // "Fire:" names Fire
            }
            EXPECT_EQ(Value(row, T::kBestAttack), best) << folder << " row " << row;
        }
    }
}

// Many creatures, their values worked out on several threads or on none: the same order.
// However many different values a column has (a kept place is as wide as their count needs),
// numbers come in order both ways, equal ones by name, and "???" after all of them.
TEST_F(CCreatureTableTest, OrdersAnyCountOfDifferentValues) {
    for (const int different : {1, 2, 7, 8, 255, 256, 257}) {
        for (const bool withUnknown : {false, true}) {
            // Each level twice, in a scattered file order; "0" shows as "???".
            std::string fauna = "faunaid,type,name,level\n";
            int id = 0;
            for (int copy = 0; copy < 2; ++copy) {
                for (int i = 0; i < different; ++i) {
                    const int level = 1 + (i * 37 + copy * 11) % different;
                    fauna += std::to_string(id) + ",Horde,Goblin " + std::to_string(1000 + id) +
                             "," + std::to_string(level * 3) + "\n";
                    ++id;
                }
            }
            if (withUnknown) {
                for (int i = 0; i < 3; ++i, ++id) {
                    fauna +=
                        std::to_string(id) + ",Horde,Goblin " + std::to_string(1000 + id) + ",0\n";
                }
            }
            Load(fauna, "faunaid,Level\n");
            for (const bool descending : {false, true}) {
                m_table.SortBy(T::kLevel, descending);
                const std::string label = std::to_string(different) + (withUnknown ? "+???" : "") +
                                          (descending ? " descending" : "");
                ASSERT_EQ(m_table.ShownCount(), static_cast<size_t>(id)) << label;
                const size_t numbers = static_cast<size_t>(2 * different);
                for (size_t row = 0; row < m_table.ShownCount(); ++row) {
                    const std::string level = Value(row, T::kLevel);
                    ASSERT_EQ(level == "???", row >= numbers) << label << " row " << row;
                    if (row == 0) {
                        continue;
                    }
                    const std::string before = Value(row - 1, T::kLevel);
                    if (level != "???") {
                        const int a = std::stoi(before);
                        const int b = std::stoi(level);
                        ASSERT_TRUE(descending ? a >= b : a <= b) << label << " row " << row;
                    }
                    if (before == level) {
                        ASSERT_LT(Value(row - 1, T::kName), Value(row, T::kName))
                            << label << " row " << row;
                    }
                }
            }
        }
    }
}

TEST_F(CCreatureTableTest, ManyCreaturesSortAlikeWithAndWithoutThreads) {
    constexpr int kCreatures = 20000;
    std::string fauna = "faunaid,type,name,level\n";
    for (int i = 0; i < kCreatures; ++i) {
        fauna += std::to_string(i) + ",Horde,Goblin " + std::to_string(100000 + i) + "," +
                 std::to_string(1 + (i * 37) % 1000) + "\n";
    }
    Load(fauna, "faunaid,Level\n");
    const auto checkOrder = [this]() {
        ASSERT_EQ(m_table.ShownCount(), static_cast<size_t>(kCreatures));
        for (size_t row = 1; row < m_table.ShownCount(); ++row) {
            const int before = std::stoi(Value(row - 1, T::kLevel));
            const int after = std::stoi(Value(row, T::kLevel));
            ASSERT_LE(before, after) << row;
            if (before == after) {  // equal levels by name
                ASSERT_LT(Value(row - 1, T::kName), Value(row, T::kName)) << row;
            }
        }
    };
    m_table.SortBy(T::kLevel, false);
    checkOrder();
    CFailingThreadStarter noThreads;
    m_table.Rebuild(m_dataset, &PlainTextForms);  // works the levels out anew, here
    checkOrder();
    EXPECT_GT(noThreads.Refused(), 0);
    // Kept until the next rebuild: sorting by it again works nothing out.
    const int refused = noThreads.Refused();
    m_table.SortBy(T::kName, false);
    m_table.SortBy(T::kLevel, false);
    checkOrder();
    EXPECT_EQ(noThreads.Refused(), refused);
}

}  // namespace
