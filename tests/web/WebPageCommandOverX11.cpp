// Run under Xvfb: the main window's web page button opens the creature's page in a real
// Chromium window, and the reuse button decides whether the next use loads into that window or
// opens a new one. The partner site is served on 127.0.0.1.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <string>

#include "BuildConfig.h"
#include "app/CToolBar.h"
#include "app/CWaitCursor.h"
#include "tests/support/CRecordingShellOpener.h"
#include "tests/support/CScopedEnvironmentVariable.h"
#include "tests/support/CWindowTestData.h"
#include "tests/web/BrowserTestSupport.h"
#include "tests/web/X11Windows.h"
#include "ui/CGrimloreDlg.h"
#include "web/CWebBrowser2.h"
#include "web/CreaturePageUrl.h"

using namespace BrowserTest;

class WebPageCommandOverX11 : public QObject {
    Q_OBJECT

  private:
    CWindowTestData m_testData;
    std::unique_ptr<CTestSite> m_site;
    std::unique_ptr<CTestLauncher> m_launcher;
    std::unique_ptr<CGrimloreDlg> m_dlg;

    void Click(UINT command) {
        auto* button = qobject_cast<QAbstractButton*>(
            m_dlg->m_toolBar.GetToolBarCtrl().GetButtonWidget(command));
        QVERIFY(button != nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    bool ReusePressed() const {
        return m_dlg->m_toolBar.GetToolBarCtrl().IsButtonChecked(ID_REUSE_WINDOW);
    }

    // Shows the creature at `index` of the Name box of the type at `typeIndex`; gives its id.
    std::string ChooseCreature(int typeIndex, int index) {
        auto* types = qobject_cast<QComboBox*>(m_dlg->GetDlgItem(IDC_TYPE));
        auto* names = qobject_cast<QComboBox*>(m_dlg->GetDlgItem(IDC_NAME));
        if (types == nullptr || names == nullptr || typeIndex >= types->count()) {
            return {};
        }
        types->setCurrentIndex(typeIndex);
        emit types->activated(typeIndex);
        if (index >= names->count()) {
            return {};
        }
        names->setCurrentIndex(index);
        emit names->activated(index);
        return m_dlg->m_currentFaunaId;
    }

    // Shows the `n`th creature (0 first) of all types, counting only those with an id of
    // their own; gives its id, "" when there are not so many.
    std::string ChooseNthCreature(int n) {
        auto* types = qobject_cast<QComboBox*>(m_dlg->GetDlgItem(IDC_TYPE));
        auto* names = qobject_cast<QComboBox*>(m_dlg->GetDlgItem(IDC_NAME));
        std::vector<std::string> seen;
        for (int t = 0; types != nullptr && names != nullptr && t < types->count(); ++t) {
            ChooseCreature(t, 0);
            for (int i = 0; i < names->count(); ++i) {
                const std::string id = ChooseCreature(t, i);
                if (!id.empty() && std::find(seen.begin(), seen.end(), id) == seen.end()) {
                    if (static_cast<int>(seen.size()) == n) {
                        return id;
                    }
                    seen.push_back(id);
                }
            }
        }
        return {};
    }

    // Raises the main window until it stays over `window` for a while (the browser may still
    // be bringing its window to the front for the first page).
    bool RaiseMainWindowOver(unsigned long window) {
        QDeadlineTimer deadline(kStartMs);
        while (!deadline.hasExpired()) {
            X11Windows::Raise(m_dlg->winId());
            QTest::qWait(kSettleMs);
            if (X11Windows::IsAbove(m_dlg->winId(), window)) {
                return true;
            }
        }
        return false;
    }

    size_t Started() const { return m_launcher->StartedBrowsers().size(); }
    int StartedPid(size_t i) const { return m_launcher->StartedBrowsers().at(i).pid; }

  private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP("needs an X display");
        }
        if (!HaveBrowser()) {
            QSKIP("no Chromium-family browser installed");
        }
        QVERIFY(m_testData.Prepare(QStringLiteral(GRIMLORE_TEST_DATA_DIR "/window-small/"),
                                   {"fauna.csv", "monsters.csv"}));
    }
    void init() {
        m_site = std::make_unique<CTestSite>();
        QVERIFY(m_site->Port() > 0);
        m_launcher = std::make_unique<CTestLauncher>(m_site->Port());
        m_dlg = std::make_unique<CGrimloreDlg>(FALSE, nullptr);
        QVERIFY(m_dlg->Create(nullptr));
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get(), kEventDeadlineMs));
    }
    void cleanup() {
        if (m_dlg != nullptr) {
            m_dlg->DestroyWindow();
            m_dlg.reset();
        }
        m_launcher.reset();
        m_site.reset();
    }

    void reuseLoadsTheNextCreatureIntoTheSameWindow() {
        QVERIFY(ReusePressed());
        const std::string first = ChooseNthCreature(0);
        QVERIFY(!first.empty());
        Click(ID_DISPLAY_WEB_PAGE);
        QTRY_COMPARE_WITH_TIMEOUT(m_site->Ids(), std::vector<std::string>{first}, kStartMs);
        QCOMPARE(Started(), size_t{1});
        QTRY_COMPARE_WITH_TIMEOUT(X11Windows::ShownWindows(StartedPid(0)).size(), size_t{1},
                                  kStartMs);

        const std::string second = ChooseNthCreature(1);
        QVERIFY(!second.empty() && second != first);
        Click(ID_DISPLAY_WEB_PAGE);
        QTRY_COMPARE_WITH_TIMEOUT(m_site->Ids().size(), size_t{2}, kStartMs);
        QCOMPARE(m_site->Ids().back(), second);
        QCOMPARE(Started(), size_t{1});
        QCOMPARE(X11Windows::ShownWindows(StartedPid(0)).size(), size_t{1});

        // The user closes that window: the next use opens a new one.
        QVERIFY(X11Windows::RequestClose(X11Windows::ShownWindows(StartedPid(0)).front()));
        QTRY_VERIFY_WITH_TIMEOUT(!m_dlg->m_pBrowser->IsConnected(), kEndMs);
        Click(ID_DISPLAY_WEB_PAGE);
        QTRY_COMPARE_WITH_TIMEOUT(m_site->Ids().size(), size_t{3}, kStartMs);
        QCOMPARE(m_site->Ids().back(), second);
        QCOMPARE(Started(), size_t{2});
    }

    void withoutReuseEveryUseOpensANewWindow() {
        Click(ID_REUSE_WINDOW);
        QVERIFY(!ReusePressed());
        // Used in quick succession: every window still gets its page, though the program has
        // let go of it by the time the browser asks for that page.
        std::vector<std::string> chosen;
        for (int i = 0; i < 3; ++i) {
            chosen.push_back(ChooseNthCreature(i));
            QVERIFY(!chosen.back().empty());
            Click(ID_DISPLAY_WEB_PAGE);
        }
        QCOMPARE(Started(), size_t{3});
        QTRY_COMPARE_WITH_TIMEOUT(m_site->Ids().size(), size_t{3}, kStartMs);
        std::vector<std::string> asked = m_site->Ids();
        std::sort(asked.begin(), asked.end());
        std::sort(chosen.begin(), chosen.end());
        QCOMPARE(asked, chosen);
        for (size_t i = 0; i < 3; ++i) {
            QVERIFY(IsRunning(StartedPid(i)));
            QTRY_COMPARE_WITH_TIMEOUT(X11Windows::ShownWindows(StartedPid(i)).size(), size_t{1},
                                      kStartMs);
        }

        // Reuse on again: the window opened last is the one that loads the next creature.
        Click(ID_REUSE_WINDOW);
        QVERIFY(ReusePressed());
        const std::string next = ChooseNthCreature(3);
        QVERIFY(!next.empty());
        Click(ID_DISPLAY_WEB_PAGE);
        QTRY_COMPARE_WITH_TIMEOUT(m_site->Ids().size(), size_t{4}, kStartMs);
        QCOMPARE(m_site->Ids().back(), next);
        QCOMPARE(Started(), size_t{3});
        QCOMPARE(m_dlg->m_pBrowser->GetProcessId(), StartedPid(2));
    }

    // The browser's window is raised over the main window when it loads the next creature.
    // (No window manager runs on the virtual display: the stacking is the X server's own.)
    void theReusedWindowComesToTheFront() {
        const std::string first = ChooseNthCreature(0);
        Click(ID_DISPLAY_WEB_PAGE);
        QTRY_COMPARE_WITH_TIMEOUT(m_site->Ids().size(), size_t{1}, kStartMs);
        QTRY_COMPARE_WITH_TIMEOUT(X11Windows::ShownWindows(StartedPid(0)).size(), size_t{1},
                                  kStartMs);
        const unsigned long browser = X11Windows::ShownWindows(StartedPid(0)).front();
        const unsigned long main = m_dlg->winId();
        QVERIFY(RaiseMainWindowOver(browser));

        const std::string second = ChooseNthCreature(1);
        QVERIFY(!second.empty() && second != first);
        Click(ID_DISPLAY_WEB_PAGE);
        QTRY_COMPARE_WITH_TIMEOUT(m_site->Ids().size(), size_t{2}, kStartMs);
        QCOMPARE(Started(), size_t{1});
        QTRY_VERIFY_WITH_TIMEOUT(X11Windows::IsAbove(browser, main), kEndMs);
    }

    // Without a browser that can be driven, the page goes to the desktop's own browser, once
    // for each use; the window stays usable and the wait cursor comes back.
    void withoutADrivableBrowserTheDesktopsBrowserShowsThePage_data() {
        QTest::addColumn<QByteArray>("browser");
        QTest::addColumn<size_t>("started");
        QTest::newRow("none found")
            << QByteArray("/nonexistent/grimlore-test-browser") << size_t{0};
        // It starts, but ends without ever speaking over the pipe.
        QTest::newRow("not drivable") << QByteArray("true") << size_t{2};
    }
    void withoutADrivableBrowserTheDesktopsBrowserShowsThePage() {
        QFETCH(QByteArray, browser);
        QFETCH(size_t, started);
        CRecordingShellOpener opener;
        const CScopedEnvironmentVariable chosen("GRIMLORE_BROWSER", browser.toStdString());
        std::vector<std::string> pages;
        for (int use = 0; use < 2; ++use) {
            pages.push_back(CreaturePageUrl(ChooseNthCreature(use)));
            Click(ID_DISPLAY_WEB_PAGE);
            QCOMPARE(CWaitCursor::Depth(), 0);
            QVERIFY(QApplication::overrideCursor() == nullptr);
            QVERIFY(m_dlg->m_pBrowser != nullptr);
            QVERIFY(!m_dlg->m_pBrowser->IsConnected());
        }
        QCOMPARE(opener.m_opened, pages);
        QCOMPARE(Started(), started);
        QVERIFY(m_site->Ids().empty());
        QVERIFY(m_dlg->isEnabled());
        // The window goes on answering.
        const std::string other = ChooseNthCreature(2);
        QVERIFY(!other.empty());
        Click(ID_REUSE_WINDOW);
        QVERIFY(!ReusePressed());
    }

    // An id with the characters of a query and a fragment asks for that id, in the driven
    // browser and in the desktop's alike.
    void theIdIsOneQueryValue() {
        const std::string id = "A1&action=edit#top x";
        const std::string query = "action=display&id=A1%26action%3Dedit%23top%20x";
        const std::string page = "/compendium/creature/index.php?" + query;
        ChooseNthCreature(0);
        m_dlg->m_currentFaunaId = id;  // as the sheet keeps the id of the creature shown
        Click(ID_DISPLAY_WEB_PAGE);
        QTRY_COMPARE_WITH_TIMEOUT(m_site->Ids().size(), size_t{1}, kStartMs);
        QCOMPARE(m_site->Ids().front(), id);
        QCOMPARE(m_site->Targets().front(), page);

        CRecordingShellOpener opener;
        const CScopedEnvironmentVariable chosen("GRIMLORE_BROWSER",
                                                "/nonexistent/grimlore-test-browser");
        Click(ID_REUSE_WINDOW);  // so that the next use starts a browser of its own
        Click(ID_DISPLAY_WEB_PAGE);
        QCOMPARE(opener.m_opened, std::vector<std::string>{"http://" GRIMLORE_PARTNER_HOST + page});
    }

    // A browser that is driven takes the page: the desktop's browser opens nothing.
    void aDrivenBrowserLeavesTheDesktopsBrowserAlone() {
        CRecordingShellOpener opener;
        ChooseNthCreature(0);
        Click(ID_DISPLAY_WEB_PAGE);
        QTRY_COMPARE_WITH_TIMEOUT(m_site->Ids().size(), size_t{1}, kStartMs);
        QVERIFY(opener.m_opened.empty());
    }
};

QTEST_MAIN(WebPageCommandOverX11)
#include "WebPageCommandOverX11.moc"
