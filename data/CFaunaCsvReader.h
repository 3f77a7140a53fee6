#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/CCsvTableBuilder.h"
#include "data/CRecordTable.h"
#include "platform/CTextFileReader.h"

// The tilde-quoted dialect of fauna.csv. A logical line is made of physical lines joined
// without separators until it holds an even number of "~"; empty physical lines are dropped.
// A field that begins with "~" runs to its closing "~" and may hold commas; every field is
// trimmed inside and outside its tildes. There are no comment lines. The first logical line
// gives the column names.
class CFaunaCsvReader {
  public:
    // Reads every logical line of `reader` into `table`, which is cleared first. False when a
    // read error (or a full table) ended the reading; the rows before it stay. A logical line
    // still open at the end of the file is lost.
    static bool Read(CTextFileReader& reader, CRecordTable& table);
    // Reads the lines of `reader`, a part of a file after its header line, which gave
    // `columns`, into `table` as Read would read them there. The part begins at the start of a
    // line outside any quoted field.
    static bool ReadRows(CTextFileReader& reader, const std::vector<std::string>& columns,
                         CRecordTable& table);
    // Reads `reader` into `table` as Read does, but only until a record whose field under
    // `column` is present and not empty; true when there is one.
    static bool FindRecordWith(CTextFileReader& reader, CRecordTable& table,
                               std::string_view column);
    // The column names of the first logical line of `reader`, as Read takes them, reading no
    // further; nothing when the file has no such line or a read error comes first.
    static std::optional<std::vector<std::string>> ReadColumns(CTextFileReader& reader);

    // Gives the next logical line in `line`, using `gathered` for lines that span several
    // physical lines. kEnd at the end of the file, dropping any unfinished line. With `scan`,
    // a line whose fields are just the texts between its commas comes with its scan (plain),
    // which spares splitting it again; any other line with a scan that is not plain.
    static CTextFileReader::Status ReadRecordText(CTextFileReader& reader, std::string& gathered,
                                                  std::string_view& line,
                                                  CCsvTableBuilder::CommaScan* scan = nullptr);

  private:
    template <typename Fill>
    static bool ReadRecords(CTextFileReader& reader, Fill&& fill);
};
