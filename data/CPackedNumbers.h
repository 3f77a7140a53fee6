#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A fixed list of numbers, each kept in as few bits as the largest number it may hold needs:
// numbers up to 6 take three bits each, up to 1,000 ten. Made once, then only read.
class CPackedNumbers {
  public:
    // Keeps `numbers`, none of which is above `largest`, in place of what it held.
    void Assign(const std::vector<uint32_t>& numbers, uint32_t largest);
    void Clear();
    size_t Size() const { return m_size; }
    // How many bits each number takes.
    unsigned Bits() const { return m_bits; }

    uint32_t operator[](size_t at) const {
        const size_t bit = at * m_bits;
        const size_t word = bit / kWordBits;
        const unsigned shift = static_cast<unsigned>(bit % kWordBits);
        uint64_t value = m_words[word] >> shift;
        if (shift + m_bits > kWordBits) {
            value |= m_words[word + 1] << (kWordBits - shift);
        }
        return static_cast<uint32_t>(value & m_mask);
    }

  private:
    static constexpr unsigned kWordBits = 64;
    size_t m_size = 0;
    unsigned m_bits = 0;
    uint64_t m_mask = 0;
    std::vector<uint64_t> m_words;
};
