#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

class CRecordTable;

// One data row of fauna.csv or monsters.csv: a map from column name to field text. A column is
// present only when the row had a field at its position; a present field may be empty. The texts
// live in the owning table and stay valid until that table is next cleared.
class CreatureRecord {
  public:
    // The field under `column` (exact, case-sensitive), or nothing when the column is absent.
    std::optional<std::string_view> Find(std::string_view column) const;

    // Fields by position, for readers and tests.
    size_t FieldCount() const { return m_fieldCount; }
    std::string_view Field(size_t position) const;

  private:
    friend class CRecordTable;
    // How the fields lie in the row's text: separated by commas that no field holds, by NUL
    // bytes that no field holds, or (any other value) at the ends listed in the table from this
    // index on.
    static constexpr uint32_t kCommaSeparated = 0xFFFFFFFFu;
    static constexpr uint32_t kNulSeparated = 0xFFFFFFFEu;

    CreatureRecord(const CRecordTable* table, uint32_t start, uint32_t length, uint32_t fieldCount,
                   uint32_t layout)
        : m_table(table),
          m_start(start),
          m_length(length),
          m_fieldCount(fieldCount),
          m_layout(layout) {}

    const CRecordTable* m_table;
    uint32_t m_start;  // the row's text in the table
    uint32_t m_length;
    uint32_t m_fieldCount;
    uint32_t m_layout;
};
