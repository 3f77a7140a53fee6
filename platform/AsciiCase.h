#pragma once

#include <string>
#include <string_view>

// Letter case of A to Z alone, as the program folds it wherever case does not count (registry
// names, URL schemes, HTTP header names, the Find Creature search): every other byte, whatever
// the text's code page, stays as it is.

inline char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Puts A to Z of `text` in lower case, in place.
inline void LowerAsciiInPlace(std::string& text) {
    for (char& c : text) {
        c = LowerAscii(c);
    }
}

// `text` with A to Z in lower case.
inline std::string LowerAsciiCopy(std::string_view text) {
    std::string lower(text);
    LowerAsciiInPlace(lower);
    return lower;
}

// Whether `a` and `b` are the same text but for the case of A to Z.
inline bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// Whether `text` begins with `prefix` but for the case of A to Z.
inline bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}
