// Run under Xvfb: the browser wrapper starts, drives and lets go of real Chromium windows,
// against pages served on 127.0.0.1.
#include <QtTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/CScopedEnvironmentVariable.h"
#include "tests/web/BrowserTestSupport.h"
#include "tests/web/X11Windows.h"
#include "web/CWebBrowser2.h"

using namespace BrowserTest;

namespace {

// Notes the events that a program deriving from the wrapper sees.
class CRecordingBrowser : public CWebBrowser2 {
  public:
    // Both URL lists keep arrival order and repeats. The tests only ask whether a URL is among
    // them, so entries for other pages do no harm.
    std::vector<std::string> m_navigated;
    std::vector<std::string> m_completed;
    std::vector<std::string> m_titles;
    // Compared as a whole sequence, so a repeated or missing event fails the test just as a wrong
    // value does.
    std::vector<bool> m_visible;
    int m_quits = 0;

    void OnNavigateComplete2(const std::string&, std::string& url) override {
        m_navigated.push_back(url);
    }
    void OnDocumentComplete(const std::string&, std::string& url) override {
        m_completed.push_back(url);
    }
    void OnTitleChange(const std::string& text) override { m_titles.push_back(text); }
    void OnVisible(bool visible) override { m_visible.push_back(visible); }
    void OnQuit() override {
        ++m_quits;
        // Unlike the other overrides, this one passes the event on, so the wrapper's own handling
        // of a quit still runs after the count goes up.
        CWebBrowser2::OnQuit();
    }
};

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}  // namespace

// The site is shared by all tests, while the launcher is made anew for each, so counts of started
// browsers begin afresh. The QTRY macros keep Qt's event loop turning while they wait, which lets
// events reach the recorder. A failed check returns from the test at once.
class CWebBrowser2OverX11 : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<CTestSite> m_site;
    std::unique_ptr<CTestLauncher> m_launcher;

  private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            QSKIP("needs an X display");
        }
        if (!HaveBrowser()) {
            QSKIP("no Chromium-family browser installed");
        }
        m_site = std::make_unique<CTestSite>();
        QVERIFY(m_site->Port() > 0);
    }
    // Needs the port of the site, which initTestCase has already opened.
    void init() { m_launcher = std::make_unique<CTestLauncher>(m_site->Port()); }
    // Runs once the test function has returned, so a wrapper local to that test is gone before the
    // launcher is.
    void cleanup() { m_launcher.reset(); }
    void cleanupTestCase() { m_site.reset(); }

    void connectStartsOneVisibleWindowOnce() {
        CRecordingBrowser browser;
        QVERIFY(browser.Connect());
        const int pid = browser.GetProcessId();
        QVERIFY(pid > 0);
        QTRY_COMPARE_WITH_TIMEOUT(X11Windows::ShownWindows(pid).size(), size_t{1}, kStartMs);
        // The browser answers the request to show the window.
        QTRY_COMPARE_WITH_TIMEOUT(browser.m_visible, std::vector<bool>{true}, kStartMs);

        // Connecting while connected succeeds and keeps the same process.
        QVERIFY(browser.Connect());
        QCOMPARE(browser.GetProcessId(), pid);
        // A second process or window would take a moment to appear; without this pause the counts
        // below could pass too early.
        QTest::qWait(kSettleMs);
        QCOMPARE(m_launcher->StartedBrowsers().size(), size_t{1});
        QCOMPARE(X11Windows::ShownWindows(pid).size(), size_t{1});
        QCOMPARE(browser.m_visible, std::vector<bool>{true});

        // The browser takes both window requests.
        browser.SetVisible(false);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QTRY_COMPARE_WITH_TIMEOUT(browser.m_visible, (std::vector<bool>{true, false}), kEndMs);
        browser.SetVisible(true);
        QTRY_COMPARE_WITH_TIMEOUT(browser.m_visible, (std::vector<bool>{true, false, true}),
                                  kEndMs);
    }

    void navigationRaisesItsEventsWithoutAnyListeningPort() {
        CRecordingBrowser browser;
        QVERIFY(browser.Connect());
        const std::string one = m_site->Url("one");
        browser.Navigate(one);
        QTRY_VERIFY_WITH_TIMEOUT(Contains(browser.m_completed, one), kStartMs);
        // Checked without waiting: the navigation event has to be recorded by the time the
        // document counts as complete.
        QVERIFY(Contains(browser.m_navigated, one));
        QTRY_VERIFY_WITH_TIMEOUT(Contains(browser.m_titles, "Page one"), kStartMs);
        QCOMPARE(browser.GetLocationURL(), one);

        // The next page loads into the same window.
        const std::string two = m_site->Url("two");
        browser.Navigate(two);
        QTRY_VERIFY_WITH_TIMEOUT(Contains(browser.m_titles, "Page two"), kStartMs);
        QVERIFY(Contains(browser.m_completed, two));
        QCOMPARE(m_launcher->StartedBrowsers().size(), size_t{1});

        // The pipe is the only way in: no process of the browser listens on a TCP port.
        QCOMPARE(ListeningSocketsOf(browser.GetProcessId()), 0);
        QCOMPARE(browser.m_quits, 0);
    }

    void closingTheWindowQuitsAndTheNextConnectStartsAnew() {
        CRecordingBrowser browser;
        QVERIFY(browser.Connect());
        // The process id and profile path are copied now because the checks below need them after
        // this browser has quit.
        const int first = browser.GetProcessId();
        const std::string profile = browser.GetProfileFolder();
        QTRY_COMPARE_WITH_TIMEOUT(X11Windows::ShownWindows(first).size(), size_t{1}, kStartMs);
        // Let the window settle to its page before closing it.
        browser.Navigate(m_site->Url("closing"));
        QTRY_VERIFY_WITH_TIMEOUT(Contains(browser.m_titles, "Page closing"), kStartMs);

        QVERIFY(X11Windows::RequestClose(X11Windows::ShownWindows(first).front()));
        QTRY_COMPARE_WITH_TIMEOUT(browser.m_quits, 1, kEndMs);
        // No wait here: once OnQuit has been seen, the wrapper must already count as disconnected.
        // The process and its profile folder may take longer to go, so those are polled.
        QVERIFY(!browser.IsConnected());
        QTRY_VERIFY_WITH_TIMEOUT(!IsRunning(first), kEndMs);
        QTRY_VERIFY_WITH_TIMEOUT(!std::filesystem::exists(profile), kEndMs);

        QVERIFY(browser.Connect());
        QVERIFY(browser.GetProcessId() != first);
        QCOMPARE(m_launcher->StartedBrowsers().size(), size_t{2});
        QTRY_COMPARE_WITH_TIMEOUT(X11Windows::ShownWindows(browser.GetProcessId()).size(),
                                  size_t{1}, kStartMs);
        // The count carries over from the first browser, so 1 means that starting the second
        // raised no further quit.
        QCOMPARE(browser.m_quits, 1);
    }

    void aProgramThatIsNoBrowserLeavesNothingHeld() {
        // It starts, but ends without ever speaking over the pipe.
        CRecordingBrowser browser;
        // Declared outside the block so that the result can be checked after the environment
        // override has ended.
        bool connected = false;
        {
            const CScopedEnvironmentVariable chosen("GRIMLORE_BROWSER", "true");
            connected = browser.Connect();
        }
        QVERIFY(!connected);
        QVERIFY(!browser.IsConnected());
        // The failed attempt still counts as a start, and the launcher's record supplies the
        // profile path to check.
        QCOMPARE(m_launcher->StartedBrowsers().size(), size_t{1});
        QTRY_VERIFY_WITH_TIMEOUT(
            !std::filesystem::exists(m_launcher->StartedBrowsers().front().profile), kEndMs);
        // Navigating while disconnected must be harmless and must not raise a quit.
        browser.Navigate(m_site->Url("nowhere"));
        QCOMPARE(browser.m_quits, 0);
    }

    void destroyingLeavesTheBrowserRunningUntilItEnds() {
        // Held by pointer so that the wrapper can be destroyed halfway through the test.
        auto browser = std::make_unique<CRecordingBrowser>();
        QVERIFY(browser->Connect());
        const int pid = browser->GetProcessId();
        const std::string profile = browser->GetProfileFolder();
        browser->Navigate(m_site->Url("kept"));
        QTRY_VERIFY_WITH_TIMEOUT(Contains(browser->m_titles, "Page kept"), kStartMs);
        QTRY_COMPARE_WITH_TIMEOUT(X11Windows::ShownWindows(pid).size(), size_t{1}, kStartMs);
        browser.reset();

        // Gives the browser time to end if losing its wrapper were to stop it; checking at once
        // could miss that.
        QTest::qWait(kSettleMs);
        QVERIFY(IsRunning(pid));
        QCOMPARE(X11Windows::ShownWindows(pid).size(), size_t{1});
        QVERIFY(std::filesystem::exists(profile));

        // Once that browser has ended, its profile goes too.
        CTestLauncher::End(pid);
        // The wrapper is already destroyed here, so the removal of the folder cannot depend on
        // that object.
        QTRY_VERIFY_WITH_TIMEOUT(!std::filesystem::exists(profile), kEndMs);
    }
};

// Runs with a QCoreApplication: the test has an event loop but needs no GUI of its own.
QTEST_GUILESS_MAIN(CWebBrowser2OverX11)
#include "CWebBrowser2OverX11.moc"
