/*
 * Finds a record by id through linear probing over a power-of-two array of slots. Build hashes the
 * listed fields of the records and files them in batches through Insert, which calls Grow when the
 * array would be more than half full; Find walks the same probe path. A slot holds just a hash and
 * a record number, so Key reads the id text back from the table. The table given to Build must
 * therefore stay in place with its records and text unchanged for as long as the index is used.
 */
#include "data/CRecordIdIndex.h"

#include <cstring>
#include <new>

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
        // With rest = 6, low holds bytes 0 to 3 and high holds bytes 2 to 5, shifted by 16 bits,
        // so bytes 2 and 3 fall on their own places again.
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
    // Slots are chosen by the low bits, so the high half is folded down before and after the
    // multiplication.
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return static_cast<uint32_t>(h);
}

void CRecordIdIndex::Clear() {
    std::vector<Slot>().swap(m_slots);
    std::vector<uint32_t>().swap(m_positions);
    m_table = nullptr;
    m_count = 0;
}

void CRecordIdIndex::Swap(CRecordIdIndex& other, const CRecordTable& table,
                          const CRecordTable& otherTable) {
    m_slots.swap(other.m_slots);
    m_positions.swap(other.m_positions);
    std::swap(m_severalPositions, other.m_severalPositions);
    std::swap(m_firstPosition, other.m_firstPosition);
    std::swap(m_count, other.m_count);
    // Slots hold record numbers, not pointers, so they stay valid; just the table address has to
    // be set anew.
    m_table = m_slots.empty() ? nullptr : &table;
    other.m_table = other.m_slots.empty() ? nullptr : &otherTable;
}

std::string_view CRecordIdIndex::Key(size_t slot) const {
    const uint32_t position = m_severalPositions ? m_positions[slot] : m_firstPosition;
    return (*m_table)[m_slots[slot].record].Field(position);
}

bool CRecordIdIndex::Grow() {
    const size_t size = m_slots.empty() ? 16 : m_slots.size() * 2;
    if (size > (size_t{1} << 32)) {
        return false;
    }
    std::vector<Slot> slots;
    std::vector<uint32_t> positions;
    try {
        slots.resize(size);
        if (m_severalPositions) {
            positions.resize(size);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    const size_t mask = size - 1;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].record == kEmpty) {
            continue;
        }
        // The stored hash gives the new place without reading any text, and the ids already filed
        // are distinct, so the first free slot will do.
        size_t j = m_slots[i].hash & mask;
        while (slots[j].record != kEmpty) {
            j = (j + 1) & mask;
        }
        slots[j] = m_slots[i];
        if (m_severalPositions) {
            positions[j] = m_positions[i];
        }
    }
    m_slots.swap(slots);
    m_positions.swap(positions);
    return true;
}

void CRecordIdIndex::Insert(std::string_view id, uint32_t hash, uint32_t record,
                            uint32_t position) {
    // With 16 slots, the ninth id asks for (8 + 1) * 2 = 18 and doubles the array first. The free
    // half also guarantees that each probe loop meets an empty slot and ends.
    if ((m_count + 1) * 2 > m_slots.size() && !Grow()) {
        return;  // this record cannot be found by this id
    }
    const size_t mask = m_slots.size() - 1;
    size_t j = hash & mask;
    while (m_slots[j].record != kEmpty) {
        if (m_slots[j].hash == hash && Key(j) == id) {
            // A later row takes the id over.
            m_slots[j].record = record;
            // The new record may hold the id in another column than the old one, and Key would
            // then read the wrong field.
            if (m_severalPositions) {
                m_positions[j] = position;
            }
            return;
        }
        j = (j + 1) & mask;
    }
    m_slots[j] = Slot{hash, record};
    if (m_severalPositions) {
        m_positions[j] = position;
    }
    ++m_count;
}

void CRecordIdIndex::Build(const CRecordTable& table, const std::vector<uint32_t>& positions) {
    Clear();
    if (positions.empty() || table.Empty() || table.Size() >= kEmpty) {
        return;
    }
    m_table = &table;
    m_severalPositions = positions.size() > 1;
    m_firstPosition = positions.front();
    // Room for every record at most half full, grown as needed when that much is not there.
    size_t size = 16;
    // 100 records give 256 slots, the first power of two not below 200.
    while (size < table.Size() * 2) {
        size *= 2;
    }
    try {
        m_slots.resize(size);
        if (m_severalPositions) {
            m_positions.resize(size);
        }
    } catch (const std::bad_alloc&) {
        // Both arrays are released together, so that the first Insert finds no slots and lets Grow
        // start again from 16.
        std::vector<Slot>().swap(m_slots);
        std::vector<uint32_t>().swap(m_positions);
    }
    // A batch of ids is hashed and their slots fetched ahead, so that the slots' cache
    // misses overlap instead of coming one after another; then they are filed in order.
    struct Pending {
        std::string_view id;
        uint32_t hash;
        uint32_t record;
        uint32_t position;
    };
    constexpr size_t kBatch = 32;
    Pending batch[kBatch];
    size_t pending = 0;
    auto fileBatch = [this, &batch, &pending]() {
        for (size_t i = 0; i < pending; ++i) {
            Insert(batch[i].id, batch[i].hash, batch[i].record, batch[i].position);
        }
        pending = 0;
    };
    for (size_t r = 0; r < table.Size(); ++r) {
        const CreatureRecord& record = table[r];
        for (uint32_t position : positions) {
            // Positions ascend, so once one lies past the record's last field, the rest do too.
            if (position >= record.FieldCount()) {
                break;
            }
            const std::string_view id = record.Field(position);
            const uint32_t hash = Hash(id);
            if (!m_slots.empty()) {
                // This is just a hint: should Grow replace the array before the batch is filed,
                // Insert still works out the slot anew.
                __builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)]);
            }
            batch[pending++] = Pending{id, hash, static_cast<uint32_t>(r), position};
            if (pending == kBatch) {
                fileBatch();
            }
        }
    }
    fileBatch();
}

const CreatureRecord* CRecordIdIndex::Find(std::string_view id) const {
    if (m_slots.empty()) {
        return nullptr;
    }
    const uint32_t hash = Hash(id);
    const size_t mask = m_slots.size() - 1;
    // Slots are never freed one by one, so reaching an empty slot proves that the id was not
    // filed.
    for (size_t j = hash & mask; m_slots[j].record != kEmpty; j = (j + 1) & mask) {
        if (m_slots[j].hash == hash && Key(j) == id) {
            return &(*m_table)[m_slots[j].record];
        }
    }
    return nullptr;
}
