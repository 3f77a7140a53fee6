#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The version information a program file carries about itself: a fixed part with the file
// and product versions, text fields per language-codepage, and the list of translations.
//
// It is kept in the ELF section kVersionInfoSection of the file as one block: a tree of
// nodes, every integer little-endian, every node starting at a multiple of 4 bytes:
//   u16 length        bytes of the node with its children (6 at least)
//   u16 valueLength   bytes of the value
//   u16 type          kBinaryValue or kTextValue (bytes ending with a NUL)
//   key               bytes ending with a NUL, then padding to a multiple of 4
//   value             valueLength bytes, then padding to a multiple of 4
//   children          nodes up to the node's length
// The root's key is kVersionInfoRootKey and its value the fixed part (FixedVersionInfo). Its
// children are "StringFileInfo", with one table per language-codepage ("040904B0") holding
// the text fields, and "VarFileInfo" with "Translation": pairs of u16 language, u16 code page.

inline constexpr char kVersionInfoSection[] = ".grimlore.version";
inline constexpr char kVersionInfoRootKey[] = "VersionInfo";
// A block is at most this long: a node's length has 16 bits.
inline constexpr size_t kMaxVersionInfoSize = 0xffff;
inline constexpr uint16_t kBinaryValue = 0;
inline constexpr uint16_t kTextValue = 1;

// The fixed part: 13 little-endian u32 in this order.
struct FixedVersionInfo {
    static constexpr uint32_t kSignature = 0x47564931;  // "GVI1"
    static constexpr uint32_t kStructVersion = 0x00010000;
    static constexpr size_t kEncodedSize = 13 * 4;
    // Operating system and file type values.
    static constexpr uint32_t kOsWindows32 = 0x00000004;
    static constexpr uint32_t kTypeApplication = 0x00000001;

    uint32_t signature = kSignature;
    uint32_t structVersion = kStructVersion;
    uint32_t fileVersionMS = 0;  // first number << 16 | second number
    uint32_t fileVersionLS = 0;  // third number << 16 | fourth number
    uint32_t productVersionMS = 0;
    uint32_t productVersionLS = 0;
    uint32_t fileFlagsMask = 0;
    uint32_t fileFlags = 0;
    uint32_t fileOS = 0;
    uint32_t fileType = 0;
    uint32_t fileSubtype = 0;
    uint32_t fileDateMS = 0;
    uint32_t fileDateLS = 0;

    // The fixed part held in a value; nothing when it is too short or carries another
    // signature.
    static std::optional<FixedVersionInfo> Decode(const unsigned char* value, size_t length);
};

// The size of the version information of `file`; 0 when there is none, the file is missing,
// unreadable, not a regular file or no ELF file, or the information is malformed.
uint32_t GetFileVersionInfoSize(const std::string& file);
// Reads the version information of `file` into `data`, which holds `size` bytes as
// GetFileVersionInfoSize gave; false when it cannot (the file changed in between, say).
bool GetFileVersionInfo(const std::string& file, uint32_t size, unsigned char* data);
// Looks up `subBlock` in a block: "\" for the fixed part, "\VarFileInfo\Translation", or
// "\StringFileInfo\<language-codepage>\<field>". Keys match without regard to the case of
// ASCII letters. True with the entry's value when found; a malformed block finds nothing.
bool VerQueryValue(const unsigned char* block, size_t blockSize, std::string_view subBlock,
                   const unsigned char** value, size_t* length);
