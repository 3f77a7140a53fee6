// Feeds arbitrary bytes to the monsters.csv reader: no field holds a comma or a line end.
#include "data/CMonstersCsvReader.h"
#include "tests/fuzz/CsvFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzCsvReader<CMonstersCsvReader>(
        data, size, {"faunaid", "Type", "Level", "Slashing"}, [](std::string_view field) {
            return field.find_first_of(",\n") == std::string_view::npos;
        });
}
