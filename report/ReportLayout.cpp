/*
 * Builds the text report by appending to one string, section by section, in a fixed order.
 * AppendReport writes the title line and the spawn type, then calls AppendBlock with a table of
 * labels and sheet fields for each titled section. The attack standings take their heading from
 * AppendBlock and their rows from AppendStandings, which works out its own column widths. What the
 * string already holds is kept.
 */
#include "report/ReportLayout.h"

#include <algorithm>

namespace {

// Appends `text` left-aligned in a column of `width` characters; a longer text is written whole.
void AppendPadded(std::string& out, std::string_view text, size_t width) {
    out += text;
    if (text.size() < width) {
        out.append(width - text.size(), ' ');
    }
}

void AppendLine(std::string& out, std::string_view label, std::string_view value) {
    out += label;
    out += value;
    out += '\n';
}

// One report line: a label and the sheet field that follows it, given as a pointer to member so
// that a table names fields without being tied to one sheet.
struct LabelledValue {
    std::string_view label;
    const std::string CCreatureSheet::*value;
};

void AppendBlock(std::string& out, const CCreatureSheet& sheet, std::string_view title,
                 std::initializer_list<LabelledValue> lines) {
    out += title;
    out += '\n';
    // The underline is as long as the title: "Melee:" gets six dashes.
    out.append(title.size(), '-');
    out += '\n';
    for (const LabelledValue& line : lines) {
        AppendLine(out, line.label, sheet.*line.value);
    }
}

void AppendStandings(std::string& out, const CCreatureSheet& sheet) {
    constexpr std::string_view kHeightLabel = "Attack Height: ";
    // Both widths must be known before the first row is written. The longest caption gets 2 spaces
    // after it and the longest rating 1. The caption column is never narrower than the 15
    // characters of kHeightLabel: a longest caption of 10 gives 15, one of 16 gives 18.
    size_t captionWidth = kHeightLabel.size();
    size_t ratingWidth = 0;
    for (int row = 0; row < CCreatureSheet::kDamageTypes; ++row) {
        captionWidth = std::max(captionWidth, sheet.m_standingCaptions[row].size() + 2);
        ratingWidth = std::max(ratingWidth, sheet.m_standingRatings[row].size() + 1);
    }
    AppendPadded(out, kHeightLabel, captionWidth);
    AppendPadded(out, sheet.m_attackHeight, ratingWidth);
    out += '\n';
    // The rows keep the sheet's order; nothing is sorted here.
    for (int row = 0; row < CCreatureSheet::kDamageTypes; ++row) {
        AppendPadded(out, sheet.m_standingCaptions[row], captionWidth);
        AppendPadded(out, sheet.m_standingRatings[row], ratingWidth);
        out += '(';
        out += sheet.m_standingFigures[row];
        out += ")\n";
    }
}

}  // namespace

void AppendReport(std::string& out, const CCreatureSheet& sheet, std::string_view typeText,
                  std::string_view nameText) {
    using S = CCreatureSheet;
    out += typeText;
    out += ", ";
    out += nameText;
    out += "\n\n";
    AppendLine(out, "Spawn Type: ", sheet.m_spawnType);
    out += '\n';
    // The labels carry the spaces that line up their block's values: 14 characters in all here, 15
    // under "Magic:".
    AppendBlock(out, sheet, "Statistics:",
                {{"Level:        ", &S::m_level},
                 {"Strength:     ", &S::m_strength},
                 {"Endurance:    ", &S::m_endurance},
                 {"Coordination: ", &S::m_coordination},
                 {"Quickness:    ", &S::m_quickness},
                 {"Focus:        ", &S::m_focus},
                 {"Self:         ", &S::m_self},
                 {"Health:       ", &S::m_health},
                 {"Stamina:      ", &S::m_stamina},
                 {"Mana:         ", &S::m_mana}});
    out += '\n';
    // The empty list writes just the heading and its underline.
    AppendBlock(out, sheet, "Attack Standings (Best to Worst):", {});
    AppendStandings(out, sheet);
    out += '\n';
    AppendBlock(out, sheet, "Melee:",
                {{"Defense:      ", &S::m_meleeDefense}, {"Attack Skill: ", &S::m_meleeSkill}});
    out += '\n';
    AppendBlock(out, sheet, "Missile:",
                {{"Defense:      ", &S::m_missileDefense},
                 {"Uses Attack:  ", &S::m_missileAttack},
                 {"Attack Skill: ", &S::m_missileSkill}});
    out += '\n';
    AppendBlock(out, sheet, "Magic:",
                {{"Defense:       ", &S::m_magicDefense},
                 {"Uses Attack:   ", &S::m_magicAttack},
                 {"Attack Skill:  ", &S::m_magicSkill},
                 {"Spell Level:   ", &S::m_spellLevel},
                 {"Buffs/Debuffs: ", &S::m_buffs}});
    out += '\n';
    AppendBlock(out, sheet, "Additional Info:",
                {{"Attack Style: ", &S::m_attackStyle},
                 {"Health Rate:  ", &S::m_healthRate},
                 {"Deception:    ", &S::m_deception},
                 {"Run:          ", &S::m_run},
                 {"Dam. Rating:  ", &S::m_damageRating},
                 {"Armor Rating: ", &S::m_armorRating}});
}
