// Feeds arbitrary bytes to the .reg reader. Writing what was read and reading it again must give
// the same keys and values and, written once more, the same text; a value stored on top of it
// must read back with its bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CRegFile.h"
#include "platform/Registry.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        __builtin_trap();
    }
}

bool SameContents(const CRegFile& a, const CRegFile& b) {
    if (a.KeyPaths() != b.KeyPaths()) {
        return false;
    }
    for (const std::string& path : a.KeyPaths()) {
        const std::vector<const CRegFile::Value*> left = a.Values(path);
        const std::vector<const CRegFile::Value*> right = b.Values(path);
        if (left.size() != right.size()) {
            return false;
        }
        for (size_t i = 0; i < left.size(); ++i) {
            if (left[i]->name != right[i]->name || left[i]->type != right[i]->type ||
                left[i]->data != right[i]->data) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CRegFile file = CRegFile::Parse("HKEY_LOCAL_MACHINE", bytes);
    const std::string once = file.Write();
    const CRegFile again = CRegFile::Parse("HKEY_LOCAL_MACHINE", once);
    Check(SameContents(file, again));
    Check(again.Write() == once);

    // The input's last bytes become a value of each type on the first key (or a new one).
    const std::vector<std::string> paths = file.KeyPaths();
    const std::string path = paths.empty() ? "Software\\Fuzz" : paths.front();
    file.CreateKey(path);
    const std::string valueBytes(bytes.substr(size > 16 ? size - 16 : 0));
    for (uint32_t type : {REG_SZ, REG_DWORD, REG_BINARY, REG_MULTI_SZ}) {
        const std::string name = "fuzz" + std::to_string(type);
        Check(file.SetValue(path, name, type, valueBytes));
    }
    const CRegFile changed = CRegFile::Parse("HKEY_LOCAL_MACHINE", file.Write());
    Check(SameContents(file, changed));
    for (uint32_t type : {REG_SZ, REG_DWORD, REG_BINARY, REG_MULTI_SZ}) {
        const CRegFile::Value* value = changed.FindValue(path, "FUZZ" + std::to_string(type));
        Check(value != nullptr && value->type == type && value->data == valueBytes);
    }
    return 0;
}
