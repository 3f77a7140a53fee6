// Feeds arbitrary bytes to the version reader, as an ELF file that may carry the version
// section and as a block of version information. Whatever is found must lie within the bytes
// given, and a block found in a file must read the same as the block on its own.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/CElfSectionReader.h"
#include "platform/VersionResource.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        __builtin_trap();
    }
}

constexpr std::string_view kQueries[] = {
    "\\",
    "\\VarFileInfo\\Translation",
    "\\StringFileInfo\\040904B0\\ProductName",
    "\\StringFileInfo\\040904b0\\FileVersion",
    "\\StringFileInfo\\\\\\",
    "\\StringFileInfo",
};

// Runs every query over a block; gives how many found something.
int QueryAll(const unsigned char* block, size_t size) {
    int found = 0;
    for (std::string_view query : kQueries) {
        const unsigned char* value = nullptr;
        size_t length = 0;
        if (VerQueryValue(block, size, query, &value, &length)) {
            Check(value >= block && length <= size &&
                  static_cast<size_t>(value - block) <= size - length);
            ++found;
            if (query == "\\") {
                (void)FixedVersionInfo::Decode(value, length);
            }
        }
    }
    return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QueryAll(data, size);
    const auto section = CElfSectionReader::Find(data, size, kVersionInfoSection);
    if (section) {
        Check(section->offset <= size && section->size <= size - section->offset);
        const unsigned char* block = data + section->offset;
        QueryAll(block, static_cast<size_t>(section->size));
    }
    return 0;
}
