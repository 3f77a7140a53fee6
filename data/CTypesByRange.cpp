/*
 * Builds an index from type key to record pointers in two steps: ranges of records are filed
 * separately, then merged. The ranges come either from FileRanges, which splits a finished table,
 * or from Pieces, then PieceRead for each piece, then PiecesJoined. Both routes run File, which
 * writes only to the Range it is given, so ranges can be filed at once without a lock. File
 * numbers records from the start of their range; Join turns those numbers into addresses in the
 * whole table.
 */
#include "data/CTypesByRange.h"

#include <unordered_map>
#include <utility>

#include "data/CRecordIdIndex.h"
#include "platform/CParallelWork.h"

namespace {

// How many spellings of types each range keeps at hand (a power of two).
constexpr size_t kRangeSpellingsKept = 64;

}  // namespace

// Searches from the back, so a short row falls back to an earlier column: with positions 2 and 7,
// a row of 5 fields gives field 2, and a row of 2 fields gives nothing.
std::optional<std::string_view> CTypesByRange::TypeOf(const CreatureRecord& record,
                                                      const std::vector<uint32_t>& positions) {
    for (auto position = positions.rbegin(); position != positions.rend(); ++position) {
        if (*position < record.FieldCount()) {
            return record.Field(*position);
        }
    }
    return std::nullopt;
}

void CTypesByRange::File(const CRecordTable& table, size_t from, Range& range) {
    range.types.clear();
    range.filed = false;
    const std::vector<uint32_t>* positions = table.Columns().Positions("type");
    if (positions == nullptr) {
        return;
    }
    struct Spelling {
        std::string_view text;
        // SIZE_MAX marks an unused slot. The text alone could not, because an unused slot's empty
        // text equals an empty type field.
        size_t type = SIZE_MAX;
    };
    std::vector<Spelling> spellings(kRangeSpellingsKept);
    std::unordered_map<std::string, size_t> typeOfKey;
    for (size_t r = 0; r < range.records; ++r) {
        const std::optional<std::string_view> type = TypeOf(table[from + r], *positions);
        if (!type) {
            continue;
        }
        // The mask picks one of 64 slots. Two spellings that share a slot merely replace each
        // other: the text is compared too, so a collision costs another key lookup but never files
        // a record under the wrong type.
        Spelling& spelling = spellings[CRecordIdIndex::Hash(*type) & (kRangeSpellingsKept - 1)];
        if (spelling.type == SIZE_MAX || spelling.text != *type) {
            std::string key = CDataset::UpperCaseKey(*type);
            auto [entry, added] = typeOfKey.try_emplace(key, range.types.size());
            if (added) {
                if (range.types.size() == kMostTypesPerRange) {
                    // Leaves `filed` false with the types only partly collected; Join checks the
                    // flag before it reads them.
                    return;
                }
                range.types.push_back(Range::Type{std::move(key), *type, {}});
            }
            spelling = Spelling{*type, entry->second};
        }
        range.types[spelling.type].records.push_back(static_cast<uint32_t>(r));
    }
    range.filed = true;
}

void CTypesByRange::FileRanges(const CRecordTable& fauna, size_t count, CParallelWork& work) {
    m_ranges.assign(count, Range());
    m_joined = false;
    for (size_t i = 0; i < count; ++i) {
        // Multiplying before dividing spreads the remainder and leaves no gap: 10 records in 3
        // ranges start at 0, 3 and 6 and hold 3, 3 and 4. File must be given a start from the same
        // formula.
        m_ranges[i].records = fauna.Size() * (i + 1) / count - fauna.Size() * i / count;
    }
    work.ForEach(count, [&](size_t i) { File(fauna, fauna.Size() * i / count, m_ranges[i]); });
}

void CTypesByRange::Pieces(size_t count) {
    m_ranges.assign(count, Range());
    m_joined = false;
}

void CTypesByRange::PieceRead(size_t piece, const CRecordTable& part) {
    m_ranges[piece].records = part.Size();
    File(part, 0, m_ranges[piece]);
}

void CTypesByRange::PiecesJoined() {
    m_joined = true;
}

// Compares record counts only; whether each range was filed is left to Join.
bool CTypesByRange::FiledAsRead(const CRecordTable& fauna) const {
    size_t records = 0;
    for (const Range& range : m_ranges) {
        records += range.records;
    }
    return m_joined && records == fauna.Size();
}

bool CTypesByRange::Join(const CRecordTable& fauna, CDataset::TypeIndex& types,
                         CDataset::TypeNames& names, CParallelWork& work) const {
    for (const Range& range : m_ranges) {
        if (!range.filed) {
            return false;
        }
    }
    // Joined in file order: a type's spelling is its first record's, its records in order.
    CDataset::TypeIndex joined;
    CDataset::TypeNames joinedNames;
    // Each range's records of a type go after those of the ranges before it.
    std::vector<std::vector<CDataset::RecordList*>> listOf(m_ranges.size());
    std::vector<std::vector<size_t>> placeOf(m_ranges.size());
    std::vector<size_t> firstRecord(m_ranges.size(), 0);
    // Lists are known by address while more types are still being added, so TypeIndex has to keep
    // its values in place on insertion.
    std::unordered_map<CDataset::RecordList*, size_t> sizes;
    for (size_t i = 0; i < m_ranges.size(); ++i) {
        for (const Range::Type& type : m_ranges[i].types) {
            auto [entry, added] = joined.try_emplace(type.key);
            if (added) {
                joinedNames.emplace(type.key, type.name);
            }
            listOf[i].push_back(&entry->second);
            size_t& size = sizes[&entry->second];
            // The size so far is where this range's records begin: if range 0 has 3 records of a
            // type and range 1 has 2, their places are 0 and 3 and the final size is 5.
            placeOf[i].push_back(size);
            size += type.records.size();
        }
        if (i + 1 < m_ranges.size()) {
            firstRecord[i + 1] = firstRecord[i] + m_ranges[i].records;
        }
    }
    // All lists get their full size before the threads start, so no list moves while it is written
    // and each range fills slots of its own.
    for (auto& [list, size] : sizes) {
        list->resize(size);
    }
    work.ForEach(m_ranges.size(), [&](size_t i) {
        for (size_t t = 0; t < m_ranges[i].types.size(); ++t) {
            const CreatureRecord** to = listOf[i][t]->data() + placeOf[i][t];
            for (const uint32_t r : m_ranges[i].types[t].records) {
                *to++ = &fauna[firstRecord[i] + r];
            }
        }
    });
    types.swap(joined);
    names.swap(joinedNames);
    return true;
}
