#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/CPackedNumbers.h"

class CDataset;
class CreatureRecord;

// The creatures of every type whose names hold a given text, for finding a creature by part of
// its name. The creatures are those the Name box can list: the fauna records with a "name" that
// belong to a type whose text is not empty. They are kept in the order of the lists on screen: by
// name as the Name box sorts it, then by type as the Type box sorts it, then in file order, so that
// two creatures of the same name and type are two entries. A search goes through them once, in that
// order.
//
// Rebuild after every reload of the dataset: the entries refer to its records and texts.
class CCreatureFinder {
  public:
    // How a text is ordered and searched: the key the lists sort it by (UTF-16 code units,
    // compared as CSortKey compares them), and the text as the user types it (UTF-8), which a
    // search looks in.
    struct TextForms {
        std::u16string sortKey;
        std::string typed;
    };
    using TextFormsOf = TextForms (*)(std::string_view bytes);

    struct Entry {
        const CreatureRecord* record;
        uint32_t typeId;    // its type's place in Types()
        uint32_t nameRank;  // its name's place among the different names, as sorted
    };
    // The entry's name as in the file, and the Type box's text of its type.
    static std::string_view NameOf(const Entry& entry);
    std::string_view TypeOf(const Entry& entry) const { return m_types[entry.typeId]; }

    struct Matches {
        std::vector<const Entry*> shown;  // the first ones, in order, at most as many as asked
        size_t count = 0;                 // all that match
    };

    // Takes the creatures of `dataset`, each text read through `forms`.
    void Rebuild(const CDataset& dataset, TextFormsOf forms);
    void Clear();
    size_t Size() const { return m_entries.size(); }
    // Every creature, in order.
    const std::vector<Entry>& Entries() const { return m_entries; }
    // The Type box's texts of the types that have creatures, in the Type box's order.
    const std::vector<std::string_view>& Types() const { return m_types; }

    // The creatures whose typed name holds `text`, ignoring the case of A to Z; the first
    // `most` of them are listed. An empty text matches none.
    Matches Find(std::string_view text, size_t most) const;
    // Sets `hits[i]` to 1 for every entry i that Find(`text`) would match, leaving the others;
    // `hits` holds Size() flags.
    void MarkMatches(std::string_view text, std::vector<uint8_t>& hits) const;
    // How many matched, and how many of them are listed when not all are: "no matches",
    // "1 match", "12 matches", "first 500 of 12,345".
    static std::string CountText(const Matches& matches);
    // A count with a comma between each group of three digits: "12,345".
    static std::string WithThousands(size_t number);

  private:
    // Calls `hit(i)` for each entry i whose typed name holds `text`, in order.
    template <class Hit>
    void ForEachMatch(std::string_view text, Hit hit) const;

    std::vector<Entry> m_entries;  // in order
    std::vector<std::string_view> m_types;
    // The different typed names of the entries, end to end, with A to Z in lower case; name d
    // runs up to m_ends[d], and entry i's name is m_typedNameOf[i]. Many creatures share a
    // name, so each is kept and searched once.
    std::string m_typedNames;
    std::vector<size_t> m_ends;
    CPackedNumbers m_typedNameOf;
};
