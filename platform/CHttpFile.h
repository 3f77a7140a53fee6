#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CStopRequest;

// The response of one HTTP GET (see CInternetSession::OpenURL), read line by line while it
// arrives. It holds at most one line and one network buffer at a time. The request offers the
// content encodings of CContentDecoder, and the body is read decoded by it; any other encoding,
// a body that breaks the rules of its encoding, and a compressed body that stops before the end
// of its stream (however its end was framed) fail the transfer. A head whose Content-Length
// fields differ, or hold anything but a plain decimal number that 64 bits hold (invalid
// framing), fails it before any of the body is read.
class CHttpFile {
  public:
    // A line without a line feed that grows past this fails the transfer.
    static constexpr size_t kMaxLineBytes = size_t{64} << 20;

    ~CHttpFile();
    CHttpFile(const CHttpFile&) = delete;
    CHttpFile& operator=(const CHttpFile&) = delete;

    // The Content-Length the server announced, when it announced one that fits 32 bits: the
    // length of the body as sent, before decoding.
    bool QueryContentLength(uint32_t& length) const;

    // The next line of the body, split at line feeds: without its line feed, every carriage
    // return dropped. A last line without a line feed is a line like any other. At the end of
    // the body: an empty line and false. Throws CInternetException when the transfer fails,
    // the body ends short of its announced length or of its compressed stream, a line grows
    // past kMaxLineBytes, the body passes its limit (see CInternetSession::OpenURL), or the stop
    // request is set; the wait for data ends at once when the stop is requested.
    bool ReadString(std::string& line);

    // Ends the transfer; reading afterwards gives the end.
    void Close();

  private:
    friend class CInternetSession;
    struct Transfer;
    explicit CHttpFile(std::unique_ptr<Transfer> transfer);
    // Starts the GET and waits for the head of the response (see CInternetSession::OpenURL).
    static std::unique_ptr<CHttpFile> Request(const std::string& url, const std::string& agent,
                                              CStopRequest* stop, long stallSeconds,
                                              uint64_t bodyLimit);

    std::unique_ptr<Transfer> m_transfer;
};
