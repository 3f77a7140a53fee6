#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/CDataset.h"
#include "data/CParallelCsvReader.h"

class CParallelWork;

// The type index of fauna records built range by range: each range of records is filed by
// type on a thread of its own, then the ranges are joined in file order, so that the index is
// the one that filing the records one by one gives (a type's first spelling is its name, its
// records in file order, the types in the order they first come).
//
// The ranges are either parts of a whole table (FileRanges) or the pieces that a table is read
// in, each filed as soon as it is read (as the reader's PieceWork). A range of more than
// kMostTypesPerRange types is not filed: with so many, joining would cost as much as filing
// the records one by one, which the caller then does.
class CTypesByRange : public CParallelCsvReader::PieceWork {
  public:
    static constexpr size_t kMostTypesPerRange = 4096;

    // The text of the type column of `record` (the last of `positions` that it reaches).
    static std::optional<std::string_view> TypeOf(const CreatureRecord& record,
                                                  const std::vector<uint32_t>& positions);

    // Files `count` ranges of `fauna` on the threads of `work`.
    void FileRanges(const CRecordTable& fauna, size_t count, CParallelWork& work);
    // Whether the pieces of the last reading were all filed and became `fauna`.
    bool FiledAsRead(const CRecordTable& fauna) const;
    // Joins the ranges into `types` and `names` on the threads of `work`; false, both left as
    // they were, when a range was not filed.
    bool Join(const CRecordTable& fauna, CDataset::TypeIndex& types, CDataset::TypeNames& names,
              CParallelWork& work) const;

    void Pieces(size_t count) override;
    void PieceRead(size_t piece, const CRecordTable& part) override;
    void PiecesJoined() override;

  private:
    // The types of one range: each type's key, the spelling of its first record and its
    // records (numbered from the range's first), in the order that the types first come.
    struct Range {
        struct Type {
            std::string key;
            std::string_view name;
            std::vector<uint32_t> records;
        };
        std::vector<Type> types;
        size_t records = 0;
        bool filed = false;
    };
    // Files records [from, from + range.records) of `table`.
    static void File(const CRecordTable& table, size_t from, Range& range);

    std::vector<Range> m_ranges;
    bool m_joined = false;  // the pieces became the table
};
