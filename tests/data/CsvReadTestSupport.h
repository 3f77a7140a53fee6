#pragma once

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

// A source that gives `text` and then fails, as a disk error in the middle of a file would.
inline CTextFileReader::ReadFunction FailingAfter(std::string text) {
    auto given = std::make_shared<bool>(false);
    return [text = std::move(text), given](char* buffer, size_t size) -> std::ptrdiff_t {
        if (*given || text.size() > size) {
            return -1;
        }
        *given = true;
        text.copy(buffer, text.size());
        return static_cast<std::ptrdiff_t>(text.size());
    };
}
