#include "data/CMonstersCsvReader.h"

#include "data/CCsvTableBuilder.h"

namespace {

void SplitLine(std::string_view line, CCsvTableBuilder& builder) {
    builder.AddCommaSeparatedFields(line, CCsvTableBuilder::CountByte(line, ','));
}

}  // namespace

bool CMonstersCsvReader::Read(CTextFileReader& reader, CRecordTable& table) {
    auto nextLine = [&reader](std::string_view& line) {
        for (;;) {
            const CTextFileReader::Status status = CCsvTableBuilder::ReadLine(reader, line);
            if (status != CTextFileReader::Status::kLine ||
                (!line.empty() && line.front() != '#')) {
                return status;
            }
        }
    };
    return CCsvTableBuilder::Fill(table, reader, nextLine, SplitLine);
}
