#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

using SourceMap = std::unordered_map<std::string, std::string>;

// The download sources under HKEY_LOCAL_MACHINE\Software\Tallowick\Grimlore\Download: "Count"
// and "url<i>", "name<i>", "type<i>" for each source i.
class CDownloadSourceList {
  public:
    static constexpr const char* kDownloadKey = "Software\\Tallowick\\Grimlore\\Download";
    static constexpr int32_t kBuiltInCount = 2;

    // Fills `sources` (which the caller has emptied) and gives the source count. Falls back to
    // the two built-in sources when the registry supplies no positive count. A source whose
    // three texts cannot all be read has no entry: a hole that keeps its number.
    static int32_t Load(SourceMap& sources);
    // Writes the count and every present source back. Silent on failure. Nothing is written
    // for a hole, so that its registry values stay as they are.
    static void Save(int32_t count, const SourceMap& sources);
    // The built-in sources, numbered 0 and 1.
    static void AddBuiltInSources(SourceMap& sources);

    // The numbers below `count` of the sources that have a "name" entry, in ascending order:
    // the sources a user can choose. Costs the size of `sources`, whatever `count` is.
    static std::vector<int32_t> NamedSources(int32_t count, const SourceMap& sources);

    // The key of a field ("url", "name" or "type") of source `number`: "url3".
    static std::string SourceKey(const char* field, int32_t number);
};
