/*
 * Builds a sorted list of the named creatures and answers searches for a piece of text in their
 * names. Rebuild ranks the types first, because the creature sort needs those ranks, then sorts
 * the creatures and stores each different lower-case name once in one long string. Find and
 * MarkMatches both go through ForEachMatch, which searches that string and then walks the entries,
 * so the two agree on what matches. Entries and type texts point into the dataset, which must
 * therefore stay unchanged while they are in use.
 */
#include "data/CCreatureFinder.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "app/CSortKey.h"
#include "data/CDataset.h"
#include "platform/AsciiCase.h"

std::string CCreatureFinder::WithThousands(size_t number) {
    std::string digits = std::to_string(number);
    // Working from the right keeps the positions still to come unshifted: 1234567 becomes 1234,567
    // at 7, then 1,234,567 at 4, and stops at 1. Stopping at 3 keeps 123 from getting a leading
    // comma.
    for (size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, 1, ',');
    }
    return digits;
}

std::string_view CCreatureFinder::NameOf(const Entry& entry) {
    return entry.record != nullptr ? entry.record->Find("name").value_or(std::string_view())
                                   : std::string_view();
}

void CCreatureFinder::Clear() {
    m_entries = {};
    m_types = {};
    m_typedNames = {};
    m_ends = {};
    m_typedNameOf.Clear();
}

void CCreatureFinder::Rebuild(const CDataset& dataset, TextFormsOf forms) {
    // Clearing before the early return leaves an empty finder, not the entries of the previous
    // dataset.
    Clear();
    const auto& records = dataset.m_faunaRecords.Records();
    if (records.empty() || forms == nullptr) {
        return;
    }

    // The types, ranked in the Type box's order; types whose texts sort alike share a rank.
    struct Type {
        std::string_view name;
        std::u16string key;
        const CDataset::RecordList* records;
        // The rank orders creatures and the id finds the type's text. Four types of which the
        // middle two sort alike get ranks 0, 1, 1, 2 but ids 0, 1, 2, 3.
        uint32_t rank = 0;
        uint32_t id = 0;
    };
    std::vector<Type> types;
    types.reserve(dataset.m_typeIndex.size());
    for (const auto& [key, list] : dataset.m_typeIndex) {
        // The Name box lists no creature of the type without a text.
        const auto name = dataset.m_typeNames.find(key);
        if (name != dataset.m_typeNames.end() && !name->second.empty()) {
            types.push_back({name->second, forms(name->second).sortKey, &list});
        }
    }
    std::vector<CSortKey> typeOrder;
    typeOrder.reserve(types.size());
    for (size_t t = 0; t < types.size(); ++t) {
        typeOrder.push_back(CSortKey::Make(types[t].key, static_cast<uint32_t>(t)));
    }
    std::sort(typeOrder.begin(), typeOrder.end(), CSortKey::Less());
    uint32_t rank = 0;
    for (size_t i = 0; i < typeOrder.size(); ++i) {
        if (i > 0 && CSortKey::CompareKeys(typeOrder[i - 1], typeOrder[i]) != 0) {
            ++rank;
        }
        types[typeOrder[i].index].rank = rank;
        types[typeOrder[i].index].id = static_cast<uint32_t>(i);
    }
    m_types.reserve(typeOrder.size());
    for (const CSortKey& key : typeOrder) {
        // Filled in the same order that gave out the ids, so that m_types[id] is the text of that
        // type.
        m_types.push_back(types[key.index].name);
    }

    // Every named creature of a type, with the forms of its name.
    struct Candidate {
        Entry entry;
        uint32_t typeRank;
        size_t position;  // in the file
        TextForms forms;
    };
    std::vector<Candidate> candidates;
    for (const Type& type : types) {
        for (const CreatureRecord* record : *type.records) {
            const std::optional<std::string_view> name = record->Find("name");
            if (name.has_value()) {
                // The position is a pointer difference, so the lists of the type index must point
                // into the very array that `records` is. The name rank stays 0 until the sort is
                // done.
                candidates.push_back({{record, type.id, 0},
                                      type.rank,
                                      static_cast<size_t>(record - records.data()),
                                      forms(*name)});
            }
        }
    }
    std::vector<CSortKey> order;
    order.reserve(candidates.size());
    for (size_t i = 0; i < candidates.size(); ++i) {
        order.push_back(CSortKey::Make(candidates[i].forms.sortKey, static_cast<uint32_t>(i)));
    }
    std::sort(order.begin(), order.end(), [&candidates](const CSortKey& a, const CSortKey& b) {
        const int byName = CSortKey::CompareKeys(a, b);
        if (byName != 0) {
            return byName < 0;
        }
        const Candidate& x = candidates[a.index];
        const Candidate& y = candidates[b.index];
        if (x.typeRank != y.typeRank) {
            return x.typeRank < y.typeRank;
        }
        // std::sort is not stable, so the file position is what fixes the order of creatures equal
        // in name and type.
        return x.position < y.position;
    });

    // Each different typed name once, in the order first met.
    std::unordered_map<std::string_view, uint32_t> typedNames;
    std::vector<uint32_t> typedNameOf;
    m_entries.reserve(order.size());
    typedNameOf.reserve(order.size());
    uint32_t nameRank = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && CSortKey::CompareKeys(order[i - 1], order[i]) != 0) {
            ++nameRank;
        }
        Candidate& candidate = candidates[order[i].index];
        m_entries.push_back(candidate.entry);
        m_entries.back().nameRank = nameRank;
        // Lower case must come before the map sees the text, since the map's keys are views of
        // this string. `candidates` no longer grows here, so the views stay valid.
        LowerAsciiInPlace(candidate.forms.typed);
        // A new name's number is the count of ends before its own is added. "drudge" then "rat"
        // give the string "drudgerat" with ends 6 and 9, numbered 0 and 1; a repeated name gets
        // its first number back.
        const auto [at, added] =
            typedNames.try_emplace(candidate.forms.typed, static_cast<uint32_t>(m_ends.size()));
        if (added) {
            m_typedNames += at->first;
            m_ends.push_back(m_typedNames.size());
        }
        typedNameOf.push_back(at->second);
    }
    m_typedNames.shrink_to_fit();
    m_ends.shrink_to_fit();
    // The second argument is the largest number to be packed; the test for empty keeps size() - 1
    // from wrapping round.
    m_typedNameOf.Assign(typedNameOf,
                         m_ends.empty() ? 0 : static_cast<uint32_t>(m_ends.size() - 1));
}

template <class Hit>
void CCreatureFinder::ForEachMatch(std::string_view text, Hit hit) const {
    // An empty text would be found at every position, so it is turned away here.
    if (text.empty() || m_entries.empty()) {
        return;
    }
    const std::string wanted = LowerAsciiCopy(text);
    const std::string_view names(m_typedNames);
    // The different names that hold the text, then the entries that have one of them.
    std::vector<uint8_t> holds(m_ends.size(), 0);
    bool any = false;
    size_t name = 0;
    size_t from = 0;
    for (;;) {
        const size_t found = names.find(wanted, from);
        if (found == std::string_view::npos) {
            break;
        }
        // The name that holds the hit's start: the hits come in order, and so do they.
        while (m_ends[name] <= found) {
            ++name;
        }
        // A hit that runs on into the next name is no match; this name holds none after it.
        if (found + wanted.size() <= m_ends[name]) {
            holds[name] = 1;
            any = true;
        }
        // One hit settles a name, so the search goes on at the start of the next one.
        from = m_ends[name];
        ++name;
        if (name == m_ends.size()) {
            break;
        }
    }
    for (size_t entry = 0; any && entry < m_entries.size(); ++entry) {
        if (holds[m_typedNameOf[entry]] != 0) {
            hit(entry);
        }
    }
}

CCreatureFinder::Matches CCreatureFinder::Find(std::string_view text, size_t most) const {
    Matches matches;
    ForEachMatch(text, [this, &matches, most](size_t entry) {
        // Counting goes on after the list is full, so `count` is the total even when `most` is 0.
        // The listed pointers refer to m_entries and last only until the next Rebuild or Clear.
        ++matches.count;
        if (matches.shown.size() < most) {
            matches.shown.push_back(&m_entries[entry]);
        }
    });
    return matches;
}

void CCreatureFinder::MarkMatches(std::string_view text, std::vector<uint8_t>& hits) const {
    // Too short a vector is left untouched, as marking would write past its end.
    if (hits.size() < m_entries.size()) {
        return;
    }
    ForEachMatch(text, [&hits](size_t entry) { hits[entry] = 1; });
}

std::string CCreatureFinder::CountText(const Matches& matches) {
    if (matches.count == 0) {
        return "no matches";
    }
    if (matches.shown.size() < matches.count) {
        return "first " + WithThousands(matches.shown.size()) + " of " +
               WithThousands(matches.count);
    }
    return WithThousands(matches.count) + (matches.count == 1 ? " match" : " matches");
}
