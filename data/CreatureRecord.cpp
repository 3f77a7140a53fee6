/*
 * Answers field lookups through the owning table, since a record holds only where its text starts
 * and how it is laid out; Find first turns the column name into a position.
 */
#include "data/CreatureRecord.h"

#include "data/CRecordTable.h"

std::optional<std::string_view> CreatureRecord::Find(std::string_view column) const {
    const int position = m_table->Columns().Position(column, FieldCount());
    if (position == CColumnIndex::kAbsent) {
        return std::nullopt;
    }
    return m_table->FieldText(*this, static_cast<uint32_t>(position));
}

std::string_view CreatureRecord::Field(size_t position) const {
    return m_table->FieldText(*this, static_cast<uint32_t>(position));
}

size_t CreatureRecord::ListedFieldCount() const {
    return m_table->ListedFieldCount(*this);
}
