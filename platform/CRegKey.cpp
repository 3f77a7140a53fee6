/*
 * Wraps the registry calls around one handle, m_key, which Open or Create fills and Close
 * releases. The readers and writers first check that a key is open, so on a closed object they
 * fail or return nothing instead of passing a null handle on. Numbers cross as four bytes, lowest
 * first, in both directions.
 */
#include "platform/CRegKey.h"

#include <cstring>
#include <vector>

bool CRegKey::Open(HKEY parent, const char* path) {
    // Without this the new handle would overwrite the old one and leak it; an earlier key is
    // therefore closed even when the call then fails.
    Close();
    return RegOpenKeyEx(parent, path, 0, KEY_ALL_ACCESS, &m_key) == ERROR_SUCCESS;
}

bool CRegKey::Create(HKEY parent, const char* path) {
    Close();
    return RegCreateKeyEx(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                          nullptr, &m_key, nullptr) == ERROR_SUCCESS;
}

void CRegKey::Close() {
    if (m_key != nullptr) {
        RegCloseKey(m_key);
        m_key = nullptr;
    }
}

std::optional<std::string> CRegKey::QueryText(const char* name, DWORD bufferSize) const {
    std::vector<char> buffer(bufferSize);
    DWORD size = bufferSize;
    if (!IsOpen() ||
        RegQueryValueEx(m_key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()),
                        &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // `size` now holds the stored length, and the data may lack a zero, so the search stops there:
    // bytes 61 62 00 63 give "ab".
    const void* zero = std::memchr(buffer.data(), '\0', size);
    return std::string(buffer.data(),
                       zero != nullptr ? static_cast<const char*>(zero) - buffer.data() : size);
}

std::optional<DWORD> CRegKey::QueryDword(const char* name) const {
    BYTE bytes[4] = {};
    DWORD size = sizeof bytes;
    if (!IsOpen() ||
        RegQueryValueEx(m_key, name, nullptr, nullptr, bytes, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // Bytes 0a 01 00 00 give 0x10a, or 266.
    return DWORD{bytes[0]} | DWORD{bytes[1]} << 8 | DWORD{bytes[2]} << 16 | DWORD{bytes[3]} << 24;
}

bool CRegKey::SetText(const char* name, const std::string& text) {
    return IsOpen() &&
           RegSetValueEx(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

bool CRegKey::SetDword(const char* name, DWORD value) {
    const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8),
                           static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 24)};
    return IsOpen() &&
           RegSetValueEx(m_key, name, 0, REG_DWORD, bytes, sizeof bytes) == ERROR_SUCCESS;
}

bool CRegKey::DeleteSubKey(const char* name) {
    return IsOpen() && RegDeleteKey(m_key, name) == ERROR_SUCCESS;
}

std::vector<std::string> CRegKey::ValueNames() const {
    std::vector<std::string> names;
    std::vector<char> name(16384);  // the longest value name the registry allows, and its zero
    for (DWORD index = 0; IsOpen(); ++index) {
        // The call overwrites `length` with the name's length, so it must be reset to the full
        // capacity each round.
        DWORD length = static_cast<DWORD>(name.size());
        const LONG result =
            RegEnumValue(m_key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_SUCCESS) {
            names.emplace_back(name.data(), length);
        } else if (result != ERROR_MORE_DATA) {
            // A name that does not fit is skipped; other errors, including the end of the list,
            // stop the loop.
            break;
        }
    }
    return names;
}
