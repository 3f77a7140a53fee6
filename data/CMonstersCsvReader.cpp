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
        if (status != CTextFileReader::Status::kLine || (!line.empty() && line.front() != '#')) {
            return status;
        }
    }
}

}  // namespace

bool CMonstersCsvReader::Read(CTextFileReader& reader, CRecordTable& table) {
    auto nextLine = [&reader](std::string_view& line) { return NextLine(reader, line); };
    return CCsvTableBuilder::Fill(table, reader, nextLine, SplitLine);
}

bool CMonstersCsvReader::ReadRows(CTextFileReader& reader, const std::vector<std::string>& columns,
                                  CRecordTable& table) {
    auto nextLine = [&reader](std::string_view& line) { return NextLine(reader, line); };
    return CCsvTableBuilder::Fill(table, reader, nextLine, SplitLine, &columns);
}

bool CMonstersCsvReader::FindRecordWith(CTextFileReader& reader, CRecordTable& table,
                                        std::string_view column) {
    auto nextLine = [&reader](std::string_view& line) { return NextLine(reader, line); };
    return CCsvTableBuilder::FindRecordWith(column, table, reader, nextLine, SplitLine);
}

std::optional<std::vector<std::string>> CMonstersCsvReader::ReadColumns(CTextFileReader& reader) {
    auto nextLine = [&reader](std::string_view& line) { return NextLine(reader, line); };
    return CCsvTableBuilder::ReadColumns(reader, nextLine, SplitLine);
}
