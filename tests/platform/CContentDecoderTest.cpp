// Undoing a body's Content-Encoding piece by piece, and telling a whole stream from one cut short.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/CContentDecoder.h"
#include "tests/support/CompressedText.h"

namespace {

// The text holds what came out before any error. A body cut short shows as ok without finished,
// which is how it differs from broken data.
struct Outcome {
    bool ok = true;
    bool finished = false;
    std::string text;
};

// Feeds `body` in pieces of `piece` bytes and decodes at most `most` bytes at a time, as the
// transfer does; every Decode must keep to `most`.
Outcome DecodeAll(std::string_view encoding, std::string_view body, size_t piece, size_t most) {
    CContentDecoder decoder;
    Outcome outcome;
    EXPECT_TRUE(decoder.Start(encoding));
    // An empty body never enters the loop, so finished is then the answer of a decoder that was
    // started but fed nothing.
    for (size_t at = 0; at < body.size() && outcome.ok; at += piece) {
        decoder.Feed(body.substr(at, piece));
        // One piece can decode to far more than a single call may give, so it is drained before
        // the next is fed.
        while (outcome.ok && decoder.HasWork()) {
            const size_t before = outcome.text.size();
            outcome.ok = decoder.Decode(outcome.text, most);
            EXPECT_LE(outcome.text.size() - before, most);
        }
    }
    outcome.finished = decoder.Finished();
    return outcome;
}

// About 46 KB of text, so at 7 bytes a Decode the whole of it takes more than 6,000 calls.
std::string Sample() {
    std::string text = "faunaid,Type,Level\n";
    for (int id = 1; id <= 3000; ++id) {
        text += std::to_string(id) + ",Gribble," + std::to_string(id % 77) + "\n";
    }
    return text;
}

struct Encoded {
    const char* encoding;
    std::string body;
};

// Encodings are named in the order they were applied, so "gzip, br" is a brotli stream around a
// gzip one and the last named is undone first. The fourth body is two gzip streams end to end,
// which must decode as one text, and identity adds no step.
std::vector<Encoded> WholeBodies(const std::string& text) {
    const std::string half = text.substr(0, text.size() / 2);
    return {
        {"gzip", GzipText(text)},
        {"x-gzip", GzipText(text)},
        {"GZip", GzipText(text)},
        {"gzip", GzipText(half) + GzipText(text.substr(half.size()))},
        {"deflate", DeflateText(text)},
        {"deflate", BareDeflateText(text)},
        {"br", BrotliText(text)},
        {"gzip, br", BrotliText(GzipText(text))},
        {"deflate,gzip", GzipText(DeflateText(text))},
        {"identity, gzip", GzipText(text)},
    };
}

TEST(CContentDecoderTest, WholeBodiesDecodeToTheirTextInAnyPieces) {
    const std::string text = Sample();
    for (const Encoded& e : WholeBodies(text)) {
        ASSERT_FALSE(e.body.empty());
        // Pieces of 1 byte split every header and trailer across Feeds, a limit of 7 makes one
        // Feed need many Decodes, and the last pair feeds the body at once with room for all its
        // text.
        for (const auto& [piece, most] :
             {std::pair<size_t, size_t>{1, 4096}, {16384, 7}, {e.body.size(), size_t{1} << 20}}) {
            SCOPED_TRACE(std::string(e.encoding) + ", pieces of " + std::to_string(piece) +
                         ", at most " + std::to_string(most));
            const Outcome outcome = DecodeAll(e.encoding, e.body, piece, most);
            EXPECT_TRUE(outcome.ok);
            EXPECT_TRUE(outcome.finished);
            // Comparing inside EXPECT_TRUE keeps a mismatch from printing both long texts.
            EXPECT_TRUE(outcome.text == text);
        }
    }
}

TEST(CContentDecoderTest, ABodyCutShortDecodesAsFarAsItGoesButIsNotFinished) {
    const std::string text = Sample();
    for (const Encoded& e : WholeBodies(text)) {
        // A gzip stream ends in eight bytes of checksum and length. The cuts of 1, 4 and 8 take
        // part or all of them, so the full text may already be out and the stream must still count
        // as unfinished.
        for (const size_t cut :
             {size_t{1}, size_t{4}, size_t{8}, e.body.size() / 2, e.body.size() - 1}) {
            SCOPED_TRACE(std::string(e.encoding) + " without its last " + std::to_string(cut));
            const Outcome outcome = DecodeAll(
                e.encoding, std::string_view(e.body).substr(0, e.body.size() - cut), 4000, 65536);
            EXPECT_TRUE(outcome.ok);
            EXPECT_FALSE(outcome.finished);
            // A cut may cost the end of the text but must not produce wrong bytes.
            EXPECT_TRUE(text.starts_with(outcome.text));
        }
    }
    // Nothing at all is no stream either.
    EXPECT_FALSE(DecodeAll("gzip", "", 1, 1).finished);
}

TEST(CContentDecoderTest, DataThatBreakTheirEncodingAreAnError) {
    const std::string text = "faunaid,Type\n1,Gribble\n";
    // Three kinds of bad data: plain text under each name, whole streams with something after
    // them, and layers in the wrong order. Zero bytes after a gzip stream count as trailing data
    // too, not as padding.
    const Encoded cases[] = {
        {"gzip", text},
        {"deflate", text},
        {"br", text},
        {"gzip", GzipText(text) + "trailing bytes"},
        {"gzip", GzipText(text) + std::string(8, '\0')},
        {"deflate", DeflateText(text) + "x"},
        {"deflate", BareDeflateText(text) + "x"},
        {"br", BrotliText(text) + "x"},
        {"gzip, br", GzipText(BrotliText(text))},  // undone in the wrong order
    };
    for (const Encoded& e : cases) {
        SCOPED_TRACE(e.encoding);
        EXPECT_FALSE(DecodeAll(e.encoding, e.body, 5, 64).ok);
    }
}

TEST(CContentDecoderTest, OnlyTheListedEncodingsAreTakenFiveAtMost) {
    // One decoder takes every Start in turn, so an earlier or refused list must not colour the
    // next answer.
    CContentDecoder decoder;
    for (const char* encoding : {"zstd", "compress", "x-grimlore-packed", "gzip, zstd", "br;q=1",
                                 "gzip, br, deflate, gzip, br, gzip"}) {
        EXPECT_FALSE(decoder.Start(encoding)) << encoding;
    }
    for (const char* encoding : {"", "identity", " Identity ,"}) {
        EXPECT_TRUE(decoder.Start(encoding)) << '"' << encoding << '"';
        EXPECT_FALSE(decoder.Decodes());
    }
    // The second list has six names but only five that decode, as identity does not count toward
    // the limit. The refused list above has six that do.
    for (const char* encoding : {"gzip", "gzip, br, deflate, identity, gzip, br"}) {
        EXPECT_TRUE(decoder.Start(encoding)) << encoding;
        EXPECT_TRUE(decoder.Decodes());
    }
}

// A small body that decodes to a great deal gives it a piece at a time.
TEST(CContentDecoderTest, ABombIsDecodedNoFasterThanAsked) {
    const std::string zeros(size_t{32} << 20, '0');
    const std::string body = BrotliText(zeros);
    ASSERT_LT(body.size(), 4096u);
    CContentDecoder decoder;
    ASSERT_TRUE(decoder.Start("br"));
    decoder.Feed(body);
    std::string out;
    // All input is already fed, yet the call must stop at exactly 1000 bytes and keep the rest for
    // later, which is why HasWork still holds.
    ASSERT_TRUE(decoder.Decode(out, 1000));
    EXPECT_EQ(out, std::string(1000, '0'));
    EXPECT_TRUE(decoder.HasWork());
    EXPECT_FALSE(decoder.Finished());
}

}  // namespace
