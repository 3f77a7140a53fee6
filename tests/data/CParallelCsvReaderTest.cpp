/*
 * Checks the reading of creature CSV text in pieces on several threads against the plain readers,
 * which take the same text line by line and serve as the reference. Both ways end in a table and a
 * completeness flag, which OutcomeOf turns into a ReadOutcome, so that one comparison covers
 * columns, rows and flag. Hand-written cases bring awkward quoting, comments and line ends, while
 * generated texts add volume and other thread counts. Some results are spelled out as literals,
 * since a comparison alone would miss a mistake that both ways share. Further tests cover table
 * reuse, refused threads, a byte limit, a file changed during its reading and paths that cannot be
 * read.
 */
#include "data/CParallelCsvReader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "data/CFaunaCsvReader.h"
#include "data/CMonstersCsvReader.h"
#include "tests/data/CsvReadTestSupport.h"
#include "tests/support/CFailingThreadStarter.h"
#include "tests/support/CTemporaryFolder.h"

namespace {

using Dialect = CParallelCsvReader::Dialect;

// Each call reads into a fresh table, so nothing from an earlier piece size can hide a missing
// row. The default of four threads applies wherever a test varies only the piece size.
ReadOutcome ReadInPieces(Dialect dialect, const std::string& text, size_t pieceBytes,
                         size_t threads = 4) {
    CRecordTable table;
    CParallelCsvReader::Options options;
    options.threads = threads;
    options.pieceBytes = pieceBytes;
    // The flag is kept rather than asserted, because a reading that stops early is a valid result
    // as long as the reference stops in the same way.
    const bool complete = CParallelCsvReader::ReadBytes(text, dialect, table, options);
    return OutcomeOf(table, complete);
}

// The reference depends on the dialect: the fauna reader knows tilde quoting, the monsters reader
// knows comment lines, and a text given to the wrong one would yield other rows.
ReadOutcome ReadLineByLine(Dialect dialect, const std::string& text) {
    return dialect == Dialect::kFauna ? ReadText<CFaunaCsvReader>(text)
                                      : ReadText<CMonstersCsvReader>(text);
}

// Piece sizes from one byte, so that a cut falls on every byte of the cases' rows.
constexpr size_t kPieceSizes[] = {1, 2, 3, 4, 5, 7, 8, 11, 16, 23, 64, 4096};

struct DifferentialCase {
    const char* name;
    Dialect dialect;
    // May hold NUL bytes. A literal with NULs needs its length spelled out, or the string would
    // end at the first one: the NUL case counts 18 bytes of header line, 14 of the first row and 8
    // of the second, 40 in all. Change the count together with the text.
    std::string text;
};

// New cases belong at the end, since a later test picks the one with quoted fields over several
// lines by its index.
const std::vector<DifferentialCase>& Cases() {
    // The fauna cases matter most for cuts: whether a line end closes a row depends on the tildes
    // since the row began, which a piece starting in the middle cannot tell from its own bytes. In
    // the stray tilde case the lines of 7, 8 and 9 form one row whose third field is
    // "x8,Bogle,y9,Wight,z", and only 10 starts a new row.
    static const std::vector<DifferentialCase> cases = {
        {"plain rows", Dialect::kMonsters,
         "faunaid,Type,Level\n7,Gribble,3\n8,Bogle,4\n9,Wight,5\n10,Gribble,6\n"},
        {"comments and empty lines between rows", Dialect::kMonsters,
         "# made-up figures\n\nfaunaid,Type\n#7,x\n7,Gribble\n\n# a comment, with a comma\n"
         "8,Bogle\n #9 is data\n\n\n10,Wight\n"},
        {"byte-order mark, CR LF, no line end at the end", Dialect::kMonsters,
         "\xEF\xBB\xBF"
         "faunaid,Type\r\n7,Gribble\r\n8,Bogle\r\n\r\n9,Wight"},
        {"a later line that begins with a byte-order mark keeps it", Dialect::kMonsters,
         "faunaid,Type\n7,Gribble\n\xEF\xBB\xBF"
         "8,Bogle\n9,Wight\n"},
        {"lone CR, trailing and doubled commas, fields past the columns", Dialect::kMonsters,
         "faunaid,Type\n12,,Gribble,\n 40,a\rb\n1,2,3,4,5\n,\n,,\n"},
        {"a line longer than many pieces", Dialect::kMonsters,
         "faunaid,Type\n7,Gribble\n8," + std::string(300, 'x') + "\n9,Wight\n"},
        {"header only", Dialect::kMonsters, "faunaid,Type\n"},
        {"comments only", Dialect::kMonsters, "# one\n#two\n\n"},
        {"quoted fields over several lines", Dialect::kFauna,
         "faunaid,type,name\r\n7,Gribble,~first part\r\n\r\nsecond part~\r\n"
         "8,~Bogle, Lesser~,~a,\r\nb,\r\nc~\r\n9,Wight,x\r\n"},
        {"a stray tilde swallows the lines after it", Dialect::kFauna,
         "faunaid,type,name\n7,Gribble,~x\n8,Bogle,y\n9,Wight,z~\n10,Gribble,w\n"},
        {"a quoted field still open at the end", Dialect::kFauna,
         "faunaid,type,name\n7,Gribble,a\n8,Bogle,~b\n9,Wight,c\n"},
        {"trimming and the field extension", Dialect::kFauna,
         "faunaid , type,name\n 7 ,~ Gribble ~ ,~abc~ ,x,~d~\n8,x~,~y,z\n9,~~,ab~~c\n"
         "#10,~a,b~x\n\t11\t,\v~a~~b~\f\n"},
        {"byte-order mark and tildes in the header", Dialect::kFauna,
         "\xEF\xBB\xBF~faunaid~,~ty\npe~,name\n7,Gribble,Gribble Lesser\n8,Bogle,\n"},
        {"NUL bytes and commas in the same fields", Dialect::kFauna,
         std::string("faunaid,type,name\n7,~a,b~,~c\0d~\n8,e\0f,g\n", 40)},
        {"a quoted field longer than many pieces", Dialect::kFauna,
         "faunaid,type,name\n7,Gribble,~" + std::string(200, ',') + "\n" + std::string(100, 'y') +
             "~\n8,Bogle,z\n"},
    };
    return cases;
}

// The reference is read once for each case and must hold for every piece size. At one byte a piece
// cannot contain a whole row, so rows have to be put together across many pieces; at 4096 the
// piece is larger than any of these texts.
TEST(CParallelCsvReader, PiecesGiveTheRowsOfTheLineByLineReading) {
    for (const DifferentialCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const ReadOutcome expected = ReadLineByLine(c.dialect, c.text);
        for (size_t pieceBytes : kPieceSizes) {
            SCOPED_TRACE("piece bytes " + std::to_string(pieceBytes));
            EXPECT_EQ(ReadInPieces(c.dialect, c.text, pieceBytes), expected);
        }
    }
}

TEST(CParallelCsvReader, RowsOverSeveralLinesComeWholeWhereverTheCutsFall) {
    // The rows of the file format itself, not only those of the other reader.
    const std::string text =
        "faunaid,type,name\n7,~first part\n\nsecond part~,9\n8,~Gribble, Lesser~,x\n";
    for (size_t pieceBytes : kPieceSizes) {
        SCOPED_TRACE(pieceBytes);
        const ReadOutcome outcome = ReadInPieces(Dialect::kFauna, text, pieceBytes);
        EXPECT_EQ(outcome.columns, (std::vector<std::string>{"faunaid", "type", "name"}));
        // The two line ends inside the tildes vanish without a separator, and the comma in the
        // second row stays text because it is quoted.
        EXPECT_EQ(outcome.rows,
                  (std::vector<std::vector<std::string>>{{"7", "first partsecond part", "9"},
                                                         {"8", "Gribble, Lesser", "x"}}));
        EXPECT_TRUE(outcome.complete);
    }
}

// Rows carry rising ids, so pieces joined in the order in which threads finish, instead of file
// order, would show up as a mismatch.
TEST(CParallelCsvReader, ManyRowsOnOneThreadOrManyComeInFileOrder) {
    std::string monsters = "# figures\nfaunaid,Type,Level\n";
    std::string fauna = "faunaid,type,name\r\n";
    for (int i = 0; i < 3000; ++i) {
        const std::string id = std::to_string(100000 + i);
        monsters += id + ",Kind" + std::to_string(i % 13) + "," + std::to_string(i % 90) + "\n";
        // Comments and empty lines come at intervals of 17 rows, so pieces differ in how many rows
        // they yield for the same number of bytes.
        if (i % 17 == 0) {
            monsters += "# comment " + id + "\n\n";
        }
        // Every fifth row has its name split over two lines, with the comma at the start of the
        // second. A piece that begins there would see a plausible but false field boundary.
        fauna += id + ",Kind" + std::to_string(i % 13) +
                 (i % 5 == 0 ? ",~Name\r\n, " + id + "~\r\n" : ",Name " + id + "\r\n");
    }
    for (size_t threads : {size_t{1}, size_t{2}, size_t{16}}) {
        SCOPED_TRACE(threads);
        // With 97 bytes a piece holds only a few rows and cuts drift through them; with 4096 it
        // holds many.
        for (size_t pieceBytes : {size_t{97}, size_t{4096}}) {
            EXPECT_EQ(ReadInPieces(Dialect::kMonsters, monsters, pieceBytes, threads),
                      ReadLineByLine(Dialect::kMonsters, monsters));
            const ReadOutcome outcome = ReadInPieces(Dialect::kFauna, fauna, pieceBytes, threads);
            ASSERT_EQ(outcome.rows.size(), 3000u);
            // Row 5 is one of the split ones: "~Name", then ", 100005~", joined without the line
            // end, gives "Name, 100005".
            EXPECT_EQ(outcome.rows[5],
                      (std::vector<std::string>{"100005", "Kind5", "Name, 100005"}));
            EXPECT_EQ(outcome, ReadLineByLine(Dialect::kFauna, fauna));
        }
    }
}

// The table keeps its storage history on purpose. After each swap it holds what the other table
// had, so the next reading starts from older contents that must not leak into the result.
TEST(CParallelCsvReader, ATableReadAgainOrHandedOverKeepsEveryRowAndField) {
    // Read in pieces into one table again and again, with more pieces and fewer, then on one
    // thread; and handed over to another table in between.
    const std::vector<DifferentialCase>& cases = Cases();
    CRecordTable table;
    CRecordTable other;
    for (size_t round = 0; round < 3; ++round) {
        for (size_t i = 0; i < cases.size(); ++i) {
            const DifferentialCase& c = cases[(i * 5 + round) % cases.size()];
            SCOPED_TRACE(c.name);
            // Indexes 3, 7 and 11 read on one thread, between readings on four, so one table
            // passes through both ways of filling it.
            const size_t threads = i % 4 == 3 ? 1 : 4;
            CParallelCsvReader::Options options;
            options.threads = threads;
            options.pieceBytes = kPieceSizes[(i + round) % std::size(kPieceSizes)];
            const bool complete = CParallelCsvReader::ReadBytes(c.text, c.dialect, table, options);
            const ReadOutcome expected = ReadLineByLine(c.dialect, c.text);
            EXPECT_EQ(OutcomeOf(table, complete), expected);
            table.Swap(other);
            EXPECT_EQ(OutcomeOf(other, complete), expected);
            // Lookup by name must still work after the swap, which needs the column names to move
            // along with the rows. A case without columns has no records either, so columns[0] is
            // not reached for it.
            for (const CreatureRecord& record : other) {
                if (record.FieldCount() > 0) {
                    EXPECT_EQ(record.Find(expected.columns[0]), record.Field(0));
                }
            }
        }
    }
}

TEST(CParallelCsvReader, WithoutThreadsTheFileIsStillReadWhole) {
    const CFailingThreadStarter noThreads;
    for (const DifferentialCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadInPieces(c.dialect, c.text, 3), ReadLineByLine(c.dialect, c.text));
    }
    // Proves that threads were asked for and refused. Without this the comparisons would also pass
    // if the reading had never tried to start one.
    EXPECT_GT(noThreads.Refused(), 0);
}

// The text is about 24,900 bytes, far over the limit of 4096, so both readings must give up
// partway. The rows kept up to that point have to match as well, which means that pieces read
// ahead of the stop must not add rows of their own.
TEST(CParallelCsvReader, TheByteLimitStopsTheReadingAsLineByLine) {
    std::string text = "faunaid,Type\n";
    for (int i = 0; i < 2000; ++i) {
        text += std::to_string(i) + ",Gribble\n";
    }
    CRecordTable table;
    table.SetByteLimit(4096);
    CParallelCsvReader::Options options;
    options.threads = 4;
    options.pieceBytes = 64;
    EXPECT_FALSE(CParallelCsvReader::ReadBytes(text, Dialect::kMonsters, table, options));
    CRecordTable expected;
    expected.SetByteLimit(4096);
    CTextFileReader input;
    input.OpenMemory(text);
    EXPECT_FALSE(CMonstersCsvReader::Read(input, expected));
    // Both flags were checked above, so the same constant is passed twice and the comparison rests
    // on columns and rows.
    EXPECT_EQ(OutcomeOf(table, false), OutcomeOf(expected, false));
}

// No piece size is set here, unlike in the tests above, so the reader's own choice is what gets
// tested.
TEST(CParallelCsvReader, LargeFilesInPiecesOfTheirOwnSizeGiveTheLineByLineRows) {
    // Over a megabyte, so that the file is copied in blocks and cut where the reading chooses:
    // rows over several lines of every length, some long, fall across every kind of boundary.
    std::string fauna = "faunaid,type,name,notes\n";
    std::string monsters = "# figures\nfaunaid,Type,Level\n";
    // Only the fauna text decides when the loop ends, at 3 << 19 = 1,572,864 bytes; the monsters
    // text gets one row for each step and comes out shorter.
    for (int i = 0; fauna.size() < (size_t{3} << 19); ++i) {
        const std::string id = std::to_string(100000 + i);
        fauna += id + ",Kind" + std::to_string(i % 11) + ",~Name, " + id + "~,";
        if (i % 3 == 0) {
            // For i = 21 the field is 21 letters, a line end, 40 empty lines and 3000 commas; it
            // reads back as the letters followed directly by the commas. The long runs give cuts
            // that have neither a tilde nor a true field boundary nearby.
            fauna += "~" + std::string(i % 97, 'n') + "\n" + std::string(i % 5 * 40, '\n') +
                     std::string(i % 7 == 0 ? 3000 : 30, ',') + "~\n";
        } else {
            fauna += "plain " + std::string(i % 13, 'p') + "\n";
        }
        monsters += id + ",Kind" + std::to_string(i % 11) + "," + std::string(i % 61, '7') + "\n";
    }
    const CTemporaryFolder folder;
    folder.Write("fauna.csv", fauna);
    folder.Write("monsters.csv", monsters);
    for (size_t threads : {size_t{2}, size_t{4}, size_t{16}}) {
        SCOPED_TRACE(threads);
        CParallelCsvReader::Options options;
        options.threads = threads;
        CRecordTable table;
        EXPECT_TRUE(
            CParallelCsvReader::ReadFile(folder / "fauna.csv", Dialect::kFauna, table, options));
        EXPECT_EQ(OutcomeOf(table, true), ReadLineByLine(Dialect::kFauna, fauna));
        EXPECT_TRUE(CParallelCsvReader::ReadFile(folder / "monsters.csv", Dialect::kMonsters, table,
                                                 options));
        EXPECT_EQ(OutcomeOf(table, true), ReadLineByLine(Dialect::kMonsters, monsters));
    }
}

// Changes the file at `path` once, as the first piece of a reading comes in.
class ChangeWhileRead : public CParallelCsvReader::PieceWork {
  public:
    ChangeWhileRead(std::string path, std::string text) : m_path(path), m_text(std::move(text)) {}
    void Pieces(size_t) override {}
    // May be called from several threads at once. The once flag lets one of them make the change
    // and holds the others until it is finished.
    void PieceRead(size_t, const CRecordTable&) override {
        std::call_once(m_once, [this]() {
            // The file is rewritten in place, not replaced by a new one under the same name, so a
            // reader that already has it open meets the change. Closing it flushes the new bytes
            // before the call returns.
            std::FILE* file = std::fopen(m_path.c_str(), "r+");
            ASSERT_NE(file, nullptr);
            ASSERT_EQ(::ftruncate(::fileno(file), 0), 0);
            ASSERT_EQ(std::fwrite(m_text.data(), 1, m_text.size(), file), m_text.size());
            std::fclose(file);
        });
    }
    void PiecesJoined() override { joined = true; }
    // Read by the test after the reading has returned; it stays false when the pieces were given
    // up.
    bool joined = false;

  private:
    const std::string m_path;
    const std::string m_text;
    std::once_flag m_once;
};

TEST(CParallelCsvReader, AFileCutShortOrGrownWhileItIsReadIsReadAgainLineByLine) {
    std::string monsters = "faunaid,Type,Level\n";
    for (int i = 0; monsters.size() < (size_t{1} << 20); ++i) {
        monsters += std::to_string(100000 + i) + ",Kind" + std::to_string(i % 11) + ",7\n";
    }
    // The cut may fall inside a row; the added line end closes whatever is left of it.
    const std::string shorter = monsters.substr(0, monsters.size() / 3) + "\n";
    // The old bytes stay the same and one row follows them, so a result built from the original
    // extent would lack just the row 999999.
    const std::string longer = monsters + "999999,Late,1\n";
    for (const std::string* changed : {&shorter, &longer}) {
        SCOPED_TRACE(changed == &shorter ? "cut short" : "grown");
        // Folder and hook are made anew for each change, because the file is altered and the once
        // flag is spent after a single reading.
        const CTemporaryFolder folder;
        folder.Write("monsters.csv", monsters);
        ChangeWhileRead change(folder / "monsters.csv", *changed);
        CParallelCsvReader::Options options;
        options.threads = 4;
        options.pieceWork = &change;
        CRecordTable table;
        EXPECT_TRUE(CParallelCsvReader::ReadFile(folder / "monsters.csv", Dialect::kMonsters, table,
                                                 options));
        EXPECT_FALSE(change.joined);
        // The expected rows come from the changed text, so rows of the old contents must not
        // survive, not even from pieces read before the change.
        EXPECT_EQ(OutcomeOf(table, true), ReadLineByLine(Dialect::kMonsters, *changed));
    }
}

TEST(CParallelCsvReader, FilesAreReadInPiecesAndOnlyRegularFilesAtAll) {
    const CTemporaryFolder folder;
    const DifferentialCase& quoted = Cases()[8];
    folder.Write("fauna.csv", quoted.text);
    CParallelCsvReader::Options options;
    options.threads = 4;
    options.pieceBytes = 5;
    CRecordTable table;
    EXPECT_TRUE(
        CParallelCsvReader::ReadFile(folder / "fauna.csv", Dialect::kFauna, table, options));
    EXPECT_EQ(OutcomeOf(table, true), ReadLineByLine(Dialect::kFauna, quoted.text));

    // Not a regular file: no records, at once (a named pipe with no writer would block a read).
    ASSERT_EQ(::mkfifo((folder / "pipe.csv").c_str(), 0600), 0);
    // The table still holds the rows of fauna.csv when the pipe is tried, so a failed reading has
    // to clear both records and column names, not merely return false.
    for (const std::string name : {"pipe.csv", "", "missing.csv"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(CParallelCsvReader::ReadFile(folder / name, Dialect::kFauna, table, options));
        EXPECT_TRUE(table.Empty());
        EXPECT_TRUE(table.Columns().Names().empty());
    }
}

}  // namespace
