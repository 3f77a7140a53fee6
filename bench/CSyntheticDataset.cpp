/*
 * Builds two CSV texts about made-up creatures in memory and saves each with a single write at the
 * end. The numbers come from a small generator that starts from the same state in each call, so
 * the sequence of draws decides the bytes: adding, dropping or moving a draw changes what is drawn
 * after it. The field helpers end each value with a comma, which leaves the last column and the
 * line end to the caller. In the full dataset both rows of a creature share its id, type, level,
 * stats and figure indexes.
 */
#include "bench/CSyntheticDataset.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 30> kTypes = {
    "Gribble",     "Thornback",   "Cinderling",  "Hollowfang",  "Mirecrawler", "Ashwraith",
    "Glimmermoth", "Bramblekin",  "Frostmaw",    "Duskwing",    "Quillhog",    "Sludgeling",
    "Vexcap",      "Barrowgeist", "Skarn",       "Tallowbeast", "Emberkite",   "Gloamstalker",
    "Rimefang",    "Shardback",   "Murkeel",     "Hexweaver",   "Dunehusk",    "Coilwyrm",
    "Puddlewump",  "Knellhound",  "Lanternjack", "Oozeling",    "Cragmaw",     "Wispling",
};
constexpr std::array<std::string_view, 12> kAdjectives = {
    "Lesser", "Elder",    "Pale",   "Feral",  "Grim",    "Wild",
    "Young",  "Ironhide", "Sunken", "Hooded", "Mottled", "Gilded",
};
// Runs parallel to kFigures: Write uses one index for both, so 0 is "Very Low" in the fauna row
// and "0.25" in the monsters row.
constexpr std::array<std::string_view, 7> kRatings = {
    "Very Low", "Low", "Below Average", "Average", "Above Average", "High", "Very High",
};
constexpr std::array<std::string_view, 8> kFigures = {"0.25", "0.5", "0.75", "1",
                                                      "1.25", "1.5", "2",    "0.8"};
constexpr std::array<std::string_view, 4> kSpawn = {"Roaming", "Camp", "Lair", "Dungeon"};
constexpr std::array<std::string_view, 4> kStyles = {"Slash", "Pierce", "Bludgeon", "Bite"};
constexpr std::array<std::string_view, 3> kHeights = {"Low", "Medium", "High"};
constexpr std::array<std::string_view, 3> kMagic = {"None", "Frost Lance", "Ember Dart"};

// Write puts out its values in exactly this column order, so a column added or moved here needs
// the same change in the row code.
constexpr std::string_view kFaunaHeader =
    "faunaid,type,name,spawntype,level,strength,endurance,coordination,quickness,focus,self,"
    "health,stamina,mana,attack_style,ranged_attack,magic_def,magic_attack,max_spell_lvl,"
    "magic_buff,attack_height,armor_slash,armor_pierce,armor_bludgeon,armor_cold,armor_fire,"
    "armor_acid,armor_electricity";
constexpr std::string_view kMonstersHeader =
    "faunaid,Type,Sub-Type,Level,Strength,Endurance,Coordination,Quickness,Focus,Self,Health,"
    "Stamina,Mana,Style,Health Rate,Deception,Run,Basic Damage Rating,Basic Armor Rating,"
    "Melee Defense,Melee Combat,Missile Defense,Magic Resistance,Magic Skill,Max Spell Level,"
    "Slashing,Piercing,Bludgeoning,Cold,Fire,Acid,Electricity";

class Random {
  public:
    uint32_t Next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return static_cast<uint32_t>(m_state >> 16);
    }
    // Gives 0 to n - 1; n must not be 0, as the remainder would be undefined.
    uint32_t Below(uint32_t n) { return Next() % n; }
    template <typename T>
    const auto& Pick(const T& list) {
        return list[Below(static_cast<uint32_t>(list.size()))];
    }

  private:
    // Must not be zero: shifts and exclusive-ors of zero give zero, and the generator would stay
    // there.
    uint64_t m_state = 0x9E3779B97F4A7C15ull;
};

void Number(std::string& out, uint32_t value) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, static_cast<size_t>(end - digits));
}

// Writes the text as it is, without quoting, so it must hold no comma.
void Field(std::string& out, std::string_view text) {
    out += text;
    out += ',';
}

void NumberField(std::string& out, uint32_t value) {
    Number(out, value);
    out += ',';
}

bool WriteFile(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Closing comes first in the test so that the file is closed even after a short write; it also
    // flushes, so a full disk may show only here.
    return std::fclose(file) == 0 && written;
}

}  // namespace

bool CSyntheticDataset::WriteManyTypes(const std::string& folder, size_t types) {
    // Type numbers in a shuffled order: a multiplier prime to 10^k walks all of them.
    size_t span = 10;
    // Ends at the smallest power of ten, from 10 up, that is not below types: 25 gives 100.
    while (span < types) {
        span *= 10;
    }
    std::string fauna = "faunaid,type,name\n";
    std::string monsters = "faunaid,Level\n";
    fauna.reserve(types * 28);
    monsters.reserve(types * 12);
    Random random;
    size_t written = 0;
    for (size_t k = 0; written < types; ++k) {
        // With 25 types and a span of 100, k = 0 gives 13, which is kept, k = 1 to 4 give 32, 51,
        // 70 and 89, which are skipped, and k = 5 gives 8. Over one span of k each number comes up
        // once, so no type repeats and the loop ends.
        const size_t number = (k * 7919 + 13) % span;
        if (number >= types) {
            continue;
        }
        const uint32_t id = 100000 + static_cast<uint32_t>(written);
        NumberField(fauna, id);
        fauna.append(number % 2 == 0 ? "Kind " : "kind ");
        Number(fauna, static_cast<uint32_t>(number));
        fauna.append(",Creature ");
        Number(fauna, id);
        fauna += '\n';
        NumberField(monsters, id);
        Number(monsters, 1 + random.Below(120));
        monsters += '\n';
        ++written;
    }
    return WriteFile(folder + "/fauna.csv", fauna) && WriteFile(folder + "/monsters.csv", monsters);
}

bool CSyntheticDataset::Write(const std::string& folder, size_t creatures) {
    Random random;
    std::string fauna;
    std::string monsters;
    fauna.reserve(creatures * 190);
    monsters.reserve(creatures * 130);
    fauna.append(kFaunaHeader).append("\r\n");
    monsters.append("# Figures of made-up creatures for measurements\n");
    monsters.append(kMonstersHeader).append("\n");

    for (size_t i = 0; i < creatures; ++i) {
        const uint32_t id = 100000 + static_cast<uint32_t>(i);
        const std::string_view type = random.Pick(kTypes);
        const uint32_t level = 1 + random.Below(120);
        // Level 1 gives a scale of 13 and stats of 13 to 23; level 120 gives 370 and stats of 370
        // to 559.
        const uint32_t scale = 10 + level * 3;
        std::array<uint32_t, 9> stats{};
        for (uint32_t& s : stats) {
            s = scale + random.Below(scale / 2 + 5);
        }
        std::array<uint32_t, 7> figures{};
        for (uint32_t& f : figures) {
            f = random.Below(static_cast<uint32_t>(kFigures.size()));
        }

        NumberField(fauna, id);
        // Every fifth type is written in capitals now and then; they are the same type.
        if (i % 5 == 0 && random.Below(4) == 0) {
            for (char c : type) {
                fauna += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
            }
            fauna += ',';
        } else {
            Field(fauna, type);
        }
        if (random.Below(4) == 0) {
            // The name holds a comma, as in ~Gribble, Elder~, so the tildes are what keep it one
            // field.
            fauna.append("~").append(type).append(", ").append(random.Pick(kAdjectives));
            fauna.append("~,");
        } else {
            fauna.append(random.Pick(kAdjectives)).append(" ");
            Field(fauna, type);
        }
        Field(fauna, random.Pick(kSpawn));
        NumberField(fauna, level);
        for (uint32_t s : stats) {
            // About one stat in ten is written as 0 here, while the monsters row still gets the
            // real number.
            random.Below(10) == 0 ? Field(fauna, "0") : NumberField(fauna, s);
        }
        Field(fauna, random.Pick(kStyles));
        Field(fauna, "None");
        NumberField(fauna, level * 2);
        Field(fauna, random.Pick(kMagic));
        NumberField(fauna, 1 + level / 15);
        Field(fauna, "None");
        Field(fauna, random.Pick(kHeights));
        for (size_t t = 0; t < figures.size(); ++t) {
            // The indexes run from 0 to 7 but there are only seven words, so 7 is held at 6: it
            // reads "Very High" here and "0.8" in the monsters row.
            fauna.append(kRatings[std::min<size_t>(figures[t], kRatings.size() - 1)]);
            fauna.append(t + 1 < figures.size() ? "," : "\r\n");
        }

        if (random.Below(10) == 0) {
            continue;  // no monsters row for this one
        }
        // Creature 999 puts "# Survey book 0" before its own row; a creature left out above takes
        // its comment with it.
        if (i % 1000 == 999) {
            monsters.append("# Survey book ").append(std::to_string(i / 1000)).append("\n");
        }
        NumberField(monsters, id);
        Field(monsters, type);
        Field(monsters, "Common");
        NumberField(monsters, level);
        for (uint32_t s : stats) {
            NumberField(monsters, s);
        }
        Field(monsters, "Melee");
        Field(monsters, "Fast");
        for (int k = 0; k < 10; ++k) {
            NumberField(monsters, level + random.Below(40));
        }
        for (size_t t = 0; t < figures.size(); ++t) {
            monsters.append(kFigures[figures[t]]);
            monsters += t + 1 < figures.size() ? ',' : '\n';
        }
    }
    return WriteFile(folder + "/fauna.csv", fauna) && WriteFile(folder + "/monsters.csv", monsters);
}
