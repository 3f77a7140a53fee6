#pragma once

#include <memory>
#include <string>

#include "app/CCmdTarget.h"

class QEventLoop;

// Drives a browser window of the program's own: a new instance of a Chromium-family browser
// (see CBrowserLauncher), controlled over the DevTools protocol on a pipe. One object controls
// at most one browser. The browser's events reach the handlers below through the dispatch
// map, on the user-interface thread (the pipe is watched by the Qt event loop); a derived
// class overrides any handler. No handler can cancel anything: cancel flags are not read.
//
// Letting go of a browser (OnQuit, destruction) never closes its window: it stays open, no
// longer controlled, also after the program has ended.
class CWebBrowser2 : public CCmdTarget {
    DECLARE_DYNAMIC(CWebBrowser2)
    DECLARE_DISPATCH_MAP()

  public:
    CWebBrowser2();
    ~CWebBrowser2() override;

    // Makes sure a visible browser is held and subscribed: true at once when one is held;
    // otherwise starts a new browser, waits until its page is under control (browser events
    // keep arriving meanwhile; user input waits), shows its window and gives AdviseEvents()'s
    // result. False, holding nothing, when no browser could be started or it ended or did not
    // answer in time.
    bool Connect();
    // Subscribes this object to the held browser's events; false when there is no browser
    // or it cannot be reached.
    virtual bool AdviseEvents();
    // Unsubscribes and lets go of the browser.
    void Disconnect();
    // Sends the browser's page to `url`; failures are ignored. Text that is not UTF-8 is
    // taken as Windows-1252.
    void Navigate(const std::string& url);
    // Restores (true) or minimises (false) the browser's window.
    void SetVisible(bool show);
    // Brings the browser's window to the front, restored if it was minimised. Whether it is
    // raised over the window of another program is the desktop's decision.
    void BringToFront();

    // True while a browser is held.
    bool IsConnected() const { return m_pBrowser != nullptr; }
    // The held browser's process id and profile folder; 0 and "" when none is held.
    int GetProcessId() const;
    std::string GetProfileFolder() const;
    // The address the held browser's page shows, "" before its first page.
    std::string GetLocationURL() const;

    // The browser's events. OnQuit (the browser's window is gone) disconnects; the others do
    // nothing. The dispatch object of a frame is the frame's identifier; the top-level
    // frame's one is that of the page.
    virtual void OnQuit();
    virtual void OnStatusTextChange(const std::string& text);
    virtual void OnProgressChange(long progress, long progressMax);
    virtual void OnCommandStateChange(long command, bool enable);
    virtual void OnDownloadBegin();
    virtual void OnDownloadComplete();
    virtual void OnTitleChange(const std::string& text);
    virtual void OnPropertyChange(const std::string& property);
    virtual void OnBeforeNavigate2(const std::string& frame, std::string& url, long& flags,
                                   std::string& targetFrameName, std::string& postData,
                                   std::string& headers, bool& cancel);
    virtual void OnNewWindow2(std::string& window, bool& cancel);
    virtual void OnNavigateComplete2(const std::string& frame, std::string& url);
    virtual void OnDocumentComplete(const std::string& frame, std::string& url);
    virtual void OnVisible(bool visible);
    virtual void OnToolBar(bool shown);
    virtual void OnMenuBar(bool shown);
    virtual void OnStatusBar(bool shown);
    virtual void OnFullScreen(bool fullScreen);
    virtual void OnTheaterMode(bool theaterMode);

  private:
    class CBrowserConnection;

    // Runs the event loop until the browser's page is under control, the browser is gone or
    // the time for a start is up.
    void WaitUntilReady();
    // Reads what the browser has sent and raises the events it completes.
    void OnBrowserMessages();
    // Writes what is waiting to go to the browser; false when the browser cannot be reached.
    bool Flush();

    DWORD m_dwCookie = 0;                // non-zero while subscribed
    bool m_reading = false;              // inside OnBrowserMessages
    QEventLoop* m_pStartLoop = nullptr;  // while Connect waits for the browser
    std::unique_ptr<CBrowserConnection> m_pBrowser;
};
