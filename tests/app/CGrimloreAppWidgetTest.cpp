#include <dlfcn.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "app/CGrimloreApp.h"
#include "platform/CMessageBoxService.h"
#include "platform/CNetworking.h"
#include "tests/support/CRegistryTestFolder.h"
#include "tests/support/CScriptedMessageBox.h"
#include "ui/CGrimloreDlg.h"

namespace {

// While it lives, networking starts or fails as told, and counts its starts and ends.
class CCountingNetworking : public CNetworking {
  public:
    explicit CCountingNetworking(bool starts) : m_starts(starts) {}
    bool Startup() override {
        ++m_startups;
        return m_starts;
    }
    void Cleanup() override { ++m_cleanups; }

    int m_startups = 0;
    int m_cleanups = 0;

  private:
    bool m_starts;
    CScopedReplacement m_installed{*this};
};

// Whether libcurl is loaded in this process (without loading it).
bool IsCurlLoaded() {
    void* library = dlopen("libcurl.so.4", RTLD_LAZY | RTLD_NOLOAD);
    if (library != nullptr) {
        dlclose(library);
    }
    return library != nullptr;
}

}  // namespace

class CGrimloreAppWidgetTest : public QObject {
    Q_OBJECT

  private:
    CRegistryTestFolder m_registry;
    CScriptedMessageBox m_boxes;
    // Set when a modal window was open while start-up ran: the window found, and whether it
    // was the application's main window at that moment.
    QWidget* m_modalSeen = nullptr;
    bool m_modalWasMainWnd = false;
    QString m_modalTitle;
    bool m_curlLoadedWhileModal = true;

    // Ends whatever modal window start-up opens, noting it first.
    void WatchForModalWindow(CGrimloreApp& app) {
        QTimer::singleShot(0, this, [this, &app] { CloseModal(app, 0); });
    }
    void CloseModal(CGrimloreApp& app, int attempt) {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            if (attempt < 200) {
                QTimer::singleShot(10, this,
                                   [this, &app, attempt] { CloseModal(app, attempt + 1); });
            }
            return;
        }
        m_modalSeen = modal;
        m_modalWasMainWnd =
            app.m_pMainWnd != nullptr && static_cast<QWidget*>(app.m_pMainWnd) == modal;
        m_modalTitle = modal->windowTitle();
        m_curlLoadedWhileModal = IsCurlLoaded();
        modal->close();
    }

  private slots:
    void init() {
        m_boxes.Clear();
        m_modalSeen = nullptr;
        m_modalWasMainWnd = false;
        m_modalTitle.clear();
    }

    // Without networking the program says so with an OK box and ends before any window.
    void networkingFailureEndsWithTheMessageAndNoWindow() {
        CCountingNetworking networking(false);
        CGrimloreApp app;
        WatchForModalWindow(app);
        QVERIFY(!app.InitInstance());
        QCOMPARE(m_boxes.m_shown.size(), size_t(1));
        QCOMPARE(m_boxes.m_shown[0].first, std::string("Windows sockets initialization failed."));
        QCOMPARE(m_boxes.m_shown[0].second, MB_OK);
        QTest::qWait(50);
        QVERIFY(m_modalSeen == nullptr);
        QVERIFY(app.m_pMainWnd == nullptr);
        QCOMPARE(networking.m_startups, 1);
        QCOMPARE(networking.m_cleanups, 0);
    }

    // A normal start runs the main window modally as the application's main window; when it
    // closes, start-up ends (false: no event loop follows) and networking is ended once.
    void normalStartRunsTheMainWindowModally() {
        CCountingNetworking networking(true);
        CGrimloreApp app;
        WatchForModalWindow(app);
        QVERIFY(!app.InitInstance());
        QVERIFY(m_modalSeen != nullptr);
        QVERIFY(m_modalWasMainWnd);
        QCOMPARE(m_modalTitle, QString("Ambervale Monster Guide"));
        QVERIFY(m_boxes.m_shown.empty());
        QVERIFY(app.m_pMainWnd == nullptr);
        QCOMPARE(networking.m_startups, 1);
        QCOMPARE(networking.m_cleanups, 1);
    }

    // With the real networking start the sockets layer is found, the main window runs
    // modally and networking ends with it. The HTTP library waits for the first download: it
    // is not loaded while the window is up.
    void realNetworkingStartsBeforeTheMainWindow() {
        CGrimloreApp app;
        WatchForModalWindow(app);
        QVERIFY(!app.InitInstance());
        QVERIFY(m_modalWasMainWnd);
        QVERIFY(m_boxes.m_shown.empty());
        QVERIFY(!m_curlLoadedWhileModal);
    }
};

QTEST_MAIN(CGrimloreAppWidgetTest)
#include "CGrimloreAppWidgetTest.moc"
