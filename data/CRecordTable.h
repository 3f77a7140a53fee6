#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/CColumnIndex.h"
#include "data/CreatureRecord.h"

// The records of one data file, in file order, with their column names. All field texts are
// kept end to end in one block, each followed by one separator byte, and each record refers to
// its fields by offset, which keeps a loaded file compact (about twice its size on disk) and
// quick to build.
//
// Records are built in two steps: AddField for each field, then EndRow. The table owns its
// records; pointers to them stay valid until the next Clear or the table's destruction, as long
// as no rows are added in between.
class CRecordTable {
  public:
    CRecordTable() = default;
    CRecordTable(const CRecordTable&) = delete;
    CRecordTable& operator=(const CRecordTable&) = delete;

    // Drops every record and column and gives their memory back. The byte limit stays.
    void Clear();
    // Reserves room for a whole file of `totalBytes` of which the rows held so far took
    // `sampleBytes`, scaling what they hold, with a little to spare.
    void ReserveFromSample(uint64_t sampleBytes, uint64_t totalBytes);

    void SetColumns(std::vector<std::string> names) { m_columns.Assign(std::move(names)); }
    const CColumnIndex& Columns() const { return m_columns; }

    // Adds a field to the row being built. Fields past the last column are dropped, as they
    // have no column name. Returns false when the table cannot hold more text (4 GiB).
    bool AddField(std::string_view text) {
        if (m_fieldEnds.size() - m_rowFirstField >= m_columns.Size()) {
            return true;  // no column name: ignored
        }
        if (text.size() >= kMaxText - m_text.size()) {
            return false;
        }
        m_text.append(text);
        m_fieldEnds.push_back(static_cast<uint32_t>(m_text.size()));
        m_text.push_back(kSeparator);
        return true;
    }
    // Adds the fields of `text` that lie between the given separator positions (ascending; n
    // separators give n + 1 fields), as AddField would one by one, but copying the text at once.
    bool AddFieldsBetween(std::string_view text, std::span<const uint32_t> separators);
    // Ends the row being built and appends it as a record. References to records are only
    // stable once every row has been added.
    void EndRow();
    // Drops the fields of the row being built.
    void DiscardRow();

    const std::vector<CreatureRecord>& Records() const { return m_records; }
    size_t Size() const { return m_records.size(); }
    bool Empty() const { return m_records.empty(); }
    const CreatureRecord& operator[](size_t i) const { return m_records[i]; }
    auto begin() const { return m_records.begin(); }
    auto end() const { return m_records.end(); }

    // The bytes that the records take (texts, offsets and the records themselves), and whether
    // they have reached the limit past which a reader stops adding rows. The limit bounds what a
    // huge or hostile file can take; a real data file stays far below it.
    static constexpr size_t kDefaultByteLimit = size_t{1} << 30;
    size_t BytesHeld() const {
        return m_text.size() + m_fieldEnds.size() * sizeof(uint32_t) +
               m_records.size() * sizeof(CreatureRecord);
    }
    bool Full() const { return BytesHeld() >= m_byteLimit; }
    void SetByteLimit(size_t bytes) { m_byteLimit = bytes; }

  private:
    static constexpr size_t kMaxText = std::numeric_limits<uint32_t>::max();
    static constexpr char kSeparator = '\0';
    uint32_t FieldStart(uint32_t field) const {
        return field == 0 ? 0 : m_fieldEnds[field - 1] + 1;
    }
    friend class CreatureRecord;
    std::string_view FieldText(uint32_t field) const;

    CColumnIndex m_columns;
    std::string m_text;                 // every field's text and a separator, end to end
    std::vector<uint32_t> m_fieldEnds;  // end offset of each field in m_text
    std::vector<CreatureRecord> m_records;
    uint32_t m_rowFirstField = 0;  // first field of the row being built
    size_t m_byteLimit = kDefaultByteLimit;
};
