/*
 * Builds single creature records in memory, so that a test needs no CSV file on disk. A list of
 * name and text pairs goes into TestRecord, which turns it into a one-row CRecordTable and hands
 * out that row. The two functions at the end supply ready-made lists for the same creature under
 * two different sets of column names. They return by value, so a test can drop or change fields
 * before building its record.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "data/CRecordTable.h"

// Column name and field text, in column order.
using RecordFields = std::vector<std::pair<std::string, std::string>>;

// One record with exactly the given fields, in a table of its own.
class TestRecord {
  public:
    explicit TestRecord(const RecordFields& fields) {
        std::vector<std::string> names;
        for (const auto& field : fields) {
            names.push_back(field.first);
        }
        // The columns are set before any field is added, since AddField gets only the text and its
        // place in the row decides the column.
        m_table.SetColumns(std::move(names));
        for (const auto& field : fields) {
            m_table.AddField(field.second);
        }
        m_table.EndRow();
    }
    // The record belongs to this object's table, so keep the TestRecord in a variable for as long
    // as the reference is used.
    const CreatureRecord& Get() const { return m_table[0]; }

  private:
    CRecordTable m_table;
};

// A fauna.csv record with every column the sheet reads, all seven rating words among them.
inline RecordFields FullFaunaFields() {
    return {{"faunaid", "4711"},
            {"spawntype", "Wandering"},
            {"level", "32"},
            {"strength", "120"},
            {"endurance", "110"},
            {"coordination", "95"},
            {"quickness", "100"},
            {"focus", "80"},
            {"self", "75"},
            {"health", "340"},
            {"stamina", "400"},
            {"mana", "120"},
            {"attack_style", "Claw"},
            {"ranged_attack", "Spit"},
            {"magic_def", "210"},
            {"magic_attack", "Frost Bolt"},
            {"max_spell_lvl", "4"},
            {"magic_buff", "Weakness"},
            {"attack_height", "Medium"},
            {"armor_slash", "High"},
            {"armor_pierce", "Very Low"},
            {"armor_bludgeon", "Average"},
            {"armor_cold", "Low"},
            {"armor_fire", "Very High"},
            {"armor_acid", "Below Average"},
            {"armor_electricity", "Above Average"}};
}

// The monsters.csv record of the same creature, with a figure for every damage type.
inline RecordFields FullMonstersFields() {
    // Shares faunaid 4711 with the fauna record, but the figures for the same trait differ (level
    // 30 against 32, health 338 against 340), so a test can tell which record a shown value came
    // from.
    return {{"faunaid", "4711"},
            {"Type", "Beast"},
            {"Sub-Type", "Gnarlhound"},
            {"Level", "30"},
            {"Strength", "118"},
            {"Endurance", "108"},
            {"Coordination", "93"},
            {"Quickness", "98"},
            {"Focus", "78"},
            {"Self", "73"},
            {"Health", "338"},
            {"Stamina", "398"},
            {"Mana", "118"},
            {"Style", "Bite"},
            {"Health Rate", "2.5"},
            {"Deception", "40"},
            {"Run", "180"},
            {"Basic Damage Rating", "18"},
            {"Basic Armor Rating", "60"},
            {"Melee Defense", "150"},
            {"Melee Combat", "175"},
            {"Missile Defense", "140"},
            {"Magic Resistance", "200"},
            {"Magic Skill", "90"},
            {"Max Spell Level", "3"},
            {"Slashing", "1.5"},
            {"Piercing", "0.75"},
            {"Bludgeoning", "1"},
            {"Cold", "0.8"},
            {"Fire", "2"},
            {"Acid", "0.9"},
            {"Electricity", "1.25"}};
}
