/*
 * Checks how a version text is split into four parts, and how a flag byte selects the field, the
 * numbers and the prefix of the text shown. The splitting is tested on plain strings; the flags on
 * a small program file written for the purpose.
 */
#include "about/VersionNumber.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/support/CTemporaryFolder.h"
#include "tests/support/VersionedFile.h"

TEST(VersionNumber, SplitsFourNumbersAtAnySeparator) {
    using Numbers = std::array<std::string, 4>;
    struct Case {
        const char* text;
        Numbers numbers;
    };
    // Letters and underscores do not separate: beta takes the third place, and v2_1 stays in one
    // piece.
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

// Each number flag adds its number, with a full stop only between numbers actually shown.
TEST(VersionNumber, TheFlagsChooseTheFieldTheNumbersAndThePrefix) {
    CTemporaryFolder folder;
    const std::string path = folder / "program";
    ASSERT_TRUE((VersionedFile{
        {{"040904B0",
          {{"FileVersion", "2, 3, 4, 5"},
           {"ProductVersion", "6.7.8"},
           {"SpecialBuild", "nightly"}}}},
        {}}.Write(path)));
    // Here 0x80 picks FileVersion over ProductVersion, 0x40 shortens the prefix to v, and 0x20,
    // 0x10, 0x08 and 0x04 ask for the first to fourth number. So 0xA8 takes the first and third of
    // "2, 3, 4, 5", giving 2.4.
    const std::pair<unsigned char, const char*> cases[] = {
        {0xA8, "Version 2.4"}, {0x94, "Version 3.5"},  {0xBC, "Version 2.3.4.5"},
        {0x84, "Version 5"},   {0x80, "Version"},      {0xE0, "v2"},
        {0x30, "Version 6.7"}, {0x2C, "Version 6.8."}, {0xA2, "Version 2 (nightly)"},
        {0xA1, "Version 2"},
    };
    for (const auto& [flags, text] : cases) {
        EXPECT_EQ(VersionNumberText(flags, path.c_str()), text) << std::hex << int{flags};
    }
}
