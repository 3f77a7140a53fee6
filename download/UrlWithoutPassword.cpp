#include "download/UrlWithoutPassword.h"

namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsSchemeChar(char c) {
    return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// A control character or a space, as browsers pass over before a URL.
bool IsLeadingBlank(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

// Where the user information of `url` would begin: past the scheme, its ":" and the slashes
// after it; without them, past the leading blanks.
size_t UserInfoStart(std::string_view url) {
    size_t i = 0;
    while (i < url.size() && IsLeadingBlank(url[i])) {
        ++i;
    }
    const size_t textStart = i;
    if (i == url.size() || !IsAsciiLetter(url[i])) {
        return textStart;
    }
    while (i < url.size() && IsSchemeChar(url[i])) {
        ++i;
    }
    if (i == url.size() || url[i] != ':') {
        return textStart;
    }
    const size_t slashes = ++i;
    while (i < url.size() && (url[i] == '/' || url[i] == '\\')) {
        ++i;
    }
    return i > slashes ? i : textStart;
}

}  // namespace

std::string UrlWithoutPassword(std::string_view url) {
    const size_t start = UserInfoStart(url);
    const size_t at = url.rfind('@');
    // The user name ends at the first ":"; one of these first, and there is no user name.
    const size_t colon = url.find_first_of(":/\\?#", start);
    if (at == std::string_view::npos || at < start || colon == std::string_view::npos ||
        colon > at || url[colon] != ':') {
        return std::string(url);
    }
    std::string shown(url.substr(0, colon));
    shown.append(url.substr(at));
    return shown;
}
