#include "data/CCsvTableBuilder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

CCsvTableBuilder::CCsvTableBuilder(CRecordTable& table, const CTextFileReader& reader)
    : m_table(table), m_reader(reader) {}

bool CCsvTableBuilder::EndLine() {
    bool lost = m_rowLost;
    m_rowLost = false;
    if (!m_header && !lost && !m_full && !m_fields.empty()) {
        try {
            if (!m_table.AddFields(m_fields)) {
                m_full = true;
            }
        } catch (const std::bad_alloc&) {
            lost = true;
        }
    }
    m_fields.clear();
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

CCsvTableBuilder::CommaScan CCsvTableBuilder::ScanCommas(std::string_view line, bool checkPlain) {
    CommaScan scan;
    const char* const data = line.data();
    const size_t n = line.size();
#if defined(__SSE2__)
    // Sixty-four bytes at a time: the commas are counted per byte lane (each subtracts -1) and
    // summed before a lane can overflow; the plain test works on 64-bit masks, c for commas and
    // s for white space, carrying the last byte's bits into the next block.
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i tilde = _mm_set1_epi8('~');
    const __m128i blank = _mm_set1_epi8(' ');
    const __m128i belowTab = _mm_set1_epi8('\t' - 1);
    const __m128i aboveReturn = _mm_set1_epi8('\r' + 1);
    constexpr size_t kBlock = 64;
    constexpr size_t kBlocksPerSum = 63;  // four a block: at most 252 in a lane
    __m128i lanes = _mm_setzero_si128();
    size_t blocks = 0;
    auto sumLanes = [&]() {
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        scan.commas += static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
                       static_cast<size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
        lanes = _mm_setzero_si128();
        blocks = 0;
    };
    uint64_t lastComma = 0;  // bit 0: the previous block ended with a comma
    uint64_t lastSpace = 0;  // bit 0: ... with white space
    auto block = [&](const char* p) {
        __m128i v[4];
        __m128i isComma[4];
        for (int k = 0; k < 4; ++k) {
            v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
            isComma[k] = _mm_cmpeq_epi8(v[k], comma);
            lanes = _mm_sub_epi8(lanes, isComma[k]);
        }
        if (++blocks == kBlocksPerSum) {
            sumLanes();
        }
        if (!checkPlain) {
            return;
        }
        uint64_t c = 0;
        uint64_t s = 0;
        __m128i anyTilde = _mm_setzero_si128();
        for (int k = 0; k < 4; ++k) {
            anyTilde = _mm_or_si128(anyTilde, _mm_cmpeq_epi8(v[k], tilde));
            // TAB, LF, VT, FF and CR are 9 to 13; bytes from 0x80 compare as negative.
            const __m128i control =
                _mm_and_si128(_mm_cmpgt_epi8(v[k], belowTab), _mm_cmplt_epi8(v[k], aboveReturn));
            const __m128i space = _mm_or_si128(_mm_cmpeq_epi8(v[k], blank), control);
            c |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(isComma[k])))
                 << (16 * k);
            s |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(space))) << (16 * k);
        }
        if (_mm_movemask_epi8(anyTilde) != 0 ||
            (((c << 1) & s) | ((s << 1) & c) | (lastComma & s) | (lastSpace & c)) != 0) {
            scan.plain = false;
        }
        lastComma = c >> 63;
        lastSpace = s >> 63;
    };
    size_t i = 0;
    for (; i + kBlock <= n && scan.plain; i += kBlock) {
        block(data + i);
    }
    if (i < n && scan.plain) {
        // The rest of the line, padded with NUL bytes, which are none of the three.
        alignas(16) char rest[kBlock] = {};
        std::memcpy(rest, data + i, n - i);
        block(rest);
    }
    sumLanes();
#else
    auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    for (size_t i = 0; i < n; ++i) {
        if (data[i] == ',') {
            ++scan.commas;
            if (checkPlain &&
                ((i > 0 && isSpace(data[i - 1])) || (i + 1 < n && isSpace(data[i + 1])))) {
                scan.plain = false;
                break;
            }
        } else if (checkPlain && data[i] == '~') {
            scan.plain = false;
            break;
        }
    }
#endif
    return scan;
}

uint64_t CCsvTableBuilder::CommaFinder::Mask(size_t block) const {
    const char* data = m_line.data() + block;
    alignas(16) char rest[kBlock] = {};
    if (m_line.size() - block < kBlock) {
        // The end of the line, padded with NUL bytes.
        std::memcpy(rest, data, m_line.size() - block);
        data = rest;
    }
    uint64_t bits = 0;
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(',');
    for (size_t i = 0; i < kBlock; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        bits |= static_cast<uint64_t>(
                    static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, comma))))
                << i;
    }
#else
    for (size_t i = 0; i < kBlock; ++i) {
        bits |= static_cast<uint64_t>(data[i] == ',') << i;
    }
#endif
    return bits;
}

size_t CCsvTableBuilder::CountByte(std::string_view text, char c) {
    const char* const data = text.data();
    const size_t n = text.size();
    size_t count = 0;
    size_t i = 0;
#if defined(__SSE2__)
    // Per byte lane (each match subtracts -1), summed at most every 255 blocks.
    const __m128i wanted = _mm_set1_epi8(c);
    while (i + 16 <= n) {
        __m128i lanes = _mm_setzero_si128();
        const size_t blocks = std::min<size_t>((n - i) / 16, 255);
        for (size_t b = 0; b < blocks; ++b, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(v, wanted));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        count += static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
#endif
    for (; i < n; ++i) {
        count += data[i] == c ? 1 : 0;
    }
    return count;
}

void CCsvTableBuilder::AddCommaSeparatedFields(std::string_view line, size_t commas) {
    if (commas > 0 && line.back() == ',') {
        line.remove_suffix(1);
        --commas;
    }
    if (m_header) {
        size_t start = 0;
        for (;;) {
            const size_t comma = line.find(',', start);
            if (comma == std::string_view::npos) {
                break;
            }
            m_names.emplace_back(line.substr(start, comma - start));
            start = comma + 1;
        }
        m_names.emplace_back(line.substr(start));
    } else if (!m_full && !m_table.AddCommaSeparatedRow(line, commas)) {
        m_full = true;
    }
}
