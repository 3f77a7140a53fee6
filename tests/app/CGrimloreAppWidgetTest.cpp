#include <dlfcn.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "app/CGrimloreApp.h"
#include "platform/CMessageBoxService.h"
#include "ui/CGrimloreDlg.h"

namespace {

int g_initCalls = 0;
int g_cleanupCalls = 0;
bool NetworkingFails() {
    ++g_initCalls;
    return false;
}
bool NetworkingStarts() {
    ++g_initCalls;
    return true;
}
void NetworkingEnds() {
    ++g_cleanupCalls;
}

struct ShownBox {
    std::string text;
    unsigned type;
};

class RecordingMessageBox : public IMessageBoxHandler {
  public:
    std::vector<ShownBox> shown;
    int Show(const std::string& text, unsigned type) override {
        shown.push_back({text, type});
        return IDOK;
    }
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
    QTemporaryDir m_registry;
    RecordingMessageBox m_boxes;
    IMessageBoxHandler* m_previousBoxes = nullptr;
    bool (*m_realInit)() = nullptr;
    void (*m_realCleanup)() = nullptr;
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
    void initTestCase() {
        QVERIFY(m_registry.isValid());
        qputenv("GRIMLORE_REGISTRY_DIR", m_registry.path().toLocal8Bit());
        m_previousBoxes = CMessageBoxService::SetHandler(&m_boxes);
        m_realInit = CGrimloreApp::s_pfnInitNetworking;
        m_realCleanup = CGrimloreApp::s_pfnCleanupNetworking;
    }

    void cleanupTestCase() {
        CMessageBoxService::SetHandler(m_previousBoxes);
        CGrimloreApp::s_pfnInitNetworking = m_realInit;
        CGrimloreApp::s_pfnCleanupNetworking = m_realCleanup;
    }

    void init() {
        m_boxes.shown.clear();
        m_modalSeen = nullptr;
        m_modalWasMainWnd = false;
        m_modalTitle.clear();
        g_initCalls = 0;
        g_cleanupCalls = 0;
        CGrimloreApp::s_pfnCleanupNetworking = &NetworkingEnds;
    }

    // Without networking the program says so with an OK box and ends before any window.
    void networkingFailureEndsWithTheMessageAndNoWindow() {
        CGrimloreApp::s_pfnInitNetworking = &NetworkingFails;
        CGrimloreApp app;
        WatchForModalWindow(app);
        QVERIFY(!app.InitInstance());
        QCOMPARE(m_boxes.shown.size(), size_t(1));
        QCOMPARE(m_boxes.shown[0].text, std::string("Windows sockets initialization failed."));
        QCOMPARE(m_boxes.shown[0].type, MB_OK);
        QTest::qWait(50);
        QVERIFY(m_modalSeen == nullptr);
        QVERIFY(app.m_pMainWnd == nullptr);
        QCOMPARE(g_initCalls, 1);
        QCOMPARE(g_cleanupCalls, 0);
    }

    // A normal start runs the main window modally as the application's main window; when it
    // closes, start-up ends (false: no event loop follows) and networking is ended once.
    void normalStartRunsTheMainWindowModally() {
        CGrimloreApp::s_pfnInitNetworking = &NetworkingStarts;
        CGrimloreApp app;
        WatchForModalWindow(app);
        QVERIFY(!app.InitInstance());
        QVERIFY(m_modalSeen != nullptr);
        QVERIFY(m_modalWasMainWnd);
        QCOMPARE(m_modalTitle, QString("Ambervale Monster Guide"));
        QVERIFY(m_boxes.shown.empty());
        QVERIFY(app.m_pMainWnd == nullptr);
        QCOMPARE(g_initCalls, 1);
        QCOMPARE(g_cleanupCalls, 1);
    }

    // With the real networking start the sockets layer is found, the main window runs
    // modally and networking ends with it. The HTTP library waits for the first download: it
    // is not loaded while the window is up.
    void realNetworkingStartsBeforeTheMainWindow() {
        CGrimloreApp::s_pfnInitNetworking = m_realInit;
        CGrimloreApp::s_pfnCleanupNetworking = m_realCleanup;
        CGrimloreApp app;
        WatchForModalWindow(app);
        QVERIFY(!app.InitInstance());
        QVERIFY(m_modalWasMainWnd);
        QVERIFY(m_boxes.shown.empty());
        QVERIFY(!m_curlLoadedWhileModal);
    }
};

QTEST_MAIN(CGrimloreAppWidgetTest)
#include "CGrimloreAppWidgetTest.moc"
