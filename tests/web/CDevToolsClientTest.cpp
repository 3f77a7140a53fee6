/*
 * Drives the DevTools client with no browser behind it: a test reads the commands the client has
 * put in its output buffer, feeds back JSON replies and events, and checks the browser events that
 * Receive returns. Messages in both directions end with a NUL byte. A reply is matched to its
 * command by "id", so the tests copy the id from the command they have just read. Most tests begin
 * with Attach, which plays the handshake up to a controlled page with a known window. Reading the
 * output also empties it, so a bare call to Sent drops whatever the next check should not see.
 */
#include "web/CDevToolsClient.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "web/BrowserDispIds.h"

using nlohmann::json;

namespace {

// The events below use this value both as the target's id and as the id of the page's main frame;
// any other frame id stands for a sub-frame.
constexpr const char* kPage = "PAGE1";
constexpr const char* kSession = "SESSION1";

// A browser played by the test: it reads what the client sent and answers as a browser would.
class CDevToolsClientTest : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so each starts with a client that has not
    // been started.
    CDevToolsClient m_client;

    // The messages the client has sent since the last call, parsed.
    std::vector<json> Sent() {
        std::vector<json> messages;
        // A reference to the client's own buffer: clearing it below stands for having written the
        // bytes to the browser.
        std::string& out = m_client.Output();
        size_t start = 0;
        // For "{}\0{}\0" the ends are found at 2 and 5 and `start` finishes at 6, the size of the
        // text. An unfinished last message would leave `start` short of it. Splitting at NUL is
        // sound because JSON text writes a NUL inside a string as an escape.
        for (size_t end = out.find('\0'); end != std::string::npos; end = out.find('\0', start)) {
            messages.push_back(json::parse(out.substr(start, end - start)));
            start = end + 1;
        }
        EXPECT_EQ(start, out.size()) << "every message ends with a NUL byte";
        out.clear();
        return messages;
    }

    // Returns the first match as a pointer into `messages`, so it is good only while that vector
    // lives unchanged. Callers that pass Sent() directly copy the message within the same
    // statement or merely compare the pointer with null.
    static const json* Find(const std::vector<json>& messages, const std::string& method) {
        for (const json& m : messages) {
            if (m["method"] == method) {
                return &m;
            }
        }
        return nullptr;
    }

    [[nodiscard]] std::vector<CDevToolsClient::Event> Feed(const json& message) {
        // The terminator is added as a char; the literal "\0" would count as an empty string and
        // add nothing.
        const std::string bytes = message.dump() + '\0';
        return m_client.Receive(bytes.data(), bytes.size());
    }

    // Feeds a message that must raise no event.
    void Quiet(const json& message) {
        const std::vector<CDevToolsClient::Event> events = Feed(message);
        // The streamed text is evaluated only when the check fails, so events[0] is not touched
        // while the list is empty.
        EXPECT_TRUE(events.empty()) << message.dump() << " raised " << events.size()
                                    << " events, the first " << events[0].dispid;
    }

    // The session id stands beside "method", as it does in flattened sessions. Target events are
    // written out without it, since they belong to the browser and not to a page's session.
    static json PageEvent(const std::string& method, json params) {
        return {{"method", method}, {"params", std::move(params)}, {"sessionId", kSession}};
    }

    // A page that no other page opened has no "openerId" key at all, rather than an empty one.
    static json PageInfo(const std::string& id, const std::string& title,
                         const std::string& opener = "") {
        json info = {{"targetId", id}, {"type", "page"}, {"title", title}, {"url", "about:blank"}};
        if (!opener.empty()) {
            info["openerId"] = opener;
        }
        return info;
    }

    // Starts the client and plays the browser up to a page under control with its window
    // known: the state in which the program navigates.
    void Attach() {
        // An ASSERT that fails here leaves only this helper, so tests call it inside
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        m_client.Start();
        ASSERT_NE(Find(Sent(), "Target.setDiscoverTargets"), nullptr);
        // Announced before the page, so a client that simply took the first target would be
        // caught.
        Quiet({{"method", "Target.targetCreated"},
               {"params", {{"targetInfo", {{"targetId", "UI"}, {"type", "browser_ui"}}}}}});
        Quiet({{"method", "Target.targetCreated"},
               {"params", {{"targetInfo", PageInfo(kPage, "")}}}});
        std::vector<json> sent = Sent();
        const json* attach = Find(sent, "Target.attachToTarget");
        ASSERT_NE(attach, nullptr) << "the first page is taken, not the browser's own UI";
        EXPECT_EQ((*attach)["params"]["targetId"], kPage);
        EXPECT_EQ((*attach)["params"]["flatten"], true);
        // `attach` points into `sent`, so its id is used before `sent` is filled again.
        Quiet({{"id", (*attach)["id"]}, {"result", {{"sessionId", kSession}}}});
        sent = Sent();
        const json* enable = Find(sent, "Page.enable");
        const json* window = Find(sent, "Browser.getWindowForTarget");
        ASSERT_NE(enable, nullptr);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ((*enable)["sessionId"], kSession);
        Quiet({{"id", (*enable)["id"]}, {"result", json::object()}});
        // The tests that follow expect this window id, 7, in the commands about the window.
        Quiet({{"id", (*window)["id"]}, {"result", {{"windowId", 7}}}});
    }
};

TEST_F(CDevToolsClientTest, NavigationWaitsUntilThePageReportsItsEvents) {
    m_client.Start();
    // Both addresses and the wish to show the window come before there is any page. The client has
    // to keep them, and of the two addresses only the later one is sent.
    m_client.Navigate("http://127.0.0.1/first");
    m_client.Navigate("http://127.0.0.1/last");
    m_client.SetWindowVisible(true);
    Sent();
    Quiet({{"method", "Target.targetCreated"}, {"params", {{"targetInfo", PageInfo(kPage, "")}}}});
    std::vector<json> sent = Sent();
    EXPECT_EQ(Find(sent, "Page.navigate"), nullptr);
    Quiet({{"id", (*Find(sent, "Target.attachToTarget"))["id"]},
           {"result", {{"sessionId", kSession}}}});
    sent = Sent();
    EXPECT_EQ(Find(sent, "Page.navigate"), nullptr) << "page events are not on yet";
    // Copies, because `sent` is about to be replaced while both ids are still needed.
    const json enable = *Find(sent, "Page.enable");
    const json window = *Find(sent, "Browser.getWindowForTarget");
    // Only Page.enable is answered. The window question stays open, so the single message that
    // follows shows that navigating does not wait for the window.
    Quiet({{"id", enable["id"]}, {"result", json::object()}});
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["method"], "Page.navigate");
    EXPECT_EQ(sent[0]["params"]["url"], "http://127.0.0.1/last");
    EXPECT_EQ(sent[0]["sessionId"], kSession);

    // The window asked to show is restored once it is known, and reported shown.
    Quiet({{"id", window["id"]}, {"result", {{"windowId", 42}}}});
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["method"], "Browser.setWindowBounds");
    EXPECT_EQ(sent[0]["params"]["windowId"], 42);
    EXPECT_EQ(sent[0]["params"]["bounds"]["windowState"], "normal");
    // The event comes with the browser's reply, not when the command is sent.
    const auto events = Feed({{"id", sent[0]["id"]}, {"result", json::object()}});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].dispid, DISPID_ONVISIBLE);
    EXPECT_EQ(events[0].params, DISPPARAMS{true});

    // Hiding is done by minimising the window, with the window id already learnt.
    m_client.SetWindowVisible(false);
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"]["bounds"]["windowState"], "minimized");
}

TEST_F(CDevToolsClientTest, BringingToTheFrontRestoresOnlyAMinimisedWindow) {
    ASSERT_NO_FATAL_FAILURE(Attach());
    Sent();
    struct Case {
        json reply;  // to Browser.getWindowBounds
        bool restored;
    };
    // Setting "normal" on a maximised or full-screen window would change its size, so only a
    // minimised one is restored. When the browser answers with an error the state is unknown, and
    // the page is still brought to the front.
    const Case cases[] = {
        {{{"result", {{"bounds", {{"windowState", "minimized"}}}}}}, true},
        {{{"result", {{"bounds", {{"windowState", "normal"}, {"width", 800}}}}}}, false},
        {{{"result", {{"bounds", {{"windowState", "maximized"}}}}}}, false},
        {{{"result", {{"bounds", {{"windowState", "fullscreen"}}}}}}, false},
        {{{"error", {{"code", -32000}, {"message", "Browser window not found"}}}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.dump());
        m_client.BringToFront();
        std::vector<json> sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]["method"], "Browser.getWindowBounds");
        EXPECT_EQ(sent[0]["params"]["windowId"], 7);
        json reply = c.reply;
        // Each round's question has a new id, so the prepared reply gets it only now.
        reply["id"] = sent[0]["id"];
        EXPECT_TRUE(Feed(reply).empty());
        sent = Sent();
        // A minimised window gives two commands at once, the restore and then Page.bringToFront,
        // without waiting for the first reply; the other cases give only the second. The last
        // command is therefore the same in every case.
        ASSERT_EQ(sent.size(), c.restored ? 2u : 1u);
        if (c.restored) {
            EXPECT_EQ(sent[0]["method"], "Browser.setWindowBounds");
            EXPECT_EQ(sent[0]["params"]["windowId"], 7);
            // The extra parentheses keep the preprocessor from splitting the macro's arguments at
            // the comma inside the braces.
            EXPECT_EQ(sent[0]["params"]["bounds"], (json{{"windowState", "normal"}}));
            const auto events = Feed({{"id", sent[0]["id"]}, {"result", json::object()}});
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].dispid, DISPID_ONVISIBLE);
            EXPECT_EQ(events[0].params, DISPPARAMS{true});
        }
        EXPECT_EQ(sent.back()["method"], "Page.bringToFront");
        EXPECT_EQ(sent.back()["sessionId"], kSession);
    }
}

TEST_F(CDevToolsClientTest, BringingToTheFrontWaitsUntilTheWindowIsKnown) {
    m_client.Start();
    // Asked with no page yet, so the request must outlast both the attaching and the window
    // question.
    m_client.BringToFront();
    Quiet({{"method", "Target.targetCreated"}, {"params", {{"targetInfo", PageInfo(kPage, "")}}}});
    std::vector<json> sent = Sent();
    Quiet({{"id", (*Find(sent, "Target.attachToTarget"))["id"]},
           {"result", {{"sessionId", kSession}}}});
    sent = Sent();
    EXPECT_EQ(Find(sent, "Browser.getWindowBounds"), nullptr);
    const json window = *Find(sent, "Browser.getWindowForTarget");
    // Page.enable is left unanswered here: this request needs the window's id, not the page's
    // events.
    Quiet({{"id", window["id"]}, {"result", {{"windowId", 9}}}});
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["method"], "Browser.getWindowBounds");
    EXPECT_EQ(sent[0]["params"]["windowId"], 9);

    // The page is taken again before the answer comes: the request waits for its window.
    Quiet({{"method", "Target.detachedFromTarget"}, {"params", {{"sessionId", kSession}}}});
    // Stored apart from `sent`, whose first entry still holds the id of the unanswered bounds
    // question used on the next line.
    const json attach = *Find(Sent(), "Target.attachToTarget");
    // This reply belongs to the session that is gone. Acting on it would bring the page forward
    // through a session that no longer exists.
    Quiet({{"id", sent[0]["id"]}, {"result", {{"bounds", {{"windowState", "normal"}}}}}});
    EXPECT_EQ(Find(Sent(), "Page.bringToFront"), nullptr);
    Quiet({{"id", attach["id"]}, {"result", {{"sessionId", "SESSION2"}}}});
    const json again = *Find(Sent(), "Browser.getWindowForTarget");
    // The window has the same id as before, yet its state is asked for afresh under the new
    // session instead of being taken from the late reply.
    Quiet({{"id", again["id"]}, {"result", {{"windowId", 9}}}});
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["method"], "Browser.getWindowBounds");
    Quiet({{"id", sent[0]["id"]}, {"result", {{"bounds", {{"windowState", "normal"}}}}}});
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["method"], "Page.bringToFront");
    EXPECT_EQ(sent[0]["sessionId"], "SESSION2");
}

TEST_F(CDevToolsClientTest, PageEventsBecomeBrowserEventsWithTheirParameters) {
    ASSERT_NO_FATAL_FAILURE(Attach());
    Sent();
    const std::string url = "http://127.0.0.1/page?id=a%20b";
    struct Case {
        json message;
        DISPID dispid;
        DISPPARAMS params;
    };
    // The order matters, as the cases play one page load on the same client. The load event
    // carries only a timestamp, so the address expected with DISPID_DOCUMENTCOMPLETE is the one
    // remembered from the Page.frameNavigated case before it. The seven values of
    // DISPID_BEFORENAVIGATE2 follow the WebBrowser control's event: frame, address, flags, target
    // frame name, post data, headers and cancel.
    const std::vector<Case> cases = {
        {PageEvent("Page.frameStartedLoading", {{"frameId", kPage}}), DISPID_DOWNLOADBEGIN, {}},
        {PageEvent("Page.frameStartedNavigating", {{"frameId", kPage}, {"url", url}}),
         DISPID_BEFORENAVIGATE2,
         {std::string(kPage), url, 0L, std::string(), std::string(), std::string(), false}},
        {PageEvent("Page.frameNavigated", {{"frame", {{"id", kPage}, {"url", url}}}}),
         DISPID_NAVIGATECOMPLETE2,
         {std::string(kPage), url}},
        {PageEvent("Page.loadEventFired", {{"timestamp", 1.5}}),
         DISPID_DOCUMENTCOMPLETE,
         {std::string(kPage), url}},
        {PageEvent("Page.frameStoppedLoading", {{"frameId", kPage}}), DISPID_DOWNLOADCOMPLETE, {}},
        {{{"method", "Target.targetInfoChanged"},
          {"params", {{"targetInfo", PageInfo(kPage, "Gloom")}}}},
         DISPID_TITLECHANGE,
         {std::string("Gloom")}},
        {{{"method", "Target.targetCreated"},
          {"params", {{"targetInfo", PageInfo("PAGE2", "", kPage)}}}},
         DISPID_NEWWINDOW2,
         {std::string("PAGE2"), false}},
    };
    for (const Case& c : cases) {
        const auto events = Feed(c.message);
        ASSERT_EQ(events.size(), 1u) << c.message.dump();
        EXPECT_EQ(events[0].dispid, c.dispid) << c.message.dump();
        EXPECT_EQ(events[0].params, c.params) << c.message.dump();
    }
    // Still the address from Page.frameNavigated: the opened window and the title change have not
    // touched it.
    EXPECT_EQ(m_client.LocationURL(), url);

    // Another session's events, and a sub-frame's loading, are not the page's.
    json other = PageEvent("Page.loadEventFired", json::object());
    other["sessionId"] = "OTHER";
    EXPECT_TRUE(Feed(other).empty());
    EXPECT_TRUE(Feed(PageEvent("Page.frameStartedLoading", {{"frameId", "SUB"}})).empty());
    // The title reported again unchanged raises nothing.
    EXPECT_TRUE(Feed({{"method", "Target.targetInfoChanged"},
                      {"params", {{"targetInfo", PageInfo(kPage, "Gloom")}}}})
                    .empty());
}

TEST_F(CDevToolsClientTest, TheTitleIsAskedForOnceTheDocumentIsComplete) {
    ASSERT_NO_FATAL_FAILURE(Attach());
    Sent();
    // The document counts as complete straight away; the title is asked for at the same time and
    // follows as an event of its own.
    const auto complete = Feed(PageEvent("Page.loadEventFired", json::object()));
    ASSERT_EQ(complete.size(), 1u);
    EXPECT_EQ(complete[0].dispid, DISPID_DOCUMENTCOMPLETE);
    const std::vector<json> sent = Sent();
    const json* info = Find(sent, "Target.getTargetInfo");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ((*info)["params"]["targetId"], kPage);
    // The page was announced with an empty title, so "Mire" is a change and raises the event.
    const auto events =
        Feed({{"id", (*info)["id"]}, {"result", {{"targetInfo", PageInfo(kPage, "Mire")}}}});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].dispid, DISPID_TITLECHANGE);
    EXPECT_EQ(events[0].params, DISPPARAMS{std::string("Mire")});
}

TEST_F(CDevToolsClientTest, QuitsWhenTheLastPageIsClosedAndMovesOnWhileOthersRemain) {
    ASSERT_NO_FATAL_FAILURE(Attach());
    // Another window with no opener is noted without an event.
    Quiet(
        {{"method", "Target.targetCreated"}, {"params", {{"targetInfo", PageInfo("PAGE2", "")}}}});
    Sent();
    // The page under control closes while another window is open: that one is taken.
    Quiet({{"method", "Target.targetDestroyed"}, {"params", {{"targetId", kPage}}}});
    const std::vector<json> sent = Sent();
    const json* attach = Find(sent, "Target.attachToTarget");
    ASSERT_NE(attach, nullptr);
    EXPECT_EQ((*attach)["params"]["targetId"], "PAGE2");
    EXPECT_FALSE(m_client.HasQuit());

    // PAGE2 goes while the request to attach to it is still unanswered, so quitting depends on the
    // pages left and not on having a session.
    const auto events =
        Feed({{"method", "Target.targetDestroyed"}, {"params", {{"targetId", "PAGE2"}}}});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].dispid, DISPID_ONQUIT);
    EXPECT_TRUE(m_client.HasQuit());
    // Even an event that names the first page's session raises nothing after the quit.
    EXPECT_TRUE(Feed(PageEvent("Page.loadEventFired", json::object())).empty());
}

TEST_F(CDevToolsClientTest, MessagesMayArriveInPiecesAndOddOnesAreSkipped) {
    ASSERT_NO_FATAL_FAILURE(Attach());
    const std::string url = "http://127.0.0.1/x";
    // Five messages: text that is no JSON, a method that is a number, an id that is text, a frame
    // that is not an object, and a proper one. The leading std::string matters, because adding
    // '\0' to a bare literal would be pointer arithmetic and not joining.
    const std::string bytes =
        std::string("not json") + '\0' + R"({"method":7})" + '\0' + R"({"id":"x"})" + '\0' +
        R"({"method":"Page.frameNavigated","params":{"frame":"nope"},"sessionId":"SESSION1"})" +
        '\0' + PageEvent("Page.frameNavigated", {{"frame", {{"id", kPage}, {"url", url}}}}).dump() +
        '\0';
    std::vector<CDevToolsClient::Event> events;
    // One byte at a time, so the client must keep an unfinished message between calls and act once
    // its NUL arrives. The odd messages must not spoil the one after them.
    for (char c : bytes) {
        for (auto& e : m_client.Receive(&c, 1)) {
            events.push_back(std::move(e));
        }
    }
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].dispid, DISPID_NAVIGATECOMPLETE2);
    EXPECT_EQ(events[0].params, (DISPPARAMS{std::string(kPage), url}));
}

TEST_F(CDevToolsClientTest, TextThatIsNotUtf8StillMakesAMessage) {
    ASSERT_NO_FATAL_FAILURE(Attach());
    Sent();
    // The byte 0xFF cannot occur in UTF-8, and the JSON library's default is to throw when it
    // writes such text. The expected address has U+FFFD, the bytes EF BF BD, in its place.
    m_client.Navigate("http://127.0.0.1/?id=\xff");
    const std::vector<json> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"]["url"], "http://127.0.0.1/?id=\xEF\xBF\xBD");
}

TEST_F(CDevToolsClientTest, LateRepliesAboutAPageAlreadyGoneRaiseNothing) {
    ASSERT_NO_FATAL_FAILURE(Attach());
    Quiet(
        {{"method", "Target.targetCreated"}, {"params", {{"targetInfo", PageInfo("PAGE2", "")}}}});
    Sent();
    // Questions about the first page, still unanswered when it closes.
    m_client.SetWindowVisible(true);
    // Raises no event itself but makes the client ask for the title, which gives the second open
    // question.
    Quiet(PageEvent("Page.domContentEventFired", json::object()));
    const std::vector<json> asked = Sent();
    const json* bounds = Find(asked, "Browser.setWindowBounds");
    const json* info = Find(asked, "Target.getTargetInfo");
    ASSERT_NE(bounds, nullptr);
    ASSERT_NE(info, nullptr);
    Quiet({{"method", "Target.targetDestroyed"}, {"params", {{"targetId", kPage}}}});
    // The client has moved on to PAGE2, so the replies below concern a page it no longer controls.
    ASSERT_NE(Find(Sent(), "Target.attachToTarget"), nullptr);
    // Taken at face value, this reply would report the window as shown, and the next one would
    // raise a title change to "Gone".
    Quiet({{"id", (*bounds)["id"]}, {"result", json::object()}});
    Quiet({{"id", (*info)["id"]}, {"result", {{"targetInfo", PageInfo(kPage, "Gone")}}}});
}

TEST_F(CDevToolsClientTest, OnlyAWindowOpenedByThePageIsANewWindow) {
    ASSERT_NO_FATAL_FAILURE(Attach());
    Sent();
    Quiet(
        {{"method", "Target.targetCreated"}, {"params", {{"targetInfo", PageInfo("PAGE2", "")}}}});
    // PAGE3 does have an opener, but it is PAGE2 and not the page under control, so having an
    // opener is not enough.
    Quiet({{"method", "Target.targetCreated"},
           {"params", {{"targetInfo", PageInfo("PAGE3", "", "PAGE2")}}}});
    const auto events = Feed({{"method", "Target.targetCreated"},
                              {"params", {{"targetInfo", PageInfo("PAGE4", "", kPage)}}}});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].dispid, DISPID_NEWWINDOW2);
    EXPECT_EQ(events[0].params, (DISPPARAMS{std::string("PAGE4"), false}));
}

TEST_F(CDevToolsClientTest, ASubFrameNavigationLeavesTheLocationAsItIs) {
    ASSERT_NO_FATAL_FAILURE(Attach());
    Sent();
    const std::string page = "http://127.0.0.1/compendium?id=7";
    const std::string frame = "http://127.0.0.1/advert";
    const auto shown =
        Feed(PageEvent("Page.frameNavigated", {{"frame", {{"id", kPage}, {"url", page}}}}));
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(m_client.LocationURL(), page);
    // A sub-frame's navigation is reported with its own id and address, as the WebBrowser control
    // does for frames, while LocationURL follows the main frame alone.
    const auto events = Feed(PageEvent(
        "Page.frameNavigated", {{"frame", {{"id", "SUB"}, {"parentId", kPage}, {"url", frame}}}}));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].dispid, DISPID_NAVIGATECOMPLETE2);
    EXPECT_EQ(events[0].params, (DISPPARAMS{std::string("SUB"), frame}));
    EXPECT_EQ(m_client.LocationURL(), page);
    // A move within a document, such as to a "#x" mark, raises no event for either frame; only the
    // main frame's changes the location.
    Quiet(PageEvent("Page.navigatedWithinDocument", {{"frameId", "SUB"}, {"url", frame + "#x"}}));
    EXPECT_EQ(m_client.LocationURL(), page);
    Quiet(PageEvent("Page.navigatedWithinDocument", {{"frameId", kPage}, {"url", page + "#x"}}));
    EXPECT_EQ(m_client.LocationURL(), page + "#x");
}

}  // namespace
