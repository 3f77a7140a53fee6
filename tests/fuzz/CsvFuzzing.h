#pragma once

// Shared by the CSV fuzz targets: reads the input as a whole from memory and again through a
// source that hands out odd-sized pieces, and traps unless both give the same table and every
// record keeps to what its dialect promises.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/CRecordTable.h"
#include "platform/CTextFileReader.h"

inline void FuzzCheck(bool ok) {
    if (!ok) {
        __builtin_trap();
    }
}

template <typename Reader, typename FieldRule>
int FuzzCsvReader(const uint8_t* data, size_t size, std::initializer_list<std::string_view> columns,
                  FieldRule fieldIsValid) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CTextFileReader whole;
    whole.OpenMemory(bytes);
    CRecordTable table;
    FuzzCheck(Reader::Read(whole, table));

    size_t given = 0;
    const size_t step = 1 + (size > 0 ? data[0] % 7 : 0);
    CTextFileReader pieces;
    pieces.OpenSource(
        [&](char* buffer, size_t room) -> std::ptrdiff_t {
            const size_t n = std::min({step, room, size - given});
            std::memcpy(buffer, bytes.data() + given, n);
            given += n;
            return static_cast<std::ptrdiff_t>(n);
        },
        size);
    CRecordTable again;
    FuzzCheck(Reader::Read(pieces, again));
    FuzzCheck(again.Size() == table.Size() && again.Columns().Names() == table.Columns().Names());

    for (size_t r = 0; r < table.Size(); ++r) {
        const CreatureRecord& record = table[r];
        FuzzCheck(record.FieldCount() <= table.Columns().Size());
        FuzzCheck(record.FieldCount() == again[r].FieldCount());
        for (size_t i = 0; i < record.FieldCount(); ++i) {
            FuzzCheck(record.Field(i) == again[r].Field(i));
            FuzzCheck(fieldIsValid(record.Field(i)));
        }
        // A lookup gives the field of the last column of that name that the row reaches.
        const std::vector<std::string>& names = table.Columns().Names();
        std::vector<std::string_view> lookups(columns);
        if (!names.empty()) {
            lookups.push_back(names.front());
            lookups.push_back(names.back());
        }
        for (std::string_view column : lookups) {
            std::optional<std::string_view> expected;
            for (size_t i = 0; i < record.FieldCount(); ++i) {
                if (names[i] == column) {
                    expected = record.Field(i);
                }
            }
            FuzzCheck(record.Find(column) == expected);
        }
    }
    return 0;
}
