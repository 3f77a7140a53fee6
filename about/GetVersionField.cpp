/*
 * Reads text fields and the fixed part out of a program file's version information. Both public
 * functions load the whole block anew on each call and then query it by path, keeping nothing
 * between calls. The found bytes are copied or decoded while the block is still alive, so callers
 * never hold a pointer into it.
 */
#include "about/GetVersionField.h"

#include <cstdio>
#include <new>
#include <optional>
#include <vector>

#include "platform/CModuleFileName.h"
#include "platform/VersionResource.h"

namespace {

constexpr char kTranslationQuery[] = "\\VarFileInfo\\Translation";
constexpr size_t kTranslationPairSize = 4;  // u16 language, u16 code page

// Joins the bytes low byte first, whatever the machine's own order or alignment: B0 04 gives
// 0x04B0.
uint16_t Read16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// The language-codepage text of the block's first translation, eight upper-case hexadecimal
// digits, language first; nothing when the block has none.
std::optional<std::string> FirstTranslation(const std::vector<unsigned char>& block) {
    const unsigned char* value = nullptr;
    size_t length = 0;
    if (!VerQueryValue(block.data(), block.size(), kTranslationQuery, &value, &length) ||
        length < kTranslationPairSize) {
        return std::nullopt;
    }
    // Bytes 09 04 B0 04 give 0x0409 and 0x04B0, joined as 0x040904B0. The cast comes before the
    // multiplication because a language of 0x8000 or more would overflow an int.
    const unsigned long pair =
        static_cast<unsigned long>(Read16(value)) * 65536 + Read16(value + 2);
    char text[16];
    std::snprintf(text, sizeof text, "%.8lX", pair);
    return std::string(text);
}

// The version information block of `fileName`, or of the running program's own file when it
// is null or empty; nothing when there is none or it cannot be read.
std::optional<std::vector<unsigned char>> ReadVersionBlock(const char* fileName) {
    std::string file;
    if (fileName != nullptr && *fileName != '\0') {
        file = fileName;
    } else if (const auto self = CModuleFileName::Get()) {
        file = *self;
    } else {
        return std::nullopt;
    }

    const uint32_t size = GetFileVersionInfoSize(file);
    if (size == 0) {
        return std::nullopt;
    }
    std::vector<unsigned char> block;
    // The size is taken from the file, so failing to allocate that much counts as having no
    // version information.
    try {
        block.resize(size);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    if (!GetFileVersionInfo(file, size, block.data())) {
        return std::nullopt;
    }
    return block;
}

}  // namespace

bool GetVersionField(std::string& out, const char* field, const char* fileName,
                     const char* languageCodepage) {
    if (field == nullptr || *field == '\0') {
        return false;
    }
    const std::optional<std::vector<unsigned char>> block = ReadVersionBlock(fileName);
    if (!block) {
        return false;
    }

    // A given language-codepage wins over the file's translation. Only null counts as not given;
    // an empty text is used as it stands.
    std::string table = kDefaultLanguageCodepage;
    if (languageCodepage != nullptr) {
        table = languageCodepage;
    } else if (auto first = FirstTranslation(*block)) {
        table = std::move(*first);
    }
    const std::string query = "\\StringFileInfo\\" + table + "\\" + field;
    const unsigned char* value = nullptr;
    size_t length = 0;
    if (!VerQueryValue(block->data(), block->size(), query, &value, &length)) {
        return false;
    }
    // A text ends at its NUL.
    size_t textLength = 0;
    // The length bounds the scan, so a value without a NUL is taken whole.
    while (textLength < length && value[textLength] != '\0') {
        ++textLength;
    }
    // Written only after the last failure exit, which keeps `out` unchanged whenever the result is
    // false.
    out.assign(reinterpret_cast<const char*>(value), textLength);
    return true;
}

std::optional<FixedVersionInfo> GetFixedVersionInfo(const char* fileName) {
    const std::optional<std::vector<unsigned char>> block = ReadVersionBlock(fileName);
    if (!block) {
        return std::nullopt;
    }
    const unsigned char* value = nullptr;
    size_t length = 0;
    // The path of a lone backslash selects the fixed part instead of a text table.
    if (!VerQueryValue(block->data(), block->size(), "\\", &value, &length)) {
        return std::nullopt;
    }
    return FixedVersionInfo::Decode(value, length);
}
