// The main window's About and Help commands: both About entries open the About box modally,
// and Help hands the maker's web page to the URL opener without opening the box.

#include <QApplication>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <string>

#include "BuildConfig.h"
#include "about/CAboutDlg.h"
#include "tests/support/CRecordingShellOpener.h"
#include "tests/support/CWindowTestData.h"
#include "ui/CGrimloreDlg.h"

namespace {

const QString kFixture = QStringLiteral(GRIMLORE_TEST_DATA_DIR "/window-small/");

}  // namespace

class CGrimloreDlgAboutWidgetTest : public QObject {
    Q_OBJECT

  private:
    CWindowTestData m_testData;
    std::unique_ptr<CGrimloreDlg> m_dlg;

    // Sends `message` with `wParam` to the window and gives the captions of the modal boxes
    // that opened meanwhile, each closed again at once.
    QStringList BoxesOpenedBy(UINT message, WPARAM wParam) {
        QStringList captions;
        QTimer closer;
        closer.setInterval(5);
        connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* box = QApplication::activeModalWidget(); box != nullptr) {
                captions << box->windowTitle();
                if (qobject_cast<CAboutDlg*>(box) == nullptr) {
                    captions.last() += QStringLiteral(" (not the About box)");
                }
                box->close();
            }
        });
        closer.start();
        m_dlg->SendMessage(message, wParam, 0);
        return captions;
    }

  private slots:
    void init() {
        QVERIFY(m_testData.Prepare(kFixture, {"fauna.csv", "monsters.csv"}));
        m_dlg = std::make_unique<CGrimloreDlg>(FALSE, nullptr);
        QVERIFY(m_dlg->Create(nullptr));
    }

    void cleanup() {
        m_dlg->DestroyWindow();
        m_dlg.reset();
        m_testData.Reset();
    }

    void aboutCommandAndWindowMenuEntryOpenTheBox() {
        CRecordingShellOpener opener;
        const QStringList one = {QStringLiteral("About Ambervale Monster Guide")};
        QCOMPARE(BoxesOpenedBy(WM_COMMAND, MAKEWPARAM(ID_ABOUT_BOX, 0)), one);
        QCOMPARE(BoxesOpenedBy(WM_SYSCOMMAND, IDM_ABOUTBOX), one);
        // Other system commands do not open it.
        QCOMPARE(BoxesOpenedBy(WM_SYSCOMMAND, IDM_ABOUTBOX + 0x10), QStringList());
        QVERIFY(opener.m_opened.empty());
        QVERIFY(m_dlg->HasWindow());
    }

    void helpOpensTheMakersWebPage() {
        CRecordingShellOpener opener;
        QCOMPARE(BoxesOpenedBy(WM_COMMAND, MAKEWPARAM(ID_HELP_PAGE, 0)), QStringList());
        QCOMPARE(opener.m_opened,
                 std::vector<std::string>{"http://" GRIMLORE_MAKER_HOST "/grimlore"});
        // From the toolbar button as well.
        m_dlg->m_toolBar.GetToolBarCtrl().Action(ID_HELP_PAGE)->trigger();
        QCOMPARE(opener.m_opened.size(), size_t{2});
        QCOMPARE(opener.m_opened.back(), opener.m_opened.front());
    }
};

QTEST_MAIN(CGrimloreDlgAboutWidgetTest)
#include "CGrimloreDlgAboutWidgetTest.moc"
