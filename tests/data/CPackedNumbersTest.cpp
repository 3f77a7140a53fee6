#include "data/CPackedNumbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Numbers from 0 to `largest` in a scattered order, `largest` itself first and last.
std::vector<uint32_t> ScatteredUpTo(uint32_t largest, size_t count) {
    std::vector<uint32_t> numbers;
    uint64_t state = 0x2545F4914F6CDD1Dull;
    for (size_t i = 0; i < count; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const uint32_t random = static_cast<uint32_t>(state >> 32);
        numbers.push_back(largest == UINT32_MAX ? random : random % (largest + 1));
    }
    numbers.front() = largest;
    numbers.back() = largest;
    numbers[count / 2] = 0;
    return numbers;
}

// Each number reads back as kept, in as many bits as the largest one needs: the widths that
// fill a word exactly and those whose numbers run across two words.
TEST(CPackedNumbers, ReadsBackEveryNumberInTheBitsTheLargestNeeds) {
    struct Case {
        uint32_t largest;
        unsigned bits;
    };
    const Case cases[] = {
        {0, 1},     {1, 1},      {6, 3},      {7, 3},         {8, 4},           {120, 7},
        {1000, 10}, {65535, 16}, {65536, 17}, {1u << 31, 32}, {UINT32_MAX, 32},
    };
    for (const Case& c : cases) {
        const std::vector<uint32_t> numbers = ScatteredUpTo(c.largest, 1001);
        CPackedNumbers packed;
        packed.Assign(numbers, c.largest);
        EXPECT_EQ(packed.Bits(), c.bits) << c.largest;
        ASSERT_EQ(packed.Size(), numbers.size()) << c.largest;
        for (size_t i = 0; i < numbers.size(); ++i) {
            ASSERT_EQ(packed[i], numbers[i]) << c.largest << " at " << i;
        }
    }
}

TEST(CPackedNumbers, AssigningAnewReplacesWhatWasKept) {
    CPackedNumbers packed;
    packed.Assign({}, 5);
    EXPECT_EQ(packed.Size(), 0u);
    packed.Assign(ScatteredUpTo(UINT32_MAX, 100), UINT32_MAX);
    packed.Assign({2, 0, 1}, 2);
    EXPECT_EQ(packed.Bits(), 2u);
    ASSERT_EQ(packed.Size(), 3u);
    EXPECT_EQ(packed[0], 2u);
    EXPECT_EQ(packed[1], 0u);
    EXPECT_EQ(packed[2], 1u);
    packed.Clear();
    EXPECT_EQ(packed.Size(), 0u);
}

}  // namespace
