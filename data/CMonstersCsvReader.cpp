#include "data/CMonstersCsvReader.h"

#include "data/CCsvTableBuilder.h"

namespace {

void SplitLine(std::string_view line, CCsvTableBuilder& builder) {
    builder.AddCommaSeparatedFields(line, builder.FindCommas(line));
}

}  // namespace

bool CMonstersCsvReader::Read(CTextFileReader& reader, CRecordTable& table) {
    table.Clear();
    CCsvTableBuilder builder(table, reader);
    std::string_view line;
    for (;;) {
        switch (reader.ReadLine(line)) {
            case CTextFileReader::Status::kEnd:
                return true;
            case CTextFileReader::Status::kError:
                return false;
            case CTextFileReader::Status::kLine:
                break;
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        SplitLine(line, builder);
        if (!builder.EndLine()) {
            return false;
        }
    }
}
