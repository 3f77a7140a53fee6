/*
 * Checks how CTextFileReader cuts bytes into lines when they come from memory, from a source
 * function or from a file. ReadAll drives most tests: it calls ReadLine until the status is no
 * longer kLine and hands back the lines with that last status. One table of line ends goes through
 * all three ways of opening, and the other tests cover read errors, very long lines and paths that
 * must not open.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/CTextFileReader.h"
#include "tests/support/CTemporaryFolder.h"
#include "tests/support/TrickleSource.h"

namespace {

using Status = CTextFileReader::Status;

struct Lines {
    std::vector<std::string> lines;
    // The status that stopped the reading, which tells a normal end from an error.
    Status last = Status::kEnd;
};

Lines ReadAll(CTextFileReader& reader) {
    Lines result;
    std::string_view line;
    while ((result.last = reader.ReadLine(line)) == Status::kLine) {
        // Each line is copied out of the view, so the result does not depend on how long the
        // reader keeps its bytes.
        result.lines.emplace_back(line);
    }
    return result;
}

struct LineCase {
    const char* name;
    std::string input;
    std::vector<std::string> expected;
};

// A line feed ends a line and takes at most one CR before it along, so "a\r\r\n" gives "a\r". A
// line feed at the very end starts no further empty line. The NUL case passes its lengths because
// a plain literal would stop at the NUL.
const std::vector<LineCase> kLineCases = {
    {"empty input", "", {}},
    {"LF and CR LF end lines", "a\nb\r\nc\n", {"a", "b", "c"}},
    {"last line without line end", "a\nlast", {"a", "last"}},
    {"lone CR stays", "a\rb\nc\r", {"a\rb", "c\r"}},
    {"CR before CR LF stays", "a\r\r\n", {"a\r"}},
    {"empty lines are lines", "\n\r\n\n", {"", "", ""}},
    {"NUL bytes are text", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
};

TEST(CTextFileReader, LineEndsFromMemoryTrickleAndFile) {
    CTemporaryFolder folder;
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.name);
        CTextFileReader memory;
        memory.OpenMemory(c.input);
        Lines fromMemory = ReadAll(memory);
        EXPECT_EQ(fromMemory.lines, c.expected);
        EXPECT_EQ(fromMemory.last, Status::kEnd);

        CTextFileReader trickle;  // every line crosses a block boundary
        trickle.OpenSource(TrickleSource(c.input, 1));
        EXPECT_EQ(ReadAll(trickle).lines, c.expected);

        folder.Write("case.txt", c.input);
        CTextFileReader file;
        ASSERT_TRUE(file.Open(folder / "case.txt"));
        EXPECT_EQ(file.SizeHint(), c.input.size());
        Lines fromFile = ReadAll(file);
        EXPECT_EQ(fromFile.lines, c.expected);
        // Line ends count as consumed: "a\nb\r\nc\n" is 7 bytes, though its lines hold only 3.
        EXPECT_EQ(file.BytesConsumed(), c.input.size());
    }
}

// The unfinished "part" is held back, since the error may have cut it short. At a normal end the
// same text would be returned as the last line.
TEST(CTextFileReader, ReadErrorIsReportedAfterTheCompleteLines) {
    CTextFileReader reader;
    reader.OpenSource(TrickleSource("one\ntwo\r\npart", 3, /*failAtEnd=*/true));
    Lines result = ReadAll(reader);
    EXPECT_EQ(result.lines, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(result.last, Status::kError);
    std::string_view line;
    EXPECT_EQ(reader.ReadLine(line), Status::kError);  // stays failed
}

TEST(CTextFileReader, SourceClaimingMoreThanAskedIsAnError) {
    CTextFileReader reader;
    // A source returns how many bytes it stored. A count above the size asked for cannot be true,
    // and using it would mean reading past the buffer.
    reader.OpenSource([](char*, size_t size) { return static_cast<std::ptrdiff_t>(size + 1); });
    std::string_view line;
    EXPECT_EQ(reader.ReadLine(line), Status::kError);
}

TEST(CTextFileReader, LinesLongerThanABlock) {
    // More than two blocks long, so the line has to be put together from at least three.
    const std::string longLine(CTextFileReader::kBlockSize * 2 + 17, 'x');
    CTextFileReader reader;
    reader.OpenSource(TrickleSource("a\n" + longLine + "\r\nb", 300000));
    Lines result = ReadAll(reader);
    ASSERT_EQ(result.lines.size(), 3u);
    EXPECT_EQ(result.lines[1], longLine);
    EXPECT_EQ(result.lines[2], "b");
}

// This source never ends and never gives a line feed, so only a limit on the line length lets the
// call return.
TEST(CTextFileReader, OverlongLineIsAnErrorNotAnEndlessBuffer) {
    CTextFileReader reader;
    reader.OpenSource([](char* buffer, size_t size) {
        std::memset(buffer, 'x', size);
        return static_cast<std::ptrdiff_t>(size);
    });
    std::string_view line;
    EXPECT_EQ(reader.ReadLine(line), Status::kError);
}

TEST(CTextFileReader, OnlyRegularFilesOpen) {
    CTemporaryFolder folder;
    CTextFileReader reader;
    EXPECT_FALSE(reader.Open(folder / "missing.csv"));
    EXPECT_FALSE(reader.Open(folder.Path()));  // a folder
    const std::string fifo = folder / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a pipe for reading normally waits until some process opens it for writing, which
    // would hang the test here.
    EXPECT_FALSE(reader.Open(fifo));  // and no hang waiting for a writer
    EXPECT_FALSE(reader.IsOpen());
    std::string_view line;
    // A reader that is not open reports the end, not an error. Callers must check Open to tell a
    // missing file from an empty one.
    EXPECT_EQ(reader.ReadLine(line), Status::kEnd);
}

}  // namespace
