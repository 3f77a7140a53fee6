#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One registry root held as a .reg text file in the export syntax, so that it can be read and
// edited by hand:
//
//   REGEDIT4
//
//   [HKEY_LOCAL_MACHINE\Software\Tallowick\Grimlore]
//   "DataFilePath"="/srv/grimlore/"
//   "Note"="a \"quoted\" word and a \\ backslash"
//   "Count"=dword:0000000a
//   @=hex(1):61,62
//   "Blob"=hex:00,01,ff,10,20      (a long hex list goes on in the next line after ",\")
//
// Section headers name the key inside the root, with or without the root's name in front; the
// writer puts it in front. A key exists when it has a section or when a key below it does.
// Values are typed bytes: the quoted form stands for REG_SZ with a terminating zero, dword:
// for a 4-byte REG_DWORD, hex: for REG_BINARY and hex(N): for type N (N in hexadecimal).
// Bytes are taken and written as they are. Key and value names compare without regard to
// ASCII case and keep their case.
//
// Lines that are not understood (comments, typing errors, other roots' sections) are skipped
// when reading and kept where they stood when writing. Entries the program does not change
// are written back exactly as they were read, and keys keep their order.
class CRegFile {
  public:
    struct Value {
        std::string name;  // empty for the key's default value ("@")
        uint32_t type = 0;
        std::string data;  // the raw bytes
    };
    enum class DeleteResult { kDeleted, kMissing, kHasSubkeys, kRoot };

    // An empty root named `rootName` (such as "HKEY_LOCAL_MACHINE").
    explicit CRegFile(std::string rootName);
    static CRegFile Parse(std::string rootName, std::string_view text);
    std::string Write() const;

    // A key path is names joined by single "\"; "" is the root itself. No name is empty or
    // holds a line break.
    static bool IsValidPath(std::string_view path);
    // Value names may be anything but a line break.
    static bool IsValidValueName(std::string_view name);
    static std::string JoinPath(std::string_view parent, std::string_view child);
    // The registry's comparison of key and value names: equal but for ASCII case.
    static bool SameName(std::string_view a, std::string_view b);

    bool KeyExists(std::string_view path) const;
    // Creates the key and every missing key above it; false when it existed already.
    bool CreateKey(std::string_view path);
    // Deletes a key that has no subkeys; the key above it stays.
    DeleteResult DeleteKey(std::string_view path);
    // Null when the key or the value does not exist.
    const Value* FindValue(std::string_view path, std::string_view name) const;
    // The values of a key in stored order; empty when it does not exist.
    std::vector<const Value*> Values(std::string_view path) const;
    // Stores a value in place of one with the same name, or after the key's others. False when
    // the key does not exist or the name is not valid.
    bool SetValue(std::string_view path, std::string_view name, uint32_t type, std::string data);
    // The keys that have a section, in file order.
    std::vector<std::string> KeyPaths() const;
    // Whether anything was changed since parsing.
    bool Modified() const { return m_modified; }

  private:
    // A value, or (with no value) a line kept only for writing back. `raw` is the text as read,
    // its physical lines joined by "\n"; empty for an entry to be written afresh.
    struct Entry {
        std::optional<Value> value;
        std::string raw;
    };
    // A key's section. A section the program cannot address (another root, a deletion entry,
    // an invalid name) keeps its header line and all its lines as read.
    struct Section {
        std::string path;
        bool addressable = true;
        std::string header;
        std::vector<Entry> entries;
    };

    // Whether `path` lies below `ancestor` (any key lies below the root "").
    static bool IsBelow(std::string_view path, std::string_view ancestor);
    Section* FindSection(std::string_view path);
    const Section* FindSection(std::string_view path) const;
    // The path as spelled by the existing key (or the keys below it) it names.
    std::string SpellingOf(std::string_view path) const;
    // The section of an existing key, made when the key exists only through keys below it.
    Section& SectionOf(std::string_view path);
    static Entry* FindEntry(Section& section, std::string_view name);
    // Adds a parsed entry; a second value of the same name replaces the first in place.
    // `entryOfName` gives the section's values so far by folded name.
    static void AddParsed(Section& section, Entry entry,
                          std::unordered_map<std::string, size_t>& entryOfName);
    // Starts or resumes the section of a header line; gives its index.
    // `sectionOfKey` gives the sections of the keys so far by folded path.
    size_t ParseHeader(std::string_view inner, std::string_view line,
                       std::unordered_map<std::string, size_t>& sectionOfKey);
    static std::string EncodeValue(const Value& value);

    std::string m_rootName;
    std::vector<std::string> m_preamble;  // lines before the first section
    std::vector<Section> m_sections;
    bool m_modified = false;
};
