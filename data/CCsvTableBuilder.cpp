#include "data/CCsvTableBuilder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Lines are scanned sixty-four bytes at a time.
constexpr size_t kScanBlock = 64;

#if defined(__SSE2__)
// Counts matching bytes per byte lane (a match is -1, subtracted) over steps of four 16-byte
// compares, and sums the lanes before one can overflow.
class LaneCounter {
  public:
    void Add(__m128i matches) { m_lanes = _mm_sub_epi8(m_lanes, matches); }
    void EndStep() {
        if (++m_steps == kStepsPerSum) {
            Sum();
        }
    }
    size_t Total() {
        Sum();
        return m_total;
    }

  private:
    static constexpr size_t kStepsPerSum = 63;  // four a step: at most 252 in a lane
    void Sum() {
        const __m128i sums = _mm_sad_epu8(m_lanes, _mm_setzero_si128());
        m_total += static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
                   static_cast<size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
        m_lanes = _mm_setzero_si128();
        m_steps = 0;
    }
    __m128i m_lanes = _mm_setzero_si128();
    size_t m_steps = 0;
    size_t m_total = 0;
};
#endif

}  // namespace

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

CCsvTableBuilder::CommaScan CCsvTableBuilder::ScanCommas(std::string_view line) {
    CommaScan scan;
    const char* const data = line.data();
    const size_t n = line.size();
#if defined(__SSE2__)
    // Sixty-four bytes at a time: the commas are counted per byte lane; the plain test works on
    // 64-bit masks, c for commas and s for white space, carrying the last byte's bits into the
    // next block.
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i tilde = _mm_set1_epi8('~');
    const __m128i blank = _mm_set1_epi8(' ');
    const __m128i belowTab = _mm_set1_epi8('\t' - 1);
    const __m128i aboveReturn = _mm_set1_epi8('\r' + 1);
    LaneCounter commas;
    uint64_t lastComma = 0;  // bit 0: the previous block ended with a comma
    uint64_t lastSpace = 0;  // bit 0: ... with white space
    auto block = [&](const char* p) {
        __m128i v[4];
        __m128i isComma[4];
        for (int k = 0; k < 4; ++k) {
            v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
            isComma[k] = _mm_cmpeq_epi8(v[k], comma);
            commas.Add(isComma[k]);
        }
        commas.EndStep();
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
    for (; i + kScanBlock <= n && scan.plain; i += kScanBlock) {
        block(data + i);
    }
    if (i < n && scan.plain) {
        // The rest of the line, padded with NUL bytes, which are none of the three.
        alignas(16) char rest[kScanBlock] = {};
        std::memcpy(rest, data + i, n - i);
        block(rest);
    }
    scan.commas = commas.Total();
#else
    auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    for (size_t i = 0; i < n; ++i) {
        if (data[i] == ',') {
            ++scan.commas;
            if ((i > 0 && isSpace(data[i - 1])) || (i + 1 < n && isSpace(data[i + 1]))) {
                scan.plain = false;
                break;
            }
        } else if (data[i] == '~') {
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
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(c);
    LaneCounter matches;
    auto block = [&](const char* p) {
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
            matches.Add(_mm_cmpeq_epi8(v, wanted));
        }
        matches.EndStep();
    };
    size_t i = 0;
    for (; i + kScanBlock <= n; i += kScanBlock) {
        block(data + i);
    }
    if (i < n) {
        // The rest, padded with a byte that is not `c`.
        alignas(16) char rest[kScanBlock];
        std::memset(rest, ~c, sizeof rest);
        std::memcpy(rest, data + i, n - i);
        block(rest);
    }
    return matches.Total();
#else
    return static_cast<size_t>(std::count(data, data + n, c));
#endif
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
