#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

using SourceMap = std::unordered_map<std::string, std::string>;

// The download sources under HKEY_LOCAL_MACHINE\Software\Tallowick\Grimlore\Download: "Count"
// and "url<i>", "name<i>", "type<i>" for each source i.
class CDownloadSourceList {
public:
    // Fills `sources` (which the caller has emptied) and gives the source count. Falls back to
    // the two built-in sources when the registry supplies no positive count.
    static int32_t Load(SourceMap& sources);
    // Writes the count and every present source back. Silent on failure.
    static void Save(int32_t count, const SourceMap& sources);
    // The built-in sources, numbered 0 and 1.
    static void AddBuiltInSources(SourceMap& sources);
};
