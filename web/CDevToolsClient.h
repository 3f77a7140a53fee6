#pragma once

#include <cstddef>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/CDispatchMap.h"

// The program's side of a conversation with a browser over the DevTools protocol: JSON
// messages, each ended by a NUL byte, in both directions. The client keeps one page of the
// browser under control (the first page, then another one when that page is closed) and turns
// what the browser reports about it into the browser events of the wrapper's dispatch map.
//
// It does no input or output itself: bytes read from the browser go into Receive(), which
// gives the events they complete, and the commands to send pile up in Output() until the
// caller has written them.
class CDevToolsClient {
  public:
    // One browser event: its dispatch identifier and its parameters in order.
    struct Event {
        DISPID dispid;
        DISPPARAMS params;
    };

    CDevToolsClient();
    ~CDevToolsClient();
    CDevToolsClient(const CDevToolsClient&) = delete;
    CDevToolsClient& operator=(const CDevToolsClient&) = delete;

    // Asks the browser for its pages and takes control of the first one.
    void Start();
    // Sends the page to `url` (UTF-8). Before the page is under control, the last URL asked
    // for is kept and sent as soon as it is.
    void Navigate(const std::string& url);
    // Restores (true) or minimises (false) the page's window, as soon as the window is known.
    void SetWindowVisible(bool visible);
    // Brings the page's window to the front, restoring it first when it is minimised (a
    // window the user made larger keeps its size), as soon as the window is known.
    void BringToFront();

    // Takes bytes read from the browser; gives the events that the complete messages among
    // them raise, in order. Messages that are not JSON, or not of the protocol, are skipped.
    std::vector<Event> Receive(const char* data, std::size_t size);

    // The bytes still to be written to the browser; the caller erases what it has written.
    std::string& Output() { return m_output; }

    // True once the browser has no page left (its last window was closed); the OnQuit event
    // has then been given, and nothing more is.
    bool HasQuit() const { return m_quit; }
    // True once a page is under control and reports its events: a navigation asked for now
    // is sent at once.
    bool IsReady() const { return m_pageReady; }
    // The address that the page's main frame shows, "" before the first page is shown.
    const std::string& LocationURL() const { return m_location; }

  private:
    enum class Reply {
        None,
        Attach,
        PageEnable,
        WindowForTarget,
        WindowBounds,
        TargetInfo,
        FrontBounds
    };
    struct Pending {
        Reply reply;
        std::string target;
        bool visible;
    };

    void Send(const char* method, const nlohmann::json& params, bool onPage = false,
              Reply reply = Reply::None, bool visible = false);
    void Handle(const nlohmann::json& message, std::vector<Event>& events);
    void HandleReply(const Pending& pending, const nlohmann::json& message,
                     std::vector<Event>& events);
    void HandleTargetEvent(const std::string& method, const nlohmann::json& params,
                           std::vector<Event>& events);
    void HandlePageEvent(const std::string& method, const nlohmann::json& params,
                         std::vector<Event>& events);
    void Attach(const std::string& target);
    void SendNavigate();
    void SendWindowState();
    // Asks for the window to be restored (true) or minimised (false); the window is known.
    void SendWindowBounds(bool visible);
    void SendBringToFront();
    // Raises TitleChange when `title` is not the page's title as last reported.
    void TitleSeen(const std::string& title, std::vector<Event>& events);

    std::string m_input;
    std::string m_output;
    int m_lastId = 0;
    std::map<int, Pending> m_pending;
    std::vector<std::string> m_pages;  // every page of the browser, oldest first
    std::string m_target;
    std::string m_session;
    bool m_pageReady = false;
    std::optional<long long> m_windowId;
    std::optional<bool> m_visible;
    bool m_pendingFront = false;
    std::optional<std::string> m_pendingUrl;
    std::string m_title;
    std::string m_location;
    bool m_quit = false;
};
