#pragma once

#include <zlib.h>

#include <string>
#include <string_view>

// `text` compressed in the gzip format, as a server sends it with "Content-Encoding: gzip".
// Empty when zlib fails, which no test expects.
inline std::string GzipText(std::string_view text) {
    constexpr int kGzipWindowBits = 15 + 16;  // the largest window, with a gzip wrapper
    constexpr int kMemoryLevel = 8;
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindowBits, kMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        return {};
    }
    std::string compressed(deflateBound(&stream, text.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(compressed.data());
    stream.avail_out = static_cast<uInt>(compressed.size());
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    compressed.resize(done ? stream.total_out : 0);
    deflateEnd(&stream);
    return compressed;
}
