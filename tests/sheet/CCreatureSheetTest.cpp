#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "sheet/CCreatureSheet.h"
#include "tests/sheet/SheetTestRecords.h"

namespace {

constexpr uint32_t U = CCreatureSheet::kUnknown;
constexpr const char* _ = nullptr;  // column absent
using Order = std::vector<uint32_t>;
using PerType = std::array<const char*, CCreatureSheet::kDamageTypes>;

std::optional<std::string> FieldIn(const RecordFields& fields, const char* column) {
    for (const auto& field : fields) {
        if (column != nullptr && field.first == column) {
            return field.second;
        }
    }
    return std::nullopt;
}

TEST(CCreatureSheet, RatingWordsRankAndColourExactly) {
    struct Case {
        const char* word;
        uint32_t rank;
        RgbColor color;
    };
    const Case cases[] = {
        {"Very Low", 100, {0, 120, 0}},
        {"Low", 200, {0, 120, 0}},
        {"Below Average", 300, {0, 220, 0}},
        {"Average", 400, {0, 0, 0}},
        {"Above Average", 500, {220, 0, 0}},
        {"High", 600, {120, 0, 0}},
        {"Very High", 700, {120, 0, 0}},
        {"low", U, {0, 0, 0}},
        {"Low ", U, {0, 0, 0}},
        {"???", U, {0, 0, 0}},
        {"", U, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(CCreatureSheet::RatingRank(c.word), c.rank);
        EXPECT_EQ(CCreatureSheet::RatingColor(c.word), c.color);
    }
}

TEST(CCreatureSheet, DamageTypesByIndexAndEmptyRowOutsideThem) {
    const int icons[] = {130, 129, 131, 133, 132, 134, 135};
    const char* figureColumns[] = {"Slashing", "Piercing", "Bludgeoning", "Cold",
                                   "Fire",     "Acid",     "Electricity"};
    const char* ratingColumns[] = {"armor_slash", "armor_pierce", "armor_bludgeon",   "armor_cold",
                                   "armor_fire",  "armor_acid",   "armor_electricity"};
    for (int i = 0; i < CCreatureSheet::kDamageTypes; ++i) {
        const CCreatureSheet::DamageType& type = CCreatureSheet::DamageTypeAt(i);
        EXPECT_EQ(type.icon, icons[i]);
        EXPECT_STREQ(type.figureColumn, figureColumns[i]);
        EXPECT_STREQ(type.name, figureColumns[i]);
        EXPECT_STREQ(type.ratingColumn, ratingColumns[i]);
        EXPECT_EQ(std::string(type.caption), std::string(type.name) + ":");
    }
    for (int outside : {-1, 7, static_cast<int>(U)}) {
        EXPECT_EQ(CCreatureSheet::DamageTypeAt(outside).icon, CCreatureSheet::kUnknownIcon);
        EXPECT_STREQ(CCreatureSheet::DamageTypeAt(outside).caption, "???");
    }
}

// The thirty values and the columns that feed them: monsters.csv first, fauna.csv overriding.
struct ValueSource {
    std::string CCreatureSheet::*member;
    const char* monstersColumn;
    const char* faunaColumn;
};
using S = CCreatureSheet;
const ValueSource kValueSources[] = {
    {&S::m_type, "Type", _},
    {&S::m_subType, "Sub-Type", _},
    {&S::m_spawnType, _, "spawntype"},
    {&S::m_level, "Level", "level"},
    {&S::m_strength, "Strength", "strength"},
    {&S::m_endurance, "Endurance", "endurance"},
    {&S::m_coordination, "Coordination", "coordination"},
    {&S::m_quickness, "Quickness", "quickness"},
    {&S::m_focus, "Focus", "focus"},
    {&S::m_self, "Self", "self"},
    {&S::m_health, "Health", "health"},
    {&S::m_stamina, "Stamina", "stamina"},
    {&S::m_mana, "Mana", "mana"},
    {&S::m_attackStyle, "Style", "attack_style"},
    {&S::m_healthRate, "Health Rate", _},
    {&S::m_deception, "Deception", _},
    {&S::m_run, "Run", _},
    {&S::m_damageRating, "Basic Damage Rating", _},
    {&S::m_armorRating, "Basic Armor Rating", _},
    {&S::m_meleeDefense, "Melee Defense", _},
    {&S::m_meleeSkill, "Melee Combat", _},
    {&S::m_missileDefense, "Missile Defense", _},
    {&S::m_missileAttack, _, "ranged_attack"},
    {&S::m_missileSkill, "Melee Combat", _},
    {&S::m_magicDefense, "Magic Resistance", "magic_def"},
    {&S::m_magicAttack, _, "magic_attack"},
    {&S::m_magicSkill, "Magic Skill", _},
    {&S::m_spellLevel, "Max Spell Level", "max_spell_lvl"},
    {&S::m_buffs, _, "magic_buff"},
    {&S::m_attackHeight, _, "attack_height"},
};

TEST(CCreatureSheetFill, EachValueComesFromItsColumns) {
    const TestRecord monsters(FullMonstersFields());
    struct Case {
        const char* name;
        RecordFields fauna;
        bool withMonsters;
    };
    const Case cases[] = {
        {"monsters only", {{"faunaid", "4711"}}, true},
        {"fauna overrides", FullFaunaFields(), true},
        {"fauna only", FullFaunaFields(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TestRecord fauna(c.fauna);
        CCreatureSheet sheet;
        sheet.FillSheet(fauna.Get(), c.withMonsters ? &monsters.Get() : nullptr);
        for (const ValueSource& source : kValueSources) {
            std::optional<std::string> expected = FieldIn(c.fauna, source.faunaColumn);
            if (!expected && c.withMonsters) {
                expected = FieldIn(FullMonstersFields(), source.monstersColumn);
            }
            SCOPED_TRACE(source.monstersColumn ? source.monstersColumn : source.faunaColumn);
            EXPECT_EQ(sheet.*source.member, expected.value_or("???"));
        }
    }
}

TEST(CCreatureSheetFill, PlaceholderRuleAndFaunaOverride) {
    struct Case {
        const char* monstersLevel;  // null: column absent
        const char* faunaLevel;
        bool withMonsters;
        const char* expected;
    };
    const Case cases[] = {
        {"12", "15", true, "15"}, {"12", "0", true, "12"}, {"12", "", true, "12"},
        {"12", _, true, "12"},    {"0", _, true, "???"},   {"", _, true, "???"},
        {"0", "0", true, "???"},  {_, "0", true, "???"},   {_, "7", false, "7"},
        {"12", "00", true, "00"}, {" 0", _, true, " 0"},   {"12", " ", true, " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.monstersLevel ? c.monstersLevel : "(absent)") << " / "
                                        << (c.faunaLevel ? c.faunaLevel : "(absent)"));
        RecordFields monstersFields{{"Melee Combat", "0"}};
        if (c.monstersLevel) {
            monstersFields.emplace_back("Level", c.monstersLevel);
        }
        RecordFields faunaFields{{"faunaid", "1"}};
        if (c.faunaLevel) {
            faunaFields.emplace_back("level", c.faunaLevel);
        }
        const TestRecord monsters(monstersFields);
        const TestRecord fauna(faunaFields);
        CCreatureSheet sheet;
        sheet.FillSheet(fauna.Get(), c.withMonsters ? &monsters.Get() : nullptr);
        EXPECT_EQ(sheet.m_level, c.expected);
        EXPECT_EQ(sheet.m_meleeSkill, "???");
        EXPECT_EQ(sheet.m_missileSkill, "???");
    }
}

TEST(CCreatureSheetFill, FigureIsTheLeadingNumberTimesHundred) {
    struct Case {
        const char* text;
        uint32_t figure;
    };
    const Case cases[] = {
        {"1.25", 125},
        {"0.5", 50},
        {"abc", 0},
        {"0", 0},
        {"", U},  // empty: unknown
        {" \t7", 700},
        {"+2", 200},
        {"3abc", 300},
        {".5", 50},
        {"2.", 200},
        {"1e2", 10000},
        {"0.019", 1},             // truncated toward zero
        {"-0.009", 0},            // likewise
        {"-0.019", 4294967295u},  // -1, wrapped
        {"0x10", 0},              // decimal only: "0" and the rest ignored
        {"- 5", 0},
        {"+-5", 0},
        {"1,5", 100},             // the decimal point is "." whatever the locale
        {"-0.5", 4294967246u},    // wraps: ranks after every ordinary figure
        {"-1e300", 2147483648u},  // clamped at -2^31, then wrapped
        {"-inf", 2147483648u},
        {"42949672.95", 4294967295u},
        {"1e300", 4294967295u},             // clamped at 2^32-1
        {"1e400", 4294967295u},             // beyond double: read as infinity
        {"0.0000000000000000001e-400", 0},  // below double: read as 0
        {"inf", 4294967295u},
        {"nan", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TestRecord monsters(RecordFields{{"Slashing", c.text}});
        const TestRecord fauna(RecordFields{{"faunaid", "1"}});
        CCreatureSheet sheet;
        sheet.FillSheet(fauna.Get(), &monsters.Get());
        EXPECT_EQ(sheet.m_typeFigure[0], c.figure);
        EXPECT_EQ(sheet.m_standingFigures[0], c.figure == U ? "???" : c.text);
    }
}

TEST(CCreatureSheetFill, StandingsOrderAndRowTexts) {
    struct Case {
        const char* name;
        PerType words;    // fauna rating word per damage type
        PerType figures;  // monsters figure text per damage type
        Order order;
    };
    const PerType allWords = {"High",      "Very Low",      "Average",      "Low",
                              "Very High", "Below Average", "Above Average"};
    const PerType allFigures = {"1.5", "0.75", "1", "0.8", "2", "0.9", "1.25"};
    const PerType none = {_, _, _, _, _, _, _};
    const Case cases[] = {
        {"all seven words", allWords, allFigures, {1, 3, 5, 2, 6, 0, 4}},
        {"shared word, smaller figure first",
         {"Low", "Low", _, _, _, _, _},
         {"2.5", "1", _, _, _, _, _},
         {1, 0, U, U, U, U, U}},
        {"shared word, equal figures in index order",
         {_, _, _, _, "Low", "Low", _},
         {_, _, _, _, "1", "1.0", _},
         {4, 5, U, U, U, U, U}},
        {"shared word, later figure missing",
         {"Low", "Low", _, _, _, _, _},
         {"2.5", _, _, _, _, _, _},
         {0, 1, U, U, U, U, U}},
        {"shared word, earlier figure missing",
         {"Low", "Low", _, _, _, _, _},
         {_, "1", _, _, _, _, _},
         {0, 1, U, U, U, U, U}},
        {"some figures known: insertion, not a sort",
         {"Low", "Low", "Low", _, _, _, _},
         {"5", _, "1", _, _, _, _},
         {2, 0, 1, U, U, U, U}},
        {"empty rows at the bottom", {_, _, _, _, "Low", _, _}, none, {4, U, U, U, U, U, U}},
        {"empty fields count as absent",
         {"", "Low", _, _, _, _, _},
         {"", _, _, _, _, _, _},
         {1, U, U, U, U, U, U}},
        {"figure without a word ranks after rated types",
         {_, "Very High", _, _, _, _, _},
         {"0.5", "3", _, _, _, _, _},
         {1, 0, U, U, U, U, U}},
        {"unrecognised word ranks as unknown, shown only with a figure",
         {"very low", "Very High", "Medium", "Medium", _, _, _},
         {"0.5", "3", "1", _, _, _, _},
         {1, 0, 2, U, U, U, U}},
        {"negative figure ranks last",
         {"Low", "Low", "Low", _, _, _, _},
         {"-0.5", "3", "0", _, _, _, _},
         {2, 1, 0, U, U, U, U}},
        {"figure 0 is known and shown", none, {_, "0", _, _, _, _, _}, {1, U, U, U, U, U, U}},
        {"nothing known", none, none, {U, U, U, U, U, U, U}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordFields faunaFields{{"faunaid", "1"}};
        RecordFields monstersFields{{"faunaid", "1"}};
        for (int t = 0; t < CCreatureSheet::kDamageTypes; ++t) {
            const CCreatureSheet::DamageType& type = CCreatureSheet::DamageTypeAt(t);
            if (c.words[t]) {
                faunaFields.emplace_back(type.ratingColumn, c.words[t]);
            }
            if (c.figures[t]) {
                monstersFields.emplace_back(type.figureColumn, c.figures[t]);
            }
        }
        const TestRecord fauna(faunaFields);
        const TestRecord monsters(monstersFields);
        CCreatureSheet sheet;
        sheet.FillSheet(fauna.Get(), &monsters.Get());
        ASSERT_EQ(sheet.m_standingOrder, c.order);
        for (int row = 0; row < CCreatureSheet::kDamageTypes; ++row) {
            SCOPED_TRACE(row);
            const uint32_t t = c.order[row];
            const auto shown = [&](const char* text) {
                return t != U && text && *text ? std::string(text) : std::string("???");
            };
            EXPECT_EQ(sheet.m_standingCaptions[row],
                      t == U ? "???" : CCreatureSheet::DamageTypeAt(t).caption);
            EXPECT_EQ(sheet.m_standingRatings[row], shown(t == U ? _ : c.words[t]));
            EXPECT_EQ(sheet.m_standingFigures[row], shown(t == U ? _ : c.figures[t]));
        }
    }
}

TEST(CCreatureSheetFill, WithoutMonstersRecordRanksByWordsAlone) {
    const TestRecord fauna(FullFaunaFields());
    CCreatureSheet sheet;
    sheet.FillSheet(fauna.Get(), nullptr);
    EXPECT_EQ(sheet.m_standingOrder, (Order{1, 3, 5, 2, 6, 0, 4}));
    EXPECT_EQ(sheet.m_armorRank, (std::array<uint32_t, 7>{600, 100, 400, 200, 700, 300, 500}));
    for (int i = 0; i < CCreatureSheet::kDamageTypes; ++i) {
        EXPECT_EQ(sheet.m_typeFigure[i], U);
        EXPECT_EQ(sheet.m_standingFigures[i], "???");
    }
    EXPECT_EQ(sheet.m_standingRatings[0], "Very Low");
    EXPECT_EQ(sheet.m_standingCaptions[0], "Piercing:");
}

TEST(CCreatureSheetFill, RefillReplacesTheWholeSheet) {
    const TestRecord fullFauna(FullFaunaFields());
    const TestRecord fullMonsters(FullMonstersFields());
    const TestRecord bareFauna(RecordFields{{"faunaid", "9"}});
    CCreatureSheet sheet;
    sheet.FillSheet(fullFauna.Get(), &fullMonsters.Get());
    sheet.FillSheet(bareFauna.Get(), nullptr);
    for (const ValueSource& source : kValueSources) {
        EXPECT_EQ(sheet.*source.member, "???");
    }
    EXPECT_EQ(sheet.m_standingOrder, (Order(7, U)));
    for (int i = 0; i < CCreatureSheet::kDamageTypes; ++i) {
        EXPECT_EQ(sheet.m_armorRank[i], U);
        EXPECT_EQ(sheet.m_typeFigure[i], U);
        EXPECT_EQ(sheet.m_standingCaptions[i], "???");
    }
}

TEST(CCreatureSheet, ClearSheetTextsEmptiesEveryText) {
    const TestRecord fauna(FullFaunaFields());
    const TestRecord monsters(FullMonstersFields());
    CCreatureSheet sheet;
    sheet.FillSheet(fauna.Get(), &monsters.Get());
    sheet.ClearSheetTexts();
    for (const ValueSource& source : kValueSources) {
        EXPECT_EQ(sheet.*source.member, "");
    }
    for (int i = 0; i < CCreatureSheet::kDamageTypes; ++i) {
        EXPECT_EQ(sheet.m_standingCaptions[i], "");
        EXPECT_EQ(sheet.m_standingRatings[i], "");
        EXPECT_EQ(sheet.m_standingFigures[i], "");
    }
    EXPECT_TRUE(sheet.m_standingOrder.empty());
}

}  // namespace
