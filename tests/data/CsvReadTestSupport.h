#pragma once

#include <gtest/gtest.h>

#include <memory>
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

template <typename Reader>
ReadOutcome ReadWith(CTextFileReader& input) {
    CRecordTable table;
    ReadOutcome outcome;
    outcome.complete = Reader::Read(input, table);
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
