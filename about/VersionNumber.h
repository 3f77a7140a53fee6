#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// Flags of a version number text (CStyledLabel::ShowVersionNumber).
enum VersionNumberFlag : unsigned char {
    kVersionFromFileVersion = 0x80,  // "FileVersion"; without it "ProductVersion"
    kVersionShortPrefix = 0x40,      // "v"; without it "Version" and a space before numbers
    kVersionFirstNumber = 0x20,
    kVersionSecondNumber = 0x10,
    kVersionThirdNumber = 0x08,
    kVersionFourthNumber = 0x04,
    kVersionSpecialBuild = 0x02,  // " (" "SpecialBuild" ")"
    kVersionPrivateBuild = 0x01,  // " (" "PrivateBuild" ")"
};

// The characters that separate the numbers of a version text, in this order.
inline constexpr char kVersionSeparators[] = " \n\t,./-\\|;:";

// The four numbers of a version text ("2, 2, 0, 0", "1.5.3"): separators are stripped from
// both ends, three numbers are split off at the next separator each, and the fourth is all
// that remains (empty when the text has fewer numbers).
std::array<std::string, 4> SplitVersionNumbers(std::string_view text);

// The version text that `flags` ask for, from the version information of `fileName` (none:
// the running program) in `languageCodepage` (none: as GetVersionField chooses); nothing when
// the version field is not found.
std::optional<std::string> VersionNumberText(unsigned char flags, const char* fileName = nullptr,
                                             const char* languageCodepage = nullptr);

// The file version of the fixed part of the version information of `fileName` (none: the
// running program), its four numbers joined by full stops ("2.2.0.0"); nothing when it cannot
// be read.
std::optional<std::string> FixedFileVersionText(const char* fileName = nullptr);
