#include "platform/CHttpFile.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "platform/AsciiCase.h"
#include "platform/CContentDecoder.h"
#include "platform/CCurlFunctions.h"
#include "platform/CInternetException.h"
#include "platform/CStopRequest.h"

namespace {

// The longest wait for network activity in one go; the stop request and curl's own timers
// end it sooner.
constexpr int kPollMilliseconds = 1000;
constexpr long kMaxRedirects = 20;
constexpr const char* kAllowedProtocols = "http,https";
constexpr long kHttpSuccessFirst = 200;
constexpr long kHttpSuccessLast = 299;
// The one answer whose body is the file asked for, whole.
constexpr long kHttpOk = 200;
// The most body text decoded in one go, while no whole line is at hand.
constexpr size_t kDecodePiece = size_t{64} << 10;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

// The value of the header line `line` when it is a field called `name` (with its ":"), else
// nothing.
std::optional<std::string_view> FieldValue(std::string_view line, std::string_view name) {
    if (!StartsWithNoCase(line, name)) {
        return std::nullopt;
    }
    return line.substr(name.size());
}

// Whether `length` is a plain decimal number that a signed 64-bit count holds.
bool IsPlainLength(std::string_view length) {
    if (length.empty() ||
        !std::all_of(length.begin(), length.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    int64_t value = 0;
    const std::from_chars_result read =
        std::from_chars(length.data(), length.data() + length.size(), value);
    return read.ec == std::errc() && read.ptr == length.data() + length.size();
}

// A length as written, without leading zeros, so that equal numbers compare equal.
std::string_view WithoutLeadingZeros(std::string_view length) {
    while (length.size() > 1 && length.front() == '0') {
        length.remove_prefix(1);
    }
    return length;
}

}  // namespace

// One easy handle on its own multi handle, so that the wait for data can be woken.
struct CHttpFile::Transfer {
    const CCurlFunctions& curl = CCurlFunctions::Loaded();
    CStopRequest* stop = nullptr;
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    bool added = false;

    std::string pending;  // body text not yet handed out, from `pos` on
    size_t pos = 0;
    size_t scan = 0;        // no line feed in pending before this
    bool hasLine = false;   // pending may hold a whole line: the next network data waits
    bool paused = false;    // curl holds a piece of the body for later
    bool headDone = false;  // the head of the final response has arrived
    bool done = false;
    CURLcode result = CURLE_OK;
    uint64_t received = 0;  // body bytes as decoded
    uint64_t bodyLimit = std::numeric_limits<uint64_t>::max();

    // The head being received, and the one Content-Length it may announce: Content-Length
    // fields (or list members) that differ, or one that is no count, make the framing invalid.
    bool inHead = false;
    std::optional<std::string> headLength;
    // The body's encodings, as the head lists them, and their decoding: the body comes as sent,
    // so that the end of each compressed stream can be checked.
    std::string headEncoding;
    CContentDecoder decoder;

    ~Transfer() { End(); }

    void End() {
        if (stop != nullptr) {
            stop->ClearWaker();
        }
        if (added) {
            curl.multi_remove_handle(multi, easy);
            added = false;
        }
        if (easy != nullptr) {
            curl.easy_cleanup(easy);
            easy = nullptr;
        }
        if (multi != nullptr) {
            curl.multi_cleanup(multi);
            multi = nullptr;
        }
        done = true;
    }

    long ResponseCode() const {
        long code = 0;
        if (easy == nullptr || curl.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code) != CURLE_OK) {
            return 0;
        }
        return code;
    }

    static bool IsSuccess(long code) {
        return code >= kHttpSuccessFirst && code <= kHttpSuccessLast;
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* context) {
        auto* self = static_cast<Transfer*>(context);
        const size_t bytes = size * count;
        self->headDone = true;
        if (self->hasLine || self->DecoderBusy()) {
            self->paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        if (self->decoder.Decodes()) {
            self->decoder.Feed(std::string_view(data, bytes));
            return self->DecodeSome() ? bytes : 0;  // 0: a write error, the transfer fails
        }
        // `received` never passes the limit: what would pass it is refused.
        if (self->pending.size() - self->pos > kMaxLineBytes || self->received > self->bodyLimit ||
            bytes > self->bodyLimit - self->received) {
            return 0;  // a write error: the transfer fails
        }
        self->pending.append(data, bytes);
        self->received += bytes;
        if (std::memchr(data, '\n', bytes) != nullptr) {
            self->hasLine = true;
        }
        return bytes;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* context) {
        auto* self = static_cast<Transfer*>(context);
        const size_t bytes = size * count;
        const std::string_view line(data, bytes);
        if (line.starts_with("HTTP/")) {
            // Each answer of the exchange (an interim one, a redirect, the final one) comes
            // with a head of its own.
            self->inHead = true;
            self->headLength.reset();
            self->headEncoding.clear();
            return bytes;
        }
        if (!self->inHead) {
            return bytes;  // trailer fields after a chunked body
        }
        if (line == "\r\n" || line == "\n") {
            self->inHead = false;
            // Redirects and interim answers have heads of their own; only a success is final.
            if (IsSuccess(self->ResponseCode())) {
                self->headDone = true;
                if (!self->decoder.Start(self->headEncoding)) {
                    return 0;  // an encoding the program cannot decode: the transfer fails
                }
            }
            return bytes;
        }
        const std::optional<std::string_view> length = FieldValue(line, "content-length:");
        if (length.has_value() && !self->TakeLength(*length)) {
            return 0;  // invalid framing: the transfer fails
        }
        if (const auto encoding = FieldValue(line, "content-encoding:")) {
            self->headEncoding.append(",").append(Trimmed(*encoding));
        }
        return bytes;
    }

    // Whether the decoder holds body text still to be decoded.
    bool DecoderBusy() const { return decoder.Decodes() && decoder.HasWork(); }

    // Decodes what the decoder holds until a whole line is at hand or it needs more of the
    // body. False when the body is not of its encoding, a line grows past kMaxLineBytes or the
    // body passes its limit.
    bool DecodeSome() {
        while (!hasLine && decoder.HasWork()) {
            if (received > bodyLimit) {
                return false;
            }
            const uint64_t room = bodyLimit - received;
            // One byte past the limit is enough to tell that the body passes it.
            const size_t most = room < kDecodePiece ? static_cast<size_t>(room) + 1 : kDecodePiece;
            const size_t before = pending.size();
            if (!decoder.Decode(pending, most)) {
                return false;
            }
            const size_t got = pending.size() - before;
            received += got;
            if (received > bodyLimit) {
                return false;
            }
            if (std::memchr(pending.data() + before, '\n', got) != nullptr) {
                hasLine = true;
            } else if (pending.size() - pos > kMaxLineBytes) {
                return false;
            }
        }
        return true;
    }

    // Takes the members of one Content-Length field; false when one differs from a length the
    // head announced before.
    bool TakeLength(std::string_view field) {
        for (;;) {
            const size_t comma = field.find(',');
            const std::string_view member = WithoutLeadingZeros(Trimmed(field.substr(0, comma)));
            if (!IsPlainLength(member)) {
                return false;
            }
            if (!headLength.has_value()) {
                headLength.emplace(member);
            } else if (*headLength != member) {
                return false;
            }
            if (comma == std::string_view::npos) {
                return true;
            }
            field.remove_prefix(comma + 1);
        }
    }

    bool Setup(const std::string& url, const std::string& agent, long stallSeconds) {
        if (!curl.Complete()) {
            return false;
        }
        multi = curl.multi_init();
        easy = curl.easy_init();
        if (multi == nullptr || easy == nullptr) {
            return false;
        }
        bool ok = true;
        const auto set = [&](CURLoption option, auto value) {
            ok = ok && curl.easy_setopt(easy, option, value) == CURLE_OK;
        };
        set(CURLOPT_URL, url.c_str());
        set(CURLOPT_USERAGENT, agent.c_str());
        set(CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
        set(CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
        // The encodings the program decodes itself, and only those; curl hands the body over
        // as sent.
        set(CURLOPT_ACCEPT_ENCODING, CContentDecoder::kAcceptEncoding);
        set(CURLOPT_HTTP_CONTENT_DECODING, 0L);
        set(CURLOPT_FOLLOWLOCATION, 1L);
        set(CURLOPT_MAXREDIRS, kMaxRedirects);
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_CONNECTTIMEOUT, stallSeconds);
        set(CURLOPT_LOW_SPEED_LIMIT, 1L);
        set(CURLOPT_LOW_SPEED_TIME, stallSeconds);
        set(CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
        set(CURLOPT_WRITEDATA, static_cast<void*>(this));
        set(CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
        set(CURLOPT_HEADERDATA, static_cast<void*>(this));
        if (!ok || curl.multi_add_handle(multi, easy) != CURLM_OK) {
            return false;
        }
        added = true;
        if (stop != nullptr) {
            CURLM* handle = multi;
            const CCurlFunctions* functions = &curl;
            stop->SetWaker([functions, handle]() { functions->multi_wakeup(handle); });
        }
        return true;
    }

    bool Stopping() const { return stop != nullptr && stop->IsRequested(); }

    void Perform() {
        int running = 0;
        if (curl.multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            done = true;
            return;
        }
        int left = 0;
        while (CURLMsg* message = curl.multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                result = message->data.result;
                done = true;
            }
        }
    }

    // Lets the transfer go on until something arrives, it ends, or the stop is requested.
    void Pump() {
        if (Stopping()) {
            throw CInternetException("stopped");
        }
        if (DecoderBusy()) {
            if (!DecodeSome()) {
                result = CURLE_BAD_CONTENT_ENCODING;
                done = true;
            }
            return;
        }
        const size_t before = pending.size();
        const bool headBefore = headDone;
        if (paused) {
            paused = false;
            // Resuming hands over what curl held back meanwhile: a refusal there (a body not of
            // its encoding, a line or body past its limit) fails the transfer.
            const CURLcode resumed = curl.easy_pause(easy, CURLPAUSE_CONT);
            if (resumed != CURLE_OK) {
                result = resumed;
                done = true;
                return;
            }
        }
        Perform();
        if (done || pending.size() != before || headDone != headBefore) {
            return;
        }
        curl.multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
        if (Stopping()) {
            throw CInternetException("stopped");
        }
        Perform();
    }

    void Take(size_t end, std::string& line) {
        line.clear();
        for (size_t i = pos; i < end; ++i) {
            if (pending[i] != '\r') {
                line.push_back(pending[i]);
            }
        }
    }

    void CheckComplete() {
        if (result != CURLE_OK) {
            throw CInternetException("transfer failed");
        }
        // The announced length is that of the body as sent, before any decoding.
        curl_off_t announced = -1;
        curl_off_t sent = -1;
        if (easy != nullptr &&
            curl.easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
            curl.easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &sent) == CURLE_OK &&
            announced >= 0 && announced != sent) {
            throw CInternetException("body ends short of its length");
        }
        // Each compressed stream carries its own end, which a body cut short lacks.
        if (decoder.Decodes() && !decoder.Finished()) {
            throw CInternetException("compressed body ends before its end");
        }
    }

    // Whether the transfer has ended and nothing of it is left to decode.
    bool Ended() const { return done && (result != CURLE_OK || !DecoderBusy()); }
};

CHttpFile::CHttpFile(std::unique_ptr<Transfer> transfer) : m_transfer(std::move(transfer)) {}

CHttpFile::~CHttpFile() = default;

std::unique_ptr<CHttpFile> CHttpFile::Request(const std::string& url, const std::string& agent,
                                              CStopRequest* stop, long stallSeconds,
                                              uint64_t bodyLimit) {
    auto transfer = std::make_unique<Transfer>();
    transfer->stop = stop;
    // Before the transfer starts: the first piece of the body may come with the head.
    transfer->bodyLimit = bodyLimit;
    if (!transfer->Setup(url, agent, stallSeconds)) {
        return nullptr;
    }
    try {
        while (!transfer->headDone && !transfer->done) {
            transfer->Pump();
        }
    } catch (const CInternetException&) {
        return nullptr;
    }
    if (transfer->done && transfer->result != CURLE_OK) {
        return nullptr;
    }
    // Any other answer, a success among them (204 No Content, 206 Partial Content, ...), does
    // not bring the whole file.
    if (transfer->ResponseCode() != kHttpOk) {
        return nullptr;
    }
    return std::unique_ptr<CHttpFile>(new CHttpFile(std::move(transfer)));
}

bool CHttpFile::QueryContentLength(uint32_t& length) const {
    Transfer& t = *m_transfer;
    curl_off_t announced = -1;
    if (t.easy == nullptr ||
        t.curl.easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) != CURLE_OK ||
        announced < 0 || announced > std::numeric_limits<uint32_t>::max()) {
        return false;
    }
    length = static_cast<uint32_t>(announced);
    return true;
}

bool CHttpFile::ReadString(std::string& line) {
    Transfer& t = *m_transfer;
    for (;;) {
        const char* start = t.pending.data();
        const auto* found =
            static_cast<const char*>(std::memchr(start + t.scan, '\n', t.pending.size() - t.scan));
        if (found != nullptr) {
            const size_t end = static_cast<size_t>(found - start);
            t.Take(end, line);
            t.pos = end + 1;
            t.scan = t.pos;
            return true;
        }
        t.scan = t.pending.size();
        t.hasLine = false;
        if (t.pending.size() - t.pos > kMaxLineBytes) {
            throw CInternetException("line too long");
        }
        if (t.Ended()) {
            // The unfinished end of a failed or short body is no line.
            t.CheckComplete();
            if (t.pos < t.pending.size()) {
                t.Take(t.pending.size(), line);
                t.pos = t.scan = t.pending.size();
                return true;
            }
            line.clear();
            return false;
        }
        // What is left is the start of the next line: keep only that.
        t.pending.erase(0, t.pos);
        t.scan -= t.pos;
        t.pos = 0;
        t.Pump();
    }
}

void CHttpFile::Close() {
    Transfer& t = *m_transfer;
    t.End();
    t.result = CURLE_OK;
    t.pending.clear();
    t.pos = t.scan = 0;
    t.decoder.Start({});  // drops what was still to be decoded
}
