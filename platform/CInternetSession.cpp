#include "platform/CInternetSession.h"

#include <utility>

#include "platform/AsciiCase.h"
#include "platform/CCurlLibrary.h"
#include "platform/CHttpFile.h"
#include "platform/CStallTimeout.h"

namespace {

// The scheme of `url`, lower-cased: the letters before "://", empty when there are none.
std::string Scheme(const std::string& url) {
    const size_t mark = url.find("://");
    if (mark == std::string::npos) {
        return {};
    }
    return LowerAsciiCopy(std::string_view(url).substr(0, mark));
}

}  // namespace

CInternetSession::CInternetSession(std::string userAgent, CStopRequest* stop)
    : m_userAgent(std::move(userAgent)), m_stop(stop) {}

CInternetSession::~CInternetSession() = default;

std::unique_ptr<CHttpFile> CInternetSession::OpenURL(const std::string& url, uint64_t bodyLimit) {
    const std::string scheme = Scheme(url);
    if (scheme != "http" && scheme != "https") {
        return nullptr;
    }
    // Without the HTTP library nothing can be fetched: a failure like any other.
    if (!CCurlLibrary::Startup()) {
        return nullptr;
    }
    return CHttpFile::Request(url, m_userAgent, m_stop, CStallTimeout::Current().Seconds(),
                              bodyLimit);
}
