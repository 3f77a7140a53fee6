/*
 * Builds version resource blocks with CVersionResourceWriter and reads them back through
 * VerQueryValue and FixedVersionInfo::Decode. Block gives the sample that most checks start from,
 * and Query turns a lookup into an optional string. The tests look up paths that exist and paths
 * that do not, then cut or damage the block and expect lookups to fail, and finally give the
 * writer contents it must refuse.
 */
#include "platform/VersionResource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/CVersionResourceWriter.h"

namespace {

// Pack puts its first number in the high 16 bits, so Pack(1, 5) is 0x00010005. Fields not set here
// keep their defaults.
FixedVersionInfo Fixed() {
    FixedVersionInfo fixed;
    fixed.fileVersionMS = CVersionResourceWriter::Pack(1, 5);
    fixed.fileVersionLS = CVersionResourceWriter::Pack(3, 9);
    fixed.productVersionMS = CVersionResourceWriter::Pack(7, 0);
    fixed.fileOS = FixedVersionInfo::kOsWindows32;
    fixed.fileType = FixedVersionInfo::kTypeApplication;
    return fixed;
}

// Two string tables with different languages, one of them with an empty text, and the translations
// in the opposite order to the tables, so a mix-up of either shows. value() throws if the writer
// refuses the contents.
std::vector<unsigned char> Block() {
    CVersionResourceWriter writer(Fixed());
    writer.AddStringTable("040904B0", {{"ProductName", "Sample Guide"}, {"Comments", ""}});
    writer.AddStringTable("040704E4", {{"ProductName", "Beispiel"}});
    writer.AddTranslation(0x0407, 0x04E4);
    writer.AddTranslation(0x0409, 0x04B0);
    return writer.Build().value();
}

// The bytes are copied out, so the result can outlive the block, which one caller passes as a
// temporary.
std::optional<std::string> Query(const std::vector<unsigned char>& block, std::string_view path) {
    const unsigned char* value = nullptr;
    size_t length = 0;
    if (!VerQueryValue(block.data(), block.size(), path, &value, &length)) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(value), length);
}

}  // namespace

TEST(VersionResource, QueriesReachTheFixedPartTextsAndTranslations) {
    const std::vector<unsigned char> block = Block();
    EXPECT_EQ(block.size() % 4, 0u);

    const auto root = Query(block, "\\");
    ASSERT_TRUE(root.has_value());
    // The path "\\" gives the fixed part as raw bytes, which Decode turns back into fields.
    const auto fixed = FixedVersionInfo::Decode(
        reinterpret_cast<const unsigned char*>(root->data()), root->size());
    ASSERT_TRUE(fixed.has_value());
    EXPECT_EQ(fixed->fileVersionMS, 0x00010005u);
    EXPECT_EQ(fixed->fileVersionLS, 0x00030009u);
    EXPECT_EQ(fixed->productVersionMS, 0x00070000u);
    EXPECT_EQ(fixed->fileOS, FixedVersionInfo::kOsWindows32);
    EXPECT_EQ(fixed->fileType, FixedVersionInfo::kTypeApplication);

    // Texts carry their NUL; keys match whatever the case of their letters.
    EXPECT_EQ(Query(block, "\\StringFileInfo\\040904B0\\ProductName"),
              std::string("Sample Guide\0", 13));
    EXPECT_EQ(Query(block, "\\stringfileinfo\\040904b0\\PRODUCTNAME"),
              std::string("Sample Guide\0", 13));
    EXPECT_EQ(Query(block, "\\StringFileInfo\\040704E4\\ProductName"),
              std::string("Beispiel\0", 9));
    EXPECT_EQ(Query(block, "\\StringFileInfo\\040904B0\\Comments"), std::string("\0", 1));
    // Language first, then code page, each two bytes, little-endian; in the order added.
    EXPECT_EQ(Query(block, "\\VarFileInfo\\Translation"),
              std::string("\x07\x04\xE4\x04\x09\x04\xB0\x04", 8));

    // The paths go wrong in different places: an unknown text or table, a level left out, a level
    // too many, an unknown top entry, and names one letter shorter or longer than a real one.
    for (const char* missing :
         {"\\StringFileInfo\\040904B0\\CompanyName", "\\StringFileInfo\\0C0A04B0\\ProductName",
          "\\StringFileInfo\\ProductName", "\\VarFileInfo\\Translation\\More", "\\Elsewhere",
          "\\StringFileInfo\\040904B0\\ProductNam", "\\StringFileInfo\\040904B0\\ProductNameX"}) {
        EXPECT_FALSE(Query(block, missing).has_value()) << missing;
    }
}

TEST(VersionResource, TruncatedOrCorruptBlocksFindNothing) {
    const std::vector<unsigned char> block = Block();
    const std::string path = "\\StringFileInfo\\040904B0\\ProductName";
    // Goes through each length from empty to one byte short. Even a cut behind the text asked for
    // must fail, since the root then claims more bytes than there are.
    for (size_t size = 0; size < block.size(); ++size) {
        const std::vector<unsigned char> cut(block.begin(),
                                             block.begin() + static_cast<long>(size));
        EXPECT_FALSE(Query(cut, path).has_value()) << size;
    }
    struct Case {
        const char* what;
        size_t at;
        unsigned char byte;
    };
    // The root header is at 0; its key "VersionInfo" at 6..17.
    for (const Case c :
         {Case{"root longer than the block", 1, 0xff}, Case{"root shorter than its header", 0, 2},
          Case{"root value longer than the root", 3, 0xff}, Case{"another root key", 6, 'X'}}) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> broken = block;
        broken[c.at] = c.byte;
        // The length is two bytes, low byte first. The high one is cleared as well, so that the
        // length is really 2.
        if (c.at == 0) {
            broken[1] = 0;
        }
        EXPECT_FALSE(Query(broken, "\\").has_value());
        EXPECT_FALSE(Query(broken, path).has_value());
    }
    // A child of length 0, or with a key that never ends, stops the search.
    // The header and key take 20 bytes with their padding, then comes the fixed part.
    const size_t firstChild = 20 + FixedVersionInfo::kEncodedSize;
    // Six bytes of header and twelve of key make 18, padded to 20. A search that steps on by each
    // child's length would stay at a length of 0 for good.
    std::vector<unsigned char> empty = block;
    empty[firstChild] = 0;
    empty[firstChild + 1] = 0;
    EXPECT_FALSE(Query(empty, path).has_value());
    std::vector<unsigned char> endless = block;
    // Starts behind the child's six header bytes, leaving its lengths as they were, and overwrites
    // each zero that could end the key.
    for (size_t i = firstChild + 6; i < endless.size(); ++i) {
        endless[i] = 'k';
    }
    EXPECT_FALSE(Query(endless, path).has_value());
}

TEST(VersionResource, WriterRefusesWhatTheBlockCannotHold) {
    CVersionResourceWriter tooLong(Fixed());
    // The text alone fills the largest size allowed, leaving no room for headers and keys.
    tooLong.AddStringTable("040904B0", {{"Comments", std::string(kMaxVersionInfoSize, 'x')}});
    EXPECT_FALSE(tooLong.Build().has_value());
    CVersionResourceWriter nul(Fixed());
    // Texts end at their first NUL, so one in the middle would hide the rest; the writer refuses
    // it.
    nul.AddStringTable("040904B0", {{"Comments", std::string("a\0b", 3)}});
    EXPECT_FALSE(nul.Build().has_value());

    // Without translations there is no translation list.
    CVersionResourceWriter plain(Fixed());
    plain.AddStringTable("040904B0", {{"ProductName", "Sample Guide"}});
    EXPECT_FALSE(Query(plain.Build().value(), "\\VarFileInfo\\Translation").has_value());
    EXPECT_FALSE(FixedVersionInfo::Decode(nullptr, 0).has_value());
}
