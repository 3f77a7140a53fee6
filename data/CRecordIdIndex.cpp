#include "data/CRecordIdIndex.h"

#include <cstring>
#include <new>
#include <optional>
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
            word = low | (uint64_t{high} << (8 * (rest - 4)));
        } else {
            word = uint64_t{p[0]} | (uint64_t{p[rest / 2]} << (8 * (rest / 2))) |
                   (uint64_t{p[rest - 1]} << (8 * (rest - 1)));
        }
        h = (h ^ word) * 0x100000001B3ull;
    }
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
constexpr unsigned kMostShardBits = 7;

}  // namespace

void CRecordIdIndex::Clear() {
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
    m_table = m_slots.empty() ? nullptr : &table;
    other.m_table = other.m_slots.empty() ? nullptr : &otherTable;
}

std::string_view CRecordIdIndex::Key(size_t slot) const {
    const uint32_t position = m_severalPositions ? m_positions[slot] : m_firstPosition;
    return (*m_table)[m_slots[slot]].Field(position);
}

void CRecordIdIndex::Insert(std::string_view id, uint32_t hash, uint32_t record, uint32_t position,
                            const FiledIds* filed) {
    const size_t shard = ShardOf(hash);
    const size_t begin = m_shardStart[shard];
    const size_t end = m_shardStart[shard + 1];
    size_t j = FirstSlot(shard, hash);
    while (m_slots[j] != kEmpty) {
        const uint32_t other = m_slots[j];
        if ((filed == nullptr || filed->hashes[other] == hash) && Key(j) == id) {
            // A later row takes the id over.
            m_slots[j] = record;
            if (m_severalPositions) {
                m_positions[j] = position;
            }
            return;
        }
        j = j + 1 == end ? begin : j + 1;
    }
    m_slots[j] = record;
    if (m_severalPositions) {
        m_positions[j] = position;
    }
}

void CRecordIdIndex::Build(const CRecordTable& table, const std::vector<uint32_t>& positions,
                           CParallelWork* work) {
    Clear();
    const size_t records = table.Size();
    if (positions.empty() || records == 0 || records >= kEmpty / 2) {
        return;
    }
    m_table = &table;
    m_severalPositions = positions.size() > 1;
    m_firstPosition = positions.front();
    try {
        if (records >= kRecordsForThreads && !m_severalPositions) {
            std::optional<CParallelWork> own;
            if (work == nullptr) {
                work = &own.emplace(CParallelWork::Processors());
            }
            if (work->Threads() > 1) {
                BuildOnThreads(table, *work);
                return;
            }
        }
        // One thread: each shard at most two thirds full.
        const size_t entries = records * positions.size();
        m_shardStart = {0, entries + entries / 2 + 1};
        m_slots.assign(m_shardStart.back(), kEmpty);
        if (m_severalPositions) {
            m_positions.resize(m_slots.size());
        }
        for (size_t r = 0; r < records; ++r) {
            const CreatureRecord& record = table[r];
            for (uint32_t position : positions) {
                if (position >= record.FieldCount()) {
                    break;
                }
                const std::string_view id = record.Field(position);
                Insert(id, Hash(id), static_cast<uint32_t>(r), position, nullptr);
            }
        }
    } catch (const std::exception&) {
        Clear();  // no memory (or no thread) for the index: nothing can be found
    }
}

void CRecordIdIndex::BuildOnThreads(const CRecordTable& table, CParallelWork& work) {
    const size_t threads = work.Threads();
    const size_t records = table.Size();
    while (m_shardBits < kMostShardBits &&
           (size_t{1} << m_shardBits) < threads * kShardsPerThread) {
        ++m_shardBits;
    }
    const size_t shards = size_t{1} << m_shardBits;
    const size_t ranges = threads * kShardsPerThread;
    auto rangeStart = [&](size_t range) { return records * range / ranges; };
    // Each range of records finds the hashes of its ids and counts them by shard; a record
    // without the id column has no hash.
    FiledIds filed;
    filed.hashes.resize(records);
    filed.filed.resize(records);
    std::vector<uint32_t> counts(ranges * shards);
    work.ForEach(ranges, [&](size_t range) {
        uint32_t* count = counts.data() + range * shards;
        for (size_t r = rangeStart(range); r < rangeStart(range + 1); ++r) {
            const CreatureRecord& record = table[r];
            filed.filed[r] = m_firstPosition < record.FieldCount();
            if (filed.filed[r]) {
                filed.hashes[r] = Hash(record.Field(m_firstPosition));
                ++count[ShardOf(filed.hashes[r])];
            }
        }
    });
    // The records by shard, each shard's in record order: where each range's go in its shard.
    std::vector<size_t> shardRecords(shards + 1, 0);
    std::vector<uint32_t> next(ranges * shards);
    for (size_t shard = 0, at = 0; shard < shards; ++shard) {
        shardRecords[shard] = at;
        for (size_t range = 0; range < ranges; ++range) {
            next[range * shards + shard] = static_cast<uint32_t>(at);
            at += counts[range * shards + shard];
        }
        shardRecords[shard + 1] = at;
    }
    std::vector<uint32_t> byShard(shardRecords[shards]);
    work.ForEach(ranges, [&](size_t range) {
        uint32_t* place = next.data() + range * shards;
        for (size_t r = rangeStart(range); r < rangeStart(range + 1); ++r) {
            if (filed.filed[r]) {
                byShard[place[ShardOf(filed.hashes[r])]++] = static_cast<uint32_t>(r);
            }
        }
    });
    // Each shard at most two thirds full, filled by one thread in record order.
    m_shardStart.assign(shards + 1, 0);
    for (size_t s = 0; s < shards; ++s) {
        const size_t count = shardRecords[s + 1] - shardRecords[s];
        m_shardStart[s + 1] = m_shardStart[s] + count + count / 2 + 1;
    }
    m_slots.resize(m_shardStart.back());
    work.ForEach(shards, [&](size_t shard) {
        std::fill(m_slots.begin() + static_cast<std::ptrdiff_t>(m_shardStart[shard]),
                  m_slots.begin() + static_cast<std::ptrdiff_t>(m_shardStart[shard + 1]), kEmpty);
        for (size_t i = shardRecords[shard]; i < shardRecords[shard + 1]; ++i) {
            const uint32_t r = byShard[i];
            Insert(table[r].Field(m_firstPosition), filed.hashes[r], r, m_firstPosition, &filed);
        }
    });
}

const CreatureRecord* CRecordIdIndex::Find(std::string_view id) const {
    if (m_slots.empty()) {
        return nullptr;
    }
    const uint32_t hash = Hash(id);
    const size_t shard = ShardOf(hash);
    const size_t begin = m_shardStart[shard];
    const size_t end = m_shardStart[shard + 1];
    for (size_t j = FirstSlot(shard, hash); m_slots[j] != kEmpty;
         j = j + 1 == end ? begin : j + 1) {
        if (Key(j) == id) {
            return &(*m_table)[m_slots[j]];
        }
    }
    return nullptr;
}
