#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "platform/CTextFileReader.h"

// A read function for CTextFileReader that hands out `bytes` at most `step` at a time, then
// reports the end, or a read error when `failAtEnd` is set (a disk failing mid-file).
inline CTextFileReader::ReadFunction TrickleSource(std::string bytes, size_t step,
                                                   bool failAtEnd = false) {
    auto pos = std::make_shared<size_t>(0);
    return [bytes = std::move(bytes), step, failAtEnd, pos](char* buffer,
                                                            size_t size) -> std::ptrdiff_t {
        if (*pos == bytes.size()) {
            return failAtEnd ? -1 : 0;
        }
        const size_t n = std::min({step, size, bytes.size() - *pos});
        std::memcpy(buffer, bytes.data() + *pos, n);
        *pos += n;
        return static_cast<std::ptrdiff_t>(n);
    };
}
