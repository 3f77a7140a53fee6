/*
 * Drives one browser page through a chain of requests and replies. Receive() cuts the input into
 * messages and Handle() sorts them: one with an id goes to HandleReply(), the rest to the target
 * or page handler by their session. Send() queues each command and notes in m_pending what its
 * reply must trigger, so a step continues when its reply arrives and nothing blocks. Taking a page
 * runs from Attach() to a session, then to Page.enable and the window lookup; requests made too
 * early wait in members until the step they need is done.
 */
#include "web/CDevToolsClient.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "web/BrowserDispIds.h"

using nlohmann::json;

namespace {

// A NUL can end a message because JSON text writes a zero character inside a string as an escape,
// never as a raw byte.
constexpr char kMessageEnd = '\0';

// The window states of Browser.setWindowBounds and Browser.getWindowBounds.
constexpr const char* kNormalState = "normal";
constexpr const char* kMinimizedState = "minimized";

// The text member `key` of `object`, "" when it is missing or not text.
std::string Text(const json& object, const char* key) {
    if (!object.is_object()) {
        return {};
    }
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The object member `key` of `object`, null when it is missing or not an object.
const json* Object(const json& object, const char* key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto it = object.find(key);
    // The pointer leads into `object` and is valid only as long as that value lives.
    return it != object.end() && it->is_object() ? &*it : nullptr;
}

const json& Params(const json& message) {
    // Shared empty object, so that the reference returned stays valid when a message has no
    // parameters.
    static const json none = json::object();
    const json* params = Object(message, "params");
    return params != nullptr ? *params : none;
}

CDevToolsClient::Event MakeEvent(DISPID dispid, DISPPARAMS params = {}) {
    return {dispid, std::move(params)};
}

}  // namespace

CDevToolsClient::CDevToolsClient() = default;

CDevToolsClient::~CDevToolsClient() = default;

// Ids count up from 1. A command sent with Reply::None leaves no entry in m_pending, so its reply
// is dropped in Handle(). The entry keeps the target of the moment of sending, by which
// HandleReply() recognises replies that came too late.
void CDevToolsClient::Send(const char* method, const json& params, bool onPage, Reply reply,
                           bool visible) {
    json message = {{"id", ++m_lastId}, {"method", method}, {"params", params}};
    if (onPage) {
        message["sessionId"] = m_session;
    }
    // Text that is not UTF-8 cannot travel in JSON: such bytes become U+FFFD.
    m_output += message.dump(-1, ' ', false, json::error_handler_t::replace);
    m_output += kMessageEnd;
    if (reply != Reply::None) {
        m_pending[m_lastId] = {reply, m_target, visible};
    }
}

void CDevToolsClient::Start() {
    Send("Target.setDiscoverTargets", {{"discover", true}});
}

void CDevToolsClient::Navigate(const std::string& url) {
    m_pendingUrl = url;
    SendNavigate();
}

// Tried both when a URL is asked for and when Page.enable is answered; clearing the URL makes it
// go out once. Attach() leaves m_pendingUrl alone, so a URL still waiting when the page changes
// goes to the next page.
void CDevToolsClient::SendNavigate() {
    if (m_pageReady && m_pendingUrl) {
        Send("Page.navigate", {{"url", *m_pendingUrl}}, true);
        m_pendingUrl.reset();
    }
}

void CDevToolsClient::SetWindowVisible(bool visible) {
    m_visible = visible;
    SendWindowState();
}

// m_visible is kept after sending, unlike the pending URL, so the window of each page taken later
// is put in the same state.
void CDevToolsClient::SendWindowState() {
    if (m_windowId && m_visible) {
        SendWindowBounds(*m_visible);
    }
}

void CDevToolsClient::SendWindowBounds(bool visible) {
    Send("Browser.setWindowBounds",
         {{"windowId", *m_windowId},
          {"bounds", {{"windowState", visible ? kNormalState : kMinimizedState}}}},
         false, Reply::WindowBounds, visible);
}

void CDevToolsClient::BringToFront() {
    m_pendingFront = true;
    SendBringToFront();
}

void CDevToolsClient::SendBringToFront() {
    // The session is needed as well as the window, because the reply leads to Page.bringToFront,
    // which is sent on the page.
    if (m_pendingFront && m_windowId && !m_session.empty()) {
        // The window's state decides whether it is restored first.
        Send("Browser.getWindowBounds", {{"windowId", *m_windowId}}, false, Reply::FrontBounds);
        m_pendingFront = false;
    }
}

// Drops what belonged to the previous page or session and asks for a new session. m_target must be
// set before Send(), which stamps the request with it; otherwise the reply would be taken for one
// about another page. Wishes not yet met (URL, visibility, front) are kept.
void CDevToolsClient::Attach(const std::string& target) {
    m_target = target;
    m_session.clear();
    m_pageReady = false;
    m_windowId.reset();
    m_title.clear();
    // With "flatten", the page's messages travel on this same pipe and are told apart by their
    // sessionId.
    Send("Target.attachToTarget", {{"targetId", target}, {"flatten", true}}, false, Reply::Attach);
}

std::vector<CDevToolsClient::Event> CDevToolsClient::Receive(const char* data, std::size_t size) {
    std::vector<Event> events;
    m_input.append(data, size);
    std::size_t start = 0;
    for (std::size_t end = m_input.find(kMessageEnd); end != std::string::npos;
         end = m_input.find(kMessageEnd, start)) {
        // The last argument turns exceptions off: bad text gives a discarded value, which is not
        // an object and so is passed over below.
        const json message =
            json::parse(m_input.begin() + static_cast<std::ptrdiff_t>(start),
                        m_input.begin() + static_cast<std::ptrdiff_t>(end), nullptr, false);
        start = end + 1;
        // Once the last page has closed, the remaining messages are still cut off the input but
        // raise nothing.
        if (!m_quit && message.is_object()) {
            try {
                Handle(message, events);
            } catch (const json::exception&) {
                // A message of an unexpected shape is skipped like one that is not JSON.
            }
        }
    }
    // Keeps an unfinished message for the next call: with "AB", NUL, "CD" in the buffer, start
    // ends at 3 and "CD" stays.
    m_input.erase(0, start);
    return events;
}

void CDevToolsClient::Handle(const json& message, std::vector<Event>& events) {
    const auto id = message.find("id");
    if (id != message.end()) {
        if (!id->is_number_integer()) {
            return;
        }
        const auto pending = m_pending.find(id->get<int>());
        if (pending != m_pending.end()) {
            // Copied because the entry is erased first; HandleReply() may add new entries through
            // Send().
            const Pending what = pending->second;
            m_pending.erase(pending);
            HandleReply(what, message, events);
        }
        return;
    }
    const std::string method = Text(message, "method");
    const std::string session = Text(message, "sessionId");
    if (session.empty()) {
        // A message without a session is about the browser's targets. One from a session other
        // than the current one, such as that of a page given up, matches neither branch and is
        // dropped.
        HandleTargetEvent(method, Params(message), events);
    } else if (session == m_session) {
        HandlePageEvent(method, Params(message), events);
    }
}

void CDevToolsClient::HandleReply(const Pending& pending, const json& message,
                                  std::vector<Event>& events) {
    // Null when the browser answered with an error.
    const json* result = Object(message, "result");
    if (pending.target != m_target) {
        return;  // about a page that is no longer the one under control
    }
    switch (pending.reply) {
        case Reply::Attach:
            if (result == nullptr || Text(*result, "sessionId").empty()) {
                // The page went away before it could be taken; a later report tells which
                // page is next.
                return;
            }
            // Must be set before Page.enable is sent, since Send() copies m_session into page
            // commands.
            m_session = Text(*result, "sessionId");
            Send("Page.enable", json::object(), true, Reply::PageEnable);
            Send("Browser.getWindowForTarget", {{"targetId", m_target}}, false,
                 Reply::WindowForTarget);
            break;
        case Reply::PageEnable:
            // Page events arrive from now on; a navigation sent earlier could end unreported.
            m_pageReady = true;
            SendNavigate();
            break;
        case Reply::WindowForTarget:
            if (result != nullptr && result->contains("windowId") &&
                (*result)["windowId"].is_number_integer()) {
                m_windowId = (*result)["windowId"].get<long long>();
                SendWindowState();
                SendBringToFront();
            }
            break;
        case Reply::FrontBounds:
            if (!m_windowId || m_session.empty()) {
                // The page is being taken again: asked once more when its window is known.
                m_pendingFront = true;
                break;
            }
            if (result != nullptr) {
                const json* bounds = Object(*result, "bounds");
                if (bounds != nullptr && Text(*bounds, "windowState") == kMinimizedState) {
                    // Queued ahead of Page.bringToFront, so the window is restored first.
                    // m_visible stays as it was, but the reply still raises OnVisible with true.
                    SendWindowBounds(true);
                }
            }
            Send("Page.bringToFront", json::object(), true);
            break;
        case Reply::WindowBounds:
            if (result != nullptr) {
                // Reports the state that was asked for, carried in the pending entry, as the reply
                // is not read for it.
                events.push_back(MakeEvent(DISPID_ONVISIBLE, {pending.visible}));
            }
            break;
        case Reply::TargetInfo:
            if (result != nullptr) {
                if (const json* info = Object(*result, "targetInfo")) {
                    TitleSeen(Text(*info, "title"), events);
                }
            }
            break;
        case Reply::None:
            break;
    }
}

void CDevToolsClient::HandleTargetEvent(const std::string& method, const json& params,
                                        std::vector<Event>& events) {
    if (method == "Target.targetCreated" || method == "Target.targetInfoChanged") {
        const json* info = Object(params, "targetInfo");
        if (info == nullptr || Text(*info, "type") != "page") {
            return;
        }
        const std::string id = Text(*info, "targetId");
        if (id.empty()) {
            return;
        }
        // Either event may be the first to name a page; the list makes sure that a page counts as
        // new once. If A is under control and B appears with A as its opener, NewWindow2 is raised
        // for B and A stays under control.
        if (std::find(m_pages.begin(), m_pages.end(), id) == m_pages.end()) {
            m_pages.push_back(id);
            if (!m_target.empty() && Text(*info, "openerId") == m_target) {
                // The page opened a window of its own (a link or a script); it opens as usual.
                events.push_back(MakeEvent(DISPID_NEWWINDOW2, {id, false}));
            }
        }
        if (m_target.empty()) {
            // Happens for the first page reported; later ones are just listed until the current
            // one closes.
            Attach(id);
        } else if (id == m_target && !m_session.empty()) {
            TitleSeen(Text(*info, "title"), events);
        }
    } else if (method == "Target.targetDestroyed") {
        // A page whose renderer crashed is still a window that can be navigated: only a
        // closed one counts.
        const std::string id = Text(params, "targetId");
        m_pages.erase(std::remove(m_pages.begin(), m_pages.end(), id), m_pages.end());
        if (id != m_target) {
            return;
        }
        m_target.clear();
        m_session.clear();
        m_pageReady = false;
        if (m_pages.empty()) {
            m_quit = true;
            events.push_back(MakeEvent(DISPID_ONQUIT));
        } else {
            // The newest page left takes over: with A, B and C listed and A closed, C is next.
            Attach(m_pages.back());
        }
    } else if (method == "Target.detachedFromTarget") {
        if (!m_session.empty() && Text(params, "sessionId") == m_session) {
            // The session ended without the page being reported closed, so the same page is taken
            // again with a new session.
            Attach(m_target);
        }
    }
}

// Titles come from target reports and from Target.getTargetInfo replies, so the same one may
// arrive twice; the comparison lets it through once. After Attach() the known title is empty, so
// an empty first title raises nothing.
void CDevToolsClient::TitleSeen(const std::string& title, std::vector<Event>& events) {
    if (title != m_title) {
        m_title = title;
        events.push_back(MakeEvent(DISPID_TITLECHANGE, {title}));
    }
}

void CDevToolsClient::HandlePageEvent(const std::string& method, const json& params,
                                      std::vector<Event>& events) {
    const std::string frame = Text(params, "frameId");
    if (method == "Page.frameStartedNavigating") {
        // The frame and URL come from the browser; the other parameters are fixed values that fill
        // their positions.
        events.push_back(MakeEvent(
            DISPID_BEFORENAVIGATE2,
            {frame, Text(params, "url"), 0L, std::string(), std::string(), std::string(), false}));
    } else if (method == "Page.frameNavigated") {
        const json* f = Object(params, "frame");
        if (f == nullptr) {
            return;
        }
        // The fragment is reported apart from the address: "page.html" and "#top" give
        // "page.html#top".
        const std::string url = Text(*f, "url") + Text(*f, "urlFragment");
        // A frame without a parent is the main one. Inner frames raise the event too but leave
        // m_location alone.
        if (Text(*f, "parentId").empty()) {
            m_location = url;
        }
        events.push_back(MakeEvent(DISPID_NAVIGATECOMPLETE2, {Text(*f, "id"), url}));
    } else if (method == "Page.navigatedWithinDocument") {
        // Here and in the loading events below, the main frame is recognised by its id being equal
        // to the page's target id.
        if (frame == m_target) {
            m_location = Text(params, "url");
        }
    } else if (method == "Page.domContentEventFired" || method == "Page.loadEventFired") {
        // A page's own title is not always reported when the document sets it: it is asked
        // for once the document is read and once it is complete.
        Send("Target.getTargetInfo", {{"targetId", m_target}}, false, Reply::TargetInfo);
        if (method == "Page.loadEventFired") {
            events.push_back(MakeEvent(DISPID_DOCUMENTCOMPLETE, {m_target, m_location}));
        }
    } else if (method == "Page.frameStartedLoading" && frame == m_target) {
        events.push_back(MakeEvent(DISPID_DOWNLOADBEGIN));
    } else if (method == "Page.frameStoppedLoading" && frame == m_target) {
        events.push_back(MakeEvent(DISPID_DOWNLOADCOMPLETE));
    }
}
