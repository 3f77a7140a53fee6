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
    bool Has(std::string_view column) const { return Find(column).has_value(); }

    // Fields by position, for readers and tests.
    size_t FieldCount() const { return m_fieldCount; }
    std::string_view Field(size_t position) const;

  private:
    friend class CRecordTable;
    CreatureRecord(const CRecordTable* table, uint32_t firstField, uint32_t fieldCount)
        : m_table(table), m_firstField(firstField), m_fieldCount(fieldCount) {}

    const CRecordTable* m_table;
    uint32_t m_firstField;
    uint32_t m_fieldCount;
};
