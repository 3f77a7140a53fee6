/*
 * Fills CCreatureSheet from small records and checks the texts, ranks, figures and standings it
 * ends up with. FillSheet takes a fauna.csv record and an optional monsters.csv one; where both
 * give a value, fauna.csv wins. The standings order the damage types by the rank of their rating
 * word, with the figure deciding between equal ranks. The tables of damage types and expected
 * values are shared by several tests, so a change to them affects the fill, refill and clear
 * checks together.
 */
#include <gtest/gtest.h>

#include <array>

#include "sheet/CCreatureSheet.h"
#include "tests/support/SheetTestRecords.h"

namespace {

// Stands for an unknown rank, an unknown figure and, in an order, a row without a damage type.
constexpr uint32_t U = CCreatureSheet::kUnknown;
// Not the same input as "", which puts the column in the record with an empty text.
constexpr const char* _ = nullptr;  // column absent
using Order = std::vector<uint32_t>;
using PerType = std::array<const char*, CCreatureSheet::kDamageTypes>;

TEST(CCreatureSheet, RatingWordsRankAndColourExactly) {
    struct Case {
        const char* word;
        uint32_t rank;
        RgbColor color;
    };
    // Words must match exactly, including case and spaces. "Average" has the same colour as an
    // unrecognised word, so only the rank tells the two apart.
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

// The seven damage types of the sheet, in index order: the monsters.csv figure column, the
// fauna.csv rating column, the row caption and the icon.
struct SpecifiedType {
    const char* figureColumn;
    const char* ratingColumn;
    const char* caption;
    int icon;
};
// The position in this table is the damage-type index that m_armorRank, m_typeFigure and the
// entries of m_standingOrder use. The icon ids don't follow that order, so they can't be computed
// from the index.
const SpecifiedType kSpecifiedTypes[CCreatureSheet::kDamageTypes] = {
    {"Slashing", "armor_slash", "Slashing:", 130},
    {"Piercing", "armor_pierce", "Piercing:", 129},
    {"Bludgeoning", "armor_bludgeon", "Bludgeoning:", 131},
    {"Cold", "armor_cold", "Cold:", 133},
    {"Fire", "armor_fire", "Fire:", 132},
    {"Acid", "armor_acid", "Acid:", 134},
    {"Electricity", "armor_electricity", "Electricity:", 135},
};

TEST(CCreatureSheet, DamageTypesByIndexAndEmptyRowOutsideThem) {
    for (int i = 0; i < CCreatureSheet::kDamageTypes; ++i) {
        SCOPED_TRACE(i);
        const CCreatureSheet::DamageType& type = CCreatureSheet::DamageTypeAt(i);
        const SpecifiedType& expected = kSpecifiedTypes[i];
        EXPECT_EQ(type.icon, expected.icon);
        EXPECT_STREQ(type.figureColumn, expected.figureColumn);
        // The name of a type is also its monsters.csv column, so renaming one for display would
        // break the lookup of the other.
        EXPECT_STREQ(type.name, expected.figureColumn);
        EXPECT_STREQ(type.ratingColumn, expected.ratingColumn);
        EXPECT_STREQ(type.caption, expected.caption);
    }
    // One below the range, one past its end and the unknown marker all give the same fallback
    // entry, so an empty standings row can be looked up like a filled one.
    for (int outside : {-1, 7, static_cast<int>(U)}) {
        EXPECT_EQ(CCreatureSheet::DamageTypeAt(outside).icon, 136);
        EXPECT_STREQ(CCreatureSheet::DamageTypeAt(outside).caption, "???");
    }
}

// The thirty values of the sheet for the test records of SheetTestRecords.h: the monsters.csv
// field, overridden by the fauna.csv one where the sheet reads both files; "???" where neither
// record gives the value.
struct ExpectedValue {
    // A pointer to member lets one loop check the same field on several sheets.
    std::string CCreatureSheet::*member;
    const char* name;
    const char* monstersOnly;    // the monsters.csv record with a bare fauna.csv one
    const char* faunaOverrides;  // both full records
    const char* faunaOnly;       // the full fauna.csv record alone
};
using S = CCreatureSheet;
const ExpectedValue kExpectedValues[] = {
    {&S::m_type, "type", "Beast", "Beast", "???"},
    {&S::m_subType, "sub-type", "Gnarlhound", "Gnarlhound", "???"},
    {&S::m_spawnType, "spawn type", "???", "Wandering", "Wandering"},
    {&S::m_level, "level", "30", "32", "32"},
    {&S::m_strength, "strength", "118", "120", "120"},
    {&S::m_endurance, "endurance", "108", "110", "110"},
    {&S::m_coordination, "coordination", "93", "95", "95"},
    {&S::m_quickness, "quickness", "98", "100", "100"},
    {&S::m_focus, "focus", "78", "80", "80"},
    {&S::m_self, "self", "73", "75", "75"},
    {&S::m_health, "health", "338", "340", "340"},
    {&S::m_stamina, "stamina", "398", "400", "400"},
    {&S::m_mana, "mana", "118", "120", "120"},
    {&S::m_attackStyle, "attack style", "Bite", "Claw", "Claw"},
    {&S::m_healthRate, "health rate", "2.5", "2.5", "???"},
    {&S::m_deception, "deception", "40", "40", "???"},
    {&S::m_run, "run", "180", "180", "???"},
    {&S::m_damageRating, "damage rating", "18", "18", "???"},
    {&S::m_armorRating, "armor rating", "60", "60", "???"},
    {&S::m_meleeDefense, "melee defense", "150", "150", "???"},
    {&S::m_meleeSkill, "melee skill", "175", "175", "???"},
    {&S::m_missileDefense, "missile defense", "140", "140", "???"},
    {&S::m_missileAttack, "missile attack", "???", "Spit", "Spit"},
    {&S::m_missileSkill, "missile skill (the melee skill)", "175", "175", "???"},
    {&S::m_magicDefense, "magic defense", "200", "210", "210"},
    {&S::m_magicAttack, "magic attack", "???", "Frost Bolt", "Frost Bolt"},
    {&S::m_magicSkill, "magic skill", "90", "90", "???"},
    {&S::m_spellLevel, "spell level", "3", "4", "4"},
    {&S::m_buffs, "buffs", "???", "Weakness", "Weakness"},
    {&S::m_attackHeight, "attack height", "???", "Medium", "Medium"},
};
// A row lost from the table would otherwise go unnoticed, since the loops simply check fewer
// values.
static_assert(std::size(kExpectedValues) == 30);

TEST(CCreatureSheetFill, EachValueComesFromItsColumns) {
    const TestRecord monsters(FullMonstersFields());
    // Holds nothing but an id, so no monsters.csv value is overridden.
    const TestRecord bareFauna(RecordFields{{"faunaid", "4711"}});
    const TestRecord fullFauna(FullFaunaFields());
    CCreatureSheet monstersOnly;
    monstersOnly.FillSheet(bareFauna.Get(), &monsters.Get());
    CCreatureSheet faunaOverrides;
    faunaOverrides.FillSheet(fullFauna.Get(), &monsters.Get());
    CCreatureSheet faunaOnly;
    faunaOnly.FillSheet(fullFauna.Get(), nullptr);
    for (const ExpectedValue& value : kExpectedValues) {
        SCOPED_TRACE(value.name);
        EXPECT_EQ(monstersOnly.*value.member, value.monstersOnly);
        EXPECT_EQ(faunaOverrides.*value.member, value.faunaOverrides);
        EXPECT_EQ(faunaOnly.*value.member, value.faunaOnly);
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
        // A null pointer means that there is no monsters.csv record at all, unlike a record
        // without the column.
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
    // The leading number is multiplied by 100, cut toward zero, limited to -2^31 up to 2^32-1 and
    // stored unsigned. So "0.019" becomes 1.9 and then 1, while "-0.5" becomes -50 and is stored
    // as 4294967296 - 50 = 4294967246. Text that doesn't start with a number gives 0, which is a
    // known figure; an empty text is unknown.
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
        // Slashing is type 0. As the only type with data it also takes row 0 of the standings, so
        // both checks can use index 0.
        EXPECT_EQ(sheet.m_typeFigure[0], c.figure);
        // The row shows the field's text as written, not the figure computed from it: "3abc" is
        // ranked as 300 but shown as "3abc".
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
    // By index these words rank 600, 100, 400, 200, 700, 300 and 500, so in rising order the types
    // are 1, 3, 5, 2, 6, 0, 4.
    const PerType allWords = {"High",      "Very Low",      "Average",      "Low",
                              "Very High", "Below Average", "Above Average"};
    const PerType allFigures = {"1.5", "0.75", "1", "0.8", "2", "0.9", "1.25"};
    const PerType none = {_, _, _, _, _, _, _};
    // Types are placed one by one in index order, lowest rank first. Within a rank, a type goes
    // ahead of another only if both figures are known and its own is smaller. In the insertion
    // case, type 1 has no figure and stays behind type 0; type 2 then compares 100 with type 0's
    // 500 and goes in front, giving 2, 0, 1. A type with a figure but no recognised word comes
    // after the rated ones, and a type with neither gets no row. A negative figure wraps to a huge
    // number, so it comes last within its rank.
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
            // Null entries add no column, while "" adds an empty one; both must lead to the same
            // rows.
            if (c.words[t]) {
                faunaFields.emplace_back(kSpecifiedTypes[t].ratingColumn, c.words[t]);
            }
            if (c.figures[t]) {
                monstersFields.emplace_back(kSpecifiedTypes[t].figureColumn, c.figures[t]);
            }
        }
        const TestRecord fauna(faunaFields);
        const TestRecord monsters(monstersFields);
        CCreatureSheet sheet;
        sheet.FillSheet(fauna.Get(), &monsters.Get());
        // The row checks below look up their expected texts through c.order, so they mean nothing
        // once the order is wrong.
        ASSERT_EQ(sheet.m_standingOrder, c.order);
        for (int row = 0; row < CCreatureSheet::kDamageTypes; ++row) {
            SCOPED_TRACE(row);
            const uint32_t t = c.order[row];
            const auto shown = [&](const char* text) {
                return t != U && text && *text ? std::string(text) : std::string("???");
            };
            EXPECT_EQ(sheet.m_standingCaptions[row], t == U ? "???" : kSpecifiedTypes[t].caption);
            // U is no valid index into the words or figures, so it has to be tested before either
            // is read.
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
    // Ranks are stored by damage type, not by row: entry 0 is Slashing with "High", 600, although
    // Slashing stands in row 5.
    EXPECT_EQ(sheet.m_armorRank, (std::array<uint32_t, 7>{600, 100, 400, 200, 700, 300, 500}));
    for (int i = 0; i < CCreatureSheet::kDamageTypes; ++i) {
        EXPECT_EQ(sheet.m_typeFigure[i], U);
        EXPECT_EQ(sheet.m_standingFigures[i], "???");
    }
    // Row 0 belongs to type 1, Piercing, which has the lowest rank, 100.
    EXPECT_EQ(sheet.m_standingRatings[0], "Very Low");
    EXPECT_EQ(sheet.m_standingCaptions[0], "Piercing:");
}

TEST(CCreatureSheetFill, RefillReplacesTheWholeSheet) {
    const TestRecord fullFauna(FullFaunaFields());
    const TestRecord fullMonsters(FullMonstersFields());
    const TestRecord bareFauna(RecordFields{{"faunaid", "9"}});
    CCreatureSheet sheet;
    sheet.FillSheet(fullFauna.Get(), &fullMonsters.Get());
    // The second record has only an id, so a value the fill forgot to reset would still show the
    // first creature.
    sheet.FillSheet(bareFauna.Get(), nullptr);
    for (const ExpectedValue& value : kExpectedValues) {
        EXPECT_EQ(sheet.*value.member, "???") << value.name;
    }
    // The order keeps its seven entries when nothing is known; they are all set to the unknown
    // marker.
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
    for (const ExpectedValue& value : kExpectedValues) {
        EXPECT_EQ(sheet.*value.member, "") << value.name;
    }
    for (int i = 0; i < CCreatureSheet::kDamageTypes; ++i) {
        EXPECT_EQ(sheet.m_standingCaptions[i], "");
        EXPECT_EQ(sheet.m_standingRatings[i], "");
        EXPECT_EQ(sheet.m_standingFigures[i], "");
    }
    // Clearing removes the entries of the order, where a fill leaves seven. Code that reads the
    // order by row must therefore check its size first.
    EXPECT_TRUE(sheet.m_standingOrder.empty());
}

}  // namespace
