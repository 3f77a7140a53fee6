#pragma once

#include <QString>
#include <array>
#include <cstdint>

// An item's place in a sorted list: its key's first code units packed into numbers, so that
// most comparisons are settled without following the key to its text, then the rest of the key
// (code unit by code unit, as QString::compare) and last `index`, the order it was added in.
struct CSortKey {
    static constexpr size_t kPrefixWords = 4;
    static constexpr qsizetype kUnitsPerWord = 4;
    static constexpr qsizetype kPrefixUnits = kPrefixWords * kUnitsPerWord;

    std::array<uint64_t, kPrefixWords> prefix;
    const QString* key;  // must outlive the sort key
    uint32_t index;

    static CSortKey Make(const QString& key, uint32_t index);

    struct Less {
        bool operator()(const CSortKey& a, const CSortKey& b) const;
    };
};
