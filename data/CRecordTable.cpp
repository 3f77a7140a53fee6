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

void CRecordTable::ReserveFromSample(uint64_t sampleBytes, uint64_t totalBytes) {
    if (sampleBytes == 0 || totalBytes <= sampleBytes) {
        return;
    }
    // Field text never exceeds the file, nothing exceeds the byte limit, and the offsets are
    // 32-bit.
    constexpr uint64_t kLimit = std::numeric_limits<uint32_t>::max();
    const double scale = static_cast<double>(totalBytes) / static_cast<double>(sampleBytes) * 1.06;
    auto scaled = [scale, kLimit](size_t count, uint64_t cap) {
        const double wanted = static_cast<double>(count) * scale + 16.0;
        return static_cast<size_t>(
            std::min<double>(wanted, static_cast<double>(std::min(cap, kLimit))));
    };
    m_text.reserve(scaled(m_text.size(), std::min<uint64_t>(totalBytes + 64, m_byteLimit)));
    m_fieldEnds.reserve(
        scaled(m_fieldEnds.size(), std::min<uint64_t>(totalBytes + 1, m_byteLimit / 4)));
    m_records.reserve(
        scaled(m_records.size(),
               std::min<uint64_t>(totalBytes + 1, m_byteLimit / sizeof(CreatureRecord))));
}

bool CRecordTable::AddFieldsBetween(std::string_view text, std::span<const uint32_t> separators) {
    const size_t room =
        m_columns.Size() - std::min<size_t>(m_columns.Size(), m_fieldEnds.size() - m_rowFirstField);
    if (room == 0) {
        return true;
    }
    // The fields past the last column are cut off with the text after them.
    size_t length = text.size();
    if (separators.size() >= room) {
        separators = separators.first(room);
        length = separators.back();
        separators = separators.first(room - 1);
    }
    if (length >= kMaxText - m_text.size()) {
        return false;
    }
    const uint32_t base = static_cast<uint32_t>(m_text.size());
    for (uint32_t separator : separators) {
        m_fieldEnds.push_back(base + separator);
    }
    m_fieldEnds.push_back(base + static_cast<uint32_t>(length));
    m_text.append(text.substr(0, length));
    m_text.push_back(kSeparator);
    return true;
}

void CRecordTable::EndRow() {
    const uint32_t count = static_cast<uint32_t>(m_fieldEnds.size()) - m_rowFirstField;
    m_records.push_back(CreatureRecord(this, m_rowFirstField, count));
    m_rowFirstField = static_cast<uint32_t>(m_fieldEnds.size());
}

void CRecordTable::DiscardRow() {
    if (m_fieldEnds.size() > m_rowFirstField) {
        m_text.resize(FieldStart(m_rowFirstField));
        m_fieldEnds.resize(m_rowFirstField);
    }
}

std::string_view CRecordTable::FieldText(uint32_t field) const {
    const uint32_t start = FieldStart(field);
    return std::string_view(m_text).substr(start, m_fieldEnds[field] - start);
}
