// Feeds arbitrary bytes to the body decoder under each encoding it takes, in pieces and a little
// at a time, as a transfer does. No Decode may give more than it was asked for, and a body
// whose decoding met an error is never finished.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/CContentDecoder.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        __builtin_trap();
    }
}

constexpr std::string_view kEncodings[] = {"gzip", "deflate", "br", "gzip, br", "deflate, gzip"};
// Enough output for any input of the fuzzer's sizes to show what it decodes to, without
// following a bomb to its end.
constexpr size_t kMostOutput = size_t{1} << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::string_view encoding = kEncodings[data[0] % std::size(kEncodings)];
    const size_t piece = 1 + data[1] % 64;
    const size_t most = 1 + data[1] / 4;
    const std::string_view body(reinterpret_cast<const char*>(data + 2), size - 2);

    CContentDecoder decoder;
    Check(decoder.Start(encoding));
    std::string out;
    bool ok = true;
    for (size_t at = 0; at < body.size() && ok && out.size() < kMostOutput; at += piece) {
        decoder.Feed(body.substr(at, piece));
        while (ok && decoder.HasWork() && out.size() < kMostOutput) {
            const size_t before = out.size();
            ok = decoder.Decode(out, most);
            Check(out.size() - before <= most);
        }
    }
    Check(ok || !decoder.Finished());
    return 0;
}
