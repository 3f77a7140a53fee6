// The download dialog driven in its window over a main window on the offscreen platform, with
// its sources served by an HTTP server on 127.0.0.1.

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QtTest>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/CTextCodec.h"
#include "platform/CCurlLibrary.h"
#include "platform/CFolderLock.h"
#include "platform/CMessageBoxService.h"
#include "tests/download/CTestHttpServer.h"
#include "tests/support/CFailingThreadStarter.h"
#include "tests/support/CScriptedMessageBox.h"
#include "tests/support/CWindowTestData.h"
#include "ui/CGrimloreDlg.h"

namespace {

// The trailing slash lets a file name be appended directly, as in kFixture + "fauna.csv".
const QString kFixture = QStringLiteral(GRIMLORE_TEST_DATA_DIR "/window-small/");
// The length announced for a stalled transfer. It must be larger than the bytes actually sent, or
// the transfer would be complete and nothing would stall.
constexpr size_t kStalledLength = 4096;
// A single row whose type, Cinderwing, is not in the fixture. A type list of exactly "Cinderwing"
// therefore shows that this text was installed and loaded.
const std::string kNewFauna = "faunaid,type,name\n21,Cinderwing,Ash Cinderwing\n";

// One download source as OpenWindow writes it to the registry file. The url is a std::string
// because the test server's address is known only at run time, while the other two fields point at
// string literals.
struct Source {
    const char* name;  // null: no "name" entry
    std::string url;
    const char* type;
};

QString Text(QWidget* widget) {
    return CTextCodec::ToDisplay(CWnd::GetWidgetText(widget));
}

// An unreadable file gives a marker instead of an empty array, so it does not compare equal to a
// file that exists but is empty.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

}  // namespace

// Each test gets a new server from init(), then calls OpenWindow() and OpenDialog() in that order,
// acts on the dialog, and checks the widgets, the files in the data folder and the recorded
// message boxes. The helpers use QVERIFY and QCOMPARE, which on failure return from the helper
// only: the failure is recorded, but the calling test runs on.
class CDownloadDlgWidgetTest : public QObject {
    Q_OBJECT

  private:
    CWindowTestData m_testData;
    std::unique_ptr<CTestHttpServer> m_server;
    std::unique_ptr<CGrimloreDlg> m_dlg;
    CScriptedMessageBox m_messages;

    // The dialog object is a member of the main window and outlives its own window, so HasWindow()
    // can still be asked after the dialog has closed. Valid only once OpenWindow() has created
    // m_dlg.
    CDownloadDlg& Dialog() { return m_dlg->m_downloadDlg; }
    QWidget* Item(int id) { return Dialog().GetDlgItem(id); }
    void Click(int id) {
        auto* button = qobject_cast<QAbstractButton*>(Item(id));
        QVERIFY(button != nullptr);
        // click() on a disabled button does nothing and reports nothing, so that case has to fail
        // here.
        QVERIFY(button->isEnabled());
        button->click();
    }
    QStringList LocationItems() {
        QStringList items;
        auto* combo = qobject_cast<QComboBox*>(Item(IDC_LOCATION));
        // The null test comes before count(), so a combo box that is not found gives an empty list
        // instead of a crash.
        for (int i = 0; combo != nullptr && i < combo->count(); ++i) {
            items << combo->itemText(i);
        }
        return items;
    }
    // Reads the main window's type list, not one of the dialog's, which makes it the sign that a
    // downloaded dataset has been loaded.
    QStringList TypeItems() {
        QStringList items;
        auto* combo = qobject_cast<QComboBox*>(m_dlg->GetDlgItem(IDC_TYPE));
        for (int i = 0; combo != nullptr && i < combo->count(); ++i) {
            items << combo->itemText(i);
        }
        return items;
    }
    QString DataPath(const QString& name) const { return m_testData.DataPath(name); }

    // The main window over a copy of the small fixture, whose registry lists `sources`.
    void OpenWindow(const std::vector<Source>& sources) {
        QVERIFY(m_testData.Prepare(
            kFixture, {"fauna.csv", "monsters.csv", "fauna.csv.last", "monsters.csv.last"}));
        QFile reg(qEnvironmentVariable("GRIMLORE_REGISTRY_DIR") + QStringLiteral("/system.reg"));
        // Append keeps the settings already in the file and adds the download section after them.
        QVERIFY(reg.open(QIODevice::Append));
        // The text is built in full, written and closed before the window is created, so the
        // entries are complete on disk by then. Values go in without escaping and so must hold no
        // quote or backslash.
        std::string text =
            "\n[HKEY_LOCAL_MACHINE\\Software\\Tallowick\\Grimlore\\Download]\n"
            "\"Count\"=dword:" +
            std::to_string(sources.size()) + "\n";
        for (size_t i = 0; i < sources.size(); ++i) {
            const std::string n = std::to_string(i);
            // A null name drops only the name line; url and type keep their index. Three sources
            // with the second unnamed give name0, url0, type0, url1, type1, name2, url2, type2
            // under a count of 3.
            if (sources[i].name != nullptr) {
                text += "\"name" + n + "\"=\"" + sources[i].name + "\"\n";
            }
            text += "\"url" + n + "\"=\"" + sources[i].url + "\"\n";
            text += "\"type" + n + "\"=\"" + sources[i].type + "\"\n";
        }
        QVERIFY(reg.write(text.c_str()) > 0);
        reg.close();
        m_dlg = std::make_unique<CGrimloreDlg>(FALSE, nullptr);
        QVERIFY(m_dlg->Create(nullptr));
        m_dlg->show();
    }
    void OpenDialog() {
        // Sends the command that a click on the main window's download button would send.
        // SendMessage returns while the dialog is still open, so the test keeps control; the
        // dialog blocks the main window by having it disabled, as checked below.
        m_dlg->SendMessage(WM_COMMAND, MAKEWPARAM(ID_DOWNLOAD_DATASET, BN_CLICKED));
        QVERIFY(Dialog().HasWindow());
        QVERIFY(Dialog().isVisible());
        QVERIFY(!m_dlg->IsWindowEnabled());
    }
    // Mnemonics work in the active window only.
    void Activate() {
        // Activation arrives through the event loop, so the next line polls for it instead of
        // comparing once.
        Dialog().activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&Dialog()));
    }
    // The dialog in its Idle look, as every opening starts.
    void VerifyIdle(const QString& url) {
        // The ampersands mark the mnemonics that the keyboard test relies on: Alt+O for Done and
        // Alt+D for Download.
        QCOMPARE(Text(Item(IDC_DONE)), QStringLiteral("D&one"));
        QCOMPARE(Text(Item(IDC_DOWNLOAD)), QStringLiteral("&Download"));
        QCOMPARE(Text(Item(IDC_PERCENT)), QStringLiteral("0%"));
        QCOMPARE(Text(Item(IDC_BYTE_COUNT)), QStringLiteral("0 of 0 bytes"));
        QCOMPARE(Text(Item(IDC_URL)), url);
        QCOMPARE(qobject_cast<QProgressBar*>(Item(IDC_PROGRESS))->value(), 0);
        QVERIFY(Item(IDC_LOCATION)->isEnabled());
        QVERIFY(Item(IDC_DOWNLOAD)->isEnabled());
    }
    // Waits for the end of the transfer: the window gone and the main window usable.
    void WaitForClosed() {
        // QTRY runs the event loop while it polls, which lets the end of the worker reach the GUI
        // thread. The two checks after it are not retried, so the main window must already be
        // enabled and the thread pointer cleared when the dialog's window goes.
        QTRY_VERIFY_WITH_TIMEOUT(!Dialog().HasWindow(), 10000);
        QVERIFY(m_dlg->IsWindowEnabled());
        QVERIFY(m_dlg->m_pDownloadThread == nullptr);
    }
    // A transfer from a server that sends `start` of an announced 4096 bytes, then nothing:
    // once `start` is shown, the worker waits for data that does not come.
    void StartStalledTransfer(const std::string& start) {
        m_server->ServeStalled("/stalled.csv", start, kStalledLength);
        OpenWindow({{"Slow Mirror", m_server->Url("/stalled.csv"), "1"}});
        OpenDialog();
        Click(IDC_DOWNLOAD);
        // Waiting for the count proves that the first bytes have passed through the worker to the
        // dialog. For a start of "a\n" the expected text is "2 of 4096 bytes".
        QTRY_COMPARE_WITH_TIMEOUT(
            Text(Item(IDC_BYTE_COUNT)),
            QStringLiteral("%1 of %2 bytes").arg(start.size()).arg(kStalledLength), 10000);
    }
    void VerifyDataUnchanged() {
        // The .last files are compared too, so replacing a previous copy counts as a change even
        // if the current file is intact. download.dat is left to the callers, because a cancelled
        // transfer leaves it behind and a refused one does not create it.
        for (const char* name :
             {"fauna.csv", "monsters.csv", "fauna.csv.last", "monsters.csv.last"}) {
            QCOMPARE(FileBytes(DataPath(name)), FileBytes(kFixture + name));
        }
    }

  private slots:
    void initTestCase() {
        // Runs once, before any test starts a worker that uses curl.
        QVERIFY(CCurlLibrary::Startup());
        // curl reads this variable, so requests to the test server go straight to it even where
        // the environment sets a proxy.
        qputenv("no_proxy", "127.0.0.1");
    }
    void init() {
        // The message box recorder lives as long as the test object, so boxes from an earlier test
        // would otherwise still be listed.
        m_messages.m_shown.clear();
        m_server = std::make_unique<CTestHttpServer>();
        QVERIFY(m_server->IsListening());
    }
    void cleanup() {
        // Qt Test also calls cleanup() after a failed test, and m_dlg is null if OpenWindow()
        // stopped early. The window goes first, then the server, then the data folder, so neither
        // is removed while the window still exists.
        if (m_dlg != nullptr) {
            m_dlg->DestroyWindow();
        }
        m_dlg.reset();
        m_server.reset();
        m_testData.Reset();
    }

    void listsNamedSourcesInOrderAndShowsTheChosenUrl() {
        // Zeta comes before Alpha to show that the list keeps registry order and is not sorted.
        // The unnamed source between them must not appear.
        OpenWindow({{"Zeta Mirror", "http://zeta.example/monsters.csv", "0"},
                    {nullptr, "http://hole.example/fauna.csv", "1"},
                    {"Alpha Mirror", "http://alpha.example/fauna.csv", "1"}});
        OpenDialog();
        QCOMPARE(LocationItems(), (QStringList{"Zeta Mirror", "Alpha Mirror"}));
        QCOMPARE(Text(&Dialog()), QStringLiteral("Download Dataset"));
        VerifyIdle(QStringLiteral("http://zeta.example/monsters.csv"));
        auto* combo = qobject_cast<QComboBox*>(Item(IDC_LOCATION));
        // setCurrentIndex() does not emit activated(), which Qt reserves for a choice by the user,
        // so the test emits it itself. Item 1 is the third source, because the second has no name.
        combo->setCurrentIndex(1);
        emit combo->activated(1);
        QCOMPARE(Text(Item(IDC_URL)), QStringLiteral("http://alpha.example/fauna.csv"));
        combo->setCurrentIndex(0);
        emit combo->activated(0);
        QCOMPARE(Text(Item(IDC_URL)), QStringLiteral("http://zeta.example/monsters.csv"));
        // Centred over the main window.
        QRect main;
        QRect dialog;
        m_dlg->GetWindowRect(main);
        Dialog().GetWindowRect(dialog);
        // QRect::center() rounds to whole pixels, so an exactly centred dialog can still be off by
        // one.
        QVERIFY(qAbs(main.center().x() - dialog.center().x()) <= 1);
    }

    // The label shows the URL as written, "&" included, but not its password; the transfer
    // still sends the password, and the server answers only with it.
    void urlLabelShowsTheUrlWithoutItsPassword() {
        // The password contains an ampersand, so both its removal from the label and its unchanged
        // transmission are tested with a character that has a meaning in label texts.
        const std::string credentials = "grim:s3cret&x";
        // HTTP Basic authentication sends "user:password" encoded in Base64.
        const std::string expected =
            "Basic " + QByteArray::fromStdString(credentials).toBase64().toStdString();
        // The handler holds its own copy of the expected header, since it belongs to the server,
        // which outlives this function's locals.
        m_server->Server().Get(
            "/fauna.csv", [expected](const httplib::Request& request, httplib::Response& response) {
                if (request.get_header_value("Authorization") != expected) {
                    response.status = 401;
                    return;
                }
                response.set_content(kNewFauna, "text/plain");
            });
        const std::string plain = m_server->Url("/fauna.csv?a=1&b=2");
        const std::string withPassword = "http://" + credentials + "@" + plain.substr(7);
        OpenWindow({{"Private Mirror", withPassword, "1"}});
        OpenDialog();
        const QString shown = QString::fromStdString("http://grim@" + plain.substr(7));
        auto* label = qobject_cast<QLabel*>(Item(IDC_URL));
        QCOMPARE(label->text(), shown);
        QCOMPARE(label->accessibleName(), shown);
        // A QLabel treats "&" as a mnemonic only when it has a buddy. Without one, the "&b=2" in
        // the URL is shown as written.
        QVERIFY(label->buddy() == nullptr);
        Click(IDC_DOWNLOAD);
        WaitForClosed();
        // The new contents can be here only if the server accepted the password, because any other
        // request gets a 401 without them.
        QCOMPARE(FileBytes(DataPath("fauna.csv")), QByteArray::fromStdString(kNewFauna));
    }

    // A label's mnemonic only focuses what it labels: Alt+L goes to the Location list and
    // starts nothing; the buttons' own mnemonics still press them.
    void mnemonicsFocusTheListAndPressTheButtons() {
        m_server->Serve("/fauna.csv", kNewFauna);
        OpenWindow({{"Mirror", m_server->Url("/fauna.csv"), "1"}});
        OpenDialog();
        Activate();
        // Focus starts on another control, so finding it on the list afterwards shows that Alt+L
        // moved it.
        Item(IDC_DONE)->setFocus();
        QTest::keyClick(&Dialog(), Qt::Key_L, Qt::AltModifier);
        QCOMPARE(Dialog().focusWidget(), Item(IDC_LOCATION));
        QVERIFY(!qobject_cast<QAbstractButton*>(Item(IDC_DOWNLOAD))->isDown());
        QVERIFY(m_dlg->m_pDownloadThread == nullptr);
        VerifyIdle(QString::fromStdString(m_server->Url("/fauna.csv")));
        QTest::keyClick(&Dialog(), Qt::Key_D, Qt::AltModifier);
        WaitForClosed();
        QCOMPARE(TypeItems(), QStringList{"Cinderwing"});
        OpenDialog();
        Activate();
        QTest::keyClick(&Dialog(), Qt::Key_O, Qt::AltModifier);
        // A mnemonic presses a button through animateClick(), whose click follows a moment later
        // from the event loop, so the closing has to be waited for.
        QTRY_VERIFY(!Dialog().HasWindow());
        QVERIFY(m_dlg->IsWindowEnabled());
    }

    void progressReportsShowInTheDialog() {
        OpenWindow({{"Mirror", "http://mirror.example/monsters.csv", "0"}});
        OpenDialog();
        const struct {
            uint32_t bytes;
            uint32_t total;
            // False when the total is not known. The byte text then leaves out "of", and the
            // percentage is 0 for no bytes and 100 as soon as there are some.
            bool announced;
            int percent;
            const char* percentText;
            const char* byteText;
        } reports[] = {
            {9, 9, true, 100, "100%", "9 of 9 bytes"},
            {9, 12, true, 75, "75%", "9 of 12 bytes"},
            {0, 0, false, 0, "0%", "0 bytes"},
            {42, 0, false, 100, "100%", "42 bytes"},
        };
        // The texts beside the bar are its description (whose every change Qt announces to a
        // screen reader).
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(Item(IDC_PROGRESS));
        QCOMPARE(bar->text(QAccessible::Description), QStringLiteral("0%, 0 of 0 bytes"));
        for (const auto& r : reports) {
            // Called directly, with no transfer running, so each pair of numbers is exact. The
            // second report takes the bar back from 100 to 75 (9 of 12), which shows that the
            // display follows each report and does not only rise.
            m_dlg->ShowDownloadProgress(r.bytes, r.total, r.announced);
            QCOMPARE(qobject_cast<QProgressBar*>(Item(IDC_PROGRESS))->value(), r.percent);
            QCOMPARE(Text(Item(IDC_PERCENT)), QString::fromLatin1(r.percentText));
            QCOMPARE(Text(Item(IDC_BYTE_COUNT)), QString::fromLatin1(r.byteText));
            QCOMPARE(bar->text(QAccessible::Description),
                     QString::fromLatin1(r.percentText) + ", " + QString::fromLatin1(r.byteText));
        }
    }

    // The second item fetches the third source: a source without a name shifts nothing.
    void successInstallsTheChosenSourceAndRefillsTheTypes() {
        m_server->Serve("/missing.csv", "Not Found\n", true, 404);
        m_server->Serve("/fauna.csv", kNewFauna);
        OpenWindow({{"Broken Mirror", m_server->Url("/missing.csv"), "0"},
                    {nullptr, m_server->Url("/missing.csv"), "0"},
                    {"Good Mirror", m_server->Url("/fauna.csv"), "1"}});
        // Makes sure the type is absent at the start; otherwise finding it after the download
        // would prove nothing.
        QVERIFY(!TypeItems().contains(QStringLiteral("Cinderwing")));
        OpenDialog();
        auto* combo = qobject_cast<QComboBox*>(Item(IDC_LOCATION));
        // Item 1 of the list is source 2 of the registry. Using the list position as the source
        // index would fetch /missing.csv and get the 404.
        combo->setCurrentIndex(1);
        emit combo->activated(1);
        Click(IDC_DOWNLOAD);
        // No events are processed between the click and these checks, so the dialog must have
        // switched to its transfer look within the click itself.
        QCOMPARE(Text(Item(IDC_DONE)), QStringLiteral("&Cancel"));
        QVERIFY(!Item(IDC_DOWNLOAD)->isEnabled());
        QVERIFY(!Item(IDC_LOCATION)->isEnabled());
        QVERIFY(!m_dlg->IsWindowEnabled());
        WaitForClosed();
        QCOMPARE(TypeItems(), QStringList{"Cinderwing"});
        QCOMPARE(FileBytes(DataPath("fauna.csv")), QByteArray::fromStdString(kNewFauna));
        // The replaced file is kept as fauna.csv.last, overwriting the older copy there, while the
        // other dataset file stays untouched.
        QCOMPARE(FileBytes(DataPath("fauna.csv.last")), FileBytes(kFixture + "fauna.csv"));
        QCOMPARE(FileBytes(DataPath("monsters.csv")), FileBytes(kFixture + "monsters.csv"));
        // The transfer is received in download.dat, which must be gone once the file is installed.
        QVERIFY(!QFile::exists(DataPath("download.dat")));
        QVERIFY(m_messages.m_shown.empty());
    }

    void cancelDuringAStalledReadClosesPromptly() {
        StartStalledTransfer("faunaid,type,name\n21,Cinderwing,Ash\n");
        QTest::qWait(50);  // the worker now waits for data that does not come
        QElapsedTimer timer;
        timer.start();
        Click(IDC_DONE);
        QVERIFY(Dialog().HasWindow());  // the end of the transfer closes it
        QTRY_VERIFY_WITH_TIMEOUT(!Dialog().HasWindow(), 2000);
        // The server sends nothing more, so ending within two seconds means that the cancel itself
        // stopped the waiting read.
        QVERIFY(timer.elapsed() < 2000);
        QVERIFY(m_dlg->IsWindowEnabled());
        VerifyDataUnchanged();
        // A cancelled transfer leaves the bytes received so far in download.dat and installs none
        // of them.
        QCOMPARE(FileBytes(DataPath("download.dat")),
                 QByteArray("faunaid,type,name\n21,Cinderwing,Ash\n"));
        QVERIFY(m_messages.m_shown.empty());
    }

    // During a transfer every way out of the window is a Cancel: the window stays, showing
    // "&Cancel", until the stopped transfer has ended, and the main window is then usable.
    // The server stays silent: only the stop request ends the transfer.
    void waysOutDuringATransferCancelIt_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("Esc") << "esc";
        QTest::newRow("close box") << "close";
        QTest::newRow("Enter with no button focused") << "enter";
        QTest::newRow("Enter on Cancel") << "enter on cancel";
    }
    void waysOutDuringATransferCancelIt() {
        QFETCH(QString, way);
        StartStalledTransfer("a\n");
        if (way == "esc") {
            QTest::keyClick(&Dialog(), Qt::Key_Escape);
        } else if (way == "close") {
            Dialog().close();
        } else if (way == "enter") {
            // With focus cleared, Enter reaches the dialog itself and not a button or the list,
            // which is a different path from the last branch.
            if (QWidget* focused = Dialog().focusWidget()) {
                focused->clearFocus();
            }
            QTest::keyClick(&Dialog(), Qt::Key_Return);
        } else {
            Item(IDC_DONE)->setFocus();
            QTest::keyClick(Item(IDC_DONE), Qt::Key_Return);
        }
        // Checked before any waiting: the key or close request has only asked the transfer to
        // stop, so the window must still be there.
        QVERIFY(Dialog().isVisible());
        QCOMPARE(Text(Item(IDC_DONE)), QStringLiteral("&Cancel"));
        WaitForClosed();
        VerifyDataUnchanged();
        QCOMPARE(FileBytes(DataPath("download.dat")), QByteArray("a\n"));
        QVERIFY(m_messages.m_shown.empty());
    }

    void idleWaysOutGiveTheWindowBack_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("Done") << "done";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("Enter on the list") << "enter";
        QTest::newRow("close box") << "close";
    }
    void idleWaysOutGiveTheWindowBack() {
        QFETCH(QString, way);
        OpenWindow({{"Mirror", "http://mirror.example/monsters.csv", "0"}});
        // The second round shows that the dialog can be reopened after each way out and starts in
        // its idle look again. A leftover from the first round would show as "50%" and "5 of 10
        // bytes".
        for (int opening = 0; opening < 2; ++opening) {
            OpenDialog();
            VerifyIdle(QStringLiteral("http://mirror.example/monsters.csv"));
            // Texts changed in one opening do not carry over to the next.
            m_dlg->ShowDownloadProgress(5, 10, true);
            if (way == "done") {
                Click(IDC_DONE);
            } else if (way == "esc") {
                QTest::keyClick(&Dialog(), Qt::Key_Escape);
            } else if (way == "enter") {
                Item(IDC_LOCATION)->setFocus();
                QTest::keyClick(&Dialog(), Qt::Key_Return);
            } else {
                Dialog().close();
            }
            // Without a transfer there is nothing to wait for, so the window must be gone as soon
            // as the key, click or close call returns.
            QVERIFY(!Dialog().HasWindow());
            QVERIFY(!Dialog().isVisible());
            QVERIFY(m_dlg->IsWindowEnabled());
        }
        VerifyDataUnchanged();
    }

    void mainWindowStaysWhileTheDialogIsOpen() {
        OpenWindow({{"Mirror", "http://mirror.example/monsters.csv", "0"}});
        OpenDialog();
        // Tries both routes, the Qt close event and the system command message. The same close()
        // succeeds further down once the dialog is done, so the refusal depends on the dialog
        // being open.
        m_dlg->close();
        m_dlg->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        QVERIFY(m_dlg->isVisible());
        QVERIFY(Dialog().HasWindow());
        Click(IDC_DONE);
        m_dlg->close();
        QVERIFY(!m_dlg->isVisible());
    }

    void noSourcesDownloadClosesWithNothingChanged() {
        // A count whose sources are all holes: nothing to list.
        OpenWindow({{nullptr, "http://a.example/x", "0"}, {nullptr, "http://b.example/y", "1"}});
        OpenDialog();
        QVERIFY(LocationItems().isEmpty());
        // With nothing to select, the URL label shows "nowhere". The Download button is still
        // enabled, and pressing it must just close the dialog.
        VerifyIdle(QStringLiteral("nowhere"));
        Click(IDC_DOWNLOAD);
        WaitForClosed();
        VerifyDataUnchanged();
        QVERIFY(!QFile::exists(DataPath("download.dat")));
    }

    void aDataFolderChangedByAnotherCopyRefusesTheDownloadAndSaysWhy() {
        m_server->Serve("/fauna.csv", kNewFauna);
        OpenWindow({{"Mirror", m_server->Url("/fauna.csv"), "1"}});
        // Another holder of the data folder's lock, as another copy of the program would be.
        CFolderLock otherCopy;
        // The folder comes from the open main window, so the lock can be taken only after
        // OpenWindow(). It is held within the same process, and the download must still find it
        // taken.
        QCOMPARE(otherCopy.Take(m_dlg->m_dataset.m_dataFolder), CFolderLock::Outcome::kHeld);
        OpenDialog();
        Click(IDC_DOWNLOAD);
        WaitForClosed();
        // Comparing the whole list checks the wording and the button, and also that exactly one
        // box was shown.
        QCOMPARE(m_messages.m_shown,
                 (std::vector<CScriptedMessageBox::Box>{
                     {"Another copy of the program is changing the data folder.  Try again when "
                      "it has finished.",
                      MB_OK}}));
        VerifyDataUnchanged();
        QVERIFY(!QFile::exists(DataPath("download.dat")));

        // The same steps now succeed, which shows that the refusal left nothing behind that blocks
        // a later download.
        otherCopy.Release();
        m_messages.m_shown.clear();
        OpenDialog();
        Click(IDC_DOWNLOAD);
        WaitForClosed();
        QCOMPARE(FileBytes(DataPath("fauna.csv")), QByteArray::fromStdString(kNewFauna));
        QVERIFY(m_messages.m_shown.empty());
    }

    void aWorkerThatCannotStartGivesTheWindowBack() {
        m_server->Serve("/fauna.csv", kNewFauna);
        OpenWindow({{"Mirror", m_server->Url("/fauna.csv"), "1"}});
        {
            // Lives in its own block so that it is gone before the dialog is opened again below.
            CFailingThreadStarter noThreads;
            OpenDialog();
            Click(IDC_DOWNLOAD);
            WaitForClosed();
            VerifyDataUnchanged();
        }
        OpenDialog();
        // The failed start must leave no transfer state behind: the next opening shows the idle
        // texts with both the list and the Download button enabled.
        VerifyIdle(QString::fromStdString(m_server->Url("/fauna.csv")));
    }
};

QTEST_MAIN(CDownloadDlgWidgetTest)
#include "CDownloadDlgWidgetTest.moc"
