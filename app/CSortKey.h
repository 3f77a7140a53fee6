#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// An item's place in a sorted list: its key's first code units packed into numbers, so that
// most comparisons are settled without following the key to its text, then the rest of the key
// (code unit by code unit) and last `index`, the order it was added in. Keys are UTF-16 code
// units (a QString's, for the lists on screen), of fewer than 2^32 units.
struct CSortKey {
    static constexpr size_t kPrefixWords = 4;
    static constexpr size_t kUnitsPerWord = 4;
    static constexpr size_t kPrefixUnits = kPrefixWords * kUnitsPerWord;

    std::array<uint64_t, kPrefixWords> prefix;
    const char16_t* units;  // the key; must outlive the sort key
    uint32_t size;
    uint32_t index;

    static CSortKey Make(std::u16string_view key, uint32_t index);

    // The order of the keys alone: negative, zero or positive.
    static int CompareKeys(const CSortKey& a, const CSortKey& b);

    struct Less {
        bool operator()(const CSortKey& a, const CSortKey& b) const;
    };
};
