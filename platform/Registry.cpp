/*
 * Carries out registry calls on two files, keeping nothing in memory but a table of open handles.
 * A call turns its handle into a root and a path, then reads that root afresh through
 * CRegistryStore::Read or changes it through CRegistryStore::Update. Because a handle is only a
 * name, the key behind it can vanish while the handle is open; value calls then give
 * ERROR_KEY_DELETED. The table's lock is held just for the lookup, not during file work.
 */
#include "platform/Registry.h"

#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/CRegistryStore.h"

namespace {

using Root = CRegistryStore::Root;

// What a handle stands for: a key path inside a root.
struct KeyName {
    Root root;
    std::string path;
};

// Guards both g_handles and g_nextHandle.
std::mutex g_handleMutex;
std::unordered_map<uintptr_t, KeyName> g_handles;
// Counting up from 1 keeps a new handle from being null or taking over the number of a closed one.
uintptr_t g_nextHandle = 1;

// Gives a copy, not a reference, since another thread may close the handle as soon as the lock is
// released. The two roots are not in the table and need no closing.
std::optional<KeyName> Resolve(HKEY key) {
    if (key == HKEY_LOCAL_MACHINE) {
        return KeyName{Root::kLocalMachine, ""};
    }
    if (key == HKEY_CURRENT_USER) {
        return KeyName{Root::kCurrentUser, ""};
    }
    std::lock_guard<std::mutex> lock(g_handleMutex);
    auto it = g_handles.find(reinterpret_cast<uintptr_t>(key));
    if (it == g_handles.end()) {
        return std::nullopt;
    }
    return it->second;
}

HKEY NewHandle(KeyName name) {
    std::lock_guard<std::mutex> lock(g_handleMutex);
    const uintptr_t number = g_nextHandle++;
    g_handles.emplace(number, std::move(name));
    return reinterpret_cast<HKEY>(number);
}

// The key `subKey` below `key`.
LONG Target(HKEY key, const char* subKey, KeyName& target) {
    std::optional<KeyName> base = Resolve(key);
    if (!base) {
        return ERROR_INVALID_HANDLE;
    }
    // A null or empty `subKey` leads to `key` itself. For a handle on "Software", the subkey
    // "Game\Audio" gives the path "Software\Game\Audio" in the same root.
    const std::string_view below = subKey != nullptr ? subKey : "";
    if (!CRegFile::IsValidPath(below)) {
        return ERROR_BAD_PATHNAME;
    }
    target = KeyName{base->root, CRegFile::JoinPath(base->path, below)};
    return ERROR_SUCCESS;
}

// Hands out a value's type and bytes as RegQueryValueEx does.
LONG CopyValue(const CRegFile::Value& value, DWORD* type, BYTE* data, DWORD* dataSize) {
    if (data != nullptr && dataSize == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    if (type != nullptr) {
        *type = value.type;
    }
    const DWORD size = static_cast<DWORD>(value.data.size());
    // The type has already been handed out here, so a caller with too little room learns type and
    // size together: for a 10-byte value and `*dataSize` of 4, it gets 10 and ERROR_MORE_DATA, and
    // `data` is untouched.
    if (data != nullptr && size > *dataSize) {
        *dataSize = size;
        return ERROR_MORE_DATA;
    }
    if (data != nullptr) {
        std::memcpy(data, value.data.data(), size);
    }
    if (dataSize != nullptr) {
        *dataSize = size;
    }
    return ERROR_SUCCESS;
}

}  // namespace

LONG RegOpenKeyEx(HKEY key, const char* subKey, DWORD, REGSAM, PHKEY result) {
    if (result == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *result = nullptr;
    KeyName target;
    if (const LONG error = Target(key, subKey, target); error != ERROR_SUCCESS) {
        return error;
    }
    // Tells only that the key exists now; nothing holds it in place for the new handle.
    if (!CRegistryStore::Read(target.root).KeyExists(target.path)) {
        return ERROR_FILE_NOT_FOUND;
    }
    *result = NewHandle(std::move(target));
    return ERROR_SUCCESS;
}

LONG RegCreateKeyEx(HKEY key, const char* subKey, DWORD, char*, DWORD, REGSAM, void*, PHKEY result,
                    DWORD* disposition) {
    if (result == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *result = nullptr;
    KeyName target;
    if (const LONG error = Target(key, subKey, target); error != ERROR_SUCCESS) {
        return error;
    }
    bool created = false;
    // An existing key leaves the root unaltered, so the file is not rewritten just to open it.
    const LONG error = CRegistryStore::Update(target.root, [&](CRegFile& file) {
        created = file.CreateKey(target.path);
        return ERROR_SUCCESS;
    });
    // The handle is made only after the change has reached the disk, so a failed write leaves
    // `*result` null and no entry in the table.
    if (error != ERROR_SUCCESS) {
        return error;
    }
    if (disposition != nullptr) {
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    }
    *result = NewHandle(std::move(target));
    return ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD*, DWORD* type, BYTE* data,
                     DWORD* dataSize) {
    const std::optional<KeyName> name = Resolve(key);
    if (!name) {
        return ERROR_INVALID_HANDLE;
    }
    const CRegFile file = CRegistryStore::Read(name->root);
    // Checked before the value, to tell a key that is gone from a value that is missing. A file
    // that cannot be read looks like an empty root, so a handle below the root gets
    // ERROR_KEY_DELETED then too.
    if (!file.KeyExists(name->path)) {
        return ERROR_KEY_DELETED;
    }
    // Points into `file`, which must live until CopyValue is done.
    const CRegFile::Value* value =
        file.FindValue(name->path, valueName != nullptr ? valueName : "");
    if (value == nullptr) {
        return ERROR_FILE_NOT_FOUND;
    }
    return CopyValue(*value, type, data, dataSize);
}

LONG RegSetValueEx(HKEY key, const char* valueName, DWORD, DWORD type, const BYTE* data,
                   DWORD size) {
    const std::optional<KeyName> name = Resolve(key);
    if (!name) {
        return ERROR_INVALID_HANDLE;
    }
    const std::string_view valueText = valueName != nullptr ? valueName : "";
    // Null `data` with size 0 is allowed and stores an empty value.
    if ((data == nullptr && size > 0) || !CRegFile::IsValidValueName(valueText)) {
        return ERROR_INVALID_PARAMETER;
    }
    std::string bytes(reinterpret_cast<const char*>(data), data != nullptr ? size : 0);
    return CRegistryStore::Update(name->root, [&](CRegFile& file) {
        // A deleted key is not made again by setting a value in it. `bytes` is moved away, so this
        // change can run only once.
        return file.SetValue(name->path, valueText, type, std::move(bytes)) ? ERROR_SUCCESS
                                                                            : ERROR_KEY_DELETED;
    });
}

LONG RegDeleteKey(HKEY key, const char* subKey) {
    // Null is refused here, though opening accepts it; "" still names `key` itself.
    if (subKey == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    KeyName target;
    if (const LONG error = Target(key, subKey, target); error != ERROR_SUCCESS) {
        return error;
    }
    return CRegistryStore::Update(target.root, [&](CRegFile& file) {
        switch (file.DeleteKey(target.path)) {
            case CRegFile::DeleteResult::kDeleted:
                return ERROR_SUCCESS;
            case CRegFile::DeleteResult::kMissing:
                return ERROR_FILE_NOT_FOUND;
            case CRegFile::DeleteResult::kHasSubkeys:
            case CRegFile::DeleteResult::kRoot:
                break;
        }
        // Any result but ERROR_SUCCESS makes Update leave the file as it is.
        return ERROR_ACCESS_DENIED;
    });
}

LONG RegEnumValue(HKEY key, DWORD index, char* name, DWORD* nameLength, DWORD*, DWORD* type,
                  BYTE* data, DWORD* dataSize) {
    const std::optional<KeyName> keyName = Resolve(key);
    if (!keyName) {
        return ERROR_INVALID_HANDLE;
    }
    if (name == nullptr || nameLength == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    const CRegFile file = CRegistryStore::Read(keyName->root);
    if (!file.KeyExists(keyName->path)) {
        return ERROR_KEY_DELETED;
    }
    // The list is read anew on each call, so if the key changes between calls, a loop over `index`
    // can skip or repeat values.
    const std::vector<const CRegFile::Value*> values = file.Values(keyName->path);
    if (index >= values.size()) {
        return ERROR_NO_MORE_ITEMS;
    }
    const CRegFile::Value& value = *values[index];
    // The room must include the terminating zero: a name of 5 characters needs `*nameLength` of at
    // least 6.
    if (value.name.size() >= *nameLength) {
        return ERROR_MORE_DATA;
    }
    std::memcpy(name, value.name.c_str(), value.name.size() + 1);
    *nameLength = static_cast<DWORD>(value.name.size());
    // The name and its length are already written if this gives ERROR_MORE_DATA, so a caller
    // trying again must set `*nameLength` back to its full room.
    return CopyValue(value, type, data, dataSize);
}

LONG RegCloseKey(HKEY key) {
    if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER) {
        return ERROR_SUCCESS;
    }
    std::lock_guard<std::mutex> lock(g_handleMutex);
    // Closing the same handle twice erases nothing the second time and gives ERROR_INVALID_HANDLE.
    return g_handles.erase(reinterpret_cast<uintptr_t>(key)) == 1 ? ERROR_SUCCESS
                                                                  : ERROR_INVALID_HANDLE;
}
