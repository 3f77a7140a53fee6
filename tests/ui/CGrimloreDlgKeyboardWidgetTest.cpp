// The main window without a mouse: every toolbar command through its key, pressed on the
// running window wherever the focus is, with the key named in the button's tip; keys that wait
// while the window is disabled or a modal dialog is up; Ctrl+C left to the value boxes.

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "BuildConfig.h"
#include "app/CTextCodec.h"
#include "tests/support/CRecordingShellOpener.h"
#include "tests/support/CWindowTestData.h"
#include "ui/CGrimloreDlg.h"
#include "web/CBrowserLauncher.h"

namespace {

const QString kFixture = QStringLiteral(GRIMLORE_TEST_DATA_DIR "/window-small/");
// The result of a run that the test ends itself, the window still open.
constexpr int kStillRunning = -7;
constexpr int kBuffsBox = 1058;

// Installed for its lifetime: counts the browsers asked for and starts none.
class CCountingLauncher : public CBrowserLauncher {
  public:
    std::unique_ptr<CBrowserProcess> Launch() override {
        ++m_launches;
        return nullptr;
    }

    int m_launches = 0;

  private:
    CScopedReplacement m_installed{*this};
};

}  // namespace

class CGrimloreDlgKeyboardWidgetTest : public QObject {
    Q_OBJECT

  private:
    CWindowTestData m_testData;
    std::unique_ptr<CGrimloreDlg> m_dlg;
    // The dialogs that opened over the main window, each closed again at once, after
    // m_beforeClose when one is set.
    QStringList m_dialogs;
    std::function<void()> m_beforeClose;

    QWidget* Item(int id) const { return m_dlg->GetDlgItem(id); }

    // A key pressed on the main window, as the keyboard delivers it.
    void Press(int key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(m_dlg->windowHandle(), static_cast<Qt::Key>(key), modifiers);
    }

    void CloseDownloadDialog() {
        if (auto* done =
                qobject_cast<QAbstractButton*>(m_dlg->m_downloadDlg.GetDlgItem(IDC_DONE))) {
            done->click();
        }
    }

    // Closes a dialog that runs over the main window, noting what it was.
    void CloseDialogOnTop() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == m_dlg.get()) {
            return;
        }
        // Once only: a dialog it opens is closed without it.
        if (const std::function<void()> hook = std::exchange(m_beforeClose, nullptr)) {
            hook();
        }
        m_dialogs << (qobject_cast<QPrintDialog*>(modal) != nullptr ? QStringLiteral("print dialog")
                                                                    : modal->windowTitle());
        modal->close();
    }

    // Runs the main window modally and calls `whileRunning` once it is up and active, with the
    // dialogs it opens closed as they come; gives the run's result.
    int RunWindow(const std::function<void()>& whileRunning) {
        m_dialogs.clear();
        m_beforeClose = nullptr;
        m_dlg = std::make_unique<CGrimloreDlg>(FALSE, nullptr);
        QTimer closer;
        closer.setInterval(5);
        connect(&closer, &QTimer::timeout, this, [this]() { CloseDialogOnTop(); });
        QTimer::singleShot(0, m_dlg.get(), [&]() {
            m_dlg->activateWindow();
            if (QTest::qWaitForWindowActive(m_dlg.get())) {
                closer.start();
                whileRunning();
            } else {
                QTest::qFail("the main window never became active", __FILE__, __LINE__);
            }
            if (m_dlg->isVisible()) {
                m_dlg->EndDialog(kStillRunning);
            }
        });
        return m_dlg->DoModal();
    }

  private slots:
    void init() {
        QVERIFY(m_testData.Prepare(kFixture, {"fauna.csv", "monsters.csv"}));
        QGuiApplication::clipboard()->clear();
    }
    void cleanup() {
        m_dlg.reset();
        m_testData.Reset();
    }

    void everyCommandHasItsKey_data() {
        QTest::addColumn<uint>("command");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("focus");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QStringList>("outcome");
        const Qt::KeyboardModifiers none;
        const Qt::KeyboardModifiers ctrl(Qt::ControlModifier);
        const Qt::KeyboardModifiers ctrlShift(Qt::ControlModifier | Qt::ShiftModifier);
        const Qt::KeyboardModifiers shift(Qt::ShiftModifier);
        // The focus moves between the two lists and a value box from row to row.
        QTest::newRow("web page") << 32775u << int(Qt::Key_B) << ctrl << IDC_TYPE
                                  << "Display Thornwick Web Page (Ctrl+B)"
                                  << QStringList{"browser", "desktop browser"};
        QTest::newRow("reuse") << 32776u << int(Qt::Key_B) << ctrlShift << IDC_NAME
                               << "Reuse IE Window (Ctrl+Shift+B)" << QStringList{"reuse off"};
        QTest::newRow("download") << 32777u << int(Qt::Key_D) << ctrl << kBuffsBox
                                  << "Download Dataset (Ctrl+D)" << QStringList{"download dialog"};
        QTest::newRow("revert") << 32778u << int(Qt::Key_R) << ctrl << IDC_TYPE
                                << "Revert Dataset (Ctrl+R)" << QStringList{"Revert Dataset"};
        QTest::newRow("original") << 32779u << int(Qt::Key_R) << ctrlShift << IDC_NAME
                                  << "Original Dataset (Ctrl+Shift+R)"
                                  << QStringList{"Original Dataset"};
        QTest::newRow("copy") << 32771u << int(Qt::Key_C) << ctrlShift << kBuffsBox
                              << "Copy to Clipboard (Ctrl+Shift+C)" << QStringList{"report copied"};
        QTest::newRow("print") << 32772u << int(Qt::Key_P) << ctrl << IDC_TYPE << "Print (Ctrl+P)"
                               << QStringList{"print dialog"};
        QTest::newRow("exit") << 32773u << int(Qt::Key_Q) << ctrl << IDC_NAME << "Exit (Ctrl+Q)"
                              << QStringList{"ended with OK"};
        QTest::newRow("about") << 32774u << int(Qt::Key_F1) << shift << kBuffsBox
                               << "About (Shift+F1)"
                               << QStringList{"About Ambervale Monster Guide"};
        QTest::newRow("help") << 57670u << int(Qt::Key_F1) << none << IDC_TYPE << "Help (F1)"
                              << QStringList{"http://" GRIMLORE_MAKER_HOST "/grimlore"};
    }
    // Each key does its command and nothing else, as the button does.
    void everyCommandHasItsKey() {
        QFETCH(uint, command);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, focus);
        QFETCH(QString, tip);
        QFETCH(QStringList, outcome);
        CRecordingShellOpener opener;
        CCountingLauncher launcher;
        QStringList seen;
        std::string report;
        const int result = RunWindow([&]() {
            QCOMPARE(m_dlg->m_toolBar.ShownToolTip(command), tip);
            QWidget* button = m_dlg->m_toolBar.GetToolBarCtrl().GetButtonWidget(command);
            QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Description),
                     tip);
            m_dlg->BuildReport(report);
            Item(focus)->setFocus();
            QCOMPARE(QApplication::focusWidget(), Item(focus));
            Press(key, modifiers);
            seen << m_dialogs;
            if (m_dlg->m_downloadDlg.HasWindow() && !m_dlg->IsWindowEnabled()) {
                seen << QStringLiteral("download dialog");
                CloseDownloadDialog();
            }
            if (QGuiApplication::clipboard()->text() == CTextCodec::ToDisplay(report)) {
                seen << QStringLiteral("report copied");
            }
            if (launcher.m_launches > 0) {
                seen << QStringLiteral("browser");
            }
            if (!m_dlg->m_bReuseBrowserWindow) {
                seen << QStringLiteral("reuse off");
                QVERIFY(!m_dlg->m_toolBar.GetToolBarCtrl().IsButtonChecked(ID_REUSE_WINDOW));
            }
            // With no browser it can drive, the creature's page goes to the desktop's browser.
            const std::string page = "http://" GRIMLORE_PARTNER_HOST "/compendium/creature/";
            for (const std::string& url : opener.m_opened) {
                seen << (url.starts_with(page) ? QStringLiteral("desktop browser")
                                               : QString::fromStdString(url));
            }
        });
        if (result == IDOK) {
            seen << QStringLiteral("ended with OK");
        } else {
            QCOMPARE(result, kStillRunning);
        }
        QCOMPARE(seen, outcome);
    }

    // The reuse key flips the flag both ways, the button's pressed state with it.
    void reuseKeyTogglesLikeTheButton() {
        RunWindow([&]() {
            CToolBarCtrl& buttons = m_dlg->m_toolBar.GetToolBarCtrl();
            for (const bool reuse : {false, true, false}) {
                Press(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
                QCOMPARE(m_dlg->m_bReuseBrowserWindow != FALSE, reuse);
                QCOMPARE(buttons.IsButtonChecked(ID_REUSE_WINDOW), reuse);
            }
        });
    }

    void keysWaitWhileTheWindowIsDisabledOrADialogIsUp() {
        QStringList seenUnderAbout;
        RunWindow([&]() {
            // The download dialog disables the main window: its keys do nothing then.
            Press(Qt::Key_D, Qt::ControlModifier);
            QVERIFY(m_dlg->m_downloadDlg.HasWindow());
            Press(Qt::Key_R, Qt::ControlModifier);
            Press(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
            Press(Qt::Key_Q, Qt::ControlModifier);
            QVERIFY(m_dialogs.isEmpty());
            QVERIFY(m_dlg->m_bReuseBrowserWindow);
            QVERIFY(m_dlg->isVisible());
            CloseDownloadDialog();
            QVERIFY(m_dlg->IsWindowEnabled());
            m_dlg->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_dlg.get()));

            // Keys pressed on the main window while the About box is up.
            bool aboutWasUp = false;
            m_beforeClose = [&]() {
                aboutWasUp = true;
                Press(Qt::Key_R, Qt::ControlModifier);
                Press(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
                Press(Qt::Key_Q, Qt::ControlModifier);
                seenUnderAbout = m_dialogs;
                if (!m_dlg->m_bReuseBrowserWindow) {
                    seenUnderAbout << QStringLiteral("reuse off");
                }
            };
            Press(Qt::Key_F1, Qt::ShiftModifier);
            QVERIFY(aboutWasUp);
        });
        QCOMPARE(seenUnderAbout, QStringList());
        QCOMPARE(m_dialogs, QStringList{QStringLiteral("About Ambervale Monster Guide")});
    }

    // Ctrl+C stays the copy of the text selected in a box; Ctrl+Shift+C copies the report.
    void ctrlCCopiesTheSelectionOfAValueBox() {
        RunWindow([&]() {
            auto* box = qobject_cast<QLineEdit*>(Item(IDC_SPAWN_TYPE));
            QVERIFY(box != nullptr && box->text().size() > 2);
            box->setFocus();
            box->setSelection(1, 2);
            const QString selected = box->selectedText();
            Press(Qt::Key_C, Qt::ControlModifier);
            QCOMPARE(QGuiApplication::clipboard()->text(), selected);
            Press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
            QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("Bog Hag, ")));
        });
    }
};

QTEST_MAIN(CGrimloreDlgKeyboardWidgetTest)
#include "CGrimloreDlgKeyboardWidgetTest.moc"
