#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/CRecordTable.h"
#include "platform/CTextFileReader.h"

// The plain dialect of monsters.csv: every comma separates, nothing is trimmed, a line whose
// first character is "#" is a comment, empty lines are skipped and a comma at the very end of
// a line gives no final empty field. The first line read gives the column names.
class CMonstersCsvReader {
  public:
    // Reads every line of `reader` into `table`, which is cleared first. False when a read
    // error (or a full table) ended the reading; the rows before it stay.
    static bool Read(CTextFileReader& reader, CRecordTable& table);
    // Reads the lines of `reader`, a part of a file after its header line, which gave
    // `columns`, into `table` as Read would read them there. The part begins at the start of a
    // line.
    static bool ReadRows(CTextFileReader& reader, const std::vector<std::string>& columns,
                         CRecordTable& table);
    // Reads `reader` into `table` as Read does, but only until a record whose field under
    // `column` is present and not empty; true when there is one.
    static bool FindRecordWith(CTextFileReader& reader, CRecordTable& table,
                               std::string_view column);
    // The column names of the header line of `reader`, as Read takes them, reading no further;
    // nothing when the file has no header line (it is empty or all comments) or a read error
    // comes first.
    static std::optional<std::vector<std::string>> ReadColumns(CTextFileReader& reader);
};
