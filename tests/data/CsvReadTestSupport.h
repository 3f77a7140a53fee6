#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/CRecordTable.h"
#include "platform/CTextFileReader.h"

// What a reader made of a file: its column names and each row's fields by position.
struct ReadOutcome {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
    bool complete = false;
    bool operator==(const ReadOutcome&) const = default;
};

// What `table` holds, read to its end or not (`complete`).
inline ReadOutcome OutcomeOf(const CRecordTable& table, bool complete) {
    ReadOutcome outcome;
    outcome.complete = complete;
    outcome.columns = table.Columns().Names();
    for (const CreatureRecord& record : table) {
        std::vector<std::string>& row = outcome.rows.emplace_back();
        for (size_t i = 0; i < record.FieldCount(); ++i) {
            row.emplace_back(record.Field(i));
        }
    }
    return outcome;
}

template <typename Reader>
ReadOutcome ReadWith(CTextFileReader& input) {
    CRecordTable table;
    const bool complete = Reader::Read(input, table);
    return OutcomeOf(table, complete);
}

template <typename Reader>
ReadOutcome ReadText(const std::string& text) {
    CTextFileReader input;
    input.OpenMemory(text);
    return ReadWith<Reader>(input);
}

// One file's text and what a reader should make of it, read to its end.
struct ReadCase {
    const char* name;
    std::string text;
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
};

template <typename Reader>
void ExpectReadCases(const std::vector<ReadCase>& cases) {
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadOutcome outcome = ReadText<Reader>(c.text);
        EXPECT_EQ(outcome.columns, c.columns);
        EXPECT_EQ(outcome.rows, c.rows);
        EXPECT_TRUE(outcome.complete);
    }
}

// Reads only the header line of each case: the column names of the whole read, or none when
// the file has no header line.
template <typename Reader>
void ExpectColumnsAsRead(const std::vector<ReadCase>& cases) {
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTextFileReader input;
        input.OpenMemory(c.text);
        const std::optional<std::vector<std::string>> columns = Reader::ReadColumns(input);
        if (c.columns.empty()) {
            EXPECT_EQ(columns, std::nullopt);
        } else {
            EXPECT_EQ(columns, c.columns);
        }
    }
}

// Reads the header line `header` of a file of many megabytes of rows: the names come from the
// first block read, and nothing after it is asked for.
template <typename Reader>
void ExpectColumnsReadAlone(const std::string& header, const std::vector<std::string>& names) {
    constexpr size_t kFileBytes = size_t{64} << 20;
    const std::string text = header + "1,Gribble\n";
    size_t given = 0;
    CTextFileReader input;
    input.OpenSource([&](char* buffer, size_t size) -> std::ptrdiff_t {
        size_t n = 0;
        for (; n < size && given < kFileBytes; ++n, ++given) {
            buffer[n] = given < header.size() ? header[given]
                                              : text[header.size() + (given - header.size()) % 10];
        }
        return static_cast<std::ptrdiff_t>(n);
    });
    EXPECT_EQ(Reader::ReadColumns(input), names);
    EXPECT_LE(given, CTextFileReader::kFirstBlockForUnknownSize);
}
