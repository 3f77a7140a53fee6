/*
 * Finds a table's records by id text, holding record numbers instead of copies of the ids, so each
 * comparison reads the text back from the table, which must keep its records while the index is in
 * use. Build either inserts ids one after another into a single shard or, for a large table with
 * one id column and several threads, hashes ranges of records, sorts them by shard and fills the
 * shards in parallel. Ranges hashed earlier, while the file was read, are taken up when they fit
 * the table. Find repeats the probing used to fill the slots, so both must agree on hash, shard
 * bits and starting slot.
 */
#include "data/CRecordIdIndex.h"

#include <cstring>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "platform/CParallelWork.h"

uint32_t CRecordIdIndex::Hash(std::string_view text) {
    // FNV-1a over eight bytes at a time, then mixed: ids are short.
    uint64_t h = 0xCBF29CE484222325ull ^ text.size();
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        h = (h ^ word) * 0x100000001B3ull;
        h ^= h >> 29;
    }
    if (i < text.size()) {
        // The last one to seven bytes as a little-endian word, read in two or three loads that
        // may overlap (an overlapping byte lands on itself).
        const unsigned char* const p = reinterpret_cast<const unsigned char*>(text.data() + i);
        const size_t rest = text.size() - i;
        uint64_t word = 0;
        if (rest >= 4) {
            uint32_t low;
            uint32_t high;
            std::memcpy(&low, p, 4);
            std::memcpy(&high, p + rest - 4, 4);
            // With six bytes left, low holds bytes 0 to 3 and high bytes 2 to 5; shifted by 16
            // bits, bytes 2 and 3 fall on their own copies, so the OR changes nothing.
            word = low | (uint64_t{high} << (8 * (rest - 4)));
        } else {
            // Three bytes land at shifts 0, 8 and 16; with one byte left, all three reads take
            // p[0] at shift 0.
            word = uint64_t{p[0]} | (uint64_t{p[rest / 2]} << (8 * (rest / 2))) |
                   (uint64_t{p[rest - 1]} << (8 * (rest - 1)));
        }
        h = (h ^ word) * 0x100000001B3ull;
    }
    // The result keeps only the low 32 bits, so the high half is folded in before and after the
    // multiplication. Shards are chosen from the top bits of that result.
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return static_cast<uint32_t>(h);
}

namespace {

// Below this many records, one thread indexes them all.
constexpr size_t kRecordsForThreads = 32768;
// Shards per thread, so that busy threads hold up less of the work.
constexpr size_t kShardsPerThread = 2;
// At most 128 shards, a number reached at 64 threads.
constexpr unsigned kMostShardBits = 7;

}  // namespace

void CRecordIdIndex::Clear() {
    // Swapping with an empty block releases the memory, which clear() would keep. Empty slots are
    // also what makes Find return null before it touches m_table or m_shardStart.
    Block<uint32_t>().swap(m_slots);
    Block<uint32_t>().swap(m_positions);
    m_shardStart.clear();
    m_shardBits = 0;
    m_table = nullptr;
}

void CRecordIdIndex::Swap(CRecordIdIndex& other, const CRecordTable& table,
                          const CRecordTable& otherTable) {
    m_slots.swap(other.m_slots);
    m_positions.swap(other.m_positions);
    m_shardStart.swap(other.m_shardStart);
    std::swap(m_shardBits, other.m_shardBits);
    std::swap(m_severalPositions, other.m_severalPositions);
    std::swap(m_firstPosition, other.m_firstPosition);
    // Table pointers are not exchanged: each index must point at the table object that holds its
    // records after the swap. An index without slots gets null.
    m_table = m_slots.empty() ? nullptr : &table;
    other.m_table = other.m_slots.empty() ? nullptr : &otherTable;
}

std::string_view CRecordIdIndex::Key(size_t slot) const {
    // The slot must be occupied, since its content is used as a record number. m_positions is
    // filled only when there are several id columns.
    const uint32_t position = m_severalPositions ? m_positions[slot] : m_firstPosition;
    return (*m_table)[m_slots[slot]].Field(position);
}

void CRecordIdIndex::Insert(std::string_view id, uint32_t hash, uint32_t record,
                            uint32_t position) {
    const size_t shard = ShardOf(hash);
    const size_t begin = m_shardStart[shard];
    const size_t end = m_shardStart[shard + 1];
    size_t j = FirstSlot(shard, hash);
    // The probe wraps within its own shard and must meet an empty slot to end; this holds because
    // a shard has more slots than entries.
    while (m_slots[j] != kEmpty && Key(j) != id) {
        j = j + 1 == end ? begin : j + 1;
    }
    // An empty slot, or the earlier row of the same id, which the later takes over.
    m_slots[j] = record;
    if (m_severalPositions) {
        // The position has to change along with the record, or Key would read the new record at
        // the old one's field.
        m_positions[j] = position;
    }
}

void CRecordIdIndex::Build(const CRecordTable& table, const std::vector<uint32_t>& positions,
                           CParallelWork* work, const IdsAsRead* asRead) {
    Clear();
    const size_t records = table.Size();
    // The size bound keeps record numbers below kEmpty, which marks a free slot. In these cases
    // the index stays empty and Find returns null.
    if (positions.empty() || records == 0 || records >= kEmpty / 2) {
        return;
    }
    m_table = &table;
    m_severalPositions = positions.size() > 1;
    m_firstPosition = positions.front();
    try {
        // Several id columns take the single-thread path, because a HashedRange holds one hash per
        // record.
        if (records >= kRecordsForThreads && !m_severalPositions) {
            std::optional<CParallelWork> own;
            if (work == nullptr) {
                work = &own.emplace(CParallelWork::Processors());
            }
            if (work->Threads() > 1) {
                // Set before any range is hashed or accepted: the perShard counts fit only the
                // shard bits they were made with.
                m_shardBits = ShardBitsFor(work->Threads());
                const std::vector<HashedRange>* hashed =
                    asRead != nullptr && asRead->m_shardBits == m_shardBits
                        ? asRead->RangesOf(table, m_firstPosition)
                        : nullptr;
                if (hashed != nullptr) {
                    BuildOnThreads(table, *hashed, *work);
                    return;
                }
                // Ranges of the table, hashed on all threads.
                const size_t count = work->Threads() * kShardsPerThread;
                std::vector<HashedRange> ranges(count);
                for (size_t i = 0; i < count; ++i) {
                    // Taking differences of rounded bounds leaves no gap or overlap: 32770 records
                    // in 4 ranges start at 0, 8192, 16385 and 24577, giving sizes 8192, 8193, 8192
                    // and 8193.
                    ranges[i].records = records * (i + 1) / count - records * i / count;
                }
                work->ForEach(count, [&](size_t i) {
                    Hash(table, records * i / count, m_firstPosition, m_shardBits, ranges[i]);
                });
                BuildOnThreads(table, ranges, *work);
                return;
            }
        }
        // One thread: each shard at most two thirds full.
        const size_t entries = records * positions.size();
        // For 100 entries this gives 151 slots; the extra one keeps a slot free even for a tiny
        // table. m_shardBits is still 0 here, so every hash belongs to shard 0.
        m_shardStart = {0, entries + entries / 2 + 1};
        m_slots.assign(m_shardStart.back(), kEmpty);
        if (m_severalPositions) {
            m_positions.resize(m_slots.size());
        }
        for (size_t r = 0; r < records; ++r) {
            const CreatureRecord& record = table[r];
            for (uint32_t position : positions) {
                if (position >= record.FieldCount()) {
                    // Positions ascend, so once one lies past the record's last field, the later
                    // ones do too.
                    break;
                }
                const std::string_view id = record.Field(position);
                Insert(id, Hash(id), static_cast<uint32_t>(r), position);
            }
        }
    } catch (const std::exception&) {
        Clear();  // no memory (or no thread) for the index: nothing can be found
    }
}

// Takes the smallest power of two that reaches the wanted shard count: 6 threads want 12 shards
// and get 4 bits, which is 16.
unsigned CRecordIdIndex::ShardBitsFor(size_t threads) {
    unsigned bits = 0;
    while (bits < kMostShardBits && (size_t{1} << bits) < threads * kShardsPerThread) {
        ++bits;
    }
    return bits;
}

// The caller sets range.records first. A record too short for the column is marked as not filed
// and left out of perShard, so the counts match exactly the entries BuildOnThreads will place.
void CRecordIdIndex::Hash(const CRecordTable& table, size_t from, uint32_t position,
                          unsigned shardBits, HashedRange& range) {
    range.hashes.resize(range.records);
    range.filed.resize(range.records);
    range.perShard.assign(size_t{1} << shardBits, 0);
    for (size_t i = 0; i < range.records; ++i) {
        const CreatureRecord& record = table[from + i];
        range.filed[i] = position < record.FieldCount();
        if (range.filed[i]) {
            const uint32_t hash = Hash(record.Field(position));
            range.hashes[i] = hash;
            ++range.perShard[ShardOf(hash, shardBits)];
        }
    }
    range.hashed = true;
}

// A counting sort by shard comes first, then each shard is filled on its own. Both parallel steps
// write to separate stretches of memory, so they need no locks.
void CRecordIdIndex::BuildOnThreads(const CRecordTable& table,
                                    const std::vector<HashedRange>& ranges, CParallelWork& work) {
    const size_t shards = size_t{1} << m_shardBits;
    // Where each range's records go among the records by shard, each shard's in record order.
    struct Entry {
        uint32_t record;
        uint32_t hash;
    };
    std::vector<size_t> shardEntries(shards + 1, 0);
    std::vector<size_t> next(ranges.size() * shards);
    std::vector<size_t> firstRecord(ranges.size(), 0);
    for (size_t shard = 0, at = 0; shard < shards; ++shard) {
        shardEntries[shard] = at;
        for (size_t i = 0; i < ranges.size(); ++i) {
            // With two shards and perShard counts {3, 1} and {2, 4}, the first range writes from 0
            // and 5, the second from 3 and 6. Earlier ranges come first within a shard, which
            // keeps record order.
            next[i * shards + shard] = at;
            at += ranges[i].perShard[shard];
        }
        shardEntries[shard + 1] = at;
    }
    for (size_t i = 1; i < ranges.size(); ++i) {
        firstRecord[i] = firstRecord[i - 1] + ranges[i - 1].records;
    }
    std::vector<Entry> byShard(shardEntries[shards]);
    work.ForEach(ranges.size(), [&](size_t i) {
        const HashedRange& range = ranges[i];
        size_t* place = next.data() + i * shards;
        for (size_t r = 0; r < range.records; ++r) {
            if (range.filed[r]) {
                byShard[place[ShardOf(range.hashes[r])]++] =
                    Entry{static_cast<uint32_t>(firstRecord[i] + r), range.hashes[r]};
            }
        }
    });
    // Each shard at most two thirds full, filled by one thread in record order; the hashes of
    // the slots spare reading the ids of records met on the way.
    m_shardStart.assign(shards + 1, 0);
    for (size_t s = 0; s < shards; ++s) {
        const size_t count = shardEntries[s + 1] - shardEntries[s];
        // Ten entries get 16 slots, and a shard without entries still gets one empty slot, where a
        // search for an absent id stops.
        m_shardStart[s + 1] = m_shardStart[s] + count + count / 2 + 1;
    }
    m_slots.resize(m_shardStart.back());
    work.ForEach(shards, [&](size_t shard) {
        const size_t begin = m_shardStart[shard];
        const size_t end = m_shardStart[shard + 1];
        std::fill(m_slots.begin() + static_cast<std::ptrdiff_t>(begin),
                  m_slots.begin() + static_cast<std::ptrdiff_t>(end), kEmpty);
        std::vector<uint32_t> slotHashes(end - begin);
        for (size_t e = shardEntries[shard]; e < shardEntries[shard + 1]; ++e) {
            const Entry entry = byShard[e];
            // The id's text is looked at only beside another of the same hash: most ids are
            // filed without reading a text at all.
            std::optional<std::string_view> id;
            size_t j = FirstSlot(shard, entry.hash);
            for (; m_slots[j] != kEmpty; j = j + 1 == end ? begin : j + 1) {
                // Different hashes prove different ids, so the probe moves on without reading
                // text; equal hashes still need the texts compared.
                if (slotHashes[j - begin] == entry.hash) {
                    if (!id) {
                        id = table[entry.record].Field(m_firstPosition);
                    }
                    if (Key(j) == *id) {
                        break;
                    }
                }
            }
            // Reached at an empty slot or at an earlier record with the same id, which this later
            // one replaces.
            m_slots[j] = entry.record;
            slotHashes[j - begin] = entry.hash;
        }
    });
}

CRecordIdIndex::IdsAsRead::IdsAsRead(std::string column, size_t threads)
    : m_column(std::move(column)), m_shardBits(ShardBitsFor(threads)) {}

CRecordIdIndex::IdsAsRead::~IdsAsRead() = default;

// Must come before PieceRead, which indexes into m_ranges. Fresh ranges also drop the hashed marks
// of an earlier read.
void CRecordIdIndex::IdsAsRead::Pieces(size_t count) {
    m_ranges.assign(count, HashedRange());
    m_joined = false;
}

// Each piece writes only its own range, so pieces can be hashed side by side. This must happen
// before the part is joined, as Join moves its records out. If the column is missing or occurs
// more than once, the range stays unhashed and RangesOf refuses the whole set.
void CRecordIdIndex::IdsAsRead::PieceRead(size_t piece, const CRecordTable& part) {
    HashedRange& range = m_ranges[piece];
    range.records = part.Size();
    const std::vector<uint32_t>* positions = part.Columns().Positions(m_column);
    if (positions != nullptr && positions->size() == 1) {
        Hash(part, 0, positions->front(), m_shardBits, range);
    }
}

void CRecordIdIndex::IdsAsRead::PiecesJoined() {
    m_joined = true;
}

const std::vector<CRecordIdIndex::HashedRange>* CRecordIdIndex::IdsAsRead::RangesOf(
    const CRecordTable& table, uint32_t position) const {
    const std::vector<uint32_t>* positions = table.Columns().Positions(m_column);
    if (!m_joined || positions == nullptr || positions->size() != 1 ||
        positions->front() != position) {
        return nullptr;
    }
    size_t records = 0;
    for (const HashedRange& range : m_ranges) {
        if (!range.hashed) {
            return nullptr;
        }
        records += range.records;
    }
    // The ranges number records by running sums, so their total has to match the table; otherwise
    // Build hashes the table itself.
    return records == table.Size() ? &m_ranges : nullptr;
}

// The returned pointer refers into the table and lasts only as long as the table's records stay in
// place.
const CreatureRecord* CRecordIdIndex::Find(std::string_view id) const {
    if (m_slots.empty()) {
        return nullptr;
    }
    const uint32_t hash = Hash(id);
    const size_t shard = ShardOf(hash);
    const size_t begin = m_shardStart[shard];
    const size_t end = m_shardStart[shard + 1];
    // With 4 shard bits, hash 0xA8000000 goes to shard 10, and its remaining bits, 0x80000000,
    // start the probe halfway through that shard. An empty slot proves the id absent, since
    // filling would have used it.
    for (size_t j = FirstSlot(shard, hash); m_slots[j] != kEmpty;
         j = j + 1 == end ? begin : j + 1) {
        if (Key(j) == id) {
            return &(*m_table)[m_slots[j]];
        }
    }
    return nullptr;
}
