#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/Registry.h"

// An open registry key that closes itself, with the few calls the settings code makes. Every
// call reports only whether it succeeded.
class CRegKey {
  public:
    CRegKey() = default;
    ~CRegKey() { Close(); }
    CRegKey(const CRegKey&) = delete;
    CRegKey& operator=(const CRegKey&) = delete;

    // Opens an existing key for full access.
    bool Open(HKEY parent, const char* path);
    // Creates the key (non-volatile, full access) or opens it when it exists.
    bool Create(HKEY parent, const char* path);
    void Close();
    bool IsOpen() const { return m_key != nullptr; }

    // Reads a value into a buffer of `bufferSize` bytes and gives it as text, up to its first
    // zero byte. Nothing when the value is missing or does not fit. The type is not examined.
    std::optional<std::string> QueryText(const char* name, DWORD bufferSize) const;
    // Reads a value into a 4-byte number (little-endian, as the registry stores REG_DWORD).
    // A shorter value fills the low bytes and leaves the others zero; a longer one fails. The
    // type is not examined.
    std::optional<DWORD> QueryDword(const char* name) const;
    // Writes `text` as REG_SZ, its length counting the terminating zero.
    bool SetText(const char* name, const std::string& text);
    bool SetDword(const char* name, DWORD value);
    bool DeleteSubKey(const char* name);
    // The names of the key's values, in stored order.
    std::vector<std::string> ValueNames() const;

  private:
    HKEY m_key = nullptr;
};
