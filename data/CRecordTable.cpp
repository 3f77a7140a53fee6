#include "data/CRecordTable.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#include "platform/CHugePages.h"
#include "platform/CParallelWork.h"

void CRecordTable::DropParts() {
    std::vector<CRecordTable>().swap(m_parts);
    m_partBytes = 0;
}

void CRecordTable::Clear() {
    DropParts();
    m_columns.Clear();
    Block<char>().swap(m_text);
    Block<uint32_t>().swap(m_fieldEnds);
    Block<CreatureRecord>().swap(m_records);
    std::vector<uint32_t>().swap(m_rowEnds);
    ResetRow();
}

void CRecordTable::ClearForRefill(uint64_t fileBytes) {
    // A file's rows take at most its size in text; a block more than this many times as large
    // as the file is given back, and a smaller one grows as the rows need.
    constexpr uint64_t kMostRoomKept = 2;
    const uint64_t room = m_text.capacity();
    if (room > kMostRoomKept * fileBytes) {
        Clear();
        return;
    }
    DropParts();
    m_columns.Clear();
    m_text.clear();
    m_fieldEnds.clear();
    m_records.clear();
    ResetRow();
}

void CRecordTable::Swap(CRecordTable& other) {
    std::swap(m_columns, other.m_columns);
    m_text.swap(other.m_text);
    m_fieldEnds.swap(other.m_fieldEnds);
    m_records.swap(other.m_records);
    m_rowEnds.swap(other.m_rowEnds);
    std::swap(m_rowStart, other.m_rowStart);
    std::swap(m_rowFieldCount, other.m_rowFieldCount);
    std::swap(m_rowCommaSeparated, other.m_rowCommaSeparated);
    std::swap(m_rowHasNul, other.m_rowHasNul);
    // The parts' blocks stay where they are, and so do the records that refer to them.
    m_parts.swap(other.m_parts);
    std::swap(m_partBytes, other.m_partBytes);
    for (CRecordTable& part : m_parts) {
        part.m_joinedInto = this;
    }
    for (CRecordTable& part : other.m_parts) {
        part.m_joinedInto = &other;
    }
    for (CreatureRecord& record : m_records) {
        if (record.m_table == &other) {
            record.m_table = this;
        }
    }
    for (CreatureRecord& record : other.m_records) {
        if (record.m_table == this) {
            record.m_table = &other;
        }
    }
}

void CRecordTable::ListRowEnds(char separator) {
    char* const row = m_text.data() + m_rowStart;
    const size_t length = m_text.size() - m_rowStart;
    m_rowEnds.clear();
    for (size_t i = 0; i < length; ++i) {
        if (row[i] == separator) {
            row[i] = '\0';
            m_rowEnds.push_back(static_cast<uint32_t>(m_rowStart + i));
        }
    }
    m_rowEnds.push_back(static_cast<uint32_t>(m_text.size()));
}

void CRecordTable::ResetRow() {
    m_rowStart = static_cast<uint32_t>(m_text.size());
    m_rowFieldCount = 0;
    m_rowCommaSeparated = false;
    m_rowHasNul = false;
    m_rowEnds.clear();
}

void CRecordTable::ReserveFromSample(uint64_t sampleBytes, uint64_t totalBytes) {
    if (sampleBytes == 0 || totalBytes <= sampleBytes) {
        return;
    }
    // Nothing exceeds the byte limit, and the offsets are 32-bit.
    constexpr uint64_t kLimit = std::numeric_limits<uint32_t>::max();
    const double scale = static_cast<double>(totalBytes) / static_cast<double>(sampleBytes) * 1.06;
    auto scaled = [scale, kLimit](size_t count, uint64_t cap) {
        const double wanted = static_cast<double>(count) * scale + 16.0;
        return static_cast<size_t>(
            std::min<double>(wanted, static_cast<double>(std::min(cap, kLimit))));
    };
    // A row's text is never longer than its line(s) in the file.
    m_text.reserve(static_cast<size_t>(std::min<uint64_t>(
        {m_text.size() + (totalBytes - sampleBytes) + 16, m_byteLimit + 64, kLimit})));
    if (!m_fieldEnds.empty()) {
        m_fieldEnds.reserve(
            scaled(m_fieldEnds.size(), std::min<uint64_t>(totalBytes + 1, m_byteLimit / 4)));
    }
    m_records.reserve(
        scaled(m_records.size(),
               std::min<uint64_t>(totalBytes + 1, m_byteLimit / sizeof(CreatureRecord))));
    CHugePages::Prefer(m_text.data(), m_text.capacity());
    CHugePages::Prefer(m_records.data(), m_records.capacity() * sizeof(CreatureRecord));
}

bool CRecordTable::AddField(std::string_view text) {
    if (m_rowFieldCount >= m_columns.Size()) {
        return true;  // no column name: ignored
    }
    const size_t separator = m_rowFieldCount > 0 ? 1 : 0;
    if (text.size() + separator >= kMaxText - m_text.size()) {
        return false;
    }
    if (m_rowCommaSeparated) {
        // A row begun at once and continued field by field: its commas become NUL bytes.
        m_rowHasNul =
            std::memchr(m_text.data() + m_rowStart, '\0', m_text.size() - m_rowStart) != nullptr;
        ListRowEnds(',');
        m_rowCommaSeparated = false;
    } else if (m_rowEnds.size() < m_rowFieldCount) {
        // Begun by AddFields, which lists the ends only when a field holds a NUL byte.
        ListRowEnds('\0');
    }
    if (separator != 0) {
        m_text.push_back('\0');
    }
    AppendText(text);
    m_rowEnds.push_back(static_cast<uint32_t>(m_text.size()));
    if (!m_rowHasNul && std::memchr(text.data(), '\0', text.size()) != nullptr) {
        m_rowHasNul = true;
    }
    ++m_rowFieldCount;
    return true;
}

bool CRecordTable::AddCommaSeparatedRow(std::string_view text, size_t commas) {
    if (m_rowFieldCount > 0) {
        // The row has fields already: add these one by one.
        size_t start = 0;
        for (;;) {
            const size_t comma = text.find(',', start);
            if (!AddField(
                    text.substr(start, comma == std::string_view::npos ? comma : comma - start))) {
                return false;
            }
            if (comma == std::string_view::npos) {
                return true;
            }
            start = comma + 1;
        }
    }
    const size_t columns = m_columns.Size();
    if (columns == 0) {
        return true;
    }
    size_t fields = commas + 1;
    if (fields > columns) {
        // The fields past the last column are cut off with the text after them.
        fields = columns;
        size_t seen = 0;
        size_t i = 0;
        for (; i < text.size(); ++i) {
            if (text[i] == ',' && ++seen == columns) {
                break;
            }
        }
        text = text.substr(0, i);
    }
    if (text.size() >= kMaxText - m_text.size()) {
        return false;
    }
    AppendText(text);
    m_rowFieldCount = static_cast<uint32_t>(fields);
    m_rowCommaSeparated = true;
    return true;
}

bool CRecordTable::AddFields(std::span<const std::string_view> fields) {
    if (m_rowFieldCount > 0) {
        for (std::string_view field : fields) {
            if (!AddField(field)) {
                return false;
            }
        }
        return true;
    }
    const size_t count = std::min(fields.size(), m_columns.Size());
    if (count == 0) {
        return true;
    }
    size_t length = count - 1;
    for (size_t i = 0; i < count; ++i) {
        length += fields[i].size();
    }
    if (length >= kMaxText - m_text.size()) {
        return false;
    }
    // Fields that follow one another with one byte between (as the fields of a line do, but
    // for quoted or trimmed ones) are copied as one run, the bytes between them included; every
    // separator is then set to NUL.
    const size_t start = m_text.size();
    m_text.resize(start + length);
    char* const row = m_text.data() + start;
    char* out = row;
    // Whether a run copied holds a NUL byte (a field's, or one between two fields).
    bool mayHoldNul = false;
    for (size_t i = 0; i < count;) {
        const char* const runStart = fields[i].data();
        const char* runEnd = runStart + fields[i].size();
        size_t next = i + 1;
        while (next < count && reinterpret_cast<uintptr_t>(fields[next].data()) ==
                                   reinterpret_cast<uintptr_t>(runEnd) + 1) {
            runEnd = fields[next].data() + fields[next].size();
            ++next;
        }
        const size_t runLength = static_cast<size_t>(runEnd - runStart);
        if (runLength > 0) {
            std::memcpy(out, runStart, runLength);
            mayHoldNul = mayHoldNul || std::memchr(runStart, '\0', runLength) != nullptr;
        }
        for (; i < next; ++i) {
            out += fields[i].size();
            if (i + 1 < count) {
                *out++ = '\0';
            }
        }
    }
    m_rowFieldCount = static_cast<uint32_t>(count);
    if (mayHoldNul && static_cast<size_t>(std::count(row, row + length, '\0')) != count - 1) {
        // A field holds a NUL byte: the ends are listed for EndRow to settle the layout.
        m_rowHasNul = true;
        m_rowEnds.clear();
        size_t end = start;
        for (size_t i = 0; i < count; ++i) {
            end += fields[i].size();
            m_rowEnds.push_back(static_cast<uint32_t>(end));
            ++end;
        }
    }
    return true;
}

void CRecordTable::EndRow() {
    const uint32_t length = static_cast<uint32_t>(m_text.size()) - m_rowStart;
    if (m_rowFieldCount > CreatureRecord::kCountMask) {
        throw std::bad_alloc();  // more fields than a record can count: no line has that many
    }
    uint32_t shape = m_rowFieldCount;  // NUL separated
    if (m_rowCommaSeparated) {
        shape |= CreatureRecord::kCommaSeparated;
    } else if (m_rowHasNul) {
        if (memchr(m_text.data() + m_rowStart, ',', length) == nullptr) {
            // No field holds a comma: the row's separators become commas.
            for (size_t i = 0; i + 1 < m_rowEnds.size(); ++i) {
                m_text[m_rowEnds[i]] = ',';
            }
            shape |= CreatureRecord::kCommaSeparated;
        } else {
            if (m_fieldEnds.size() + m_rowEnds.size() + 1 >= CreatureRecord::kListed) {
                throw std::bad_alloc();
            }
            shape = CreatureRecord::kListed | static_cast<uint32_t>(m_fieldEnds.size());
            m_fieldEnds.push_back(m_rowFieldCount);
            m_fieldEnds.insert(m_fieldEnds.end(), m_rowEnds.begin(), m_rowEnds.end());
        }
    }
    m_records.push_back(CreatureRecord(this, m_rowStart, shape));
    ResetRow();
}

void CRecordTable::DiscardRow() {
    m_text.resize(m_rowStart);
    ResetRow();
}

std::string_view CRecordTable::FieldText(const CreatureRecord& record, uint32_t field) const {
    const char* const text = m_text.data();
    const uint32_t shape = record.m_shape;
    if ((shape & CreatureRecord::kListed) != 0) {
        const uint32_t* const list = m_fieldEnds.data() + (shape & ~CreatureRecord::kListed);
        if (field >= list[0]) {
            return {};
        }
        const uint32_t* const ends = list + 1;
        const uint32_t start = field == 0 ? record.m_start : ends[field - 1] + 1;
        return std::string_view(text + start, ends[field] - start);
    }
    if (field >= (shape & CreatureRecord::kCountMask)) {
        return {};
    }
    // The row ends where the next one begins, or the last one where the row being built does.
    const CreatureRecord* const next = &record + 1;
    const uint32_t rowEnd = next != RecordsEnd() ? next->m_start : m_rowStart;
    const char separator = (shape & CreatureRecord::kCommaSeparated) != 0 ? ',' : '\0';
    const char* p = text + record.m_start;
    const char* const end = text + rowEnd;
    // The row holds exactly its field count - 1 separators.
    for (uint32_t skip = field; skip > 0; ++p) {
        if (*p == separator) {
            --skip;
        }
    }
    const char* q = p;
    while (q < end && *q != separator) {
        ++q;
    }
    return std::string_view(p, static_cast<size_t>(q - p));
}

namespace {

// Sizes `block` to `size`, keeping its memory when that is just as large, else taking a block
// of exactly that size (a reload of the same file lands on pages already in use, and a block
// never holds much more than it needs).
template <class Block>
void SizeExactly(Block& block, size_t size) {
    if (block.capacity() != size) {
        Block().swap(block);
        block.reserve(size);
    }
    block.resize(size);
}

}  // namespace

bool CRecordTable::Join(std::vector<CRecordTable>& parts, CParallelWork* work) {
    DropParts();
    Block<char>().swap(m_text);
    Block<uint32_t>().swap(m_fieldEnds);
    m_records.clear();
    ResetRow();
    size_t text = 0;
    size_t ends = 0;
    size_t records = 0;
    std::vector<size_t> firstRecord(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        firstRecord[i] = records;
        text += parts[i].m_text.size();
        ends += parts[i].m_fieldEnds.size();
        records += parts[i].m_records.size();
    }
    const size_t bytes = text + ends * sizeof(uint32_t) + records * sizeof(CreatureRecord);
    // The limits of a table read in one piece.
    if (text >= kMaxText || ends >= CreatureRecord::kListed || bytes >= m_byteLimit) {
        return false;
    }
    SizeExactly(m_records, records);
    CHugePages::Prefer(m_records.data(), m_records.size() * sizeof(CreatureRecord));
    // The parts' elements stay where they are: their records already refer to them.
    m_parts.swap(parts);
    m_partBytes = text + ends * sizeof(uint32_t);
    auto move = [this, &firstRecord](size_t i) {
        CRecordTable& part = m_parts[i];
        CreatureRecord* to = m_records.data() + firstRecord[i];
        if (!part.m_records.empty()) {
            std::memcpy(static_cast<void*>(to), part.m_records.data(),
                        part.m_records.size() * sizeof(CreatureRecord));
        }
        part.m_lentEnd = to + part.m_records.size();
        part.m_joinedInto = this;
        part.m_columns = CColumnIndex();
        Block<CreatureRecord>().swap(part.m_records);
        std::vector<uint32_t>().swap(part.m_rowEnds);
    };
    if (work != nullptr) {
        work->ForEach(m_parts.size(), move);
    } else {
        for (size_t i = 0; i < m_parts.size(); ++i) {
            move(i);
        }
    }
    return true;
}

std::vector<CRecordTable> CRecordTable::TakePartsForRefill() {
    std::vector<CRecordTable> parts;
    parts.swap(m_parts);
    Clear();
    return parts;
}
