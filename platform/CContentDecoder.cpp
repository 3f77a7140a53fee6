#include "platform/CContentDecoder.h"

#include <brotli/decode.h>
#include <zlib.h>

#include <algorithm>
#include <climits>

#include "platform/AsciiCase.h"

namespace {

// No real server applies more encodings to one body; each takes memory and a level of Pull.
constexpr size_t kMostEncodings = 5;
// The piece in which one stage hands its output to the next.
constexpr size_t kStagePiece = size_t{64} << 10;
constexpr int kZlibWindowBits = 15;
constexpr int kGzipOnly = 16;     // added to the window bits: the gzip wrapper
constexpr int kBareDeflate = -1;  // times the window bits: no wrapper at all
constexpr size_t kZlibHeaderBytes = 2;
constexpr unsigned kZlibMethodMask = 0x0F;
constexpr unsigned kZlibDeflateMethod = 8;
constexpr unsigned kZlibHeaderCheck = 31;

std::string_view TrimmedToken(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

uInt ZlibSize(size_t size) {
    return static_cast<uInt>(std::min<size_t>(size, UINT_MAX));
}

}  // namespace

class CContentDecoder::Stage {
  public:
    virtual ~Stage() = default;
    // Decodes from the front of `in`, which it advances past what it took, into the `room`
    // bytes at `out`; `written` tells how many it gave. False on an error.
    virtual bool Run(std::string_view& in, char* out, size_t room, size_t& written) = 0;
    // Whether the stream reached its end.
    virtual bool Ended() const = 0;
};

namespace {

// gzip and deflate through zlib.
class CZlibStage : public CContentDecoder::Stage {
  public:
    enum class Kind { kGzip, kDeflate };
    explicit CZlibStage(Kind kind) : m_kind(kind) {}
    ~CZlibStage() override {
        if (m_started) {
            inflateEnd(&m_stream);
        }
    }

    bool Run(std::string_view& in, char* out, size_t room, size_t& written) override {
        written = 0;
        if (!m_started && !Begin(in)) {
            return false;
        }
        if (!m_started) {
            return true;  // the start of a deflate body, not yet enough to tell its kind
        }
        if (m_ended) {
            if (in.empty() && m_headView.empty()) {
                return true;
            }
            // Only gzip has members one after another; anything else is left over.
            if (m_kind != Kind::kGzip || inflateReset(&m_stream) != Z_OK) {
                return false;
            }
            m_ended = false;
        }
        std::string_view& source = m_head.empty() ? in : m_headView;
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(source.data()));
        m_stream.avail_in = ZlibSize(source.size());
        m_stream.next_out = reinterpret_cast<Bytef*>(out);
        m_stream.avail_out = ZlibSize(room);
        const int result = inflate(&m_stream, Z_NO_FLUSH);
        source.remove_prefix(ZlibSize(source.size()) - m_stream.avail_in);
        written = ZlibSize(room) - m_stream.avail_out;
        if (!m_head.empty() && m_headView.empty()) {
            m_head.clear();
        }
        switch (result) {
            case Z_STREAM_END:
                m_ended = true;
                return true;
            case Z_OK:
            case Z_BUF_ERROR:  // no progress possible: more input or more room is needed
                return true;
            default:
                return false;
        }
    }
    bool Ended() const override { return m_ended; }

  private:
    // Starts zlib once the kind of stream is known: a deflate body in the zlib format begins
    // with a two-byte header that names the method and checks itself, bare deflate data do not.
    bool Begin(std::string_view& in) {
        int windowBits = kZlibWindowBits + kGzipOnly;
        if (m_kind == Kind::kDeflate) {
            const size_t take = std::min(kZlibHeaderBytes - m_head.size(), in.size());
            m_head.append(in.substr(0, take));
            in.remove_prefix(take);
            if (m_head.size() < kZlibHeaderBytes) {
                return true;
            }
            const unsigned first = static_cast<unsigned char>(m_head[0]);
            const unsigned second = static_cast<unsigned char>(m_head[1]);
            const bool zlibFormat = (first & kZlibMethodMask) == kZlibDeflateMethod &&
                                    (first * 256 + second) % kZlibHeaderCheck == 0;
            windowBits = zlibFormat ? kZlibWindowBits : kBareDeflate * kZlibWindowBits;
            m_headView = m_head;
        }
        if (inflateInit2(&m_stream, windowBits) != Z_OK) {
            return false;
        }
        m_started = true;
        return true;
    }

    Kind m_kind;
    z_stream m_stream{};
    bool m_started = false;
    bool m_ended = false;
    std::string m_head;           // the first bytes of a deflate body, until zlib has them
    std::string_view m_headView;  // what zlib has not yet taken of them
};

class CBrotliStage : public CContentDecoder::Stage {
  public:
    CBrotliStage() : m_state(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr)) {}
    ~CBrotliStage() override {
        if (m_state != nullptr) {
            BrotliDecoderDestroyInstance(m_state);
        }
    }

    bool Run(std::string_view& in, char* out, size_t room, size_t& written) override {
        written = 0;
        if (m_state == nullptr) {
            return false;
        }
        if (m_ended) {
            return in.empty();  // nothing may follow the end of the stream
        }
        size_t availableIn = in.size();
        const auto* nextIn = reinterpret_cast<const uint8_t*>(in.data());
        size_t availableOut = room;
        auto* nextOut = reinterpret_cast<uint8_t*>(out);
        const BrotliDecoderResult result = BrotliDecoderDecompressStream(
            m_state, &availableIn, &nextIn, &availableOut, &nextOut, nullptr);
        in.remove_prefix(in.size() - availableIn);
        written = room - availableOut;
        if (result == BROTLI_DECODER_RESULT_SUCCESS) {
            m_ended = true;
            return in.empty();
        }
        return result != BROTLI_DECODER_RESULT_ERROR;
    }
    bool Ended() const override { return m_ended; }

  private:
    BrotliDecoderState* m_state;
    bool m_ended = false;
};

}  // namespace

CContentDecoder::CContentDecoder() = default;
CContentDecoder::~CContentDecoder() = default;

bool CContentDecoder::Start(std::string_view contentEncoding) {
    m_stages.clear();
    m_inputs.clear();
    m_progress = false;
    m_full = false;
    std::vector<std::unique_ptr<Stage>> applied;  // in the order the server applied them
    for (;;) {
        const size_t comma = contentEncoding.find(',');
        const std::string_view name = TrimmedToken(contentEncoding.substr(0, comma));
        if (EqualsNoCase(name, "gzip") || EqualsNoCase(name, "x-gzip")) {
            applied.push_back(std::make_unique<CZlibStage>(CZlibStage::Kind::kGzip));
        } else if (EqualsNoCase(name, "deflate")) {
            applied.push_back(std::make_unique<CZlibStage>(CZlibStage::Kind::kDeflate));
        } else if (EqualsNoCase(name, "br")) {
            applied.push_back(std::make_unique<CBrotliStage>());
        } else if (!name.empty() && !EqualsNoCase(name, "identity")) {
            return false;
        }
        if (applied.size() > kMostEncodings) {
            return false;
        }
        if (comma == std::string_view::npos) {
            break;
        }
        contentEncoding.remove_prefix(comma + 1);
    }
    m_stages.assign(std::make_move_iterator(applied.rbegin()),
                    std::make_move_iterator(applied.rend()));
    m_inputs.resize(m_stages.size());
    return true;
}

void CContentDecoder::Feed(std::string_view bytes) {
    if (m_inputs.empty()) {
        return;
    }
    Input& first = m_inputs.front();
    first.bytes.erase(0, first.pos);
    first.pos = 0;
    first.bytes.append(bytes);
    m_progress = true;
}

bool CContentDecoder::Decode(std::string& out, size_t most) {
    m_progress = false;
    m_full = false;
    if (m_stages.empty() || most == 0) {
        return true;
    }
    const size_t start = out.size();
    out.resize(start + most);
    size_t written = 0;
    const bool ok = Pull(m_stages.size() - 1, out.data() + start, most, written);
    out.resize(start + written);
    m_progress = m_progress || written > 0;
    m_full = written == most;
    return ok;
}

bool CContentDecoder::Pull(size_t k, char* out, size_t room, size_t& written) {
    written = 0;
    Input& input = m_inputs[k];
    for (;;) {
        std::string_view in(input.bytes.data() + input.pos, input.bytes.size() - input.pos);
        const size_t before = in.size();
        size_t gave = 0;
        if (!m_stages[k]->Run(in, out + written, room - written, gave)) {
            return false;
        }
        input.pos += before - in.size();
        written += gave;
        const bool moved = gave > 0 || in.size() != before;
        m_progress = m_progress || moved;
        if (written == room) {
            return true;
        }
        if (input.pos < input.bytes.size()) {
            if (!moved) {
                return true;  // it can take no more for now
            }
            continue;
        }
        if (k == 0) {
            return true;  // the rest of the body is still to come
        }
        // This stage's input is used up: the stage before gives the next piece.
        input.bytes.resize(kStagePiece);
        input.pos = 0;
        size_t filled = 0;
        const bool ok = Pull(k - 1, input.bytes.data(), kStagePiece, filled);
        input.bytes.resize(filled);
        if (!ok) {
            return false;
        }
        if (filled == 0 && !moved) {
            return true;
        }
    }
}

bool CContentDecoder::InputLeft() const {
    return std::any_of(m_inputs.begin(), m_inputs.end(),
                       [](const Input& input) { return input.pos < input.bytes.size(); });
}

bool CContentDecoder::HasWork() const {
    return m_progress && (m_full || InputLeft());
}

bool CContentDecoder::Finished() const {
    return !InputLeft() && std::all_of(m_stages.begin(), m_stages.end(),
                                       [](const auto& stage) { return stage->Ended(); });
}
