#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CSortKey.h"

namespace {

// Keys compare as their code units do, whatever part the packed prefix holds: around its
// length of 16 units, with U+0000 and with units of the top bit set.
TEST(CSortKeyTest, KeysCompareAsTheirCodeUnits) {
    const std::u16string sixteen = u"abcdefghijklmnop";
    const std::vector<std::u16string> keys = {
        u"",
        u"a",
        std::u16string(1, u'\0'),
        u"ab",
        sixteen.substr(0, 15),
        sixteen,
        sixteen + std::u16string(1, u'\0'),
        sixteen + u"a",
        sixteen + u"b",
        sixteen + u"ba",
        sixteen.substr(0, 15) + u"\xffff",
        u"\x8000",
        u"\xd800\xdc00",
        u"\xffff",
    };
    for (size_t i = 0; i < keys.size(); ++i) {
        for (size_t k = 0; k < keys.size(); ++k) {
            const CSortKey a = CSortKey::Make(keys[i], 0);
            const CSortKey b = CSortKey::Make(keys[k], 1);
            const int expected = keys[i].compare(keys[k]);
            const int got = CSortKey::CompareKeys(a, b);
            EXPECT_EQ(got < 0, expected < 0) << i << " / " << k;
            EXPECT_EQ(got == 0, expected == 0) << i << " / " << k;
            // Equal keys go by the order they were added in.
            EXPECT_EQ(CSortKey::Less()(a, b), expected < 0 || (expected == 0)) << i << " / " << k;
            EXPECT_EQ(CSortKey::Less()(b, a), expected > 0) << i << " / " << k;
        }
    }
}

}  // namespace
