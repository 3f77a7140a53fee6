/*
 * Checks how version fields are found in program files: in a built program, in small ones written
 * to a temporary folder, and in files that are cut short or carry no such information. Most checks
 * go through Read, which turns "not found" into a marker text and verifies that the output was
 * left alone. VersionedFile writes a program from tables and translations, while ElfImageBuilder
 * wraps a version block whose bytes a test has altered by hand. One test calls the underlying
 * GetFileVersionInfo and VerQueryValue functions directly, to see the fixed numbers and the raw
 * translation entry.
 */
#include "about/GetVersionField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/VersionResource.h"
#include "tests/support/CTemporaryFolder.h"
#include "tests/support/ElfImageBuilder.h"
#include "tests/support/VersionedFile.h"

namespace {

// The path of a program that must be built with the version information listed in kFields; the
// tests only read it and cut up copies of it.
const std::string kProgram = GRIMLORE_VERSIONED_PROGRAM;
constexpr char kUnchanged[] = "<unchanged>";

struct Field {
    const char* name;
    const char* text;
};

// The program's version information.
constexpr Field kFields[] = {
    {"CompanyName", "Tallowick"},
    {"FileDescription", "Grimlore MFC Application"},
    {"FileVersion", "2, 2, 0, 0"},
    {"InternalName", "Grimlore"},
    {"OriginalFilename", "Grimlore.EXE"},
    {"ProductName", "Ambervale Monster Guide"},
    {"ProductVersion", "2, 2, 0, 0"},
    {"Comments", ""},
    {"LegalTrademarks", ""},
    {"PrivateBuild", ""},
    {"SpecialBuild", ""},
};

// The field's text, or kUnchanged when it is not found (the output is then untouched).
std::string Read(const char* field, const char* file, const char* languageCodepage = nullptr) {
    // Set beforehand, so a failed search that still writes to its output is noticed. The check is
    // an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    std::string out = kUnchanged;
    if (!GetVersionField(out, field, file, languageCodepage)) {
        EXPECT_EQ(out, kUnchanged);
        return kUnchanged;
    }
    return out;
}

// Read in binary so that no byte is changed. A file that cannot be opened gives an empty result,
// which the size check in the truncation test catches.
std::vector<char> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(GetVersionField, ReadsEveryFieldOfTheBuiltProgram) {
    for (const Field& f : kFields) {
        EXPECT_EQ(Read(f.name, kProgram.c_str()), f.text) << f.name;
    }
    // Not in kFields because only parts of it are fixed: the year, the maker's name, and that it
    // is a single line.
    const std::string copyright = Read("LegalCopyright", kProgram.c_str());
    EXPECT_NE(copyright.find("2001"), std::string::npos) << copyright;
    EXPECT_NE(copyright.find("Tallowick"), std::string::npos) << copyright;
    EXPECT_EQ(copyright.find_first_of("\r\n"), std::string::npos) << copyright;
    // None given, or an empty name: the running program, which carries the same information.
    EXPECT_EQ(Read("ProductName", nullptr), "Ambervale Monster Guide");
    EXPECT_EQ(Read("FileVersion", ""), "2, 2, 0, 0");
    // No field name finds nothing.
    EXPECT_EQ(Read(nullptr, kProgram.c_str()), kUnchanged);
    EXPECT_EQ(Read("", kProgram.c_str()), kUnchanged);
    EXPECT_EQ(Read("NoSuchField", kProgram.c_str()), kUnchanged);
}

TEST(GetVersionField, TheProgramCarriesFixedVersionsAndOneTranslation) {
    // The size is asked for first, the block is made exactly that large, and the same size goes
    // into the read; the last check shows that a size one byte smaller is refused.
    const uint32_t size = GetFileVersionInfoSize(kProgram);
    ASSERT_GT(size, 0u);
    std::vector<unsigned char> block(size);
    ASSERT_TRUE(GetFileVersionInfo(kProgram, size, block.data()));
    const unsigned char* value = nullptr;
    size_t length = 0;
    ASSERT_TRUE(VerQueryValue(block.data(), block.size(), "\\", &value, &length));
    const auto fixed = FixedVersionInfo::Decode(value, length);
    ASSERT_TRUE(fixed.has_value());
    // Each 32-bit value packs two 16-bit numbers, the upper half first: 0x00020002 is 2 and 2, and
    // with the lower value 0 and 0 this matches the "2, 2, 0, 0" of the FileVersion text.
    EXPECT_EQ(fixed->fileVersionMS, 0x00020002u);  // 2.2
    EXPECT_EQ(fixed->fileVersionLS, 0x00000000u);  // .0.0
    EXPECT_EQ(fixed->productVersionMS, 0x00020002u);
    EXPECT_EQ(fixed->productVersionLS, 0x00000000u);
    EXPECT_EQ(fixed->fileOS, FixedVersionInfo::kOsWindows32);
    EXPECT_EQ(fixed->fileType, FixedVersionInfo::kTypeApplication);
    ASSERT_TRUE(
        VerQueryValue(block.data(), block.size(), "\\VarFileInfo\\Translation", &value, &length));
    // Two little-endian 16-bit numbers: 09 04 is 0x0409 and B0 04 is 0x04B0, which written
    // together name the table 040904B0. Comparing the whole value also proves that there is only
    // one pair.
    EXPECT_EQ(std::vector<unsigned char>(value, value + length),
              (std::vector<unsigned char>{0x09, 0x04, 0xB0, 0x04}));
    // A size that no longer matches the file reads nothing.
    EXPECT_FALSE(GetFileVersionInfo(kProgram, size - 1, block.data()));
}

TEST(GetVersionField, AnExplicitLanguageCodepageChoosesTheTable) {
    EXPECT_EQ(Read("ProductName", kProgram.c_str(), "040904B0"), "Ambervale Monster Guide");
    EXPECT_EQ(Read("ProductName", kProgram.c_str(), "040904b0"), "Ambervale Monster Guide");
    // The program has no such table, and an explicit choice does not fall back to the one it has.
    EXPECT_EQ(Read("ProductName", kProgram.c_str(), "040704B0"), kUnchanged);
    EXPECT_EQ(Read("ProductName", kProgram.c_str(), ""), kUnchanged);
}

// Without a language-codepage, the first translation names the table; without translations,
// 040904B0 does; there is no falling back to another table.
TEST(GetVersionField, TheFirstTranslationChoosesTheTableByDefault) {
    CTemporaryFolder folder;
    const VersionedFile::Table english{"040904B0", {{"ProductName", "Monster Guide"}}};
    // The text holds the single byte 0xFC and must come back as that same byte. The escape ends
    // before the h, which is no hexadecimal digit.
    const VersionedFile::Table german{"040704E4", {{"ProductName", "Monsterf\xfchrer"}}};
    struct Case {
        const char* what;
        VersionedFile file;
        const char* expected;
    };
    // Each file is given as its tables, then its translations. The Spanish text is split after
    // \xed because the a that follows is a hexadecimal digit and would otherwise be taken into the
    // escape.
    const Case cases[] = {
        {"first translation",
         {{english, german}, {{0x0407, 0x04E4}, {0x0409, 0x04B0}}},
         "Monsterf\xfchrer"},
        {"no translation list", {{german, english}, {}}, "Monster Guide"},
        {"translation without its table", {{english}, {{0x0C0A, 0x04B0}}}, kUnchanged},
        {"upper-case hexadecimal digits",
         {{{"0C0AFDE9",
            {{"ProductName",
              "Gu\xed"
              "a"}}}},
          {{0x0C0A, 0xFDE9}}},
         "Gu\xed"
         "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case overwrites the same path, so a result remembered from an earlier read of that
        // path would show up as a wrong text.
        const std::string path = folder / "program";
        ASSERT_TRUE(c.file.Write(path));
        EXPECT_EQ(Read("ProductName", path.c_str()), c.expected);
    }
    // An explicit choice passes the translation by.
    const std::string path = folder / "program";
    ASSERT_TRUE((VersionedFile{{english, german}, {{0x0407, 0x04E4}}}.Write(path)));
    EXPECT_EQ(Read("ProductName", path.c_str(), "040904B0"), "Monster Guide");
}

// A translation entry too short for one pair names no table: the default one is read, and
// the bytes after the entry's value (here the rest of a pair naming another table) are not.
TEST(GetVersionField, ATranslationShorterThanAPairFallsBackToTheDefaultTable) {
    // The second table has to exist: if the shortened entry were read beyond its end, it would
    // name this table and return the German text, not merely find nothing.
    const VersionedFile file{{{"040904B0", {{"ProductName", "Monster Guide"}}},
                              {"040704E4", {{"ProductName", "Monsterf\xfchrer"}}}},
                             {{0x0407, 0x04E4}}};
    std::vector<unsigned char> block = file.Block();
    const std::string key = "Translation";
    const auto at = std::search(block.begin(), block.end(), key.begin(), key.end());
    ASSERT_NE(at, block.end());
    // The node's header ends just before its key: length, value length, type.
    const size_t valueLength = static_cast<size_t>(at - block.begin()) - 4;
    // Confirms that the offset is right before the byte is altered: the value length is the second
    // of three 16-bit header words, so it starts 4 bytes before the key, and one pair takes 4
    // bytes.
    ASSERT_EQ(block[valueLength], 4);
    CTemporaryFolder folder;
    for (unsigned char length : {0, 2, 3}) {
        SCOPED_TRACE(int{length});
        // Only the stated length shrinks; the four bytes of the pair stay in the block behind it.
        block[valueLength] = length;
        const std::vector<unsigned char> image =
            ElfImageBuilder().Add(".text", {0x90, 0xc3}).Add(kVersionInfoSection, block).Build();
        const std::string path = folder / "program";
        folder.Write("program", std::string(image.begin(), image.end()));
        EXPECT_EQ(Read("ProductName", path.c_str()), "Monster Guide");
    }
}

TEST(GetVersionField, FilesWithoutVersionInformationFindNothing) {
    CTemporaryFolder folder;
    // Holds the field's name and text in plain characters, so merely searching the bytes for the
    // name would be caught.
    folder.Write("text.txt", "ProductName=Ambervale Monster Guide\n");
    folder.Write("empty", "");
    const std::vector<unsigned char> plainElf =
        ElfImageBuilder().Add(".text", {0x90, 0xc3}).Build();
    folder.Write("plain-elf", std::string(plainElf.begin(), plainElf.end()));
    folder.MakeFolder("folder");
    for (const std::string& path :
         {folder / "text.txt", folder / "empty", folder / "plain-elf", folder / "folder",
          folder / "missing", std::string("/dev/null")}) {
        EXPECT_EQ(Read("ProductName", path.c_str()), kUnchanged) << path;
        EXPECT_EQ(GetFileVersionInfoSize(path), 0u) << path;
    }
}

TEST(GetVersionField, TruncatedCopiesOfTheProgramFindNothing) {
    const std::vector<char> program = FileBytes(kProgram);
    // Keeps size - 4096 below from wrapping round, as the sizes are unsigned.
    ASSERT_GT(program.size(), 4096u);
    CTemporaryFolder folder;
    const std::string copy = folder / "copy";
    const size_t size = program.size();
    for (const size_t length : {size_t{0}, size_t{3}, size_t{16}, size_t{63}, size_t{64}, size / 2,
                                size - 4096, size - 1}) {
        folder.Write("copy",
                     std::string(program.begin(), program.begin() + static_cast<long>(length)));
        EXPECT_EQ(Read("ProductName", copy.c_str()), kUnchanged) << length << " of " << size;
    }
    // The whole copy reads well, so the failures above come from the cutting and not from the
    // copying. Even one byte missing at the end is enough to find nothing.
    folder.Write("copy", std::string(program.begin(), program.end()));
    EXPECT_EQ(Read("ProductName", copy.c_str()), "Ambervale Monster Guide");
}
