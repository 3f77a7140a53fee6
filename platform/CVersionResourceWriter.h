#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/VersionResource.h"

// Builds a block of version information in the layout VerQueryValue reads (see
// VersionResource.h): the fixed part, string tables and translations, in the order added.
class CVersionResourceWriter {
  public:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    explicit CVersionResourceWriter(const FixedVersionInfo& fixed) : m_fixed(fixed) {}

    // A table of text fields for `languageCodepage` ("040904B0"), in the order given.
    void AddStringTable(const std::string& languageCodepage, const Fields& fields);
    // One entry of the translation list; without any, the block has no "VarFileInfo".
    void AddTranslation(uint16_t language, uint16_t codePage);

    // The block; nothing when it would be longer than kMaxVersionInfoSize or a key or text
    // holds a NUL.
    std::optional<std::vector<unsigned char>> Build() const;

    // Packs two numbers of a version into one field of the fixed part.
    static uint32_t Pack(uint16_t high, uint16_t low) {
        return static_cast<uint32_t>(high) << 16 | low;
    }

  private:
    FixedVersionInfo m_fixed;
    std::vector<std::pair<std::string, Fields>> m_tables;
    std::vector<std::pair<uint16_t, uint16_t>> m_translations;
};
