/*
 * Gives the table builder what makes up this dialect, a line source that drops empty lines and
 * comments and a splitter that cuts at commas; the public methods all pass this same pair, so
 * header and rows follow one set of rules.
 */
#include "data/CMonstersCsvReader.h"

#include "data/CCsvTableBuilder.h"

namespace {

void SplitLine(std::string_view line, CCsvTableBuilder& builder) {
    builder.AddCommaSeparatedFields(line, CCsvTableBuilder::CountByte(line, ','));
}

// The next line that is neither empty nor a comment.
CTextFileReader::Status NextLine(CTextFileReader& reader, std::string_view& line) {
    for (;;) {
        const CTextFileReader::Status status = CCsvTableBuilder::ReadLine(reader, line);
        // The status is tested first, so the end of the file or a read error returns without a
        // look at `line`; the empty test must stay before front(), which is undefined on an empty
        // view.
        if (status != CTextFileReader::Status::kLine || (!line.empty() && line.front() != '#')) {
            return status;
        }
    }
}

// NextLine of `reader`, as the table builder asks for lines.
auto LinesOf(CTextFileReader& reader) {
    // The lambda holds `reader` by reference, so it must not outlive it.
    return [&reader](std::string_view& line) { return NextLine(reader, line); };
}

}  // namespace

bool CMonstersCsvReader::Read(CTextFileReader& reader, CRecordTable& table) {
    return CCsvTableBuilder::Fill(table, reader, LinesOf(reader), SplitLine);
}

bool CMonstersCsvReader::ReadRows(CTextFileReader& reader, const std::vector<std::string>& columns,
                                  CRecordTable& table) {
    return CCsvTableBuilder::Fill(table, reader, LinesOf(reader), SplitLine, &columns);
}

bool CMonstersCsvReader::FindRecordWith(CTextFileReader& reader, CRecordTable& table,
                                        std::string_view column) {
    return CCsvTableBuilder::FindRecordWith(column, table, reader, LinesOf(reader), SplitLine);
}

std::optional<std::vector<std::string>> CMonstersCsvReader::ReadColumns(CTextFileReader& reader) {
    return CCsvTableBuilder::ReadColumns(reader, LinesOf(reader), SplitLine);
}
