#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

class CHttpFile;
class CStopRequest;

// An HTTP client session: the user agent it sends and the stop request its transfers obey.
// Proxies are those of the standard environment variables (http_proxy, https_proxy,
// no_proxy); redirects are followed. Only http and https URLs are fetched, also after a
// redirect. A connection on which nothing arrives for the stall timeout (CStallTimeout) fails.
// The first request starts CCurlLibrary.
class CInternetSession {
  public:
    CInternetSession(std::string userAgent, CStopRequest* stop);
    ~CInternetSession();
    CInternetSession(const CInternetSession&) = delete;
    CInternetSession& operator=(const CInternetSession&) = delete;

    // Sends a GET for `url` and waits for the head of a 200 (OK) response: null when the URL
    // is not http or https, the server cannot be reached, it answers with another status (also
    // another success, such as 204 or 206), the head's framing is invalid, the transfer fails
    // before the body, the stop request is set, or libcurl cannot be loaded. A body that
    // decodes to more than `bodyLimit` bytes fails the transfer once it passes them, from its
    // very first piece on.
    std::unique_ptr<CHttpFile> OpenURL(const std::string& url,
                                       uint64_t bodyLimit = std::numeric_limits<uint64_t>::max());
    void Close() {}

  private:
    std::string m_userAgent;
    CStopRequest* m_stop;
};
