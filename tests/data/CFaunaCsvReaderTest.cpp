#include <gtest/gtest.h>

#include "data/CFaunaCsvReader.h"
#include "tests/data/CsvReadTestSupport.h"
#include "tests/support/TrickleSource.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

struct FieldCase {
    std::string line;  // one data line under the header "f"
    std::vector<std::string> fields;
};

const std::vector<FieldCase> kFieldCases = {
    {"~Gribble, Lesser~", {"Gribble, Lesser"}},
    {"  ~ a ~", {"a"}},
    {"~a~~b~", {"a~~b"}},
    {"~~", {""}},
    {"ab~~c", {"ab~~c"}},
    {"~a,b~x", {"a,b~"}},
    // A blank after the closing tilde defeats the closing test: the field runs on.
    {"~abc~ ,x,~d~", {"abc~ ,x,~d"}},
    // No later tilde: the field runs to the end of the line.
    {"x~,~y,z", {"x~", "y,"}},
    {" \ta\v ,\fb\r", {"a", "b"}},
    {"1,~ two , three ~,4", {"1", "two , three", "4"}},
    {"~~,~~", {"", ""}},
    {"a,b,", {"a", "b"}},
    {",", {""}},
    {"~x~y~,z~", {"x~y", "z~"}},
};

TEST(CFaunaCsvReader, FieldSplitting) {
    for (const FieldCase& c : kFieldCases) {
        SCOPED_TRACE(c.line);
        const ReadOutcome outcome = ReadText<CFaunaCsvReader>("f,g,h\n" + c.line + "\n");
        ASSERT_EQ(outcome.rows.size(), 1u);
        EXPECT_EQ(outcome.rows[0], c.fields);
    }
}

const std::vector<ReadCase> kFileCases = {
    {"empty file", "", {}, {}},
    {"only empty lines", "\n\r\n\n", {}, {}},
    {"header only, trimmed", " faunaid , type \r\n", {"faunaid", "type"}, {}},
    {"# is data", "a,b\n#x,1\n", {"a", "b"}, {{"#x", "1"}}},
    {"# line as header", "#x,1\n2,3\n", {"#x", "1"}, {{"2", "3"}}},
    {"physical lines joined without separators",
     "a,b,c\n7,~first part\nsecond part~,9\n",
     {"a", "b", "c"},
     {{"7", "first partsecond part", "9"}}},
    {"empty lines inside a quoted field are dropped",
     "a,b,c\n7,~first part\n\n\r\nsecond part~,9\r\n8,x\n",
     {"a", "b", "c"},
     {{"7", "first partsecond part", "9"}, {"8", "x"}}},
    {"a quoted header name over two lines",
     "~fauna\nid~,type\n1,x\n",
     {"faunaid", "type"},
     {{"1", "x"}}},
    {"a stray tilde swallows lines until the count is even",
     "a,b\n1,x~y\n2,z\n3,w~\n4,v\n",
     {"a", "b"},
     {{"1", "x~y2"}, {"4", "v"}}},
    {"a tilde never closed loses its line only",
     "a,b\n1,x\n2,~open\n3,y\n",
     {"a", "b"},
     {{"1", "x"}}},
    {"a header never closed loses everything", "~a,b\n1,2\n", {}, {}},
    {"lone CR is white space at the ends, text inside",
     "a,b\n\rx\ry\r,2\r\n",
     {"a", "b"},
     {{"x\ry", "2"}}},
    {"short rows and fields past the header", "a,b\n1\n1,2,3\n", {"a", "b"}, {{"1"}, {"1", "2"}}},
    {"last line without line end", "a\n1", {"a"}, {{"1"}}},
};

TEST(CFaunaCsvReader, LogicalLines) {
    ExpectReadCases<CFaunaCsvReader>(kFileCases);
}

TEST(CFaunaCsvReader, ColumnsAloneAreTheHeaderLineOfAWholeRead) {
    ExpectColumnsAsRead<CFaunaCsvReader>(kFileCases);
    ExpectColumnsReadAlone<CFaunaCsvReader>("\n~fauna\nid~,  name \n", {"faunaid", "name"});
}

TEST(CFaunaCsvReader, ReadErrorKeepsTheRowsBeforeIt) {
    // The error comes while a quoted field is open across lines.
    CTextFileReader input;
    input.OpenSource(
        TrickleSource("faunaid,name\n1,~Gribble~\n2,~Half\nopen", 64, /*failAtEnd=*/true));
    const ReadOutcome outcome = ReadWith<CFaunaCsvReader>(input);
    EXPECT_FALSE(outcome.complete);
    EXPECT_EQ(outcome.rows, (Rows{{"1", "Gribble"}}));
}

TEST(CFaunaCsvReader, LeadingByteOrderMarkIsIgnored) {
    // "CSV UTF-8" from a spreadsheet program: the mark is not part of the first column's name.
    const ReadOutcome outcome = ReadText<CFaunaCsvReader>(
        "\xEF\xBB\xBF"
        "faunaid,type\r\n1,Gribble\r\n");
    EXPECT_EQ(outcome.columns, (std::vector<std::string>{"faunaid", "type"}));
    EXPECT_EQ(outcome.rows, (Rows{{"1", "Gribble"}}));
    // Alone on the first line, the mark leaves an empty line, which is dropped.
    EXPECT_EQ(ReadText<CFaunaCsvReader>("\xEF\xBB\xBF\nfaunaid\n1\n").columns,
              std::vector<std::string>{"faunaid"});
    // Only the very start of the file is looked at: elsewhere the bytes are text.
    EXPECT_EQ(ReadText<CFaunaCsvReader>("a\n\xEF\xBB\xBFx\n").rows, (Rows{{"\xEF\xBB\xBFx"}}));
    EXPECT_EQ(ReadText<CFaunaCsvReader>("\xEF\xBB\xBF\xEF\xBB\xBF"
                                        "a\n")
                  .columns,
              std::vector<std::string>{"\xEF\xBB\xBF"
                                       "a"});
    // Read in small pieces, the mark goes all the same.
    CTextFileReader input;
    input.OpenSource(
        TrickleSource("\xEF\xBB\xBF"
                      "faunaid,name\n7,~A, B~\n",
                      2));
    EXPECT_EQ(ReadWith<CFaunaCsvReader>(input).columns,
              (std::vector<std::string>{"faunaid", "name"}));
}

TEST(CFaunaCsvReader, LookupByColumnAfterLongFile) {
    std::string text = "faunaid,type,name\n";
    for (int i = 0; i < 3000; ++i) {
        text += std::to_string(i) + ", Beast ,~Gribble, No. " + std::to_string(i) + "~\n";
    }
    CRecordTable table;
    CTextFileReader input;
    input.OpenMemory(text);
    ASSERT_TRUE(CFaunaCsvReader::Read(input, table));
    ASSERT_EQ(table.Size(), 3000u);
    EXPECT_EQ(table[2999].Find("name"), "Gribble, No. 2999");
    EXPECT_EQ(table[2999].Find("type"), "Beast");
    EXPECT_FALSE(table[0].Find("Name").has_value());
}

}  // namespace
