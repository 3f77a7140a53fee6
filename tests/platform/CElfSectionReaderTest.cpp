/*
 * Looks up sections by name in ELF images built in memory. Most tests start from a well-formed
 * image and change one thing, cutting it short, overwriting a header field or shrinking the name
 * table, and then expect no section to be found. The last goes through a file on disk instead. The
 * byte offsets used here follow the 64-bit ELF layout and an image that ends with its section
 * headers, the name table's header last.
 */
#include "platform/CElfSectionReader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/CTemporaryFolder.h"
#include "tests/support/ElfImageBuilder.h"

namespace {

// The zero byte in the middle would cut the contents short if they were handled as a C string.
const std::vector<unsigned char> kContents = {'v', 'e', 'r', 's', 'i', 'o', 'n', 0, 1, 2, 3};

// Slices the image by the offset and size found without checking them, so it relies on Find giving
// only ranges that lie inside the image.
std::optional<std::vector<unsigned char>> Contents(const std::vector<unsigned char>& image,
                                                   const std::string& name) {
    const auto section = CElfSectionReader::Find(image.data(), image.size(), name);
    if (!section) {
        return std::nullopt;
    }
    return std::vector<unsigned char>(
        image.begin() + static_cast<long>(section->offset),
        image.begin() + static_cast<long>(section->offset + section->size));
}

// A 64-bit little-endian image: .text, the section looked for, and one named like it.
std::vector<unsigned char> TypicalImage() {
    // The longer name comes first, so a reader that matched only the beginning of a name would
    // return {9, 9}.
    return ElfImageBuilder()
        .Add(".text", {0x90, 0x90, 0xc3})
        .Add(".grimlore.version.old", {9, 9})
        .Add(".grimlore.version", kContents)
        .Build();
}

}  // namespace

TEST(CElfSectionReader, FindsTheNamedSectionInEveryClassAndByteOrder) {
    struct Case {
        bool is64;
        bool bigEndian;
        bool extended;
    };
    // Covers all four pairs of class and byte order with plain numbering, and extended numbering
    // on two that differ in both.
    for (const Case c :
         {Case{true, false, false}, Case{true, true, false}, Case{false, false, false},
          Case{false, true, false}, Case{true, false, true}, Case{false, true, true}}) {
        SCOPED_TRACE(testing::Message() << "64-bit " << c.is64 << ", big-endian " << c.bigEndian
                                        << ", extended numbering " << c.extended);
        ElfImageBuilder builder(c.is64, c.bigEndian);
        builder.Add(".text", {1, 2, 3, 4, 5}).Add(".grimlore.version", kContents);
        if (c.extended) {
            // Extended numbering moves the section count and the name table's index from the ELF
            // header into section header 0, so the reader has to look there.
            builder.UseExtendedNumbering();
        }
        const auto contents = Contents(builder.Build(), ".grimlore.version");
        ASSERT_TRUE(contents.has_value());
        EXPECT_EQ(*contents, kContents);
    }
}

TEST(CElfSectionReader, OnlyTheExactNameWithContentsInTheFileCounts) {
    const std::vector<unsigned char> image = TypicalImage();
    EXPECT_EQ(Contents(image, ".grimlore.version"), kContents);
    EXPECT_EQ(Contents(image, ".grimlore.version.old"), (std::vector<unsigned char>{9, 9}));
    EXPECT_FALSE(Contents(image, ".grimlore").has_value());
    EXPECT_FALSE(Contents(image, ".GRIMLORE.VERSION").has_value());
    EXPECT_FALSE(Contents(image, ".data").has_value());
    // A section that takes no room in the file has no contents to read.
    const std::vector<unsigned char> bss =
        ElfImageBuilder().Add(".grimlore.version", kContents, ElfImageBuilder::kNoBits).Build();
    EXPECT_FALSE(Contents(bss, ".grimlore.version").has_value());
}

TEST(CElfSectionReader, EveryTruncatedImageGivesNothing) {
    const std::vector<unsigned char> image = TypicalImage();
    // The section headers lie at the end, so losing even the last byte breaks their table although
    // the contents looked for are still whole.
    for (size_t size = 0; size < image.size(); ++size) {
        const std::vector<unsigned char> cut(image.begin(),
                                             image.begin() + static_cast<long>(size));
        EXPECT_FALSE(CElfSectionReader::Find(cut.data(), cut.size(), ".grimlore.version"))
            << size << " of " << image.size() << " bytes";
    }
}

// Fields that point outside the file, or are too small to be real, make the file no ELF file
// the reader can use, never a read past its end.
TEST(CElfSectionReader, MalformedHeadersGiveNothing) {
    const std::vector<unsigned char> image = TypicalImage();
    const ElfImageBuilder fields;
    // Headers are 64 bytes each. Index 0 is the empty section, then come .text, the .old section,
    // .grimlore.version at 3 and the name table at 4.
    const size_t shoff = image.size() - 5 * 64;  // four sections and section 0
    const size_t found = shoff + 3 * 64;         // the header of .grimlore.version
    struct Case {
        const char* what;
        size_t at;
        uint64_t value;
        size_t size;
    };
    // In the ELF header, 4 is the class, 5 the byte order, 40 the offset of the section headers,
    // 58 their size, 60 their count and 62 the name table's index, where 5 is one past the last.
    // In a section header, 24 is the offset and 32 the size. Two offsets sit just below 2^64 so
    // that a plain sum wraps: 2^64 - 9 plus 320 bytes of headers gives 311, which would seem to
    // fit.
    for (const Case c : {
             Case{"not ELF", 1, 'X', 1},
             Case{"unknown class", 4, 3, 1},
             Case{"unknown byte order", 5, 0, 1},
             Case{"no section headers", 40, 0, 8},
             Case{"header table past the end", 40, image.size() - 64, 8},
             Case{"header table offset overflows", 40, ~uint64_t{0} - 8, 8},
             Case{"headers too small", 58, 32, 2},
             Case{"name table index out of range", 62, 5, 2},
             Case{"no sections", 60, 0, 2},
             Case{"contents past the end", found + 32, image.size(), 8},
             Case{"contents offset overflows", found + 24, ~uint64_t{0} - 2, 8},
             Case{"name table past the end", shoff + 4 * 64 + 32, 1u << 20, 8},
         }) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy, so only the one field is wrong.
        std::vector<unsigned char> broken = image;
        fields.Put(broken, c.at, c.value, c.size);
        EXPECT_FALSE(CElfSectionReader::Find(broken.data(), broken.size(), ".grimlore.version"));
    }
    // A name that runs past the end of the name table does not match.
    std::vector<unsigned char> broken = image;
    // The first four bytes of a section header are the name's offset in the name table, and 1000
    // is far beyond this short one.
    fields.Put(broken, found, 1000, 4);
    EXPECT_FALSE(CElfSectionReader::Find(broken.data(), broken.size(), ".grimlore.version"));
}

// A name table that ends just before the NUL of the name: the NUL that follows in the file is
// not the table's, and the name is not found.
TEST(CElfSectionReader, ANameWhoseNulIsPastTheNameTableIsNotFound) {
    const std::vector<unsigned char> image =
        ElfImageBuilder().Add(".text", {0x90}).Add(".grimlore.version", kContents).Build();
    // The name table: "\0.text\0.grimlore.version\0.shstrtab\0", the last section.
    const size_t nameTableSize = image.size() - 64 + 32;
    // The name starts at 7, after the leading NUL, ".text" and its NUL, and is 17 characters long,
    // so its own NUL is at 24. A table of 25 bytes includes that NUL and one of 24 does not.
    const size_t nulAt = sizeof "\0.text" + std::string_view(".grimlore.version").size();
    const ElfImageBuilder fields;
    for (const auto& [size, found] : {std::pair{nulAt + 1, true}, std::pair{nulAt, false}}) {
        SCOPED_TRACE(size);
        std::vector<unsigned char> cut = image;
        // Only the recorded size changes; the bytes stay, so a reader that ignored the table's end
        // would still find the NUL.
        fields.Put(cut, nameTableSize, size, 8);
        EXPECT_EQ(CElfSectionReader::Find(cut.data(), cut.size(), ".grimlore.version").has_value(),
                  found);
    }
}

TEST(CElfSectionReader, ReadsOnlyRegularFiles) {
    CTemporaryFolder folder;
    const std::vector<unsigned char> image = TypicalImage();
    folder.Write("program", std::string(image.begin(), image.end()));
    const CElfSectionReader::File file(folder / "program");
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Size(), image.size());
    const auto section = file.Find(".grimlore.version");
    ASSERT_TRUE(section.has_value());
    std::vector<unsigned char> read(section->size);
    ASSERT_TRUE(file.ReadAt(section->offset, read.size(), read.data()));
    EXPECT_EQ(read, kContents);
    // The read would start at the last byte and need one past the end, and a partial read must
    // count as a failure.
    EXPECT_FALSE(file.ReadAt(image.size() - 1, 2, read.data()));

    folder.MakeFolder("folder");
    // A folder and a device can both be opened for reading, so a successful open alone does not
    // show a regular file. Find on a file that is not open must give nothing.
    for (const std::string& path :
         {folder / "missing", folder / "folder", std::string("/dev/zero")}) {
        const CElfSectionReader::File other(path);
        EXPECT_FALSE(other.IsOpen()) << path;
        EXPECT_FALSE(other.Find(".grimlore.version")) << path;
    }
}
