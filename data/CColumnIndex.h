#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The column names of one data file, from its header line, with a lookup from a name to the
// position of its field in a row. Shared by every record of the file.
class CColumnIndex {
  public:
    static constexpr int kAbsent = -1;

    void Assign(std::vector<std::string> names);
    void Clear();

    const std::vector<std::string>& Names() const { return m_names; }
    size_t Size() const { return m_names.size(); }

    // The position of the field that holds `name` in a row of `fieldCount` fields, or kAbsent.
    // When the header names a column twice, the later one wins wherever the row reaches it.
    int Position(std::string_view name, size_t fieldCount) const;
    // Every position of `name` in the header, in ascending order, or null.
    const std::vector<uint32_t>* Positions(std::string_view name) const;

  private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::vector<std::string> m_names;
    // Name -> its positions, in ascending order.
    std::unordered_map<std::string, std::vector<uint32_t>, Hash, std::equal_to<>> m_positions;
};
