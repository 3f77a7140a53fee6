#!/usr/bin/env python3
"""Writes the dataset delivered with the program: resources/dataset/fauna.csv and monsters.csv,
and their identical ".original" copies. Every creature is made up here; the output is the same
on every run.

fauna.csv is tilde-quoted (names holding commas are wrapped in "~") with CR LF line ends;
monsters.csv is plain, with "#" comment lines and LF line ends. Both are Windows-1252 text.
"""

import os
import random
import sys

TYPES = [
    # (type as written, habitat, base level, level spread)
    ("Gribble", "Marshes", 2, 20),
    ("Thornback", "Brambles", 8, 30),
    ("Cinderling", "Ash Flats", 14, 30),
    ("Hollowfang", "Caves", 20, 35),
    ("Mirecrawler", "Bogs", 6, 25),
    ("Ashwraith", "Ruins", 40, 40),
    ("Glimmermoth", "Glades", 3, 20),
    ("Bramblekin", "Thickets", 10, 25),
    ("Frostmaw", "Glaciers", 45, 45),
    ("Duskwing", "Cliffs", 18, 30),
    ("Quillhog", "Meadows", 1, 15),
    ("Sludgeling", "Sewers", 5, 20),
    ("Vexcap", "Fungal Groves", 12, 30),
    ("Barrowgeist", "Barrows", 55, 40),
    ("Skarn", "Badlands", 30, 40),
    ("Tallowbeast", "Lowlands", 25, 30),
    ("Emberkite", "Volcanic Rim", 60, 40),
    ("Gloamstalker", "Deep Woods", 70, 40),
    ("Rimefang", "Tundra", 35, 40),
    ("Shardback", "Crystal Fields", 50, 45),
    ("Murkeel", "Black Lakes", 15, 30),
    ("Hexweaver", "Spires", 80, 40),
    ("Dunehusk", "Dunes", 22, 35),
    ("Coilwyrm", "Chasms", 90, 30),
    ("Puddlewump", "Riverbanks", 1, 10),
    ("Knellhound", "Graveyards", 28, 35),
    ("Lanternjack", "Fens", 16, 30),
    ("Oozeling", "Caverns", 4, 20),
]
# A few creatures carry a type spelt in other case; the program shows them as one type.
CASE_VARIANTS = {"Vexcap": "VEXCAP", "Murkeel": "murkeel"}

ADJECTIVES = [
    "Lesser", "Greater", "Elder", "Young", "Pale", "Ravenous", "Ironhide", "Feral", "Ancient",
    "Sickly", "Howling", "Blighted", "Crowned", "Scarred", "Gilded", "Hungry", "Mottled",
    "Sunken", "Grim", "Wild", "Bloated", "Hooded", "Twisted", "Moonlit",
]
TITLES = ["Matriarch", "Warden", "Broodmother", "Chieftain", "Sentinel", "Prowler", "Tyrant",
          "Hatchling", "Shaman", "Drudge"]
# Names written in the system code page (Windows-1252), with the byte 0xE9 (e acute).
CODE_PAGE_NAMES = {"Glimmermoth": b"Ros\xe9 Glimmermoth", "Duskwing": b"Fl\xe9chette Duskwing"}

RATINGS = ["Very Low", "Low", "Below Average", "Average", "Above Average", "High", "Very High"]
RATING_LIMITS = [0.45, 0.7, 0.9, 1.1, 1.35, 1.7]
FIGURES = ["0.25", "0.4", "0.5", "0.6", "0.75", "0.8", "0.9", "1", "1.1", "1.2", "1.25", "1.4",
           "1.5", "1.75", "2", "2.5"]

SPAWN_TYPES = ["Roaming", "Camp", "Lair", "Dungeon", "Generator", "Solitary"]
ATTACK_STYLES = ["Slash", "Pierce", "Bludgeon", "Slash/Pierce", "Claw", "Bite", "Sting"]
RANGED = ["None", "Spit", "Quills", "Thrown Rocks", "Bolts"]
MAGIC = ["None", "Frost Lance", "Ember Dart", "Acid Spray", "Spark Arc", "Drain Life"]
BUFFS = ["None", "Weakness", "Slow", "Armor Rot", "Hex of Frailty", "Blessing of Bark"]
HEIGHTS = ["Low", "Medium", "High", "Low/Medium", "Medium/High"]
STYLES = ["Melee", "Missile", "Magic", "Melee/Magic", "Melee/Missile"]
SUBTYPES = ["Common", "Elite", "Boss", "Swarm", "Spectral"]
HEALTH_RATES = ["Slow", "Normal", "Fast", "Very Fast"]
TREASURE = ["None", "Trinkets", "Coins", "Gems", "Rare"]

FAUNA_COLUMNS = [
    "faunaid", "type", "name", "spawntype", "level", "strength", "endurance", "coordination",
    "quickness", "focus", "self", "health", "stamina", "mana", "attack_style", "ranged_attack",
    "magic_def", "magic_attack", "max_spell_lvl", "magic_buff", "attack_height", "armor_slash",
    "armor_pierce", "armor_bludgeon", "armor_cold", "armor_fire", "armor_acid",
    "armor_electricity", "habitat",
]
MONSTER_COLUMNS = [
    "faunaid", "Type", "Sub-Type", "Level", "Strength", "Endurance", "Coordination", "Quickness",
    "Focus", "Self", "Health", "Stamina", "Mana", "Style", "Health Rate", "Deception", "Run",
    "Basic Damage Rating", "Basic Armor Rating", "Melee Defense", "Melee Combat",
    "Missile Defense", "Magic Resistance", "Magic Skill", "Max Spell Level", "Slashing",
    "Piercing", "Bludgeoning", "Cold", "Fire", "Acid", "Electricity", "Treasure",
]
ATTRIBUTES = ["strength", "endurance", "coordination", "quickness", "focus", "self"]


def rating_word(figure):
    value = float(figure)
    for word, limit in zip(RATINGS, RATING_LIMITS):
        if value <= limit:
            return word
    return RATINGS[-1]


def quoted(text, rng=None):
    """A fauna.csv field: wrapped in tildes when it holds a comma, and now and then (given
    `rng`) when it does not, padded with blanks that the reader trims."""
    if "," in text:
        return "~" + text + "~"
    if rng is not None and rng.random() < 0.05:
        return "~ " + text + " ~"
    return text


def make_creatures(rng):
    creatures = []
    used_names = set()
    faunaid = 1000
    for index, (type_name, habitat, base_level, spread) in enumerate(TYPES):
        for n in range(15 + rng.randrange(6)):
            faunaid += 1 + rng.randrange(4)
            while True:
                form = rng.randrange(10)
                if form < 3:
                    name = f"{type_name}, {rng.choice(ADJECTIVES)}"
                elif form < 5:
                    name = f"{rng.choice(ADJECTIVES)} {type_name} {rng.choice(TITLES)}"
                else:
                    name = f"{rng.choice(ADJECTIVES)} {type_name}"
                if name not in used_names:
                    break
            used_names.add(name)
            shown_type = type_name
            if type_name in CASE_VARIANTS and n % 4 == 3:
                shown_type = CASE_VARIANTS[type_name]
            level = min(120, max(1, base_level + rng.randrange(spread)))
            creatures.append({"faunaid": str(faunaid), "type": shown_type, "name": name,
                              "habitat": habitat, "level": level, "type_index": index})
    # Two creatures named in the system code page.
    for type_name, raw in CODE_PAGE_NAMES.items():
        next(c for c in creatures if c["type"] == type_name)["name_bytes"] = raw
    return creatures


def stats(rng, level):
    scale = 10 + level * 3
    values = {a: scale + rng.randrange(scale // 2 + 5) for a in ATTRIBUTES}
    values["health"] = level * 12 + rng.randrange(level * 6 + 10)
    values["stamina"] = level * 10 + rng.randrange(level * 5 + 10)
    values["mana"] = rng.choice([0, level * 8 + rng.randrange(level * 4 + 10)])
    return values


def fauna_row(rng, creature, figures, values):
    level = creature["level"]
    fields = {
        "faunaid": creature["faunaid"],
        "type": creature["type"],
        "spawntype": rng.choice(SPAWN_TYPES),
        "level": str(level),
        "attack_style": rng.choice(ATTACK_STYLES),
        "ranged_attack": rng.choice(RANGED),
        "magic_def": str(level * 2 + rng.randrange(60)),
        "magic_attack": rng.choice(MAGIC),
        "max_spell_lvl": str(min(8, 1 + level // 15)),
        "magic_buff": rng.choice(BUFFS),
        "attack_height": rng.choice(HEIGHTS),
        "habitat": creature["habitat"],
    }
    for key in ATTRIBUTES + ["health", "stamina", "mana"]:
        fields[key] = str(values[key])
    # The fauna file often leaves a value out, as "0" or empty, so that the monsters value shows.
    for key in ["strength", "endurance", "coordination", "quickness", "focus", "self", "health",
                "stamina", "mana", "magic_def", "max_spell_lvl", "spawntype"]:
        roll = rng.random()
        if roll < 0.08:
            fields[key] = "0"
        elif roll < 0.14:
            fields[key] = ""
    for column, figure in zip(FAUNA_COLUMNS[21:28], figures):
        roll = rng.random()
        if roll < 0.03:
            word = ""
        elif roll < 0.05:
            word = rng.choice(["Unknown", "Varies", "average"])
        else:
            word = rating_word(figure)
        fields[column] = word
    out = []
    for column in FAUNA_COLUMNS:
        if column == "name":
            raw = creature.get("name_bytes")
            out.append(raw if raw else quoted(creature["name"], rng).encode("cp1252"))
        else:
            out.append(quoted(fields[column]).encode("cp1252"))
    return b",".join(out)


def monsters_row(rng, creature, figures, values):
    level = creature["level"]
    fields = {
        "faunaid": creature["faunaid"],
        "Type": TYPES[creature["type_index"]][0],
        "Sub-Type": rng.choice(SUBTYPES),
        "Level": str(level),
        "Style": rng.choice(STYLES),
        "Health Rate": rng.choice(HEALTH_RATES),
        "Deception": str(level * 2 + rng.randrange(40)),
        "Run": str(level * 3 + rng.randrange(80)),
        "Basic Damage Rating": str(level // 2 + 5 + rng.randrange(20)),
        "Basic Armor Rating": str(level * 3 + rng.randrange(50)),
        "Melee Defense": str(level * 4 + rng.randrange(60)),
        "Melee Combat": str(level * 4 + rng.randrange(70)),
        "Missile Defense": str(level * 3 + rng.randrange(60)),
        "Magic Resistance": str(level * 2 + rng.randrange(60)),
        "Magic Skill": str(rng.choice([0, level * 3 + rng.randrange(50)])),
        "Max Spell Level": str(min(8, 1 + level // 15)),
        "Treasure": rng.choice(TREASURE),
    }
    names = ["Strength", "Endurance", "Coordination", "Quickness", "Focus", "Self", "Health",
             "Stamina", "Mana"]
    for name, key in zip(names, ATTRIBUTES + ["health", "stamina", "mana"]):
        fields[name] = str(values[key])
    for name, figure in zip(MONSTER_COLUMNS[25:32], figures):
        fields[name] = figure
    # Now and then a figure is missing or not a number at all.
    if rng.random() < 0.05:
        fields[rng.choice(MONSTER_COLUMNS[25:32])] = ""
    if rng.random() < 0.01:
        fields[rng.choice(MONSTER_COLUMNS[25:32])] = "n/a"
    return ",".join(fields[c] for c in MONSTER_COLUMNS).encode("cp1252")


def build(rng):
    creatures = make_creatures(rng)
    creatures.sort(key=lambda c: int(c["faunaid"]))
    fauna = [",".join(FAUNA_COLUMNS).encode("ascii")]
    monsters = [
        b"# Ambervale creature figures, compiled by the Tallowick survey of the Wild Reaches.",
        b"# Figures under Slashing to Electricity are armour multipliers: 1 is ordinary.",
        ",".join(MONSTER_COLUMNS).encode("ascii"),
    ]
    for number, creature in enumerate(creatures):
        values = stats(rng, creature["level"])
        figures = [rng.choice(FIGURES) for _ in range(7)]
        fauna.append(fauna_row(rng, creature, figures, values))
        if number % 60 == 59:
            monsters.append(f"# Survey book {number // 60 + 2}".encode("ascii"))
        if rng.random() < 0.9:
            monsters.append(monsters_row(rng, creature, figures, values))
    return b"\r\n".join(fauna) + b"\r\n", b"\n".join(monsters) + b"\n", len(creatures)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "resources", "dataset")
    fauna, monsters, count = build(random.Random(20240611))
    os.makedirs(out, exist_ok=True)
    for name, data in [("fauna.csv", fauna), ("monsters.csv", monsters)]:
        for suffix in ["", ".original"]:
            with open(os.path.join(out, name + suffix), "wb") as f:
                f.write(data)
    print(f"{count} creatures in {len(TYPES)} types written to {out}")


if __name__ == "__main__":
    main()
