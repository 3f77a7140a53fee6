// Which downloaded files count as data files of a kind: as each file's own reader sees them.
#include <gtest/gtest.h>

#include <string>

#include "data/CDataset.h"
#include "tests/support/CTemporaryFolder.h"

namespace {

// The two flags differ where the two readers do. The monsters reader passes over comment and empty
// lines to find its header, while the fauna reader takes "#made by hand" as the header. The fauna
// reader trims blanks and understands names in "~", even across a line break; for the monsters
// reader those characters belong to the name, so it finds no "faunaid".
TEST(CDatasetIsDataFile, TheHeaderLineAsTheFilesReaderReadsItNamesTheCreatureId) {
    struct Case {
        const char* what;
        std::string text;
        bool monsters;  // a monsters.csv (file number 0)
        bool fauna;     // a fauna.csv (file number 1)
    };
    // The byte-order mark is a separate literal before "faunaid" because a hex escape would
    // otherwise swallow the letters "fa" as further digits. The binary case passes its length, as
    // a plain literal would end at the first zero byte.
    const Case cases[] = {
        {"a plain header", "faunaid,Type,Level\n1,Gribble,5\n", true, true},
        {"the id not first", "name,faunaid\nGribble,1\n", true, true},
        {"a header only", "faunaid", true, true},
        {"comments and empty lines first", "#made by hand\n\n#faunaid is below\nfaunaid,Type\n",
         true, false},
        {"a byte-order mark",
         "\xEF\xBB\xBF"
         "faunaid,Type\r\n1,Gribble\r\n",
         true, true},
        {"a byte-order mark before a comment", "\xEF\xBB\xBF#note\nfaunaid,Type\n", true, false},
        {"blanks around the names", "type , faunaid \n", false, true},
        {"a quoted name", "~faunaid~,~name, full~\n", false, true},
        {"a quoted name over two lines", "~fauna\nid~,type\n", false, true},
        {"the id only in a later line", "id,name\nfaunaid,x\n", false, false},
        {"upper case", "FaunaID,Type\n", false, false},
        {"only part of a name", "faunaids,type\n", false, false},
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
        folder.Write("download.dat", c.text);
        EXPECT_EQ(CDataset::IsDataFile(folder / "download.dat", CDataset::kMonstersFile),
                  c.monsters);
        EXPECT_EQ(CDataset::IsDataFile(folder / "download.dat", CDataset::kFaunaFile), c.fauna);
        // No other file number has a kind.
        EXPECT_FALSE(CDataset::IsDataFile(folder / "download.dat", 2));
    }
    // A file that cannot be opened is answered with false, like one with the wrong content.
    EXPECT_FALSE(CDataset::IsDataFile(folder / "missing.dat", CDataset::kMonstersFile));
}

}  // namespace
