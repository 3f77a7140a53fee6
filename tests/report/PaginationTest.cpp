/*
 * Exercises NextPageLength, which gets the number of characters left and a predicate telling
 * whether a prefix of a given length fits, and returns how many characters go on the next page.
 * FakePage supplies that predicate for the wrapped-text tests and counts its calls; the others
 * pass lambdas with their own counter. Both the length found and the number of measurements are
 * checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

#include "report/Pagination.h"
#include "tests/report/FakePage.h"

namespace {

// One measurement for the whole text plus a halving search: 1 gives 0 + 1 = 1, 1000 gives 10 + 1 =
// 11. The argument must be at least 1, since log2(0) has no value that fits an int.
int MeasurementBound(size_t remaining) {
    return static_cast<int>(std::ceil(std::log2(static_cast<double>(remaining)))) + 1;
}

TEST(Pagination, LongTextSplitsIntoFullPagesWithinTheMeasurementBound) {
    std::string text;
    for (int i = 0; text.size() < 20000; ++i) {
        // Line lengths run through 0 to 52 in mixed order, so the text has empty lines, short
        // lines and lines that wrap at 40.
        text += std::string(static_cast<size_t>(i * 7 % 53), 'a' + static_cast<char>(i % 26));
        text += '\n';
    }
    FakePage page(40, 25);
    std::string printed;
    size_t offset = 0;
    while (offset < text.size()) {
        const std::string_view remaining = std::string_view(text).substr(offset);
        // The bound holds per page, while the counter adds up over calls.
        page.m_measurements = 0;
        const size_t length = NextPageLength(remaining.size(), page.FitsOf(remaining));
        EXPECT_LE(page.m_measurements, MeasurementBound(remaining.size())) << "at " << offset;
        // A length of 0 would keep this loop running forever, so the test stops here.
        ASSERT_GE(length, 1u);
        ASSERT_LE(length, remaining.size());
        // Each page is as full as it can be: one more character would not fit.
        EXPECT_LE(page.LinesOf(remaining.substr(0, length)), 25u);
        // The last page may be partly empty and has no next character to try.
        if (length < remaining.size()) {
            EXPECT_GT(page.LinesOf(remaining.substr(0, length + 1)), 25u) << "at " << offset;
        }
        printed += remaining.substr(0, length);
        offset += length;
    }
    EXPECT_EQ(printed, text);
}

TEST(Pagination, PrefixOfExactlyThePageHeightFits) {
    const std::string text(35, 'x');  // three full lines of ten, then five more
    FakePage page(10, 3);
    // The 30th character completes the third line without opening another; the 31st would start a
    // fourth.
    EXPECT_EQ(NextPageLength(text.size(), page.FitsOf(text)), 30u);
}

TEST(Pagination, TextThatFitsCostsOneMeasurement) {
    const std::string text = "Beasts, Gnarlhound\n\nSpawn Type: Wandering\n";
    FakePage page(80, 60);
    EXPECT_EQ(NextPageLength(text.size(), page.FitsOf(text)), text.size());
    EXPECT_EQ(page.m_measurements, 1);
}

TEST(Pagination, PageTooShortForOneLineStillAdvances) {
    int measurements = 0;
    // Even when nothing fits, one character is taken, so a loop over pages still ends.
    const PrefixFits never = [&measurements](size_t) {
        ++measurements;
        return false;
    };
    EXPECT_EQ(NextPageLength(1, never), 1u);
    EXPECT_EQ(measurements, 1);
    EXPECT_EQ(NextPageLength(1000, never), 1u);
    EXPECT_LE(measurements, 1 + MeasurementBound(1000));
}

TEST(Pagination, NothingRemainingTakesNothingAndMeasuresNothing) {
    int measurements = 0;
    EXPECT_EQ(NextPageLength(0,
                             [&measurements](size_t) {
                                 ++measurements;
                                 return true;
                             }),
              0u);
    EXPECT_EQ(measurements, 0);
}

TEST(Pagination, FindsEveryFitLimitWithinTheBound) {
    for (size_t remaining = 1; remaining <= 70; ++remaining) {
        for (size_t limit = 0; limit <= remaining; ++limit) {
            int measurements = 0;
            const size_t length = NextPageLength(remaining, [&](size_t count) {
                ++measurements;
                // The predicate may be asked only about non-empty prefixes within the text.
                EXPECT_GE(count, 1u);
                EXPECT_LE(count, remaining);
                return count <= limit;
            });
            EXPECT_EQ(length, std::max<size_t>(limit, 1)) << remaining << " / " << limit;
            EXPECT_LE(measurements, MeasurementBound(remaining)) << remaining << " / " << limit;
        }
    }
}

}  // namespace
