#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "data/CRecordTable.h"

class CParallelWork;

// Reads a whole data file of either dialect on all processors: the file is cut into pieces at
// line ends where a new row begins, each piece is read from the file by one thread into memory
// it has just used and read there by the dialect's reader (CMonstersCsvReader,
// CFaunaCsvReader), all at the same time, and their rows are joined in file order. The file is
// never copied whole.
//
// The records, their order and every field's bytes are those that the dialect's reader gives
// when it reads the file line by line (its Read). It does just that, with nothing added, where
// pieces would gain nothing or could come out differently: a small file, a single processor, a
// file that changes size while it is read, a read error, a line longer than a piece may be,
// memory running short, or rows that reach the table's byte limit.
//
// monsters.csv is cut at any line feed. fauna.csv is cut only at a line feed that ends a row,
// outside any tilde-quoted field: one pass counts the "~" of each block of the file first, so
// that every cut knows whether it lies inside quotes.
class CParallelCsvReader {
  public:
    enum class Dialect { kMonsters, kFauna };

    // Work on the rows of each piece, done on the thread that read it while they are at hand:
    // where a table's indexes are begun. Of one reading, Pieces comes first, then PieceRead for
    // pieces read whole (calls for different pieces overlap), then PiecesJoined when those
    // pieces, in their order, became the table. A reading that ends any other way (line by
    // line, or in pieces that could not be joined) never calls PiecesJoined after its Pieces.
    class PieceWork {
      public:
        virtual ~PieceWork() = default;
        virtual void Pieces(size_t count) = 0;
        // `part` holds the rows of piece `piece`; the table's rows of the pieces before it
        // come first.
        virtual void PieceRead(size_t piece, const CRecordTable& part) = 0;
        virtual void PiecesJoined() = 0;
    };

    struct Options {
        size_t threads = 0;     // at most this many threads; 0: one per processor
        size_t pieceBytes = 0;  // cut about every this many bytes; 0: chosen from the size
        // The threads to work on (their number then sets `threads`); null: threads of its own.
        CParallelWork* work = nullptr;
        PieceWork* pieceWork = nullptr;  // told of the pieces, when given
    };

    // Reads the file at `path` into `table`, which is cleared first. Only a regular file is
    // read (see CTextFileReader::Open): for any other, or one that cannot be opened, the table
    // is left empty and the result is false. Otherwise as the dialect's Read: false when a read
    // error or the byte limit ended the reading, the rows before it kept.
    static bool ReadFile(const std::string& path, Dialect dialect, CRecordTable& table,
                         const Options& options);
    static bool ReadFile(const std::string& path, Dialect dialect, CRecordTable& table) {
        return ReadFile(path, dialect, table, Options());
    }
    // Whether the file at `path` is large enough for ReadFile to read it on several threads.
    static bool WorthThreads(const std::string& path);
    // Reads `bytes`, a whole file's contents, into `table` as ReadFile reads such a file.
    static bool ReadBytes(std::string_view bytes, Dialect dialect, CRecordTable& table,
                          const Options& options);
};
