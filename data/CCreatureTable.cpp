/*
 * Presents the finder's creatures as table rows that can be sorted by a column and filtered by
 * name and type. Rebuild numbers the creatures by type and then name, and that number is what the
 * sort, the filter and the callers pass around; m_entryOfCreature leads from it to the finder's
 * entry. Sort fills m_sorted and ApplyFilter picks from it, so a new sort must be followed by a
 * new filtering, while a new filter needs no sort. Cell texts come from a sheet filled on request,
 * and only the ranks of columns already sorted by are kept.
 */
#include "data/CCreatureTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <numeric>
#include <optional>
#include <unordered_map>

#include "app/CSortKey.h"
#include "data/CDataset.h"
#include "platform/CParallelShares.h"

namespace {

using Text = std::string CCreatureSheet::*;
using S = CCreatureSheet;
using T = CCreatureTable;

// The sheet value shown in each column from Level to Spell Level, with its caption.
struct SheetColumn {
    const char* caption;
    Text member;
};
// Indexed by column minus kLevel, so the rows must stand in the order of the Column enum: kHealth
// is kLevel + 2 and takes row 2.
constexpr SheetColumn kSheetColumns[] = {
    {"Level", &S::m_level},
    {"Spawn Type", &S::m_spawnType},
    {"Health", &S::m_health},
    {"Stamina", &S::m_stamina},
    {"Mana", &S::m_mana},
    {"Strength", &S::m_strength},
    {"Endurance", &S::m_endurance},
    {"Coordination", &S::m_coordination},
    {"Quickness", &S::m_quickness},
    {"Focus", &S::m_focus},
    {"Self", &S::m_self},
    {"Attack Style", &S::m_attackStyle},
    {"Dam. Rating", &S::m_damageRating},
    {"Armor Rating", &S::m_armorRating},
    {"Run", &S::m_run},
    {"Magic Defense", &S::m_magicDefense},
    {"Spell Level", &S::m_spellLevel},
};
// Catches a row added or left out, but not two rows swapped.
static_assert(std::size(kSheetColumns) == T::kFirstDamageType - T::kLevel);

const SheetColumn* SheetColumnOf(int column) {
    return column >= T::kLevel && column < T::kFirstDamageType ? &kSheetColumns[column - T::kLevel]
                                                               : nullptr;
}

// The damage-type index of a damage-type column, or -1.
int DamageTypeOf(int column) {
    return column >= T::kFirstDamageType && column < T::kBestAttack ? column - T::kFirstDamageType
                                                                    : -1;
}

// How many creatures a thread works out when a column's values are worked out on several.
constexpr size_t kCreaturesPerShare = 4096;

// A place in an order from its number, with `second` breaking ties, as one number to sort.
uint64_t Pair(uint32_t first, uint32_t second) {
    // The high half decides and the low half breaks ties: Pair(1, 900) sorts before Pair(2, 5).
    // Cutting the result to 32 bits gives `second` back.
    return static_cast<uint64_t>(first) << 32 | second;
}

// Each item's place among the different ones of `keys`, sorted by `less`: equal keys share it.
template <class Key, class Less>
std::vector<uint32_t> DenseRanks(const std::vector<Key>& keys, Less less) {
    // Sorts indices, not keys, so that each rank can be written back to its item's own place. Keys
    // 30, 10, 30 give the order 1, 0, 2 and the ranks 1, 0, 1. How equal keys fall among
    // themselves does not matter, as they share a rank.
    std::vector<uint32_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(),
              [&](uint32_t a, uint32_t b) { return less(keys[a], keys[b]); });
    std::vector<uint32_t> ranks(keys.size());
    uint32_t rank = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        // In sorted order a key is never less than the one before it, so this one test is enough
        // to tell a new value from an equal one.
        if (i > 0 && less(keys[order[i - 1]], keys[order[i]])) {
            ++rank;
        }
        ranks[order[i]] = rank;
    }
    return ranks;
}

}  // namespace

CCreatureTable::ColumnKind CCreatureTable::KindOf(int column) {
    switch (column) {
        case kName:
        case kType:
        case kSpawnType:
        case kAttackStyle:
        case kBestAttack:
            return ColumnKind::Text;
        default:
            // Only the damage-type columns are ratings. kDamageRating lies outside their range and
            // is ordered as a number, despite its caption.
            return DamageTypeOf(column) >= 0 ? ColumnKind::Rating : ColumnKind::Number;
    }
}

const char* CCreatureTable::Caption(int column) {
    if (const SheetColumn* sheet = SheetColumnOf(column)) {
        return sheet->caption;
    }
    if (const int type = DamageTypeOf(column); type >= 0) {
        return CCreatureSheet::DamageTypeAt(type).name;
    }
    switch (column) {
        case kName:
            return "Name";
        case kType:
            return "Type";
        case kBestAttack:
            return "Best Attack";
        default:
            return "";
    }
}

bool CCreatureTable::ReadNumber(std::string_view text, double& number) {
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        return false;
    }
    // std::from_chars does not skip leading blanks, and trailing ones would fail the test that the
    // whole text was read.
    text = text.substr(start, text.find_last_not_of(" \t") + 1 - start);
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first == last) {
        return false;
    }
    double value = 0.0;
    const std::from_chars_result result = std::from_chars(first, last, value);
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value)) {
        return false;
    }
    number = value;
    return true;
}

std::string CCreatureTable::CountText(size_t count) {
    if (count == 0) {
        return "no creatures";
    }
    return CCreatureFinder::WithThousands(count) + (count == 1 ? " creature" : " creatures");
}

void CCreatureTable::Clear() {
    m_dataset = nullptr;
    m_finder.Clear();
    m_entryOfCreature = {};
    // RanksOf judges kept ranks by their size alone, so a reload with the same number of creatures
    // would reuse stale ranks if they were not dropped here.
    for (CColumnRanks& ranks : m_ranks) {
        ranks.Clear();
    }
    m_sorted = {};
    m_shown = {};
    m_allShown = true;
}

void CCreatureTable::Rebuild(const CDataset& dataset, CCreatureFinder::TextFormsOf forms) {
    Clear();
    m_dataset = &dataset;
    m_forms = forms;
    m_finder.Rebuild(dataset, forms);
    const std::vector<CCreatureFinder::Entry>& entries = m_finder.Entries();

    // The finder's order is by name, then type, then file; by type first (a counting sort,
    // which keeps that order within a type) it is the Type and Name boxes' order.
    std::vector<uint32_t> firstOfType(m_finder.Types().size() + 1, 0);
    for (const CCreatureFinder::Entry& entry : entries) {
        // Counting one place further on makes the running sum give each type's first slot. Entries
        // of types 1, 0, 1 give 0, 1, 2 and then 0, 1, 3, so type 0 starts at 0 and type 1 at 1.
        ++firstOfType[entry.typeId + 1];
    }
    std::partial_sum(firstOfType.begin(), firstOfType.end(), firstOfType.begin());
    m_entryOfCreature.resize(entries.size());
    for (size_t e = 0; e < entries.size(); ++e) {
        // Each entry takes its type's next free slot; in that example the creatures 0, 1, 2 become
        // the entries 1, 0, 2.
        m_entryOfCreature[firstOfType[entries[e].typeId]++] = static_cast<uint32_t>(e);
    }
    // The new dataset may have fewer types, and a filter on a place that is gone would show no
    // rows.
    if (m_filterType >= static_cast<int>(m_finder.Types().size())) {
        m_filterType = kAllTypes;
    }
    Sort();
    ApplyFilter();
}

const CreatureRecord* CCreatureTable::RecordOf(size_t creature) const {
    return creature < m_entryOfCreature.size()
               ? m_finder.Entries()[m_entryOfCreature[creature]].record
               : nullptr;
}

void CCreatureTable::FillSheetOf(size_t creature, CCreatureSheet& sheet) const {
    const CreatureRecord* fauna = RecordOf(creature);
    // For a creature number out of range the sheet is left as it was, so a reused sheet still
    // holds the previous creature.
    if (fauna == nullptr || m_dataset == nullptr) {
        return;
    }
    // The monsters record the main window would take: the one filed under its "faunaid".
    const std::optional<std::string_view> id = fauna->Find(CDataset::kCreatureIdColumn);
    sheet.FillSheet(*fauna, id.has_value() ? m_dataset->FindMonster(*id) : nullptr);
}

// Names and types come from the finder and ignore `sheet`. The columns from Level to Spell Level
// return a view into `sheet`, which holds only until that sheet is filled again or destroyed.
std::string_view CCreatureTable::ValueOf(size_t creature, const CCreatureSheet& sheet,
                                         int column) const {
    if (column == kName || column == kType) {
        if (creature >= m_entryOfCreature.size()) {
            return {};
        }
        const CCreatureFinder::Entry& entry = m_finder.Entries()[m_entryOfCreature[creature]];
        return column == kName ? CCreatureFinder::NameOf(entry) : m_finder.TypeOf(entry);
    }
    if (const SheetColumn* value = SheetColumnOf(column)) {
        return sheet.*value->member;
    }
    if (const int type = DamageTypeOf(column); type >= 0) {
        // The rating word of the standings row that shows the type; a type no row shows (it
        // has neither a word nor a figure) has none.
        for (size_t row = 0; row < sheet.m_standingOrder.size(); ++row) {
            // The ratings run by row, not by type: if the order starts 4, 0, the word for type 0
            // is in row 1.
            if (sheet.m_standingOrder[row] == static_cast<uint32_t>(type)) {
                return sheet.m_standingRatings[row];
            }
        }
        return CCreatureSheet::kPlaceholder;
    }
    if (column == kBestAttack) {
        // The best attack is the type in the first standings row; with no rows, or an unknown type
        // there, the placeholder is shown.
        const uint32_t top = sheet.m_standingOrder.empty() ? CCreatureSheet::kUnknown
                                                           : sheet.m_standingOrder.front();
        return top == CCreatureSheet::kUnknown
                   ? std::string_view(CCreatureSheet::kPlaceholder)
                   : std::string_view(CCreatureSheet::DamageTypeAt(static_cast<int>(top)).name);
    }
    return {};
}

std::vector<uint32_t> CCreatureTable::WorkOutRanks(int column) const {
    const size_t count = CreatureCount();
    // Every creature's sheet, on several threads, each turned into what its order needs.
    const auto forEachValue = [this, count, column](auto take) {
        // `take` runs on several threads at once, so each callback below writes only to element c
        // of a vector that already has its full size. Appending to a shared vector here would be a
        // data race.
        CParallelShares::Run(count, kCreaturesPerShare, CParallelShares::kMaxShares,
                             [this, column, &take](size_t begin, size_t end) {
                                 // One sheet serves a whole share, so the text handed to `take`
                                 // may be overwritten by the next creature and must be used or
                                 // copied at once.
                                 CCreatureSheet sheet;
                                 for (size_t c = begin; c < end; ++c) {
                                     FillSheetOf(c, sheet);
                                     take(c, ValueOf(c, sheet, column));
                                 }
                             });
    };
    switch (KindOf(column)) {
        case ColumnKind::Rating: {
            // The words' ranks, then their places among the different ones.
            std::vector<uint32_t> words(count);
            forEachValue([&words](size_t c, std::string_view value) {
                words[c] = CCreatureSheet::RatingRank(value);
            });
            std::vector<uint32_t> ranks = DenseRanks(words, std::less<uint32_t>());
            for (size_t c = 0; c < count; ++c) {
                // DenseRanks gives unknown words an ordinary rank, which a descending sort would
                // turn round with the rest. kLast is the mark that Sort leaves in place.
                if (words[c] == CCreatureSheet::kUnknown) {
                    ranks[c] = kLast;
                }
            }
            return ranks;
        }
        case ColumnKind::Number: {
            // No number reads as NaN, which stays after every number.
            std::vector<double> numbers(count);
            forEachValue([&numbers](size_t c, std::string_view value) {
                double number = 0.0;
                numbers[c] = ReadNumber(value, number) ? number : std::nan("");
            });
            std::vector<uint32_t> ranks = DenseRanks(numbers, [](double a, double b) {
                // With a plain a < b, NaN would count as equal to every number, which is no valid
                // order for std::sort. The second half puts NaN after the numbers: 5, NaN, 3 get
                // the ranks 1, 2, 0, and the NaN's 2 is then replaced by kLast.
                return a < b || (!std::isnan(a) && std::isnan(b));
            });
            for (size_t c = 0; c < count; ++c) {
                if (std::isnan(numbers[c])) {
                    ranks[c] = kLast;
                }
            }
            return ranks;
        }
        case ColumnKind::Text:
            break;
    }

    // Texts: the sort key of each different one, made once.
    std::vector<std::string> texts(count);
    // The text is copied because the sheet behind the view is reused.
    forEachValue([&texts](size_t c, std::string_view value) { texts[c] = value; });
    std::unordered_map<std::string_view, uint32_t> distinct;
    std::vector<uint32_t> textOf(count);
    std::vector<std::u16string> keys;
    for (size_t c = 0; c < count; ++c) {
        // The map's keys are views of `texts`, which must not change from here on. A new text's
        // number is also its index in `keys`, since both grow together.
        const auto [at, added] = distinct.emplace(texts[c], static_cast<uint32_t>(distinct.size()));
        if (added) {
            keys.push_back(m_forms != nullptr ? m_forms(texts[c]).sortKey : std::u16string());
        }
        textOf[c] = at->second;
    }
    std::vector<CSortKey> sortKeys;
    sortKeys.reserve(keys.size());
    for (size_t k = 0; k < keys.size(); ++k) {
        sortKeys.push_back(CSortKey::Make(keys[k], static_cast<uint32_t>(k)));
    }
    // Different texts whose keys compare equal share a rank here. No text gets kLast, so in a Text
    // column the placeholder is sorted like any other word and moves with the direction.
    const std::vector<uint32_t> keyRanks = DenseRanks(
        sortKeys,
        [](const CSortKey& a, const CSortKey& b) { return CSortKey::CompareKeys(a, b) < 0; });
    std::vector<uint32_t> ranks(count);
    for (size_t c = 0; c < count; ++c) {
        ranks[c] = keyRanks[textOf[c]];
    }
    return ranks;
}

void CCreatureTable::CColumnRanks::Keep(std::vector<uint32_t> ranks) {
    uint32_t largest = 0;
    for (const uint32_t rank : ranks) {
        if (rank != kLast) {
            largest = std::max(largest, rank);
        }
    }
    // kLast itself would need all 32 bits, so it is stored as one more than the largest real rank.
    // The ranks 0, 2, kLast, 1 are kept as 0, 2, 3, 1, and reading turns the 3 back into kLast.
    m_last = largest + 1;
    for (uint32_t& rank : ranks) {
        if (rank == kLast) {
            rank = m_last;
        }
    }
    m_ranks.Assign(ranks, m_last);
}

const CCreatureTable::CColumnRanks& CCreatureTable::RanksOf(int column) {
    CColumnRanks& ranks = m_ranks[static_cast<size_t>(column)];
    // A cleared column has size 0, so its ranks are worked out on the first sort by it and then
    // reused until Clear. The column must be in range, which Sort has checked.
    if (ranks.Size() != CreatureCount()) {
        ranks.Keep(WorkOutRanks(column));
    }
    return ranks;
}

void CCreatureTable::SortBy(int column, bool descending) {
    // kNoColumn passes this test and brings back the unsorted order; other numbers outside the
    // columns change nothing.
    if (column < kNoColumn || column >= kColumns) {
        return;
    }
    m_sortColumn = column;
    m_descending = descending;
    Sort();
    // m_shown follows the order of m_sorted, so it has to be picked again after the sort.
    ApplyFilter();
}

void CCreatureTable::Filter(std::string_view text, int typeId) {
    m_filterText = text;
    m_filterType = typeId;
    ApplyFilter();
}

void CCreatureTable::Sort() {
    const size_t count = CreatureCount();
    m_sorted.resize(count);
    if (m_sortColumn < 0 || m_sortColumn >= kColumns) {
        // Creature numbers already run by type and name, so counting up is that order; the
        // direction has no effect here.
        std::iota(m_sorted.begin(), m_sorted.end(), 0u);
    } else {
        // By place in the column's order, reversed when descending but for the values that
        // stay last; ties by creature number. Names and types have their places already.
        std::vector<uint64_t> keys(count);
        const auto place = [this, &keys, count](auto rankOf) {
            for (size_t c = 0; c < count; ++c) {
                const uint32_t rank = rankOf(c);
                // Descending turns rank 0 into kLast - 1 and rank 1 into kLast - 2, so larger
                // ranks sort first while kLast stays above them all. The creature number in the
                // low half is not reversed, so ties keep their order in both directions.
                keys[c] = Pair(m_descending && rank != kLast ? kLast - 1 - rank : rank,
                               static_cast<uint32_t>(c));
            }
        };
        if (m_sortColumn == kName || m_sortColumn == kType) {
            const std::vector<CCreatureFinder::Entry>& entries = m_finder.Entries();
            const bool byName = m_sortColumn == kName;
            // The finder's ranks are per entry, so the creature number is translated first. Taking
            // them from there spares filling a sheet for each creature.
            place([this, &entries, byName](size_t c) {
                const CCreatureFinder::Entry& entry = entries[m_entryOfCreature[c]];
                return byName ? entry.nameRank : entry.typeId;
            });
        } else {
            const CColumnRanks& ranks = RanksOf(m_sortColumn);
            place([&ranks](size_t c) { return ranks[c]; });
        }
        std::sort(keys.begin(), keys.end());
        for (size_t i = 0; i < count; ++i) {
            // The cast drops the rank in the high half and leaves the creature number.
            m_sorted[i] = static_cast<uint32_t>(keys[i]);
        }
    }
}

void CCreatureTable::ApplyFilter() {
    const size_t count = CreatureCount();
    const bool anyType = m_filterType == kAllTypes;
    // When nothing is filtered out, readers take m_sorted directly and m_shown stays empty.
    m_allShown = m_filterText.empty() && anyType;
    m_shown = {};
    if (m_allShown) {
        return;
    }
    std::vector<uint8_t> hits;
    if (!m_filterText.empty()) {
        // There is one entry for each creature, so `count` flags are what MarkMatches requires;
        // with fewer it would mark none. Without a filter text `hits` stays empty, which the loop
        // below reads as no name test.
        hits.assign(count, 0);
        m_finder.MarkMatches(m_filterText, hits);
    }
    const std::vector<CCreatureFinder::Entry>& entries = m_finder.Entries();
    for (const uint32_t creature : m_sorted) {
        // The flags go by finder entry and the rows by creature number, so the number must be
        // translated before the flag is read. Walking m_sorted keeps the shown rows in sort order.
        const uint32_t entry = m_entryOfCreature[creature];
        if ((hits.empty() || hits[entry] != 0) &&
            (anyType || entries[entry].typeId == static_cast<uint32_t>(m_filterType))) {
            m_shown.push_back(creature);
        }
    }
}
