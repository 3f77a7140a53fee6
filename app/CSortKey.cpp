#include "app/CSortKey.h"

#include <algorithm>

CSortKey CSortKey::Make(std::u16string_view key, uint32_t index) {
    CSortKey sortKey{{}, key.data(), static_cast<uint32_t>(key.size()), index};
    const size_t units = std::min(key.size(), kPrefixUnits);
    for (size_t i = 0; i < units; ++i) {
        const int shift = static_cast<int>(16 * (kUnitsPerWord - 1 - i % kUnitsPerWord));
        sortKey.prefix[i / kUnitsPerWord] |= static_cast<uint64_t>(key[i]) << shift;
    }
    return sortKey;
}

int CSortKey::CompareKeys(const CSortKey& a, const CSortKey& b) {
    for (size_t w = 0; w < kPrefixWords; ++w) {
        if (a.prefix[w] != b.prefix[w]) {
            return a.prefix[w] < b.prefix[w] ? -1 : 1;
        }
    }
    // Equal prefixes: the rest of the keys decides. A shorter key is padded with zero units,
    // which only a key holding U+0000 could tie with; the lengths settle that.
    if (a.size > kPrefixUnits || b.size > kPrefixUnits) {
        const std::u16string_view aRest =
            std::u16string_view(a.units, a.size).substr(std::min<size_t>(a.size, kPrefixUnits));
        const std::u16string_view bRest =
            std::u16string_view(b.units, b.size).substr(std::min<size_t>(b.size, kPrefixUnits));
        return aRest.compare(bRest);
    }
    return a.size == b.size ? 0 : (a.size < b.size ? -1 : 1);
}

bool CSortKey::Less::operator()(const CSortKey& a, const CSortKey& b) const {
    const int c = CompareKeys(a, b);
    return c != 0 ? c < 0 : a.index < b.index;
}
