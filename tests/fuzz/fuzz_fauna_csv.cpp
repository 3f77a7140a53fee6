// Feeds arbitrary bytes to the fauna.csv reader: every field comes out trimmed.
#include "data/CFaunaCsvReader.h"
#include "tests/fuzz/CsvFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    return FuzzCsvReader<CFaunaCsvReader>(
        data, size, {"faunaid", "type", "name", "armor_slash"}, [&](std::string_view field) {
            return field.empty() || (!isSpace(field.front()) && !isSpace(field.back()));
        });
}
