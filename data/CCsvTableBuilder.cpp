#include "data/CCsvTableBuilder.h"

#include <bit>
#include <cstring>
#include <span>

CCsvTableBuilder::CCsvTableBuilder(CRecordTable& table, const CTextFileReader& reader)
    : m_table(table), m_reader(reader) {}

bool CCsvTableBuilder::EndLine() {
    const bool lost = m_rowLost;
    m_rowLost = false;
    if (m_header) {
        m_header = false;
        try {
            m_table.SetColumns(lost ? std::vector<std::string>() : std::move(m_names));
        } catch (const std::bad_alloc&) {
            m_table.SetColumns({});
        }
        m_names = {};
        return true;
    }
    if (m_full) {
        m_table.DiscardRow();
        return false;
    }
    if (lost) {
        m_table.DiscardRow();
        return true;
    }
    try {
        m_table.EndRow();
    } catch (const std::bad_alloc&) {
        m_table.DiscardRow();
        return true;
    }
    if (m_table.Full()) {
        return false;
    }
    if (!m_reserved && m_table.Size() == kSampleRows) {
        m_reserved = true;
        try {
            m_table.ReserveFromSample(m_reader.BytesConsumed(), m_reader.SizeHint());
        } catch (const std::bad_alloc&) {
            // The table grows as it goes instead.
        }
    }
    return true;
}

const std::vector<uint32_t>& CCsvTableBuilder::FindCommas(std::string_view line) {
    m_commas.clear();
    const char* const data = line.data();
    const size_t n = line.size();
    size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Eight bytes at a time: a byte of `x` is zero exactly where the text has a comma.
        constexpr uint64_t kOnes = 0x0101010101010101ull;
        constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
        for (; i + 8 <= n; i += 8) {
            uint64_t word;
            std::memcpy(&word, data + i, 8);
            const uint64_t x = word ^ (kOnes * static_cast<unsigned char>(','));
            uint64_t zeros = ~(((x & kLow7) + kLow7) | x) & ~kLow7;
            while (zeros != 0) {
                m_commas.push_back(static_cast<uint32_t>(i + (std::countr_zero(zeros) >> 3)));
                zeros &= zeros - 1;
            }
        }
    }
    for (; i < n; ++i) {
        if (data[i] == ',') {
            m_commas.push_back(static_cast<uint32_t>(i));
        }
    }
    return m_commas;
}

void CCsvTableBuilder::AddCommaSeparatedFields(std::string_view line,
                                               const std::vector<uint32_t>& commas) {
    std::span<const uint32_t> separators(commas);
    if (!separators.empty() && separators.back() + 1 == line.size()) {
        line.remove_suffix(1);
        separators = separators.first(separators.size() - 1);
    }
    if (m_header) {
        size_t start = 0;
        for (uint32_t comma : separators) {
            m_names.emplace_back(line.substr(start, comma - start));
            start = comma + 1;
        }
        m_names.emplace_back(line.substr(start));
    } else if (!m_full && !m_table.AddFieldsBetween(line, separators)) {
        m_full = true;
    }
}
