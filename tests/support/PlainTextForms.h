#pragma once

#include <string>
#include <string_view>

#include "data/CCreatureFinder.h"

// A stand-in for the lists' own forms of a text, for core tests: the key folds A to Z, the typed
// text is the bytes.
inline CCreatureFinder::TextForms PlainTextForms(std::string_view bytes) {
    CCreatureFinder::TextForms forms;
    for (char c : bytes) {
        const char folded = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        forms.sortKey.push_back(static_cast<char16_t>(static_cast<unsigned char>(folded)));
    }
    forms.typed = std::string(bytes);
    return forms;
}
