#include "data/CRecordTable.h"

#include <algorithm>
#include <limits>

void CRecordTable::Clear() {
    m_columns.Clear();
    std::string().swap(m_text);
    std::vector<uint32_t>().swap(m_fieldEnds);
    std::vector<CreatureRecord>().swap(m_records);
    m_rowFirstField = 0;
}

void CRecordTable::Reserve(size_t bytes) {
    m_text.reserve(bytes);
    m_fieldEnds.reserve(bytes / 5);
    m_records.reserve(bytes / 100);
}

void CRecordTable::ReserveFromSample(uint64_t sampleBytes, uint64_t totalBytes) {
    if (sampleBytes == 0 || totalBytes <= sampleBytes) {
        return;
    }
    // Field text never exceeds the file, and the offsets are 32-bit.
    constexpr uint64_t kLimit = std::numeric_limits<uint32_t>::max();
    const double scale = static_cast<double>(totalBytes) / static_cast<double>(sampleBytes) * 1.06;
    auto scaled = [scale, kLimit](size_t count, uint64_t cap) {
        const double wanted = static_cast<double>(count) * scale + 16.0;
        return static_cast<size_t>(
            std::min<double>(wanted, static_cast<double>(std::min(cap, kLimit))));
    };
    m_text.reserve(scaled(m_text.size(), totalBytes));
    m_fieldEnds.reserve(scaled(m_fieldEnds.size(), totalBytes + 1));
    m_records.reserve(scaled(m_records.size(), totalBytes + 1));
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
