#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Undoes the Content-Encoding of an HTTP body while the body arrives, a piece at a time, so
// that a small body that decodes to a great deal is never held whole. It also tells whether
// every encoding reached the end of its own stream: a body cut short decodes as far as it goes
// but is not finished. No I/O of its own.
//
// The encodings: "gzip" (also "x-gzip"; members one after another decode as one body),
// "deflate" (the zlib format, or the bare deflate data some servers send under that name),
// "br" and "identity", in any case. Encodings listed one after another (five at most) are
// undone last first.
// Data after the end of a stream (other than a further gzip member) are an error.
class CContentDecoder {
  public:
    // The encodings a request offers, as its Accept-Encoding lists them.
    static constexpr const char* kAcceptEncoding = "gzip, deflate, br";

    CContentDecoder();
    ~CContentDecoder();
    CContentDecoder(const CContentDecoder&) = delete;
    CContentDecoder& operator=(const CContentDecoder&) = delete;

    // Starts afresh for a body with `contentEncoding`, the values of its Content-Encoding fields
    // joined by ","; empty for none. False when it names an encoding not listed above.
    bool Start(std::string_view contentEncoding);
    // Whether the body is encoded at all (else it is taken as it comes, without this decoder).
    bool Decodes() const { return !m_stages.empty(); }

    // Hands over the next piece of the body as sent, behind whatever is left of the last one.
    void Feed(std::string_view bytes);
    // Appends at most `most` (at least 1) decoded bytes to `out`. False when the data break the
    // rules of their encoding.
    bool Decode(std::string& out, size_t most);
    // Whether Decode may give more before the next Feed.
    bool HasWork() const;
    // Whether every encoding reached the end of its stream and nothing is left over.
    bool Finished() const;

    class Stage;

  private:
    // Decodes up to `room` bytes of stage `k`'s output into `out`, pulling its input from the
    // stage before it; `written` tells how many. False on an error.
    bool Pull(size_t k, char* out, size_t room, size_t& written);
    bool InputLeft() const;

    struct Input {
        std::string bytes;
        size_t pos = 0;
    };
    // In the order of decoding: the first undoes the encoding applied last.
    std::vector<std::unique_ptr<Stage>> m_stages;
    std::vector<Input> m_inputs;  // each stage's input; the first is the body as sent
    bool m_progress = false;      // the last Feed or Decode took or gave something
    bool m_full = false;          // the last Decode stopped at its `most`
};
