#pragma once

#include <cstdint>

// The registry calls the settings code makes, with the registry's results: ERROR_SUCCESS or an
// error number. Keys live under two roots, each kept in a .reg text file by CRegistryStore:
// HKEY_LOCAL_MACHINE in system.reg and HKEY_CURRENT_USER in user.reg. Key paths use "\"
// between names; key and value names compare without regard to ASCII case and keep the case
// they were created with. Every change is on disk when the call returns.
//
// A handle names a root and a key path, not a snapshot: each call reads the file as it is now.
// Handles are plain numbers; an unknown or closed one gives ERROR_INVALID_HANDLE.

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using LONG = int32_t;
using DWORD = uint32_t;
using BYTE = uint8_t;
using REGSAM = DWORD;

inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(uintptr_t{0x80000001});
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(uintptr_t{0x80000002});

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_PATH_NOT_FOUND = 3;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_BAD_PATHNAME = 161;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_NO_MORE_ITEMS = 259;
constexpr LONG ERROR_CANTREAD = 1012;
constexpr LONG ERROR_CANTWRITE = 1013;
constexpr LONG ERROR_KEY_DELETED = 1018;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Opens an existing key `subKey` below `key` (null or "" opens `key` itself again). Access
// rights are accepted and not enforced.
LONG RegOpenKeyEx(HKEY key, const char* subKey, DWORD options, REGSAM desired, PHKEY result);
// Opens `subKey` below `key`, first creating it and any missing key above it. `disposition`
// (may be null) tells REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY. Only non-volatile keys
// exist; the class and security arguments are ignored.
LONG RegCreateKeyEx(HKEY key, const char* subKey, DWORD reserved, char* keyClass, DWORD options,
                    REGSAM desired, void* security, PHKEY result, DWORD* disposition);
// Reads a value (null or "" is the key's default value). With `data` null, gives the size in
// `*dataSize`. Otherwise copies the value's bytes when they fit in `*dataSize` bytes and
// gives their number; when they do not fit, gives ERROR_MORE_DATA and the size needed and
// leaves `data` alone. `type` (may be null) receives the stored type.
LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                     DWORD* dataSize);
// Stores `size` bytes of `data` as a value of `type`, replacing any value of that name. A
// REG_SZ length counts the terminating zero byte if the caller wants one stored.
LONG RegSetValueEx(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data,
                   DWORD size);
// Deletes the key `subKey` below `key`. Fails with ERROR_ACCESS_DENIED while it has subkeys
// and with ERROR_FILE_NOT_FOUND when it does not exist; a root cannot be deleted.
LONG RegDeleteKey(HKEY key, const char* subKey);
// Gives the name of the value number `index` of `key`, in the order they are stored, into
// `name` (room for `*nameLength` characters and a terminating zero; on return the length
// without it), and its type and data as RegQueryValueEx does. ERROR_NO_MORE_ITEMS past the
// last value.
LONG RegEnumValue(HKEY key, DWORD index, char* name, DWORD* nameLength, DWORD* reserved,
                  DWORD* type, BYTE* data, DWORD* dataSize);
// Closes a handle. Closing a root is allowed and does nothing.
LONG RegCloseKey(HKEY key);
