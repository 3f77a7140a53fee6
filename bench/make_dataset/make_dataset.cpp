// Writes a made-up dataset for measurements (bench/scale.sh):
//
//   grimlore_make_dataset FOLDER CREATURES          creatures of thirty types
//   grimlore_make_dataset FOLDER TYPES --many-types  one creature of each of TYPES types
//
// FOLDER is created when missing. Exits 1 when the files cannot be written.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/CSyntheticDataset.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FOLDER COUNT [--many-types]\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const size_t count = std::strtoul(argv[2], nullptr, 10);
    const bool manyTypes = argc > 3 && std::strcmp(argv[3], "--many-types") == 0;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const bool written = manyTypes ? CSyntheticDataset::WriteManyTypes(folder, count)
                                   : CSyntheticDataset::Write(folder, count);
    if (!written) {
        std::fprintf(stderr, "cannot write the dataset into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
