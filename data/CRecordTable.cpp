#include "data/CRecordTable.h"

#include <limits>

void CRecordTable::Clear() {
    m_columns.Clear();
    m_text.clear();
    m_fieldEnds.clear();
    m_records.clear();
    m_rowFirstField = 0;
}

void CRecordTable::Reserve(size_t bytes) {
    m_text.reserve(bytes);
    m_fieldEnds.reserve(bytes / 5);
    m_records.reserve(bytes / 100);
}

bool CRecordTable::AddField(std::string_view text) {
    if (m_fieldEnds.size() - m_rowFirstField >= m_columns.Size()) {
        return true;  // no column name: ignored
    }
    if (text.size() > std::numeric_limits<uint32_t>::max() - m_text.size() ||
        m_fieldEnds.size() >= std::numeric_limits<uint32_t>::max()) {
        return false;
    }
    m_text.append(text);
    m_fieldEnds.push_back(static_cast<uint32_t>(m_text.size()));
    return true;
}

void CRecordTable::EndRow() {
    const uint32_t count = static_cast<uint32_t>(m_fieldEnds.size()) - m_rowFirstField;
    m_records.push_back(CreatureRecord(this, m_rowFirstField, count));
    m_rowFirstField = static_cast<uint32_t>(m_fieldEnds.size());
}

void CRecordTable::DiscardRow() {
    if (m_fieldEnds.size() > m_rowFirstField) {
        const uint32_t start = m_rowFirstField == 0 ? 0 : m_fieldEnds[m_rowFirstField - 1];
        m_text.resize(start);
        m_fieldEnds.resize(m_rowFirstField);
    }
}

std::string_view CRecordTable::FieldText(uint32_t field) const {
    const uint32_t start = field == 0 ? 0 : m_fieldEnds[field - 1];
    return std::string_view(m_text).substr(start, m_fieldEnds[field] - start);
}

size_t CRecordTable::MemoryUsed() const {
    size_t bytes = sizeof(*this) + m_text.capacity() + m_fieldEnds.capacity() * sizeof(uint32_t) +
                   m_records.capacity() * sizeof(CreatureRecord);
    for (const std::string& name : m_columns.Names()) {
        bytes += sizeof(name) + name.capacity() + 48;
    }
    return bytes;
}
