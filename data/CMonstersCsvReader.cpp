#include "data/CMonstersCsvReader.h"

#include <cstring>

#include "data/CCsvTableBuilder.h"

namespace {

void SplitLine(std::string_view line, CCsvTableBuilder& builder) {
    const char* const data = line.data();
    const size_t n = line.size();
    size_t start = 0;
    while (start < n) {
        const void* comma = std::memchr(data + start, ',', n - start);
        const size_t end = comma ? static_cast<size_t>(static_cast<const char*>(comma) - data) : n;
        builder.AddField(std::string_view(data + start, end - start));
        start = end + 1;
    }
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
