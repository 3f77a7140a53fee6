// Which downloaded files count as data files of a kind: as each file's own reader reads them,
// they give a record with a creature id.
#include <gtest/gtest.h>

#include <string>

#include "data/CDataset.h"
#include "tests/support/CTemporaryFolder.h"

namespace {

TEST(CDatasetIsDataFile, ReadAsTheFilesReaderReadsItAFileGivesARecordWithACreatureId) {
    struct Case {
        const char* what;
        // A string and not a char pointer, because the binary case holds zero bytes and needs its
        // length given.
        std::string text;
        bool monsters;  // a monsters.csv (file number 0)
        bool fauna;     // a fauna.csv (file number 1)
    };
    // Where the two answers differ, the readers differ: comment lines are skipped only for
    // monsters.csv, while blanks are trimmed and "~" quotes understood only for fauna.csv. A first
    // record without an id does not decide the matter, as a later one with an id is enough.
    const Case cases[] = {
        {"a plain file", "faunaid,Type,Level\n1,Gribble,5\n", true, true},
        {"the id not first", "name,faunaid\nGribble,1\n", true, true},
        {"comments and empty lines first",
         "#made by hand\n\n#faunaid is below\nfaunaid,Type\n1,Gribble\n", true, false},
        {"a byte-order mark",
         "\xEF\xBB\xBF"
         "faunaid,Type\r\n1,Gribble\r\n",
         true, true},
        {"a byte-order mark before a comment", "\xEF\xBB\xBF#note\nfaunaid,Type\n1,Gribble\n", true,
         false},
        {"blanks around the names", "type , faunaid \nGribble, 7 \n", false, true},
        {"a quoted name", "~faunaid~,~name, full~\n~12~,~Gribble, Lesser~\n", false, true},
        {"a quoted name over two lines", "~fauna\nid~,type\n3,Gribble\n", false, true},
        {"the first record without an id", "faunaid,Type\n,Gribble\n2,Bogle\n", true, true},
        {"an id of blanks, which only fauna.csv trims", "faunaid,Type\n ,Gribble\n", true, false},
        // No record with an id.
        {"a header only", "faunaid", false, false},
        {"a header and empty lines", "faunaid,Type\n\n\r\n\n", false, false},
        {"lines ended by carriage returns alone", "faunaid,Type\r1,Gribble\r2,Bogle\r", false,
         false},
        {"empty ids only", "faunaid,Type\n,Gribble\n,Bogle\n", false, false},
        {"a row too short for the id", "Type,faunaid\nGribble\n", false, false},
        {"the id only in a later line", "id,name\nfaunaid,x\n", false, false},
        {"upper case", "FaunaID,Type\n1,Gribble\n", false, false},
        {"only part of a name", "faunaids,type\n1,Gribble\n", false, false},
        {"empty", "", false, false},
        {"empty lines only", "\n\r\n\n", false, false},
        {"comments only", "#faunaid,Type\n#1,Gribble\n", false, false},
        {"an HTML page", "<!DOCTYPE html>\n<p>faunaid,type</p>\n", false, false},
        {"JSON", "{\"faunaid\": 1}\n", false, false},
        {"binary", std::string("\x1f\x8b\x08\0faunaid,\0\xff\n", 14), false, false},
        {"a quote never closed", "~faunaid,type\n1,Gribble\n", false, false},
    };
    CTemporaryFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case overwrites the same file, and its name says nothing of a kind. The answer
        // therefore depends on the text and the file number alone.
        folder.Write("download.dat", c.text);
        EXPECT_EQ(CDataset::IsDataFile(folder / "download.dat", CDataset::kMonstersFile),
                  c.monsters);
        EXPECT_EQ(CDataset::IsDataFile(folder / "download.dat", CDataset::kFaunaFile), c.fauna);
        // No other file number has a kind.
        EXPECT_FALSE(CDataset::IsDataFile(folder / "download.dat", 2));
    }
    // A file that cannot be opened is simply no data file.
    EXPECT_FALSE(CDataset::IsDataFile(folder / "missing.dat", CDataset::kMonstersFile));
}

// The file is read no further than its reader reads it into records of the same byte limit.
TEST(CDatasetIsDataFile, ARecordPastTheByteLimitIsNotSeen) {
    // The header takes 13 bytes and each of the 1,000 rows without an id takes 9, so the only row
    // with an id starts at byte 9,013.
    std::string text = "faunaid,Type\n";
    for (int row = 0; row < 1000; ++row) {
        text += ",Gribble\n";
    }
    text += "7,Bogle\n";
    CTemporaryFolder folder;
    folder.Write("download.dat", text);
    for (const int file : {CDataset::kMonstersFile, CDataset::kFaunaFile}) {
        SCOPED_TRACE(file);
        // A limit of 4,096 bytes ends among the rows without an id, near row 453, so no id is met.
        // One mebibyte covers the whole file and the last row is found.
        EXPECT_FALSE(CDataset::IsDataFile(folder / "download.dat", file, 4096));
        EXPECT_TRUE(CDataset::IsDataFile(folder / "download.dat", file, size_t{1} << 20));
    }
}

}  // namespace
