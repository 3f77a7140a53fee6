/*
 * Checks how CRegFile turns registry text into keys and values, changes them and writes them back.
 * Most tests build a file with ParseText or ParseKey, look it up by key path and value name, and
 * compare the result of Write with the exact text expected. Several parse the written text again,
 * so that reading and writing are held to agree. Key paths leave out the root, and value data are
 * raw bytes in a std::string, terminating zeros included.
 */
#include "platform/CRegFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Registry.h"

namespace {

using namespace std::string_literals;

// The empty path stands for this key itself. Section headers may name it or leave it out, but
// Write puts it in front of each key's path.
const std::string kRoot = "HKEY_LOCAL_MACHINE";

CRegFile ParseText(const std::string& text) {
    return CRegFile::Parse(kRoot, text);
}

// A file with one key "K" and the given lines in its section.
CRegFile ParseKey(const std::string& lines) {
    // No line end is added after the lines, so the last one also ends the file unless the caller
    // supplies "\n". The case of a hex value continued into the end of the file depends on this.
    return ParseText("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\K]\n" + lines);
}

struct ValueCase {
    const char* name;
    std::string line;
    std::string valueName;
    uint32_t type;
    // The bytes expected, not readable text: "a" as REG_SZ is 61 00, and a dword has its lowest
    // byte first. Literals holding zeros need the s suffix, because a plain literal would be cut
    // at the first zero.
    std::string data;
};

// Quoted text gains a terminating zero, while hex(1):61,62 stays the two bytes "ab". Inside quotes
// a backslash escapes only a quote or another backslash, so C:\temp\n keeps both of its
// backslashes. A short dword is filled up to four bytes: FfFe becomes fe ff 00 00. The type in
// parentheses is itself hexadecimal, so hex(b) is type 11, REG_QWORD.
TEST(CRegFileParse, ValueForms) {
    const std::vector<ValueCase> cases = {
        {"text", R"("a"="Gribble")", "a", REG_SZ, "Gribble\0"s},
        {"escapes", R"("a"="say \"hi\" \\ bye")", "a", REG_SZ, "say \"hi\" \\ bye\0"s},
        {"other backslash kept", R"("a"="C:\temp\n")", "a", REG_SZ, "C:\\temp\\n\0"s},
        {"empty text", R"("a"="")", "a", REG_SZ, "\0"s},
        {"8-bit text as it is", "\"a\"=\"\xe9t\xe9\"", "a", REG_SZ, "\xe9t\xe9\0"s},
        {"escaped name", R"("a \"b\" \\"="x")", "a \"b\" \\", REG_SZ, "x\0"s},
        {"default value", R"(@="d")", "", REG_SZ, "d\0"s},
        {"blanks around =", "  \"a\" =\t\"x\"  ", "a", REG_SZ, "x\0"s},
        {"dword", R"("a"=dword:0000000a)", "a", REG_DWORD, "\x0a\0\0\0"s},
        {"dword upper case, short", R"("a"=DWORD:FfFe)", "a", REG_DWORD, "\xfe\xff\0\0"s},
        {"binary", R"("a"=hex:00,01,ff)", "a", REG_BINARY, "\x00\x01\xff"s},
        {"binary empty", R"("a"=hex:)", "a", REG_BINARY, ""},
        {"binary final comma", R"("a"=hex:1, 2,)", "a", REG_BINARY, "\x01\x02"s},
        {"typed hex", R"("a"=hex(7):61,00,00)", "a", REG_MULTI_SZ, "a\0\0"s},
        {"typed hex, hexadecimal type", R"("a"=HEX(b):01,02)", "a", REG_QWORD, "\x01\x02"s},
        {"text as hex(1) without zero", R"("a"=hex(1):61,62)", "a", REG_SZ, "ab"},
        {"continued", "\"a\"=hex:01,02,\\\n  03,\\\n\t04", "a", REG_BINARY, "\x01\x02\x03\x04"s},
        {"continued at the end of the file", "\"a\"=hex:01,02,\\", "a", REG_BINARY, "\x01\x02"s},
        {"CR LF line end", "\"a\"=\"x\"\r\n", "a", REG_SZ, "x\0"s},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CRegFile file = ParseKey(c.line);
        const CRegFile::Value* value = file.FindValue("K", c.valueName);
        // The assertion leaves the test at once, since the lines below read through the pointer.
        // The remaining cases are then not run.
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->name, c.valueName);
        EXPECT_EQ(value->type, c.type);
        EXPECT_EQ(value->data, c.data);
        // A continued hex value must count as one value, and its further lines must not turn up as
        // values of their own.
        EXPECT_EQ(file.Values("K").size(), 1u);
    }
}

// A line that cannot be read in full gives no value at all, rather than the part that could be
// read: hex:1,2g does not yield the byte 01. The first entry fails for its nine digits, one more
// than a dword can hold. The last entry is two adjacent literals joined into one string, a hex
// value whose continuation line is no hex.
TEST(CRegFileParse, MalformedLineIsSkippedAndKept) {
    const std::vector<std::string> badLines = {
        R"("bad"=dword:123456789)",
        R"("bad"=dword:12g4)",
        R"("bad"="unterminated)",
        R"("bad"="x" trailing)",
        R"(bad="no quotes")",
        R"("bad"=hex:1,2g)",
        R"("bad"=hex(zz):01)",
        R"("bad"=hex(1)01)",
        R"("bad")",
        R"("bad"=)",
        "; a comment",
        R"("bad"=-)",
        R"("bad"=str:"x")",
        R"("bad"=hex:01,\)"
        "\n"
        "[not a header",
    };
    for (const std::string& bad : badLines) {
        SCOPED_TRACE(bad);
        // The bad line stands between two good ones, which shows that reading goes on at the line
        // after it.
        const CRegFile file = ParseKey("\"before\"=\"1\"\n" + bad + "\n\"after\"=\"2\"\n");
        ASSERT_NE(file.FindValue("K", "before"), nullptr);
        ASSERT_NE(file.FindValue("K", "after"), nullptr);
        EXPECT_EQ(file.FindValue("K", "bad"), nullptr);
        EXPECT_EQ(file.Values("K").size(), 2u);
        // Text that gives no value is still written back unchanged, so saving does not lose what a
        // user typed.
        EXPECT_NE(file.Write().find(bad + "\n"), std::string::npos) << file.Write();
    }
}

// A header counts with the root in front or with no root. After a header of another root, or one
// with an empty name between two backslashes, the values below belong to no key until the next
// usable header.
TEST(CRegFileParse, SectionHeaders) {
    const CRegFile file = ParseText(
        "REGEDIT4\n"
        "\"orphan\"=\"before any key\"\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Tallowick]\n"
        "\"prefixed\"=\"1\"\n"
        "[Software\\Other]\n"
        "\"bare\"=\"2\"\n"
        "[HKEY_CURRENT_USER\\Software\\Tallowick]\n"
        "\"foreign\"=\"3\"\n"
        "[-HKEY_LOCAL_MACHINE\\Gone]\n"
        "[HKEY_LOCAL_MACHINE\\Bad\\\\Name]\n"
        "\"invalid\"=\"4\"\n"
        "[HKEY_LOCAL_MACHINE]\n"
        "\"onRoot\"=\"5\"\n"
        "[software\\TALLOWICK]\n"
        "\"second\"=\"6\"\n");
    // Paths come in the order of the file. The last header differs from the first only in case, so
    // it adds no fourth path, and "Software" is not listed because it has no section of its own.
    EXPECT_EQ(file.KeyPaths(),
              (std::vector<std::string>{"Software\\Tallowick", "Software\\Other", ""}));
    EXPECT_NE(file.FindValue("Software\\Tallowick", "prefixed"), nullptr);
    EXPECT_NE(file.FindValue("Software\\Tallowick", "second"), nullptr);  // a key named twice
    EXPECT_NE(file.FindValue("Software\\Other", "bare"), nullptr);
    EXPECT_NE(file.FindValue("", "onRoot"), nullptr);
    EXPECT_FALSE(file.KeyExists("Gone"));
    // A refused header must not leave behind the key above it either.
    EXPECT_FALSE(file.KeyExists("Bad"));
    // Lines the program cannot address are written back where they stood.
    const std::string written = file.Write();
    // The foreign and invalid headers are searched for together with the value below them. Written
    // apart, the value would fall under another key when read again.
    for (const char* kept : {"\"orphan\"=\"before any key\"\n", "[-HKEY_LOCAL_MACHINE\\Gone]\n",
                             "[HKEY_CURRENT_USER\\Software\\Tallowick]\n\"foreign\"=\"3\"\n",
                             "[HKEY_LOCAL_MACHINE\\Bad\\\\Name]\n\"invalid\"=\"4\"\n"}) {
        EXPECT_NE(written.find(kept), std::string::npos) << kept;
    }
}

TEST(CRegFileParse, ValueNamedTwiceInASectionTakesTheLaterOneInTheFirstPlace) {
    const CRegFile file = ParseKey("\"a\"=\"first\"\n\"b\"=\"x\"\n\"A\"=dword:00000002\n");
    const CRegFile::Value* value = file.FindValue("K", "a");
    ASSERT_NE(value, nullptr);
    // The later line replaces the spelling of the name as well as type and data, unlike SetValue,
    // which keeps the old spelling.
    EXPECT_EQ(value->name, "A");
    EXPECT_EQ(value->type, REG_DWORD);
    EXPECT_EQ(value->data, "\2\0\0\0"s);
    const std::vector<const CRegFile::Value*> values = file.Values("K");
    ASSERT_EQ(values.size(), 2u);
    // Both lookups return a pointer to the same entry, here in the place where "a" first stood.
    EXPECT_EQ(values[0], value);
    EXPECT_EQ(values[1]->name, "b");
    EXPECT_EQ(file.Write(),
              "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\K]\n\"A\"=dword:00000002\n\"b\"=\"x\"\n");
}

TEST(CRegFileParse, HeaderOfEitherRegistryEditorIsTakenAndWrittenAsREGEDIT4) {
    for (const std::string header : {"REGEDIT4", "Windows Registry Editor Version 5.00",
                                     "  Windows Registry Editor Version 5.00\t"}) {
        SCOPED_TRACE(header);
        // The input has a blank line before the header and CR LF line ends. Write gives LF alone
        // and a single blank line after its own header.
        const CRegFile file =
            ParseText("\r\n" + header + "\r\n\r\n[HKEY_LOCAL_MACHINE\\K]\r\n\"a\"=\"1\"\r\n");
        ASSERT_NE(file.FindValue("K", "a"), nullptr);
        // The header is not kept as a line of its own.
        EXPECT_EQ(file.Write(), "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\K]\n\"a\"=\"1\"\n");
    }
    // Any other first line is kept, below the header written.
    EXPECT_EQ(ParseText("Windows Registry Editor Version 6.00\n[K]\n").Write(),
              "REGEDIT4\nWindows Registry Editor Version 6.00\n\n[HKEY_LOCAL_MACHINE\\K]\n");
}

// Keys and values are found whatever the case of the name, and the spelling first stored is the
// one that stays.
TEST(CRegFileKeys, NamesCompareWithoutCaseAndKeepIt) {
    CRegFile file(kRoot);
    // CreateKey also makes the missing keys above, each listed in its own right. It returns false
    // when the key is already there.
    EXPECT_TRUE(file.CreateKey("Software\\Tallowick\\Grimlore"));
    EXPECT_FALSE(file.CreateKey("SOFTWARE\\tallowick\\GRIMLORE"));
    // The part of the path that exists keeps its stored spelling, so the new key is listed as
    // Software\Tallowick\Grimlore\Download despite the lower case given here.
    EXPECT_TRUE(file.CreateKey("software\\tallowick\\Grimlore\\Download"));
    EXPECT_EQ(file.KeyPaths(),
              (std::vector<std::string>{"Software", "Software\\Tallowick",
                                        "Software\\Tallowick\\Grimlore",
                                        "Software\\Tallowick\\Grimlore\\Download"}));
    ASSERT_TRUE(file.SetValue("software\\TALLOWICK\\grimlore", "DataFilePath", REG_SZ, "/a/\0"s));
    ASSERT_TRUE(file.SetValue("Software\\Tallowick\\Grimlore", "DATAFILEPATH", REG_SZ, "/b/\0"s));
    const CRegFile::Value* value = file.FindValue("SOFTWARE\\Tallowick\\Grimlore", "datafilepath");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->name, "DataFilePath");
    EXPECT_EQ(value->data, "/b/\0"s);
    EXPECT_EQ(file.Values("Software\\Tallowick\\Grimlore").size(), 1u);
    // SetValue does not create a key; CreateKey has to come first.
    EXPECT_FALSE(file.SetValue("Software\\Missing", "x", REG_SZ, "\0"s));
}

TEST(CRegFileKeys, DeleteKeepsTheRegistryRules) {
    // "A" exists only because a key below it has a section.
    CRegFile file = ParseText("REGEDIT4\n[HKEY_LOCAL_MACHINE\\A\\B\\C]\n[HKEY_LOCAL_MACHINE\\Z]\n");
    EXPECT_TRUE(file.KeyExists("a"));
    EXPECT_TRUE(file.KeyExists("A\\b"));
    // A key with keys below it is refused, so a branch has to be deleted from the bottom up.
    EXPECT_EQ(file.DeleteKey("A\\B"), CRegFile::DeleteResult::kHasSubkeys);
    EXPECT_EQ(file.DeleteKey("A\\X"), CRegFile::DeleteResult::kMissing);
    EXPECT_EQ(file.DeleteKey(""), CRegFile::DeleteResult::kRoot);
    // Three refused deletions must not mark the file as changed.
    EXPECT_FALSE(file.Modified());
    EXPECT_EQ(file.DeleteKey("a\\b\\c"), CRegFile::DeleteResult::kDeleted);
    EXPECT_TRUE(file.Modified());
    EXPECT_FALSE(file.KeyExists("A\\B\\C"));
    EXPECT_TRUE(file.KeyExists("A\\B"));  // the key above stays, in the old one's place
    // With its only subkey gone, A\B gets a section of its own, because nothing else in the text
    // would show that it exists. "A" is still implied by A\B and stays unlisted.
    EXPECT_EQ(file.KeyPaths(), (std::vector<std::string>{"A\\B", "Z"}));
    EXPECT_EQ(file.DeleteKey("A\\B"), CRegFile::DeleteResult::kDeleted);
    EXPECT_EQ(file.DeleteKey("A"), CRegFile::DeleteResult::kDeleted);
    // Deleting A\B leaves "A" in its place, and deleting "A" leaves nothing, as the root needs no
    // section to exist.
    EXPECT_EQ(file.KeyPaths(), std::vector<std::string>{"Z"});
}

TEST(CRegFileKeys, ValueOnAKeyWithoutSectionGoesBeforeTheKeyBelow) {
    CRegFile file = ParseText("REGEDIT4\n[HKEY_LOCAL_MACHINE\\Soft\\Maker]\n");
    ASSERT_TRUE(file.SetValue("SOFT", "v", REG_SZ, "1\0"s));
    // The new section takes the spelling "Soft" from the path below it, not the "SOFT" passed in.
    EXPECT_EQ(file.KeyPaths(), (std::vector<std::string>{"Soft", "Soft\\Maker"}));
}

TEST(CRegFileKeys, InvalidNames) {
    CRegFile file(kRoot);
    // An empty name at either end or in the middle is refused, and so are line breaks, since a
    // header has to fit on one line.
    for (const char* path : {"\\A", "A\\", "A\\\\B", "A\nB", "A\rB"}) {
        EXPECT_FALSE(CRegFile::IsValidPath(path)) << path;
        EXPECT_FALSE(file.CreateKey(path)) << path;
    }
    ASSERT_TRUE(file.CreateKey("A"));
    EXPECT_FALSE(file.SetValue("A", "two\nlines", REG_SZ, "\0"s));
    // The refused value leaves nothing behind on the key.
    EXPECT_TRUE(file.Values("A").empty());
}

struct EncodingCase {
    const char* name;
    uint32_t type;
    std::string data;
    std::string line;  // the line written for value "v"
};

// Quoted text reads back with exactly one zero at its end. It therefore serves only for data that
// end in a zero and hold no other zero and no line break; anything else of type REG_SZ goes out as
// hex(1). In the same way dword: needs exactly four bytes, and three bytes become hex(4):01,02,03.
TEST(CRegFileWrite, EachValueInTheFormThatKeepsItsBytes) {
    const std::vector<EncodingCase> cases = {
        {"text", REG_SZ, "a \"b\" \\c\0"s, R"("v"="a \"b\" \\c")"},
        {"8-bit text", REG_SZ, "\xe9\0"s, "\"v\"=\"\xe9\""},
        {"text without terminating zero", REG_SZ, "ab", R"("v"=hex(1):61,62)"},
        {"text with an embedded zero", REG_SZ, "a\0b\0"s, R"("v"=hex(1):61,00,62,00)"},
        {"text with a line break", REG_SZ, "a\nb\0"s, R"("v"=hex(1):61,0a,62,00)"},
        {"text with a carriage return", REG_SZ, "a\rb\0"s, R"("v"=hex(1):61,0d,62,00)"},
        {"empty REG_SZ", REG_SZ, "", R"("v"=hex(1):)"},
        {"dword", REG_DWORD, "\x0a\0\0\0"s, R"("v"=dword:0000000a)"},
        {"dword of 3 bytes", REG_DWORD, "\x01\x02\x03", R"("v"=hex(4):01,02,03)"},
        {"binary", REG_BINARY, "\x00\xff"s, R"("v"=hex:00,ff)"},
        {"other type", 0x12345, "\x01", R"("v"=hex(12345):01)"},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRegFile file(kRoot);
        ASSERT_TRUE(file.CreateKey("K"));
        ASSERT_TRUE(file.SetValue("K", "v", c.type, c.data));
        const std::string written = file.Write();
        EXPECT_EQ(written, "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\K]\n" + c.line + "\n");
        // Reading the text again proves that the form chosen loses neither type nor bytes.
        const CRegFile reread = ParseText(written);
        const CRegFile::Value* back = reread.FindValue("K", "v");
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->type, c.type);
        EXPECT_EQ(back->data, c.data);
    }
}

TEST(CRegFileWrite, LongHexIsWrappedAndReadBack) {
    std::string data;
    for (int i = 0; i < 300; ++i) {
        // The cast wraps after 255, so the data run through every byte value once and then from 0
        // to 43 again.
        data += static_cast<char>(i);
    }
    CRegFile file(kRoot);
    ASSERT_TRUE(file.CreateKey("K"));
    ASSERT_TRUE(file.SetValue("K", "", REG_BINARY, data));
    const std::string written = file.Write();
    size_t lines = 0;
    for (size_t start = 0, end; (end = written.find('\n', start)) != std::string::npos;
         start = end + 1, ++lines) {
        // The length leaves out the line feed but counts the backslash that continues the line.
        EXPECT_LE(end - start, 80u);
    }
    // 300 bytes take 899 characters as pairs with commas between them, which cannot fit on ten
    // lines of 80.
    EXPECT_GT(lines, 10u);
    // A value with an empty name is written as @, without quotes.
    EXPECT_EQ(written.substr(written.find("@=")).substr(0, 6), "@=hex:");
    const CRegFile reread = ParseText(written);
    const CRegFile::Value* back = reread.FindValue("K", "");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->data, data);
}

// Only the entry that is set gets rewritten in the standard form. Others keep their odd spelling,
// blanks and wrapping, as "Odd"=DWORD:A does, while line ends become LF and usable headers get the
// full root.
TEST(CRegFileWrite, UntouchedEntriesSurviveAsTheyWere) {
    const std::string original =
        "REGEDIT4\r\n"
        "; settings of the maker's programs\r\n"
        "\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Tallowick\\Other]\r\n"
        "\"Odd\"=DWORD:A\r\n"
        "\"Blob\"=hex(2):41,\\\r\n"
        "      42,00\r\n"
        "typo line\r\n"
        "\r\n"
        "[Software\\Tallowick\\Grimlore]\r\n"
        "\"DataFilePath\"=\"/old/\"\r\n"
        "\"Kept\" = \"x\"\r\n"
        "[HKEY_CURRENT_USER\\Elsewhere]\r\n"
        "\"Foreign\"=\"y\"\r\n";
    CRegFile file = ParseText(original);
    ASSERT_TRUE(file.SetValue("Software\\Tallowick\\Grimlore", "DataFilePath", REG_SZ, "/new/\0"s));
    // A new value goes to the end of its own section, ahead of the foreign header that follows, or
    // it would be read as part of that one.
    ASSERT_TRUE(file.SetValue("Software\\Tallowick\\Grimlore", "Added", REG_DWORD, "\1\0\0\0"s));
    EXPECT_EQ(file.Write(),
              "REGEDIT4\n"
              "; settings of the maker's programs\n"
              "\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Tallowick\\Other]\n"
              "\"Odd\"=DWORD:A\n"
              "\"Blob\"=hex(2):41,\\\n"
              "      42,00\n"
              "typo line\n"
              "\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Tallowick\\Grimlore]\n"
              "\"DataFilePath\"=\"/new/\"\n"
              "\"Kept\" = \"x\"\n"
              "\"Added\"=dword:00000001\n"
              "\n"
              "[HKEY_CURRENT_USER\\Elsewhere]\n"
              "\"Foreign\"=\"y\"\n");
    // The wrapped value was understood as 41 42 00 even though its text is kept as it stood.
    EXPECT_EQ(file.FindValue("Software\\Tallowick\\Other", "blob")->data, "AB\0"s);
}

// One pass through Write must reach a form that further passes leave alone, even for input with no
// header, open hex values, repeated keys, stray CRs or bytes that are not ASCII.
TEST(CRegFileWrite, WritingTwiceChangesNothing) {
    const std::vector<std::string> inputs = {
        "",
        "no header at all\n[K]\n\"a\"=\"1\"",
        "REGEDIT4\n[K]\n\"a\"=hex:01,\\",  // continued into the end of the file
        "REGEDIT4\n[K]\n\"a\"=hex:01,\\\n[J]\n\"b\"=\"2\"\n",
        "REGEDIT4\n[K]\n\"a\"=\"1\"\n[k]\n\"A\"=\"2\"\n\"b\"=\"3\"\n",
        "\xef\xbb\xbfREGEDIT4\n[K\\\x01\xff]\n@=\"\x80\"\n",
        "REGEDIT4\r\r\n[K]\r\n\"a\"=DWORD:\r\r\n\"b\"=dword:1\r\r\n",  // CRs at line ends
    };
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input);
        const std::string once = ParseText(input).Write();
        const CRegFile again = ParseText(once);
        EXPECT_EQ(again.Write(), once);
        // Comparing the text alone would miss a first write that is stable but already gained or
        // lost a key.
        EXPECT_EQ(again.KeyPaths(), ParseText(input).KeyPaths());
    }
    // A hex value left open at the end of the file does not swallow a key written after it.
    CRegFile open = ParseText("REGEDIT4\n[K]\n\"a\"=hex:01,\\");
    ASSERT_TRUE(open.CreateKey("J"));
    const CRegFile reread = ParseText(open.Write());
    EXPECT_TRUE(reread.KeyExists("J"));
    EXPECT_EQ(reread.FindValue("K", "a")->data, "\x01");
}

}  // namespace
