#include "data/CMonstersCsvReader.h"

#include "data/CCsvTableBuilder.h"

namespace {

void SplitLine(std::string_view line, CCsvTableBuilder& builder) {
    builder.AddCommaSeparatedFields(line, CCsvTableBuilder::ScanCommas(line, false).commas);
}

}  // namespace

bool CMonstersCsvReader::Read(CTextFileReader& reader, CRecordTable& table) {
    auto nextLine = [&reader](std::string_view& line) {
        for (;;) {
            const bool first = reader.BytesConsumed() == 0;
            const CTextFileReader::Status status = reader.ReadLine(line);
            if (first && status == CTextFileReader::Status::kLine) {
                CCsvTableBuilder::DropByteOrderMark(line);
            }
            if (status != CTextFileReader::Status::kLine ||
                (!line.empty() && line.front() != '#')) {
                return status;
            }
        }
    };
    return CCsvTableBuilder::Fill(table, reader, nextLine, SplitLine);
}
