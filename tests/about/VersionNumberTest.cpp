#include "about/VersionNumber.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

TEST(VersionNumber, SplitsFourNumbersAtAnySeparator) {
    using Numbers = std::array<std::string, 4>;
    struct Case {
        const char* text;
        Numbers numbers;
    };
    for (const Case& c : {
             Case{"2, 2, 0, 0", {"2", "2", "0", "0"}},
             Case{"1.5.3", {"1", "5", "3", ""}},
             Case{"7", {"7", "", "", ""}},
             Case{"", {"", "", "", ""}},
             Case{" ,.:; ", {"", "", "", ""}},
             // Separators at both ends go; runs of them count as one.
             Case{"\t 3 -- 1 / 4 \\ 1 |\n", {"3", "1", "4", "1"}},
             Case{"10;20:30|40", {"10", "20", "30", "40"}},
             // The fourth is all that remains after three numbers.
             Case{"1.2.3.4.5", {"1", "2", "3", "4.5"}},
             Case{"2.2 beta", {"2", "2", "beta", ""}},
             Case{"v2_1.0", {"v2_1", "0", "", ""}},
         }) {
        EXPECT_EQ(SplitVersionNumbers(c.text), c.numbers) << '"' << c.text << '"';
    }
}
