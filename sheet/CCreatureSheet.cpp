#include "sheet/CCreatureSheet.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <optional>

#include "data/CreatureRecord.h"

namespace {

using Text = std::string CCreatureSheet::*;

// A sheet value and the record fields that feed it: the monsters.csv column first, then the
// fauna.csv column that overrides it. Null where that record gives nothing for the value.
struct SheetField {
    Text member;
    const char* monstersColumn;
    const char* faunaColumn;
};

using S = CCreatureSheet;
constexpr SheetField kSheetFields[] = {
    {&S::m_type, "Type", nullptr},
    {&S::m_subType, "Sub-Type", nullptr},
    {&S::m_spawnType, nullptr, "spawntype"},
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
    {&S::m_healthRate, "Health Rate", nullptr},
    {&S::m_deception, "Deception", nullptr},
    {&S::m_run, "Run", nullptr},
    {&S::m_damageRating, "Basic Damage Rating", nullptr},
    {&S::m_armorRating, "Basic Armor Rating", nullptr},
    {&S::m_meleeDefense, "Melee Defense", nullptr},
    {&S::m_meleeSkill, "Melee Combat", nullptr},
    {&S::m_missileDefense, "Missile Defense", nullptr},
    {&S::m_missileAttack, nullptr, "ranged_attack"},
    {&S::m_missileSkill, "Melee Combat", nullptr},  // the missile skill is the melee skill
    {&S::m_magicDefense, "Magic Resistance", "magic_def"},
    {&S::m_magicAttack, nullptr, "magic_attack"},
    {&S::m_magicSkill, "Magic Skill", nullptr},
    {&S::m_spellLevel, "Max Spell Level", "max_spell_lvl"},
    {&S::m_buffs, nullptr, "magic_buff"},
    {&S::m_attackHeight, nullptr, "attack_height"},
};
static_assert(std::size(kSheetFields) == 30);

constexpr CCreatureSheet::DamageType kDamageTypeTable[CCreatureSheet::kDamageTypes] = {
    {"Slashing", "armor_slash", "Slashing", "Slashing:", 130},
    {"Piercing", "armor_pierce", "Piercing", "Piercing:", 129},
    {"Bludgeoning", "armor_bludgeon", "Bludgeoning", "Bludgeoning:", 131},
    {"Cold", "armor_cold", "Cold", "Cold:", 133},
    {"Fire", "armor_fire", "Fire", "Fire:", 132},
    {"Acid", "armor_acid", "Acid", "Acid:", 134},
    {"Electricity", "armor_electricity", "Electricity", "Electricity:", 135},
};

struct RatingWord {
    std::string_view word;
    uint32_t rank;
    RgbColor color;
};
constexpr RgbColor kDarkGreen{0, 120, 0};
constexpr RgbColor kGreen{0, 220, 0};
constexpr RgbColor kBlack{0, 0, 0};
constexpr RgbColor kRed{220, 0, 0};
constexpr RgbColor kDarkRed{120, 0, 0};
constexpr RatingWord kRatingWords[] = {
    {"Very Low", 100, kDarkGreen}, {"Low", 200, kDarkGreen},     {"Below Average", 300, kGreen},
    {"Average", 400, kBlack},      {"Above Average", 500, kRed}, {"High", 600, kDarkRed},
    {"Very High", 700, kDarkRed},
};

const RatingWord* FindRatingWord(std::string_view word) {
    for (const RatingWord& entry : kRatingWords) {
        if (entry.word == word) {
            return &entry;
        }
    }
    return nullptr;
}

// A field's text, or nothing when the record is absent or has no field in that column.
std::optional<std::string_view> FieldOf(const CreatureRecord* record, const char* column) {
    if (record == nullptr || column == nullptr) {
        return std::nullopt;
    }
    return record->Find(column);
}

// The field's text if present and not empty.
std::optional<std::string_view> NonEmptyFieldOf(const CreatureRecord* record, const char* column) {
    std::optional<std::string_view> text = FieldOf(record, column);
    if (text && text->empty()) {
        return std::nullopt;
    }
    return text;
}

// An empty field or one of exactly "0" means the value is missing.
std::string_view WithPlaceholder(std::string_view text) {
    return text.empty() || text == "0" ? std::string_view(CCreatureSheet::kPlaceholder) : text;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether a decimal number that std::from_chars found out of range overflowed (true) or
// underflowed (false), from the decimal order of its first significant digit and its exponent.
bool OutOfRangeIsOverflow(std::string_view number) {
    size_t i = 0;
    long integerDigits = 0;  // significant digits before the point
    long fractionZeros = 0;  // zeros after the point before the first significant digit
    bool inFraction = false;
    bool significant = false;
    for (; i < number.size() && (IsDigit(number[i]) || number[i] == '.'); ++i) {
        if (number[i] == '.') {
            inFraction = true;
        } else if (number[i] != '0' || significant) {
            significant = true;
            integerDigits += inFraction ? 0 : 1;
        } else if (inFraction) {
            ++fractionZeros;
        }
    }
    const long order = integerDigits > 0 ? integerDigits - 1 : -(fractionZeros + 1);
    long exponent = 0;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        const bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '+' || number[i] == '-')) {
            ++i;
        }
        for (; i < number.size() && IsDigit(number[i]); ++i) {
            exponent = std::min(exponent * 10 + (number[i] - '0'), 1000000L);
        }
        exponent = negative ? -exponent : exponent;
    }
    return order + exponent >= 0;
}

// The number at the start of `text` read as atof reads it, but independent of the locale:
// leading white space, an optional sign, digits with an optional fraction and exponent (or
// "inf"/"nan"). Text that does not start with a number reads as 0.
double ReadLeadingNumber(std::string_view text) {
    size_t start = 0;
    while (start < text.size() && IsBlank(text[start])) {
        ++start;
    }
    bool negative = false;
    if (start < text.size() && (text[start] == '+' || text[start] == '-')) {
        negative = text[start] == '-';
        ++start;
    }
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    if (first == last || *first == '+' || *first == '-') {
        return 0.0;
    }
    double value = 0.0;
    const std::from_chars_result result = std::from_chars(first, last, value);
    if (result.ec == std::errc::result_out_of_range) {
        const std::string_view number(first, static_cast<size_t>(result.ptr - first));
        value = OutOfRangeIsOverflow(number) ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc()) {
        return 0.0;
    }
    return negative ? -value : value;
}

// A figure field as a whole number: its number times 100, truncated toward zero. The result is
// clamped to the range of -2^31 .. 2^32-1 and then taken as unsigned 32-bit, so a negative
// figure wraps to 2^31 or above and ranks after every ordinary figure; NaN reads as 0.
uint32_t FigureFromText(std::string_view text) {
    const double scaled = ReadLeadingNumber(text) * 100.0;
    if (std::isnan(scaled)) {
        return 0;
    }
    constexpr double kLowest = static_cast<double>(INT32_MIN);
    constexpr double kHighest = static_cast<double>(UINT32_MAX);
    const int64_t whole = scaled <= kLowest    ? INT32_MIN
                          : scaled >= kHighest ? static_cast<int64_t>(UINT32_MAX)
                                               : static_cast<int64_t>(scaled);
    return static_cast<uint32_t>(whole);
}

}  // namespace

const CCreatureSheet::DamageType& CCreatureSheet::DamageTypeAt(int index) {
    // An index outside 0 to 6 stands for an empty standings row.
    static constexpr DamageType kEmptyRow{"", "", "", kPlaceholder, kUnknownIcon};
    return index >= 0 && index < kDamageTypes ? kDamageTypeTable[index] : kEmptyRow;
}

uint32_t CCreatureSheet::RatingRank(std::string_view word) {
    const RatingWord* entry = FindRatingWord(word);
    return entry != nullptr ? entry->rank : kUnknown;
}

RgbColor CCreatureSheet::RatingColor(std::string_view word) {
    const RatingWord* entry = FindRatingWord(word);
    return entry != nullptr ? entry->color : kBlack;
}

void CCreatureSheet::FillSheet(const CreatureRecord& fauna, const CreatureRecord* monsters) {
    for (const SheetField& field : kSheetFields) {
        this->*field.member = kPlaceholder;
    }
    m_armorRank.fill(kUnknown);
    m_typeFigure.fill(kUnknown);

    // Monsters values first; a meaningful fauna value replaces them.
    for (const SheetField& field : kSheetFields) {
        if (std::optional<std::string_view> text = FieldOf(monsters, field.monstersColumn)) {
            this->*field.member = WithPlaceholder(*text);
        }
    }
    for (int type = 0; type < kDamageTypes; ++type) {
        if (std::optional<std::string_view> text =
                NonEmptyFieldOf(monsters, kDamageTypeTable[type].figureColumn)) {
            m_typeFigure[type] = FigureFromText(*text);
        }
    }
    for (const SheetField& field : kSheetFields) {
        if (std::optional<std::string_view> text = FieldOf(&fauna, field.faunaColumn)) {
            const std::string_view value = WithPlaceholder(*text);
            if (value != kPlaceholder) {
                this->*field.member = value;
            }
        }
    }
    for (int type = 0; type < kDamageTypes; ++type) {
        if (std::optional<std::string_view> text =
                NonEmptyFieldOf(&fauna, kDamageTypeTable[type].ratingColumn)) {
            m_armorRank[type] = RatingRank(*text);
        }
    }

    // Standings by insertion in index order: before the first row that is empty or ranks
    // after the new type. Equal ranks are split by figure only when both figures are known.
    const auto ranksAfter = [this](uint32_t k, uint32_t j) {
        if (m_armorRank[k] != m_armorRank[j]) {
            return m_armorRank[k] > m_armorRank[j];
        }
        return m_typeFigure[k] != kUnknown && m_typeFigure[j] != kUnknown &&
               m_typeFigure[k] > m_typeFigure[j];
    };
    m_standingOrder.clear();
    for (uint32_t type = 0; type < kDamageTypes; ++type) {
        if (m_armorRank[type] == kUnknown && m_typeFigure[type] == kUnknown) {
            m_standingOrder.push_back(kUnknown);
            continue;
        }
        auto at = m_standingOrder.begin();
        while (at != m_standingOrder.end() && *at != kUnknown && !ranksAfter(*at, type)) {
            ++at;
        }
        m_standingOrder.insert(at, type);
    }

    for (int row = 0; row < kDamageTypes; ++row) {
        m_standingCaptions[row] = kPlaceholder;
        m_standingRatings[row] = kPlaceholder;
        m_standingFigures[row] = kPlaceholder;
        const uint32_t type = m_standingOrder[row];
        if (type == kUnknown) {
            continue;
        }
        const DamageType& damage = kDamageTypeTable[type];
        if (std::optional<std::string_view> text = NonEmptyFieldOf(&fauna, damage.ratingColumn)) {
            m_standingRatings[row] = *text;
        }
        if (std::optional<std::string_view> text = NonEmptyFieldOf(monsters, damage.figureColumn)) {
            m_standingFigures[row] = *text;
        }
        m_standingCaptions[row] = damage.caption;
    }
}

void CCreatureSheet::ClearSheetTexts() {
    for (const SheetField& field : kSheetFields) {
        (this->*field.member).clear();
    }
    for (int row = 0; row < kDamageTypes; ++row) {
        m_standingCaptions[row].clear();
        m_standingRatings[row].clear();
        m_standingFigures[row].clear();
    }
    m_standingOrder.clear();
}
