#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/CCreatureFinder.h"
#include "data/CPackedNumbers.h"
#include "sheet/CCreatureSheet.h"

class CDataset;

// Every creature the Find Creature window can find, as rows of a table: its name, its type and
// the sheet's values of it, one column each, sorted by any column and filtered by part of the
// name and by type.
//
// Rows: the creatures in the order of the Type and Name boxes (type, then name, then file
// order), their "creature number" being their place in that order. A value is exactly what the
// sheet shows for the creature (CCreatureSheet::FillSheet over its two records): worked out when
// asked for, never kept, except that sorting by a column keeps each creature's place in that
// column's order until the next Rebuild.
//
// Order: a column's values compare by its kind (ColumnKind); equal values keep the order of
// the Type and Name boxes in either direction, so that every sort is stable and the same on
// every run. The rows shown are those of the sort that pass the filter.
//
// Rebuild after every reload of the dataset: the rows refer to its records and texts. All
// members are called from one thread; sorting works out a column's values on several.
class CCreatureTable {
  public:
    enum Column : int {
        kName,
        kType,
        kLevel,
        kSpawnType,
        kHealth,
        kStamina,
        kMana,
        kStrength,
        kEndurance,
        kCoordination,
        kQuickness,
        kFocus,
        kSelf,
        kAttackStyle,
        kDamageRating,
        kArmorRating,
        kRun,
        kMagicDefense,
        kSpellLevel,
        kFirstDamageType,  // Slashing; the seven damage types follow in index order
        kBestAttack = kFirstDamageType + CCreatureSheet::kDamageTypes,
        kColumns
    };

    // How a column's values are ordered.
    enum class ColumnKind {
        // By the sort key of the Type and Name boxes.
        Text,
        // A text that reads as a finite decimal number (blanks around it aside) compares as
        // that number; every other text ("???") comes after every number in either direction,
        // all of them equal.
        Number,
        // By CCreatureSheet::RatingRank: "Very Low" first; unknown words and "???" after every
        // known word in either direction, all of them equal.
        Rating,
    };

    static ColumnKind KindOf(int column);
    // The column's name in the header, as the sheet's captions name the value.
    static const char* Caption(int column);
    // The number a Number column's text reads as; false when it is no number.
    static bool ReadNumber(std::string_view text, double& number);

    // Takes the creatures of `dataset`, names and types read through `forms` (as the Find
    // Creature window reads them). Keeps the sort column and the filter, and applies them.
    void Rebuild(const CDataset& dataset, CCreatureFinder::TextFormsOf forms);
    void Clear();

    size_t CreatureCount() const { return m_entryOfCreature.size(); }
    // The Type box's texts of the types that have creatures, in the Type box's order.
    const std::vector<std::string_view>& Types() const { return m_finder.Types(); }

    // The rows shown, top first: creature numbers.
    size_t ShownCount() const { return m_allShown ? m_sorted.size() : m_shown.size(); }
    size_t CreatureAt(size_t row) const { return m_allShown ? m_sorted[row] : m_shown[row]; }
    const CreatureRecord* RecordOf(size_t creature) const;

    // The sheet of `creature` (its values as the main window would show them) into `sheet`.
    void FillSheetOf(size_t creature, CCreatureSheet& sheet) const;
    // Column `column`'s text of `creature`, whose sheet `sheet` holds (FillSheetOf).
    std::string_view ValueOf(size_t creature, const CCreatureSheet& sheet, int column) const;
    // The colour of a damage-type column's rating word: the standings caption's colour.
    static RgbColor RatingColorOf(std::string_view word) {
        return CCreatureSheet::RatingColor(word);
    }

    // Sorts by `column`, in reverse when `descending`; kNoColumn is the Type and Name boxes'
    // order, which the table starts in.
    static constexpr int kNoColumn = -1;
    void SortBy(int column, bool descending);
    int SortColumn() const { return m_sortColumn; }
    bool SortDescending() const { return m_descending; }

    // Shows only the creatures whose names hold `text` as Find Creature matches it (all for an
    // empty text) and, unless `typeId` is kAllTypes, that are of type Types()[typeId].
    static constexpr int kAllTypes = -1;
    void Filter(std::string_view text, int typeId);

    // "no creatures", "1 creature", "12,345 creatures".
    static std::string CountText(size_t count);

  private:
    // The place of a value that stays after the others in either direction.
    static constexpr uint32_t kLast = UINT32_MAX;
    // Each creature's place in the order of one column (equal values share one), kept in as
    // few bits a creature as the column's number of different values needs.
    class CColumnRanks {
      public:
        void Keep(std::vector<uint32_t> ranks);
        void Clear() { m_ranks.Clear(); }
        size_t Size() const { return m_ranks.Size(); }
        uint32_t operator[](size_t creature) const {
            const uint32_t rank = m_ranks[creature];
            return rank == m_last ? kLast : rank;
        }

      private:
        CPackedNumbers m_ranks;
        uint32_t m_last = 0;  // the number kept for kLast: one above every other place
    };
    const CColumnRanks& RanksOf(int column);
    std::vector<uint32_t> WorkOutRanks(int column) const;
    // The creatures in the sort's order, then those of them that pass the filter.
    void Sort();
    void ApplyFilter();

    const CDataset* m_dataset = nullptr;
    CCreatureFinder m_finder;
    std::vector<uint32_t> m_entryOfCreature;  // creature number -> finder entry
    CCreatureFinder::TextFormsOf m_forms = nullptr;
    std::array<CColumnRanks, kColumns> m_ranks;  // empty until sorted by
    std::vector<uint32_t> m_sorted;              // creature numbers in sort order
    std::vector<uint32_t> m_shown;               // the sorted ones that pass, unless all do
    bool m_allShown = true;
    int m_sortColumn = kNoColumn;
    bool m_descending = false;
    std::string m_filterText;
    int m_filterType = kAllTypes;
};
