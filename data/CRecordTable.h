#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/CColumnIndex.h"
#include "data/CreatureRecord.h"
#include "platform/CUninitializedAllocator.h"

class CParallelWork;

// The records of one data file, in file order, with their column names. The rows' texts are
// kept end to end in one block (a table joined from parts keeps one block a part), each row's
// fields separated by one byte that none of them holds (the row's own commas when no field has one,
// else NUL), so that a loaded file takes little more than its size on disk and a field is found by
// counting separators. Only a row whose fields hold both kinds of byte lists its field ends. A
// record takes sixteen bytes: its row's text ends where the next one's begins.
//
// Records are built in two steps: AddField for each field (or AddCommaSeparatedRow for the
// whole row), then EndRow. The table owns its records; pointers to them stay valid until the
// next Clear or the table's destruction, as long as no rows are added in between.
class CRecordTable {
  public:
    CRecordTable() = default;
    CRecordTable(const CRecordTable&) = delete;
    CRecordTable& operator=(const CRecordTable&) = delete;

    // Drops every record and column and gives their memory back. The byte limit stays.
    void Clear();
    // Drops every record and column before the table is filled again from a file of
    // `fileBytes`, keeping the blocks unless they are much larger than it needs: a file read
    // again lands on memory already in use instead of fresh pages.
    void ClearForRefill(uint64_t fileBytes);
    // Exchanges the records, columns and texts of the two tables (not their byte limits);
    // pointers to records stay valid and follow their records.
    void Swap(CRecordTable& other);
    // Reserves room for a whole file of `totalBytes` of which the rows held so far took
    // `sampleBytes`: the rest of the file adds at most its own size in text, and records in
    // proportion, with a little to spare.
    void ReserveFromSample(uint64_t sampleBytes, uint64_t totalBytes);

    void SetColumns(std::vector<std::string> names) { m_columns.Assign(std::move(names)); }
    const CColumnIndex& Columns() const {
        return m_joinedInto != nullptr ? m_joinedInto->m_columns : m_columns;
    }

    // Adds a field to the row being built. Fields past the last column are dropped, as they
    // have no column name. Returns false when the table cannot hold more text (4 GiB).
    bool AddField(std::string_view text);
    // Adds the fields of `text` that lie between its commas (`commas` of them), as AddField
    // would one by one, but at once. The fields past the last column are cut off with the text
    // after them.
    bool AddCommaSeparatedRow(std::string_view text, size_t commas);
    // Adds `fields` as AddField would one by one, but at once.
    bool AddFields(std::span<const std::string_view> fields);
    // Ends the row being built and appends it as a record. References to records are only
    // stable once every row has been added.
    void EndRow();
    // Drops the fields of the row being built.
    void DiscardRow();

    // Joins tables filled from consecutive parts of one file, each with this table's columns,
    // into this one, their rows in order. The parts' texts stay where they were read: this table
    // takes the parts over, and its records refer to them. Gives false when the rows would take
    // more than the byte limit (or than the offsets can reach), leaving the table empty and the
    // parts as they were. The records are moved on the threads of `work`, when given.
    bool Join(std::vector<CRecordTable>& parts, CParallelWork* work = nullptr);
    // Empties the table before it is joined again from parts, and gives the parts it took last
    // time, whose blocks can serve the new parts (filling a table clears it first, keeping its
    // blocks: ClearForRefill): a file read again lands on memory already in use instead of
    // fresh pages.
    std::vector<CRecordTable> TakePartsForRefill();

    template <class T>
    using Block = std::vector<T, CUninitializedAllocator<T>>;
    const Block<CreatureRecord>& Records() const { return m_records; }
    size_t Size() const { return m_records.size(); }
    bool Empty() const { return m_records.empty(); }
    const CreatureRecord& operator[](size_t i) const { return m_records[i]; }
    // Whether `record` points at one of this table's records (it need not be valid otherwise:
    // it is only compared, never read).
    bool Holds(const CreatureRecord* record) const {
        const std::less<const CreatureRecord*> before;
        return !m_records.empty() && !before(record, m_records.data()) &&
               before(record, m_records.data() + m_records.size());
    }
    auto begin() const { return m_records.begin(); }
    auto end() const { return m_records.end(); }

    // The bytes that the records take (texts, offsets and the records themselves), and whether
    // they have reached the limit past which a reader stops adding rows. The limit bounds what a
    // huge or hostile file can take; a real data file stays far below it.
    static constexpr size_t kDefaultByteLimit = size_t{1} << 30;
    size_t BytesHeld() const {
        return m_text.size() + m_fieldEnds.size() * sizeof(uint32_t) +
               m_records.size() * sizeof(CreatureRecord) + m_partBytes;
    }
    bool Full() const { return BytesHeld() >= m_byteLimit; }
    void SetByteLimit(size_t bytes) { m_byteLimit = bytes; }
    size_t ByteLimit() const { return m_byteLimit; }

  private:
    static constexpr size_t kMaxText = std::numeric_limits<uint32_t>::max();
    friend class CreatureRecord;
    std::string_view FieldText(const CreatureRecord& record, uint32_t field) const;
    size_t ListedFieldCount(const CreatureRecord& record) const {
        return m_fieldEnds[record.m_shape & ~CreatureRecord::kListed];
    }
    void AppendText(std::string_view text) {
        m_text.insert(m_text.end(), text.begin(), text.end());
    }
    // Lists the ends of the row's fields so far, which `separator` (no field's byte) divides,
    // and makes every separator a NUL byte.
    void ListRowEnds(char separator);
    void ResetRow();
    // Where this table's records end: in a part, where its run ends in the table that took it.
    const CreatureRecord* RecordsEnd() const {
        return m_lentEnd != nullptr ? m_lentEnd : m_records.data() + m_records.size();
    }
    void DropParts();

    CColumnIndex m_columns;
    Block<char> m_text;  // every row's text, end to end
    // For each listing row: its field count, then the end offset in m_text of each field.
    Block<uint32_t> m_fieldEnds;
    Block<CreatureRecord> m_records;

    // The row being built, whose text begins where the last record's ends.
    uint32_t m_rowStart = 0;       // its text in m_text
    uint32_t m_rowFieldCount = 0;  // its fields so far
    bool m_rowCommaSeparated = false;
    bool m_rowHasNul = false;         // a field holds a NUL byte
    std::vector<uint32_t> m_rowEnds;  // the ends of its fields when listed (always with a NUL)
    size_t m_byteLimit = kDefaultByteLimit;

    // A joined table's parts, which hold its records' texts, and the bytes they hold.
    std::vector<CRecordTable> m_parts;
    size_t m_partBytes = 0;
    // In a part: the table that took it, whose columns are its own, and where its records end
    // there.
    const CRecordTable* m_joinedInto = nullptr;
    const CreatureRecord* m_lentEnd = nullptr;
};
