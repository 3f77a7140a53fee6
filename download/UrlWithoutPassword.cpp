#include "download/UrlWithoutPassword.h"

#include <algorithm>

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

// Where the authority of `url` begins: past the scheme, its ":" and the slashes after it;
// npos when there is no scheme or no slash after it.
size_t AuthorityStart(std::string_view url) {
    size_t i = 0;
    while (i < url.size() && IsLeadingBlank(url[i])) {
        ++i;
    }
    if (i == url.size() || !IsAsciiLetter(url[i])) {
        return std::string_view::npos;
    }
    while (i < url.size() && IsSchemeChar(url[i])) {
        ++i;
    }
    if (i == url.size() || url[i] != ':') {
        return std::string_view::npos;
    }
    const size_t slashes = ++i;
    while (i < url.size() && (url[i] == '/' || url[i] == '\\')) {
        ++i;
    }
    return i > slashes ? i : std::string_view::npos;
}

}  // namespace

std::string UrlWithoutPassword(std::string_view url) {
    const size_t start = AuthorityStart(url);
    if (start == std::string_view::npos) {
        return std::string(url);
    }
    const size_t end = std::min(url.find_first_of("/?#", start), url.size());
    const std::string_view authority = url.substr(start, end - start);
    const size_t at = authority.rfind('@');
    if (at == std::string_view::npos) {
        return std::string(url);
    }
    const size_t colon = authority.substr(0, at).find(':');
    if (colon == std::string_view::npos) {
        return std::string(url);
    }
    std::string shown(url.substr(0, start + colon));
    shown.append(url.substr(start + at));
    return shown;
}
