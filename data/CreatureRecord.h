#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

template <class>
class CUninitializedAllocator;

class CRecordTable;

// One data row of fauna.csv or monsters.csv: a map from column name to field text. A column is
// present only when the row had a field at its position; a present field may be empty. The texts
// live in the owning table and stay valid until that table is next cleared.
class CreatureRecord {
  public:
    // The field under `column` (exact, case-sensitive), or nothing when the column is absent.
    std::optional<std::string_view> Find(std::string_view column) const;

    // Fields by position, for readers and tests.
    size_t FieldCount() const {
        return (m_shape & kListed) == 0 ? (m_shape & kCountMask) : ListedFieldCount();
    }
    std::string_view Field(size_t position) const;

  private:
    friend class CRecordTable;
    template <class>
    friend class CUninitializedAllocator;
    // How the fields lie in the row's text, which runs up to the next record's (the table's rows
    // lie end to end): separated by commas that no field holds (kCommaSeparated and the field
    // count), by NUL bytes that no field holds (the field count alone), or at the ends listed in
    // the table (kListed and where the list begins: the field count, then each field's end).
    static constexpr uint32_t kListed = 0x80000000u;
    static constexpr uint32_t kCommaSeparated = 0x40000000u;
    static constexpr uint32_t kCountMask = kCommaSeparated - 1;

    CreatureRecord() = default;  // left unset: only for the table's storage
    CreatureRecord(const CRecordTable* table, uint32_t start, uint32_t shape)
        : m_table(table), m_start(start), m_shape(shape) {}
    size_t ListedFieldCount() const;

    const CRecordTable* m_table;
    uint32_t m_start;  // the row's text in the table
    uint32_t m_shape;
};
