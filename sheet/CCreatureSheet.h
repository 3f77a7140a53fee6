#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/RgbColor.h"

class CreatureRecord;

// The creature sheet on screen: every value of the window as text, the rating ranks, the
// figures and the order of the attack standings. FillSheet works them out from a creature's
// fauna.csv record and, when it has one, its monsters.csv record.
class CCreatureSheet {
  public:
    static constexpr int kDamageTypes = 7;
    static constexpr uint32_t kUnknown = 99999;  // unknown rank, unknown figure, empty row
    static constexpr const char* kPlaceholder = "???";

    // One damage type of the standings, by index 0 (Slashing) to 6 (Electricity).
    struct DamageType {
        const char* name;          // "Slashing"
        const char* ratingColumn;  // fauna.csv column of the armour rating word
        const char* figureColumn;  // monsters.csv column of the figure
        const char* caption;       // "Slashing:"
        int icon;                  // icon resource number
    };
    // Any other index gives the empty row: caption "???", icon kUnknownIcon, empty columns.
    static const DamageType& DamageTypeAt(int index);
    static constexpr int kUnknownIcon = 136;  // an empty standings row

    static uint32_t RatingRank(std::string_view word);
    static RgbColor RatingColor(std::string_view word);

    // Works out the whole sheet; `monsters` may be null.
    void FillSheet(const CreatureRecord& fauna, const CreatureRecord* monsters);
    // Sets every display text (the thirty values and the three standings lists) to empty text.
    void ClearSheetTexts();

    // The thirty sheet values.
    std::string m_type;
    std::string m_subType;
    std::string m_spawnType;
    std::string m_level;
    std::string m_strength;
    std::string m_endurance;
    std::string m_coordination;
    std::string m_quickness;
    std::string m_focus;
    std::string m_self;
    std::string m_health;
    std::string m_stamina;
    std::string m_mana;
    std::string m_attackStyle;
    std::string m_healthRate;
    std::string m_deception;
    std::string m_run;
    std::string m_damageRating;
    std::string m_armorRating;
    std::string m_meleeDefense;
    std::string m_meleeSkill;
    std::string m_missileDefense;
    std::string m_missileAttack;
    std::string m_missileSkill;
    std::string m_magicDefense;
    std::string m_magicAttack;
    std::string m_magicSkill;
    std::string m_spellLevel;
    std::string m_buffs;
    std::string m_attackHeight;

    // Standings state. Ranks and figures are by damage-type index; the rest by row, top first.
    std::array<uint32_t, kDamageTypes> m_armorRank{};
    std::array<uint32_t, kDamageTypes> m_typeFigure{};
    std::vector<uint32_t> m_standingOrder;  // damage-type index or kUnknown, per row
    std::array<std::string, kDamageTypes> m_standingCaptions;
    std::array<std::string, kDamageTypes> m_standingRatings;
    std::array<std::string, kDamageTypes> m_standingFigures;
};
