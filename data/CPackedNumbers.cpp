/*
 * Packs numbers end to end into 64-bit words, lowest bits first; operator[] repeats the same
 * position arithmetic, so the two must change together.
 */
#include "data/CPackedNumbers.h"

#include <algorithm>
#include <bit>

void CPackedNumbers::Clear() {
    m_size = 0;
    m_bits = 0;
    m_mask = 0;
    m_words = {};
}

void CPackedNumbers::Assign(const std::vector<uint32_t>& numbers, uint32_t largest) {
    Clear();
    // A `largest` of 0 still takes one bit.
    m_bits = std::max(1u, static_cast<unsigned>(std::bit_width(largest)));
    m_mask = (uint64_t{1} << m_bits) - 1;
    m_size = numbers.size();
    const size_t bits = m_size * m_bits;
    m_words.assign((bits + kWordBits - 1) / kWordBits, 0);
    for (size_t at = 0; at < m_size; ++at) {
        const uint64_t value = numbers[at] & m_mask;
        const size_t bit = at * m_bits;
        const size_t word = bit / kWordBits;
        const unsigned shift = static_cast<unsigned>(bit % kWordBits);
        m_words[word] |= value << shift;
        // With 10 bits, number 6 starts at bit 60: its low 4 bits end word 0, the other 6 begin
        // word 1.
        if (shift + m_bits > kWordBits) {
            m_words[word + 1] |= value >> (kWordBits - shift);
        }
    }
}
