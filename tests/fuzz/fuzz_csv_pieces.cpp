// Reads arbitrary bytes in pieces and line by line, as either data file, and traps unless both
// readings give the same columns, rows and fields. The first byte picks the dialect and where
// the cuts fall; the rest is the file.
#include <algorithm>
#include <string_view>

#include "data/CFaunaCsvReader.h"
#include "data/CMonstersCsvReader.h"
#include "data/CParallelCsvReader.h"
#include "tests/fuzz/CsvFuzzing.h"

namespace {

void ExpectSameTables(const CRecordTable& a, const CRecordTable& b) {
    FuzzCheck(a.Columns().Names() == b.Columns().Names() && a.Size() == b.Size());
    for (size_t r = 0; r < a.Size(); ++r) {
        FuzzCheck(a[r].FieldCount() == b[r].FieldCount());
        for (size_t i = 0; i < a[r].FieldCount(); ++i) {
            FuzzCheck(a[r].Field(i) == b[r].Field(i));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool fauna = (data[0] & 1) != 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    using Dialect = CParallelCsvReader::Dialect;
    CParallelCsvReader::Options options;
    options.threads = 3;
    options.pieceBytes = 1 + (data[0] >> 1) % 48;
    CRecordTable pieces;
    const bool piecesComplete = CParallelCsvReader::ReadBytes(
        bytes, fauna ? Dialect::kFauna : Dialect::kMonsters, pieces, options);

    CTextFileReader input;
    input.OpenMemory(bytes);
    CRecordTable lines;
    const bool linesComplete =
        fauna ? CFaunaCsvReader::Read(input, lines) : CMonstersCsvReader::Read(input, lines);
    FuzzCheck(piecesComplete == linesComplete);
    ExpectSameTables(pieces, lines);
    return 0;
}
