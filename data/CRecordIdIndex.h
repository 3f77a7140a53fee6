#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "data/CRecordTable.h"

// The records of a table by the text of one or more of their fields (monsters.csv by its
// "faunaid" columns): an open-addressing hash table of record numbers, which takes a few bytes a
// record and is built in one pass. Every listed field of a record files it; when two records
// share an id, the later one takes it over.
class CRecordIdIndex {
  public:
    // Files every record of `table` under its fields at `positions` (ascending). A record
    // that cannot be filed for want of memory cannot be found; the others still can.
    void Build(const CRecordTable& table, const std::vector<uint32_t>& positions);
    void Clear();
    // Exchanges the two indexes, each then finding its records in `table` / `otherTable`
    // (the tables they were built over, swapped as well).
    void Swap(CRecordIdIndex& other, const CRecordTable& table, const CRecordTable& otherTable);

    const CreatureRecord* Find(std::string_view id) const;

    // The hash of a short text that the index uses.
    static uint32_t Hash(std::string_view text);

  private:
    struct Slot {
        uint32_t hash = 0;
        uint32_t record = kEmpty;  // its number in the table
    };
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    std::string_view Key(size_t slot) const;
    bool Grow();
    void Insert(std::string_view id, uint32_t hash, uint32_t record, uint32_t position);

    const CRecordTable* m_table = nullptr;
    std::vector<Slot> m_slots;          // a power of two of them, at most half in use
    std::vector<uint32_t> m_positions;  // the field each slot's record is filed by, when several
    bool m_severalPositions = false;
    uint32_t m_firstPosition = 0;
    size_t m_count = 0;
};
