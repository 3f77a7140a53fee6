/*
 * Pins down how CMonstersCsvReader turns text into a CRecordTable: plain comma splitting with no
 * quoting or trimming, and lines starting with # skipped. The dialect cases run twice, as whole
 * reads and through ReadColumns, which must agree on the header. The other tests feed the reader
 * from callbacks or memory to check what the table holds when input fails, never ends, begins with
 * a byte order mark, is long or is read again.
 */
#include <gtest/gtest.h>

#include "data/CMonstersCsvReader.h"
#include "tests/data/CsvReadTestSupport.h"
#include "tests/support/TrickleSource.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Each case gives the text, the expected column names and the expected rows. A comma ends a field,
// and nothing after the last comma means no further field: "12,,Gribble," gives three fields, and
// a lone comma gives one empty field.
const std::vector<ReadCase> kPlainCases = {
    {"empty file", "", {}, {}},
    {"header only", "faunaid,Type\r\n", {"faunaid", "Type"}, {}},
    {"trailing comma gives no final field",
     "a,b,c,d\n12,,Gribble,\n",
     {"a", "b", "c", "d"},
     {{"12", "", "Gribble"}}},
    {"leading comma gives an empty first field", "a,b\n,x\n", {"a", "b"}, {{"", "x"}}},
    {"nothing is trimmed", "a, b\n 40,\t7 \n", {"a", " b"}, {{" 40", "\t7 "}}},
    {"comment and empty lines are skipped, before the header too",
     "#note\n\na,b\n#comment\n\r\n1,2\n",
     {"a", "b"},
     {{"1", "2"}}},
    {"a blank before # makes data", "a\n #x\n", {"a"}, {{" #x"}}},
    {"tildes and quotes mean nothing", "a,b\n~x,y~,\"q\"\n", {"a", "b"}, {{"~x", "y~"}}},
    {"lone CR stays, CR LF ends the line", "a,b\r\n1\r2,3\r\n", {"a", "b"}, {{"1\r2", "3"}}},
    {"fields past the header are ignored", "a,b\n1,2,3,4\n", {"a", "b"}, {{"1", "2"}}},
    {"short rows and a lone comma", "a,b,c\n1\n,\n", {"a", "b", "c"}, {{"1"}, {""}}},
    {"last line without line end", "a\n1\n2", {"a"}, {{"1"}, {"2"}}},
};

TEST(CMonstersCsvReader, PlainDialect) {
    ExpectReadCases<CMonstersCsvReader>(kPlainCases);
}

TEST(CMonstersCsvReader, ColumnsAloneAreTheHeaderLineOfAWholeRead) {
    ExpectColumnsAsRead<CMonstersCsvReader>(kPlainCases);
    ExpectColumnsReadAlone<CMonstersCsvReader>("#note\n\nfaunaid, Type\n", {"faunaid", " Type"});
}

TEST(CMonstersCsvReader, ReadErrorKeepsTheRowsBeforeIt) {
    CTextFileReader input;
    // The input breaks off inside the third row, so that row is not kept although its first field
    // had arrived.
    input.OpenSource(TrickleSource("faunaid,Level\n1,5\n2,6\n3,", 64, /*failAtEnd=*/true));
    const ReadOutcome outcome = ReadWith<CMonstersCsvReader>(input);
    EXPECT_FALSE(outcome.complete);
    EXPECT_EQ(outcome.rows, (Rows{{"1", "5"}, {"2", "6"}}));
}

TEST(CMonstersCsvReader, EndlessInputStopsAtTheTableLimit) {
    // A huge file: reading stops once the records reach the limit, and the rows so far stay.
    CTextFileReader input;
    bool headerGiven = false;
    // Gives the header on the first call and the same row ever after. It never returns 0, so no
    // end of file can stop the reader.
    input.OpenSource([&headerGiven](char* buffer, size_t size) -> std::ptrdiff_t {
        const std::string chunk = headerGiven ? "7,Gribble\n" : "faunaid,Type\n";
        headerGiven = true;
        const size_t n = std::min(size, chunk.size());
        chunk.copy(buffer, n);
        return static_cast<std::ptrdiff_t>(n);
    });
    CRecordTable table;
    table.SetByteLimit(64 << 10);
    EXPECT_FALSE(CMonstersCsvReader::Read(input, table));
    // The limit is 65,536 bytes. Reading stops only after the table has reached it, so it may be
    // passed, but by less than 1,024 bytes.
    EXPECT_GE(table.BytesHeld(), size_t{64} << 10);
    EXPECT_LT(table.BytesHeld(), size_t{65} << 10);
    EXPECT_EQ(table[table.Size() - 1].Find("Type"), "Gribble");
}

TEST(CMonstersCsvReader, LeadingByteOrderMarkIsIgnored) {
    // The literal is split after the mark because a hex escape takes in every hex digit that
    // follows, and the f and a of faunaid would join it.
    const ReadOutcome outcome = ReadText<CMonstersCsvReader>(
        "\xEF\xBB\xBF"
        "faunaid,Level\n1,5\n");
    EXPECT_EQ(outcome.columns, (std::vector<std::string>{"faunaid", "Level"}));
    EXPECT_EQ(outcome.rows, (Rows{{"1", "5"}}));
    // A comment line after the mark is still a comment.
    EXPECT_EQ(ReadText<CMonstersCsvReader>("\xEF\xBB\xBF#note\na\n1\n").columns,
              std::vector<std::string>{"a"});
    // Only the very start of the file is looked at.
    EXPECT_EQ(ReadText<CMonstersCsvReader>("a\n\xEF\xBB\xBF"
                                           "1\n")
                  .rows,
              (Rows{{"\xEF\xBB\xBF"
                     "1"}}));
    CTextFileReader input;
    // Given one byte at a time, the three-byte mark is spread over several pieces.
    input.OpenSource(
        TrickleSource("\xEF\xBB\xBF"
                      "faunaid\n1\n",
                      1));
    EXPECT_EQ(ReadWith<CMonstersCsvReader>(input).columns, std::vector<std::string>{"faunaid"});
}

TEST(CMonstersCsvReader, RereadingReplacesEverything) {
    CRecordTable table;
    CTextFileReader input;
    input.OpenMemory("a,b\n1,2\n");
    ASSERT_TRUE(CMonstersCsvReader::Read(input, table));
    input.OpenMemory("c\n3\n4\n");
    ASSERT_TRUE(CMonstersCsvReader::Read(input, table));
    // Two rows, not three: the second read clears the earlier row, and column a goes with it.
    ASSERT_EQ(table.Size(), 2u);
    EXPECT_EQ(table.Columns().Names(), std::vector<std::string>{"c"});
    EXPECT_EQ(table[1].Find("c"), "4");
    EXPECT_FALSE(table[0].Find("a").has_value());
}

TEST(CMonstersCsvReader, ManyRowsStayIntact) {
    // Enough rows to pass the point where the table reserves room for the rest of the file.
    std::string text = "faunaid,Name\n";
    for (int i = 0; i < 5000; ++i) {
        text += std::to_string(i) + ",name" + std::to_string(i * 7) + "\n";
    }
    CRecordTable table;
    CTextFileReader input;
    input.OpenMemory(text);
    ASSERT_TRUE(CMonstersCsvReader::Read(input, table));
    ASSERT_EQ(table.Size(), 5000u);
    EXPECT_EQ(table[4321].Find("faunaid"), "4321");
    // 4321 * 7 = 30247, so a row shifted or mixed with its neighbour would show.
    EXPECT_EQ(table[4321].Find("Name"), "name30247");
}

}  // namespace
