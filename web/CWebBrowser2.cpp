/*
 * Holds one browser at a time and carries data between its pipe and the protocol client on the Qt
 * event loop. Outgoing calls queue commands in the client, and Flush() writes as much as the pipe
 * takes. Incoming bytes pass from OnBrowserMessages() through the client and come out as events,
 * which Invoke() hands to the handlers while m_dwCookie equals the serial of the held connection.
 * A handler may disconnect or connect anew in mid-delivery, so the code after it checks the
 * connection first.
 */
#include "web/CWebBrowser2.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <vector>

#include "app/CTextCodec.h"
#include "web/BrowserDispIds.h"
#include "web/CBrowserLauncher.h"
#include "web/CBrowserProcess.h"
#include "web/CDevToolsClient.h"

namespace {

// How much of the browser's output is read at a time; the notifier fires again for the rest.
constexpr size_t kReadChunk = 64 * 1024;

// Shared by all objects. The first connection gets 1, so its serial differs from the 0 that
// m_dwCookie holds while unsubscribed.
unsigned g_lastConnection = 0;

}  // namespace

// A held browser: its process, the conversation with it and the watch on its pipe.
class CWebBrowser2::CBrowserConnection {
  public:
    // The notifiers read their descriptors from m_process, not from the parameter, which the move
    // has emptied; m_process must therefore stay declared before them.
    explicit CBrowserConnection(std::unique_ptr<CBrowserProcess> process)
        : m_serial(++g_lastConnection),
          m_process(std::move(process)),
          m_readNotifier(m_process->MessageFd(), QSocketNotifier::Read),
          m_writeNotifier(m_process->CommandFd(), QSocketNotifier::Write) {
        // A pipe with room is writable all the time, so this notifier would fire without end;
        // Flush() enables it only while bytes are stuck.
        m_writeNotifier.setEnabled(false);
    }

    const unsigned m_serial;
    std::unique_ptr<CBrowserProcess> m_process;
    CDevToolsClient m_client;
    QSocketNotifier m_readNotifier;
    QSocketNotifier m_writeNotifier;
    bool m_broken = false;  // a write failed: the browser no longer reads
};

// The entries point to virtual members, so an override in a derived class is reached without a map
// entry of its own.
IMPLEMENT_DYNAMIC(CWebBrowser2, CCmdTarget)

BEGIN_DISPATCH_MAP(CWebBrowser2, CCmdTarget)
DISP_FUNCTION_ID(CWebBrowser2, "StatusTextChange", DISPID_STATUSTEXTCHANGE,
                 &CWebBrowser2::OnStatusTextChange)
DISP_FUNCTION_ID(CWebBrowser2, "ProgressChange", DISPID_PROGRESSCHANGE,
                 &CWebBrowser2::OnProgressChange)
DISP_FUNCTION_ID(CWebBrowser2, "CommandStateChange", DISPID_COMMANDSTATECHANGE,
                 &CWebBrowser2::OnCommandStateChange)
DISP_FUNCTION_ID(CWebBrowser2, "DownloadBegin", DISPID_DOWNLOADBEGIN,
                 &CWebBrowser2::OnDownloadBegin)
DISP_FUNCTION_ID(CWebBrowser2, "DownloadComplete", DISPID_DOWNLOADCOMPLETE,
                 &CWebBrowser2::OnDownloadComplete)
DISP_FUNCTION_ID(CWebBrowser2, "TitleChange", DISPID_TITLECHANGE, &CWebBrowser2::OnTitleChange)
DISP_FUNCTION_ID(CWebBrowser2, "PropertyChange", DISPID_PROPERTYCHANGE,
                 &CWebBrowser2::OnPropertyChange)
DISP_FUNCTION_ID(CWebBrowser2, "BeforeNavigate2", DISPID_BEFORENAVIGATE2,
                 &CWebBrowser2::OnBeforeNavigate2)
DISP_FUNCTION_ID(CWebBrowser2, "NewWindow2", DISPID_NEWWINDOW2, &CWebBrowser2::OnNewWindow2)
DISP_FUNCTION_ID(CWebBrowser2, "NavigateComplete2", DISPID_NAVIGATECOMPLETE2,
                 &CWebBrowser2::OnNavigateComplete2)
DISP_FUNCTION_ID(CWebBrowser2, "DocumentComplete", DISPID_DOCUMENTCOMPLETE,
                 &CWebBrowser2::OnDocumentComplete)
DISP_FUNCTION_ID(CWebBrowser2, "OnQuit", DISPID_ONQUIT, &CWebBrowser2::OnQuit)
DISP_FUNCTION_ID(CWebBrowser2, "OnVisible", DISPID_ONVISIBLE, &CWebBrowser2::OnVisible)
DISP_FUNCTION_ID(CWebBrowser2, "OnToolBar", DISPID_ONTOOLBAR, &CWebBrowser2::OnToolBar)
DISP_FUNCTION_ID(CWebBrowser2, "OnMenuBar", DISPID_ONMENUBAR, &CWebBrowser2::OnMenuBar)
DISP_FUNCTION_ID(CWebBrowser2, "OnStatusBar", DISPID_ONSTATUSBAR, &CWebBrowser2::OnStatusBar)
DISP_FUNCTION_ID(CWebBrowser2, "OnFullScreen", DISPID_ONFULLSCREEN, &CWebBrowser2::OnFullScreen)
DISP_FUNCTION_ID(CWebBrowser2, "OnTheaterMode", DISPID_ONTHEATERMODE, &CWebBrowser2::OnTheaterMode)
END_DISPATCH_MAP()

CWebBrowser2::CWebBrowser2() = default;

CWebBrowser2::~CWebBrowser2() {
    if (m_pBrowser != nullptr) {
        Disconnect();
    }
}

bool CWebBrowser2::Connect() {
    if (m_pBrowser != nullptr) {
        return true;
    }
    std::unique_ptr<CBrowserProcess> process = CBrowserLauncher::Current().Launch();
    if (process == nullptr) {
        return false;
    }
    m_pBrowser = std::make_unique<CBrowserConnection>(std::move(process));
    QObject::connect(&m_pBrowser->m_readNotifier, &QSocketNotifier::activated,
                     [this] { OnBrowserMessages(); });
    QObject::connect(&m_pBrowser->m_writeNotifier, &QSocketNotifier::activated,
                     [this] { Flush(); });
    // Start() only queues its commands; without the Flush() the browser would get none and the
    // wait would time out.
    m_pBrowser->m_client.Start();
    Flush();
    WaitUntilReady();
    if (m_pBrowser == nullptr) {
        return false;  // the browser ended at once
    }
    if (!m_pBrowser->m_client.IsReady()) {
        // Not a browser that can be driven, or one that does not answer: let it go.
        Disconnect();
        return false;
    }
    SetVisible(true);
    return AdviseEvents();
}

void CWebBrowser2::WaitUntilReady() {
    if (m_pBrowser == nullptr || m_pBrowser->m_client.IsReady()) {
        return;
    }
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(CBrowserLauncher::Current().StartTimeoutMs());
    // Code run by this loop may let go of the browser and connect anew, which nests a second wait;
    // restoring the outer pointer keeps m_pStartLoop from pointing to a loop that has left the
    // stack.
    QEventLoop* outer = m_pStartLoop;
    m_pStartLoop = &loop;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    m_pStartLoop = outer;
}

bool CWebBrowser2::AdviseEvents() {
    if (m_pBrowser == nullptr || !Flush()) {
        return false;
    }
    // Ties the subscription to this connection: with 3 stored here, events of a later connection 4
    // are dropped until it is subscribed itself.
    m_dwCookie = m_pBrowser->m_serial;
    return true;
}

void CWebBrowser2::Disconnect() {
    m_dwCookie = 0;
    if (m_pBrowser == nullptr) {
        return;
    }
    if (m_pStartLoop != nullptr) {
        m_pStartLoop->quit();
    }
    // Emptied first, so that from here on no browser counts as held. The notifiers are stopped
    // before Release() gives the pipe ends away, as they must not watch descriptors that are no
    // longer ours.
    std::unique_ptr<CBrowserConnection> connection = std::move(m_pBrowser);
    connection->m_readNotifier.setEnabled(false);
    connection->m_writeNotifier.setEnabled(false);
    connection->m_process->Release();
    if (m_reading) {
        // Called from an event handler, inside the read notifier's own signal: the notifiers
        // go once that has returned.
        QObject::disconnect(&connection->m_readNotifier, nullptr, nullptr, nullptr);
        QObject::disconnect(&connection->m_writeNotifier, nullptr, nullptr, nullptr);
        // Ownership passes to the queued call, which deletes the connection when the event loop
        // next runs; until then its notifiers exist with no slot connected.
        CBrowserConnection* gone = connection.release();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [gone] { delete gone; }, Qt::QueuedConnection);
    }
}

void CWebBrowser2::Navigate(const std::string& url) {
    if (m_pBrowser == nullptr) {
        return;
    }
    m_pBrowser->m_client.Navigate(CTextCodec::ToUtf8(url));
    Flush();
}

void CWebBrowser2::SetVisible(bool show) {
    if (m_pBrowser == nullptr) {
        return;
    }
    m_pBrowser->m_client.SetWindowVisible(show);
    Flush();
}

void CWebBrowser2::BringToFront() {
    if (m_pBrowser == nullptr) {
        return;
    }
    m_pBrowser->m_client.BringToFront();
    Flush();
}

int CWebBrowser2::GetProcessId() const {
    return m_pBrowser != nullptr ? m_pBrowser->m_process->ProcessId() : 0;
}

std::string CWebBrowser2::GetProfileFolder() const {
    return m_pBrowser != nullptr ? m_pBrowser->m_process->ProfileFolder() : std::string();
}

std::string CWebBrowser2::GetLocationURL() const {
    return m_pBrowser != nullptr ? m_pBrowser->m_client.LocationURL() : std::string();
}

// Writes until the output is empty, the pipe is full or a write fails. If the pipe takes 60 of 100
// bytes, the other 40 stay queued in order; once it is full, the write notifier calls this again
// and the result is still true.
bool CWebBrowser2::Flush() {
    if (m_pBrowser == nullptr) {
        return false;
    }
    CBrowserConnection& c = *m_pBrowser;
    std::string& output = c.m_client.Output();
    while (!output.empty() && !c.m_broken) {
        const ssize_t written = c.m_process->WriteCommands(output.data(), output.size());
        if (written > 0) {
            output.erase(0, static_cast<size_t>(written));
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            c.m_writeNotifier.setEnabled(true);
            return true;
        } else {
            c.m_broken = true;
        }
    }
    // A broken connection stays broken, so later commands are dropped here instead of piling up.
    // Letting go of the browser is left to OnBrowserMessages().
    if (c.m_broken) {
        output.clear();
    }
    c.m_writeNotifier.setEnabled(false);
    return !c.m_broken;
}

void CWebBrowser2::OnBrowserMessages() {
    if (m_pBrowser == nullptr) {
        return;
    }
    // A handler may replace the browser; m_pBrowser is then set again, and only the serial shows
    // that it is another connection.
    const unsigned serial = m_pBrowser->m_serial;
    const bool wasReading = m_reading;
    m_reading = true;
    // Put back, not cleared: a handler that connects anew runs a wait in which this method is
    // entered again, while the outer call is still busy.
    const auto restore = qScopeGuard([&] { m_reading = wasReading; });
    std::vector<char> buffer(kReadChunk);
    ssize_t n;
    do {
        n = ::read(m_pBrowser->m_process->MessageFd(), buffer.data(), buffer.size());
    } while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        return;
    }
    const bool ended = n <= 0;
    std::vector<CDevToolsClient::Event> events;
    if (ended) {
        // An ended pipe stays readable, so the notifier would fire again and again.
        m_pBrowser->m_readNotifier.setEnabled(false);
    } else {
        events = m_pBrowser->m_client.Receive(buffer.data(), static_cast<size_t>(n));
        Flush();
    }
    const bool quit = m_pBrowser->m_client.HasQuit();
    if (m_pStartLoop != nullptr && m_pBrowser->m_client.IsReady()) {
        m_pStartLoop->quit();
    }
    const auto still = [&] { return m_pBrowser != nullptr && m_pBrowser->m_serial == serial; };
    for (CDevToolsClient::Event& event : events) {
        if (!still()) {
            return;
        }
        if (m_dwCookie == serial) {
            Invoke(event.dispid, event.params);
        }
    }
    if (!still() || !(ended || quit)) {
        return;
    }
    // The browser's window is gone, or the browser itself.
    if (m_dwCookie != serial) {
        // With no subscription, as during a start, no OnQuit handler would do this; it also ends
        // the wait in Connect().
        Disconnect();
    } else if (ended && !quit) {
        // The client gives OnQuit itself when the last page closes. A pipe that ends without that,
        // as after a crash, gets the event from here, so it is not raised twice.
        DISPPARAMS none;
        Invoke(DISPID_ONQUIT, none);
    }
}

// An override that does not disconnect leaves the ended browser held, and Connect() then returns
// true without starting another.
void CWebBrowser2::OnQuit() {
    Disconnect();
}

// These defaults are empty, so an override need not call them.
void CWebBrowser2::OnStatusTextChange(const std::string&) {}
void CWebBrowser2::OnProgressChange(long, long) {}
void CWebBrowser2::OnCommandStateChange(long, bool) {}
void CWebBrowser2::OnDownloadBegin() {}
void CWebBrowser2::OnDownloadComplete() {}
void CWebBrowser2::OnTitleChange(const std::string&) {}
void CWebBrowser2::OnPropertyChange(const std::string&) {}
void CWebBrowser2::OnBeforeNavigate2(const std::string&, std::string&, long&, std::string&,
                                     std::string&, std::string&, bool&) {}
void CWebBrowser2::OnNewWindow2(std::string&, bool&) {}
void CWebBrowser2::OnNavigateComplete2(const std::string&, std::string&) {}
void CWebBrowser2::OnDocumentComplete(const std::string&, std::string&) {}
void CWebBrowser2::OnVisible(bool) {}
void CWebBrowser2::OnToolBar(bool) {}
void CWebBrowser2::OnMenuBar(bool) {}
void CWebBrowser2::OnStatusBar(bool) {}
void CWebBrowser2::OnFullScreen(bool) {}
void CWebBrowser2::OnTheaterMode(bool) {}
