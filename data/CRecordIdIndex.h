#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/CParallelCsvReader.h"
#include "data/CRecordTable.h"

class CParallelWork;

// The records of a table by the text of one or more of their fields (monsters.csv by its
// "faunaid" columns): open-addressing hash tables of record numbers, four bytes a slot, built in
// one pass. Every listed field of a record files it; when two records share an id, the later one
// takes it over.
//
// A large table is indexed on several threads at once: the ids are split into shards by their
// hashes, each shard a table of its own that one thread fills with its ids in record order, so
// that the later record still takes an id over.
class CRecordIdIndex {
    struct HashedRange;

  public:
    // The ids of a table read in pieces, hashed piece by piece on the threads that read them
    // (as the reader's PieceWork), for Build to take up.
    class IdsAsRead : public CParallelCsvReader::PieceWork {
      public:
        // Ids in the column named `column`, for an index built on `threads` threads.
        IdsAsRead(std::string column, size_t threads);
        ~IdsAsRead() override;
        void Pieces(size_t count) override;
        void PieceRead(size_t piece, const CRecordTable& part) override;
        void PiecesJoined() override;

      private:
        friend class CRecordIdIndex;
        // The hashed pieces, when they became `table` and were all hashed at `position`.
        const std::vector<HashedRange>* RangesOf(const CRecordTable& table,
                                                 uint32_t position) const;
        const std::string m_column;
        const unsigned m_shardBits;
        std::vector<HashedRange> m_ranges;
        bool m_joined = false;
    };

    // Files every record of `table` under its fields at `positions` (ascending), on the
    // threads of `work` (null: one per processor). When memory for the index cannot be had, no
    // record can be found.
    // `asRead`, when given, may hold the ids already hashed as the table was read.
    void Build(const CRecordTable& table, const std::vector<uint32_t>& positions,
               CParallelWork* work = nullptr, const IdsAsRead* asRead = nullptr);
    void Clear();
    // Exchanges the two indexes, each then finding its records in `table` / `otherTable`
    // (the tables they were built over, swapped as well).
    void Swap(CRecordIdIndex& other, const CRecordTable& table, const CRecordTable& otherTable);

    const CreatureRecord* Find(std::string_view id) const;

    // The hash of a short text that the index uses.
    static uint32_t Hash(std::string_view text);

  private:
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    template <class T>
    using Block = CRecordTable::Block<T>;
    // The shard of a hash, and the slot of the shard where its probing begins.
    static size_t ShardOf(uint32_t hash, unsigned shardBits) {
        return shardBits == 0 ? 0 : hash >> (32 - shardBits);
    }
    size_t ShardOf(uint32_t hash) const { return ShardOf(hash, m_shardBits); }
    size_t FirstSlot(size_t shard, uint32_t hash) const {
        const uint64_t size = m_shardStart[shard + 1] - m_shardStart[shard];
        const uint32_t rest = m_shardBits == 0 ? hash : hash << m_shardBits;
        return m_shardStart[shard] + static_cast<size_t>((uint64_t{rest} * size) >> 32);
    }
    std::string_view Key(size_t slot) const;
    // The ids of a range of records, hashed while the index is built on threads: each record's
    // hash and whether it has an id, and how many ids go to each shard.
    struct HashedRange {
        size_t records = 0;
        std::vector<uint32_t> hashes;
        std::vector<unsigned char> filed;
        std::vector<uint32_t> perShard;
        bool hashed = false;
    };
    // Files entry (record, position) with hash `hash` in its shard.
    void Insert(std::string_view id, uint32_t hash, uint32_t record, uint32_t position);
    // How many bits of a hash choose its shard, for an index built on `threads` threads.
    static unsigned ShardBitsFor(size_t threads);
    // Hashes the ids at `position` of the records [from, from + range.records) of `table`.
    static void Hash(const CRecordTable& table, size_t from, uint32_t position, unsigned shardBits,
                     HashedRange& range);
    // Build with one id column on the threads of `work`, from `ranges` of the table's records
    // in order, hashed with the index's shard bits.
    void BuildOnThreads(const CRecordTable& table, const std::vector<HashedRange>& ranges,
                        CParallelWork& work);

    const CRecordTable* m_table = nullptr;
    Block<uint32_t> m_slots;           // record numbers, each shard's slots one after another
    Block<uint32_t> m_positions;       // the field each slot's record is filed by, when several
    std::vector<size_t> m_shardStart;  // where each shard's slots begin, and the end
    unsigned m_shardBits = 0;
    bool m_severalPositions = false;
    uint32_t m_firstPosition = 0;
};
