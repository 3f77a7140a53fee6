/*
 * Turns version information into text for display. VersionNumberText reads a text field, splits it
 * into four numbers and joins those its flags ask for. FixedFileVersionText skips the text fields
 * and formats the binary numbers of the fixed part. Both give nothing when their source cannot be
 * read.
 */
#include "about/VersionNumber.h"

#include "about/GetVersionField.h"

namespace {

// The result is a view into the caller's characters, so those must outlive it. A text of
// separators alone becomes empty.
std::string_view StripLeading(std::string_view text) {
    const size_t first = text.find_first_not_of(kVersionSeparators);
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view Strip(std::string_view text) {
    text = StripLeading(text);
    const size_t last = text.find_last_not_of(kVersionSeparators);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

}  // namespace

// "2, 2, 0, 0" gives 2, 2, 0 and 0, since a run such as comma and space counts as one separator.
// "1.2.3.4.5" leaves "4.5" as the fourth.
std::array<std::string, 4> SplitVersionNumbers(std::string_view text) {
    std::array<std::string, 4> numbers;
    std::string_view rest = Strip(text);
    for (size_t i = 0; i < 3; ++i) {
        const size_t separator = rest.find_first_of(kVersionSeparators);
        if (separator == std::string_view::npos) {
            numbers[i] = rest;
            // With nothing left, the later rounds and the fourth number come out empty.
            rest = {};
        } else {
            numbers[i] = rest.substr(0, separator);
            rest = StripLeading(rest.substr(separator));
        }
    }
    numbers[3] = rest;
    return numbers;
}

std::optional<std::string> VersionNumberText(unsigned char flags, const char* fileName,
                                             const char* languageCodepage) {
    const char* field = (flags & kVersionFromFileVersion) != 0 ? "FileVersion" : "ProductVersion";
    std::string version;
    if (!GetVersionField(version, field, fileName, languageCodepage)) {
        return std::nullopt;
    }
    const std::array<std::string, 4> n = SplitVersionNumbers(version);
    const bool first = (flags & kVersionFirstNumber) != 0;
    const bool second = (flags & kVersionSecondNumber) != 0;
    const bool third = (flags & kVersionThirdNumber) != 0;
    const bool fourth = (flags & kVersionFourthNumber) != 0;

    std::string text;
    if ((flags & kVersionShortPrefix) != 0) {
        text = "v";
    } else {
        text = "Version";
        if (first || second || third || fourth) {
            text += ' ';
        }
    }
    if (first) {
        text += n[0];
    }
    // A full stop goes in only when an earlier number was asked for. With the first and third of
    // "2, 2, 0, 0" the result is "2.0", and with the first alone it is "2".
    if (first && second) {
        text += '.';
    }
    if (second) {
        text += n[1];
    }
    if (third && (first || second)) {
        text += '.';
    }
    if (third) {
        text += n[2];
    }
    if (fourth && (first || second || third)) {
        text += '.';
    }
    if (fourth) {
        text += n[3];
    }

    struct Build {
        unsigned char flag;
        const char* field;
    };
    // The special build comes before the private one. A missing field is left out without failing
    // the whole text.
    for (const Build& build : {Build{kVersionSpecialBuild, "SpecialBuild"},
                               Build{kVersionPrivateBuild, "PrivateBuild"}}) {
        std::string extra;
        if ((flags & build.flag) != 0 &&
            GetVersionField(extra, build.field, fileName, languageCodepage)) {
            text += " (" + extra + ")";
        }
    }
    return text;
}

std::optional<std::string> FixedFileVersionText(const char* fileName) {
    const std::optional<FixedVersionInfo> fixed = GetFixedVersionInfo(fileName);
    if (!fixed) {
        return std::nullopt;
    }
    // Each 32-bit half holds two numbers, the high one first: 0x00020001 gives 2 and 1.
    constexpr unsigned kShift = 16;
    constexpr uint32_t kLow = 0xffff;
    const uint32_t numbers[] = {fixed->fileVersionMS >> kShift, fixed->fileVersionMS & kLow,
                                fixed->fileVersionLS >> kShift, fixed->fileVersionLS & kLow};
    std::string text;
    for (const uint32_t number : numbers) {
        // A converted number is never empty, so only the first goes without a full stop.
        if (!text.empty()) {
            text += '.';
        }
        text += std::to_string(number);
    }
    return text;
}
