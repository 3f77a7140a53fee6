#include "platform/AsciiCase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Only A to Z change: the bytes just outside them, their lower-case neighbours and letters
// of a code page's upper half stay as they are.
TEST(AsciiCase, FoldsAToZAlone) {
    const std::pair<std::string, std::string> cases[] = {
        {"AZ", "az"},
        {"Zombie", "zombie"},
        {"az", "az"},
        {"@[`{", "@[`{"},
        {"\xC4", "\xC4"},
        {"\xE4\xDE\xFE", "\xE4\xDE\xFE"},
        {"Gribble-9", "gribble-9"},
    };
    for (const auto& [text, lower] : cases) {
        EXPECT_EQ(LowerAsciiCopy(text), lower) << text;
    }
}

TEST(AsciiCase, ComparesButForTheCaseOfAToZ) {
    EXPECT_TRUE(EqualsNoCase("Zombie", "zOMBIE"));
    EXPECT_TRUE(StartsWithNoCase("Zombie", "zom"));
    EXPECT_TRUE(StartsWithNoCase("CONTENT-LENGTH: 9", "content-length:"));
    // Pairs that differ in the one bit that tells A from a.
    for (const auto& [a, b] : {std::pair{"@", "`"}, std::pair{"[", "{"}, std::pair{"\xC4", "\xE4"},
                               std::pair{"\\", "|"}}) {
        EXPECT_FALSE(EqualsNoCase(a, b)) << a << " " << b;
    }
    EXPECT_FALSE(StartsWithNoCase("Zo", "zom"));
}

}  // namespace
