#include "app/CSortKey.h"

#include <QStringView>
#include <algorithm>

CSortKey CSortKey::Make(const QString& key, uint32_t index) {
    CSortKey sortKey{{}, &key, index};
    const qsizetype units = std::min(key.size(), kPrefixUnits);
    const QChar* data = key.constData();
    for (qsizetype i = 0; i < units; ++i) {
        const int shift = static_cast<int>(16 * (kUnitsPerWord - 1 - i % kUnitsPerWord));
        sortKey.prefix[static_cast<size_t>(i / kUnitsPerWord)] |=
            static_cast<uint64_t>(data[i].unicode()) << shift;
    }
    return sortKey;
}

bool CSortKey::Less::operator()(const CSortKey& a, const CSortKey& b) const {
    for (size_t w = 0; w < kPrefixWords; ++w) {
        if (a.prefix[w] != b.prefix[w]) {
            return a.prefix[w] < b.prefix[w];
        }
    }
    // Equal prefixes: the rest of the keys decides. A shorter key is padded with zero units,
    // which only a key holding U+0000 could tie with; the lengths settle that.
    const qsizetype aSize = a.key->size();
    const qsizetype bSize = b.key->size();
    if (aSize > kPrefixUnits || bSize > kPrefixUnits) {
        const QStringView aRest = QStringView(*a.key).mid(std::min(aSize, kPrefixUnits));
        const QStringView bRest = QStringView(*b.key).mid(std::min(bSize, kPrefixUnits));
        const int c = aRest.compare(bRest);
        if (c != 0) {
            return c < 0;
        }
    } else if (aSize != bSize) {
        return aSize < bSize;
    }
    return a.index < b.index;
}
