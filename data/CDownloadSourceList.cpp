/*
 * Moves the download sources between the registry and a map in which each text has a key made of a
 * field and a source number, such as "url0". Load fills the map, or supplies the built-in sources
 * when no positive count is stored, and Save writes it back. Both find their sources by parsing
 * the names that exist instead of counting up to the stored count.
 */
#include "data/CDownloadSourceList.h"

#include <cstdio>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "BuildConfig.h"
#include "data/CDataFolderSetting.h"
#include "data/CDataset.h"
#include "platform/CRegFile.h"
#include "platform/CRegKey.h"

namespace {

constexpr const char* kFields[] = {"url", "name", "type"};

// The number of `key` when it is `field` followed by a number written as "%d" writes it
// (letters in any case, as the registry compares them), below `count`.
std::optional<int32_t> SourceNumber(std::string_view key, std::string_view field, int32_t count) {
    // A key equal to the bare field is refused too, so there is at least one digit to read below.
    if (key.size() <= field.size() || !CRegFile::SameName(key.substr(0, field.size()), field)) {
        return std::nullopt;
    }
    const std::string_view digits = key.substr(field.size());
    // Ten digits hold any int32_t and cannot overflow the int64_t sum. "url01" is refused because
    // SourceKey would look for "url1".
    if (digits.size() > 10 || (digits.size() > 1 && digits.front() == '0')) {
        return std::nullopt;
    }
    int64_t number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        number = number * 10 + (c - '0');
    }
    // With a count of 3, "url2" gives 2 and "url3" gives nothing. A zero or negative count refuses
    // every number, and the cast below always fits.
    if (number >= count) {
        return std::nullopt;
    }
    return static_cast<int32_t>(number);
}

// The source numbers below `count` that one of `names` belongs to, in order. Only these can
// have entries, so a huge count costs no more than a small one.
template <typename Names>
std::set<int32_t> SourceNumbers(const Names& names, int32_t count) {
    // The set merges "url4", "name4" and "type4" into one 4 and sorts by value, so 10 comes after
    // 9.
    std::set<int32_t> numbers;
    for (const auto& name : names) {
        for (const char* field : kFields) {
            if (std::optional<int32_t> number = SourceNumber(name, field, count)) {
                numbers.insert(*number);
            }
        }
    }
    return numbers;
}

// The source numbers below `count` that have an entry in `sources`, in order.
std::set<int32_t> PresentSourceNumbers(const SourceMap& sources, int32_t count) {
    std::vector<std::string_view> keys;
    keys.reserve(sources.size());
    for (const auto& entry : sources) {
        keys.push_back(entry.first);
    }
    return SourceNumbers(keys, count);
}

}  // namespace

std::string CDownloadSourceList::SourceKey(const char* field, int32_t number) {
    // The longest key from kFields, "name-2147483648", has 15 characters and fits easily.
    char key[64];
    std::snprintf(key, sizeof key, "%s%d", field, number);
    return key;
}

int32_t CDownloadSourceList::Load(SourceMap& sources) {
    int32_t count = 0;
    CRegKey download;
    if (download.Open(HKEY_LOCAL_MACHINE, kDownloadKey)) {
        if (std::optional<DWORD> stored = download.QueryDword("Count")) {
            // A stored value above 2147483647 turns negative here, so no name matches and the
            // built-in sources are used.
            count = static_cast<int32_t>(*stored);
        }
        for (int32_t number : SourceNumbers(download.ValueNames(), count)) {
            std::string texts[std::size(kFields)];
            bool complete = true;
            // The texts are gathered first, so a source lacking one of them leaves nothing in the
            // map. The count is not lowered for it, which leaves a gap in the numbers.
            for (size_t f = 0; f < std::size(kFields) && complete; ++f) {
                std::optional<std::string> text = download.QueryText(
                    SourceKey(kFields[f], number).c_str(), CDataFolderSetting::kValueBufferSize);
                complete = text.has_value();
                texts[f] = text.value_or("");
            }
            if (complete) {
                for (size_t f = 0; f < std::size(kFields); ++f) {
                    sources[SourceKey(kFields[f], number)] = std::move(texts[f]);
                }
            }
        }
    }
    if (count <= 0) {
        AddBuiltInSources(sources);
        count = kBuiltInCount;
    }
    return count;
}

void CDownloadSourceList::Save(int32_t count, const SourceMap& sources) {
    CRegKey download;
    if (!download.Create(HKEY_LOCAL_MACHINE, kDownloadKey)) {
        return;
    }
    download.SetDword("Count", static_cast<DWORD>(count));
    for (int32_t number : PresentSourceNumbers(sources, count)) {
        for (const char* field : kFields) {
            // This lookup is case-sensitive, unlike SourceNumber; it finds what Load stored
            // because both build keys with SourceKey.
            auto it = sources.find(SourceKey(field, number));
            if (it != sources.end()) {
                download.SetText(it->first.c_str(), it->second);
            }
        }
    }
}

// The result can have gaps: names for sources 0 and 2 give {0, 2}, so a position in the list is
// not a source number.
std::vector<int32_t> CDownloadSourceList::NamedSources(int32_t count, const SourceMap& sources) {
    std::vector<int32_t> named;
    for (int32_t number : PresentSourceNumbers(sources, count)) {
        if (sources.contains(SourceKey("name", number))) {
            named.push_back(number);
        }
    }
    return named;
}

void CDownloadSourceList::AddBuiltInSources(SourceMap& sources) {
    sources[SourceKey("url", 0)] =
        "http://" GRIMLORE_PARTNER_HOST "/compendium/creature/grimlore.php";
    sources[SourceKey("name", 0)] = "Thornwick Creatures Compendium";
    // Stored as text, "1" here, which CDataset::DownloadTarget turns back into the number of the
    // file to replace.
    sources[SourceKey("type", 0)] = std::to_string(CDataset::kFaunaFile);
    sources[SourceKey("url", 1)] =
        "http://" GRIMLORE_MAKER_HOST GRIMLORE_MAKER_DATA_FOLDER "monsters.csv";
    sources[SourceKey("name", 1)] = "Grimlore Default Dataset";
    sources[SourceKey("type", 1)] = std::to_string(CDataset::kMonstersFile);
}
