#pragma once

#include <cstddef>
#include <string>

// The text the pagination benchmarks print: exactly `size` bytes of lines from 0 to 119
// letters long, each of one letter repeated, so that pages hold both short and wrapped lines.
inline std::string PaginationText(size_t size = size_t{1} << 20) {
    std::string text;
    for (int i = 0; text.size() < size; ++i) {
        text.append(static_cast<size_t>(i * 37 % 120), static_cast<char>('a' + i % 26));
        text += '\n';
    }
    text.resize(size);
    return text;
}
