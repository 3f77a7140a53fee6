#pragma once

#include <optional>
#include <string>

#include "platform/VersionResource.h"

// The language-codepage of the text fields when a file names no translation: US English,
// Unicode.
inline constexpr char kDefaultLanguageCodepage[] = "040904B0";

// Reads the text field `field` ("ProductName") of the version information of `fileName`, or
// of the running program's own file when `fileName` is null or empty, from the table of
// `languageCodepage` ("040904B0"). Without a language-codepage, the file's first translation
// names the table, else kDefaultLanguageCodepage does. True with the field's text in `out`;
// false, with `out` unchanged, when there is no field name, no such file, no version
// information or no such field.
bool GetVersionField(std::string& out, const char* field, const char* fileName = nullptr,
                     const char* languageCodepage = nullptr);

// The fixed part of the version information of `fileName`, or of the running program's own
// file when it is null or empty; nothing when there is no such file, no version information or
// no valid fixed part.
std::optional<FixedVersionInfo> GetFixedVersionInfo(const char* fileName = nullptr);
