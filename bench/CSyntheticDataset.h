#pragma once

#include <cstddef>
#include <string>

// A made-up dataset of any size in the two file dialects, for measurements: fauna.csv with
// tilde-quoted names and CR LF line ends, monsters.csv with "#" comments. The same count always
// gives the same files.
class CSyntheticDataset {
  public:
    // Writes fauna.csv and monsters.csv of `creatures` creatures into `folder` (which must
    // exist). False when a file cannot be written.
    static bool Write(const std::string& folder, size_t creatures);
    // Writes a dataset of `types` creatures that each have a type of their own, in shuffled
    // order of name, with only the columns the lists and the sheet's look-up need.
    static bool WriteManyTypes(const std::string& folder, size_t types);
};
