#pragma once

#include <brotli/encode.h>
#include <zlib.h>

#include <string>
#include <string_view>

// `text` compressed as a server sends it under a Content-Encoding, made with zlib and brotli.
// Each is empty when the library fails, which no test expects.

namespace CompressedTextDetail {

// `text` deflated with a wrapper chosen by `windowBits` (zlib's convention).
inline std::string Deflated(std::string_view text, int windowBits) {
    constexpr int kMemoryLevel = 8;
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, kMemoryLevel,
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

constexpr int kLargestWindow = 15;

}  // namespace CompressedTextDetail

// "Content-Encoding: gzip": one gzip member, its trailer holding the CRC and the length.
inline std::string GzipText(std::string_view text) {
    constexpr int kGzipWrapper = 16;
    return CompressedTextDetail::Deflated(text,
                                          CompressedTextDetail::kLargestWindow + kGzipWrapper);
}

// "Content-Encoding: deflate" as the standard means it: the zlib format.
inline std::string DeflateText(std::string_view text) {
    return CompressedTextDetail::Deflated(text, CompressedTextDetail::kLargestWindow);
}

// "Content-Encoding: deflate" as some servers send it: bare deflate data, without a wrapper.
inline std::string BareDeflateText(std::string_view text) {
    return CompressedTextDetail::Deflated(text, -CompressedTextDetail::kLargestWindow);
}

// "Content-Encoding: br".
inline std::string BrotliText(std::string_view text) {
    std::string compressed(BrotliEncoderMaxCompressedSize(text.size()), '\0');
    size_t size = compressed.size();
    if (compressed.empty() ||
        !BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT,
                               text.size(), reinterpret_cast<const uint8_t*>(text.data()), &size,
                               reinterpret_cast<uint8_t*>(compressed.data()))) {
        return {};
    }
    compressed.resize(size);
    return compressed;
}
