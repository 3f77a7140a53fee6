#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/CRecordTable.h"
#include "platform/CTextFileReader.h"

// Fills a CRecordTable from the lines of one data file, line by line: the first line gives
// the column names, every later line one record. Shared by both CSV dialects, which differ
// only in how they find lines and split them into fields.
//
// A row that cannot be stored for want of memory is dropped and reading goes on. Once the
// table is full (4 GiB of text) reading has to stop.
class CCsvTableBuilder {
  public:
    // `reader` tells how far into the file the rows are, to reserve room for the whole file.
    CCsvTableBuilder(CRecordTable& table, const CTextFileReader& reader);

    // Adds the next field of the current line.
    void AddField(std::string_view text);
    // Ends the current line. False when the table can take no more rows.
    bool EndLine();

  private:
    static constexpr size_t kSampleRows = 64;

    CRecordTable& m_table;
    const CTextFileReader& m_reader;
    bool m_header = true;
    bool m_rowLost = false;
    bool m_full = false;
    bool m_reserved = false;
    std::vector<std::string> m_names;
};
