#include "data/CFaunaCsvReader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "data/CCsvTableBuilder.h"

namespace {

inline bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

[[gnu::always_inline]] inline std::string_view TrimLeft(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && IsSpace(s[i])) {
        ++i;
    }
    return s.substr(i);
}

[[gnu::always_inline]] inline std::string_view TrimRight(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && IsSpace(s[n - 1])) {
        --n;
    }
    return s.substr(0, n);
}

size_t CountTildes(std::string_view s) {
    return CCsvTableBuilder::CountByte(s, '~');
}

// Whether every field of `line` is just the text between two commas: no field has a tilde
// or white space at either end. The scan tells the commas of such a line.
CCsvTableBuilder::CommaScan ScanPlainLine(std::string_view line) {
    if (line.empty() || IsSpace(line.front()) || IsSpace(line.back())) {
        return CCsvTableBuilder::CommaScan{0, false};
    }
    return CCsvTableBuilder::ScanCommas(line);
}

// Splits a line that is not plain (see ScanPlainLine) field by field.
void SplitLine(std::string_view line, CCsvTableBuilder& builder) {
    const size_t n = line.size();
    CCsvTableBuilder::CommaFinder commas(line);
    size_t start = 0;
    while (start < n) {
        size_t comma = commas.Next(start);
        // The field as a view of the line: the extension only ever moves its end.
        std::string_view field = TrimLeft(line.substr(start, comma - start));
        if (!field.empty() && field.front() == '~' && field.back() != '~') {
            // A quoted field runs through the next "~" on to the comma after it.
            const size_t tilde = CCsvTableBuilder::FindOrEnd(line, '~', comma);
            const size_t next = tilde == n ? n : commas.Next(tilde + 1);
            field = std::string_view(field.data(), field.size() + (next - comma));
            comma = next;
        }
        field = TrimRight(field);
        if (!field.empty() && field.front() == '~') {
            // The text between the tildes is trimmed as well (any other field is already).
            field = field.size() == 1 ? std::string_view()
                                      : TrimRight(TrimLeft(field.substr(1, field.size() - 2)));
        }
        builder.AddField(field);
        start = comma + 1;
    }
}

}  // namespace

CTextFileReader::Status CFaunaCsvReader::ReadRecordText(CTextFileReader& reader,
                                                        std::string& gathered,
                                                        std::string_view& line,
                                                        CCsvTableBuilder::CommaScan* scan) {
    gathered.clear();
    if (scan != nullptr) {
        scan->plain = false;
    }
    size_t tildes = 0;
    std::string_view physical;
    for (;;) {
        const CTextFileReader::Status status = CCsvTableBuilder::ReadLine(reader, physical);
        if (status != CTextFileReader::Status::kLine) {
            return status;
        }
        if (physical.empty()) {
            continue;
        }
        if (gathered.empty() && scan != nullptr) {
            // A plain line has no tilde: it is a whole logical line.
            *scan = ScanPlainLine(physical);
            if (scan->plain) {
                line = physical;
                return status;
            }
        }
        tildes += CountTildes(physical);
        if (gathered.empty() && tildes % 2 == 0) {
            line = physical;  // the usual case: one physical line, used in place
            return status;
        }
        if (gathered.size() + physical.size() > CTextFileReader::kMaxLineLength) {
            return CTextFileReader::Status::kError;
        }
        gathered.append(physical);
        if (tildes % 2 == 0) {
            line = gathered;
            return status;
        }
    }
}

// Runs `fill(nextLine, split)` with the two steps of reading the logical lines of `reader` as
// records.
template <typename Fill>
bool CFaunaCsvReader::ReadRecords(CTextFileReader& reader, Fill&& fill) {
    std::string gathered;
    CCsvTableBuilder::CommaScan scan;
    auto nextLine = [&reader, &gathered, &scan](std::string_view& line) {
        try {
            return ReadRecordText(reader, gathered, line, &scan);
        } catch (const std::bad_alloc&) {
            scan.plain = false;
            return CTextFileReader::Status::kError;
        }
    };
    auto split = [&scan](std::string_view line, CCsvTableBuilder& builder) {
        if (scan.plain) {
            builder.AddCommaSeparatedFields(line, scan.commas);
        } else {
            SplitLine(line, builder);
        }
    };
    return fill(nextLine, split);
}

bool CFaunaCsvReader::Read(CTextFileReader& reader, CRecordTable& table) {
    return ReadRecords(reader, [&](auto& nextLine, auto& split) {
        return CCsvTableBuilder::Fill(table, reader, nextLine, split);
    });
}

bool CFaunaCsvReader::ReadRows(CTextFileReader& reader, const std::vector<std::string>& columns,
                               CRecordTable& table) {
    return ReadRecords(reader, [&](auto& nextLine, auto& split) {
        return CCsvTableBuilder::Fill(table, reader, nextLine, split, &columns);
    });
}

bool CFaunaCsvReader::FindRecordWith(CTextFileReader& reader, CRecordTable& table,
                                     std::string_view column) {
    return ReadRecords(reader, [&](auto& nextLine, auto& split) {
        return CCsvTableBuilder::FindRecordWith(column, table, reader, nextLine, split);
    });
}

std::optional<std::vector<std::string>> CFaunaCsvReader::ReadColumns(CTextFileReader& reader) {
    std::string gathered;
    auto nextLine = [&reader, &gathered](std::string_view& line) {
        return ReadRecordText(reader, gathered, line);
    };
    return CCsvTableBuilder::ReadColumns(reader, nextLine, SplitLine);
}
