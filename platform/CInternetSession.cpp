#include "platform/CInternetSession.h"

#include <atomic>
#include <utility>

#include "platform/CCurlLibrary.h"
#include "platform/CHttpFile.h"

namespace {

constexpr long kDefaultStallSeconds = 60;
std::atomic<long> g_stallSeconds{kDefaultStallSeconds};

// The scheme of `url`, lower-cased: the letters before "://", empty when there are none.
std::string Scheme(const std::string& url) {
    const size_t mark = url.find("://");
    if (mark == std::string::npos) {
        return {};
    }
    std::string scheme = url.substr(0, mark);
    for (char& c : scheme) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return scheme;
}

}  // namespace

CInternetSession::CInternetSession(std::string userAgent, CStopRequest* stop)
    : m_userAgent(std::move(userAgent)), m_stop(stop) {}

CInternetSession::~CInternetSession() = default;

std::unique_ptr<CHttpFile> CInternetSession::OpenURL(const std::string& url) {
    const std::string scheme = Scheme(url);
    if (scheme != "http" && scheme != "https") {
        return nullptr;
    }
    // Without the HTTP library nothing can be fetched: a failure like any other.
    if (!CCurlLibrary::Startup()) {
        return nullptr;
    }
    return CHttpFile::Request(url, m_userAgent, m_stop, StallTimeout());
}

void CInternetSession::SetStallTimeout(long seconds) {
    g_stallSeconds.store(seconds > 0 ? seconds : kDefaultStallSeconds);
}

long CInternetSession::StallTimeout() {
    return g_stallSeconds.load();
}
