// Dialogs: message maps, data exchange, modal and modeless runs, keys and the system menu.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "app/CComboBox.h"
#include "app/CDataExchange.h"
#include "app/CDialog.h"
#include "app/CEdit.h"
#include "app/CStatic.h"
#include "app/CWnd.h"
#include "app/DialogTemplate.h"

namespace {

using K = DialogControlKind;
// There is a minimize box but neither WS_MAXIMIZEBOX nor WS_THICKFRAME; the greyed entries in the
// system menu test follow from that.
constexpr DWORD kStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// A small dialog with one control for each thing the tests need: a list, an edit box, a static
// whose text is exchanged, and two buttons. The list and the buttons are tab stops. The unnumbered
// labels cannot be looked up by number.
const DialogTemplate kTemplate = {
    9001,
    "Probe",
    200,
    90,
    "MS Sans Serif",
    8,
    kStyle,
    0,
    {
        {-1, K::Static, "&Kind:", 7, 9, 40, 8, SS_LEFT},
        {1101, K::ComboBox, "", 50, 7, 100, 80, CBS_DROPDOWNLIST | CBS_SORT | WS_TABSTOP},
        {-1, K::Static, "Value:", 7, 25, 40, 8, SS_LEFT},
        {1100, K::Edit, "", 50, 23, 100, 12, WS_BORDER | ES_AUTOHSCROLL},
        {1104, K::Static, "caption", 7, 40, 100, 8, SS_LEFT},
        {1103, K::PushButton, "&Go", 7, 60, 50, 14, WS_TABSTOP},
        {1105, K::PushButton, "&Other", 60, 60, 50, 14, WS_TABSTOP},
    },
};

// Writes each call it receives into m_log as a short word ending in a semicolon, so a test can
// compare the calls and their order as one string. The flags and m_onInit change how the dialog
// starts or exchanges data and must be set before the step they are to affect.
class CProbeDlg : public CDialog {
    DECLARE_MESSAGE_MAP()

  public:
    CProbeDlg() : CDialog(kTemplate) {}

    // One function serves both directions: UpdateData(true) copies the controls into the members,
    // and the exchange at start-up copies the members into the controls. Static 1104 is bound
    // twice, once as a control object and once as text.
    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, 1101, m_kind);
        DDX_Control(pDX, 1104, m_caption);
        DDX_Text(pDX, 1100, m_value);
        DDX_Text(pDX, 1104, m_captionText);
        // The template has no control 4242, so this binding fails. It comes last, after m_value
        // has already been exchanged with the real edit box.
        if (m_bindMissing) {
            DDX_Text(pDX, 4242, m_value);
        }
    }

    bool OnInitDialog() override {
        // The base class comes first because it binds the controls and shows the members. m_onInit
        // may then use m_kind, which is not attached before that.
        CDialog::OnInitDialog();
        ++m_inits;
        if (m_endInInit) {
            EndDialog(IDCANCEL);
        }
        if (m_onInit) {
            m_onInit(*this);
        }
        return true;
    }

    void OnGo() { m_log += "go;"; }
    // The index is read while the notification is handled, so the log shows whether the selection
    // had already moved by then.
    void OnKindChange() { m_log += "kind:" + std::to_string(m_kind.GetCurSel()) + ";"; }
    void OnRange(UINT id) { m_log += "range:" + std::to_string(id) + ";"; }
    BOOL OnTip(UINT id, NMHDR*, LRESULT* result) {
        m_log += "tip:" + std::to_string(id) + ";";
        *result = 0;
        // TRUE ends the search through the message map; FALSE lets the next matching entry have
        // the notification. Id 7 is claimed here and any other id goes on.
        return id == 7 ? TRUE : FALSE;
    }
    BOOL OnTipFallback(UINT, NMHDR*, LRESULT*) {
        m_log += "fallback;";
        return TRUE;
    }
    void OnTimer(UINT_PTR id) override {
        m_log += "timer:" + std::to_string(id) + ";";
        // Timers repeat until killed; doing it in the handler makes this one fire once.
        KillTimer(id);
    }
    void OnSysCommand(UINT nID, LPARAM lParam) override {
        // Logged before the base class acts, because a close command ends the run and would put
        // its own entries first.
        m_log += "sys:" + std::to_string(nID) + ";";
        CDialog::OnSysCommand(nID, lParam);
    }
    LRESULT OnUser(WPARAM w, LPARAM l) {
        m_log += "user:" + std::to_string(w) + "," + std::to_string(l) + ";";
        // An arbitrary value other than zero, so that SendMessage returning it differs from the
        // zero of an unhandled message.
        return 5;
    }
    void OnDestroy() override {
        m_log += "destroy;";
        CDialog::OnDestroy();
    }

    CComboBox m_kind;
    CStatic m_caption;
    std::string m_value;
    // Starts out equal to the template's own text, so the first exchange leaves the label looking
    // as the template has it.
    std::string m_captionText = "caption";
    std::string m_log;
    int m_inits = 0;
    bool m_bindMissing = false;
    bool m_endInInit = false;
    std::function<void(CProbeDlg&)> m_onInit;
};

// Entries are tried from top to bottom. Both TTN_NEEDTEXT entries cover the same ids, so OnTip is
// asked before OnTipFallback, and swapping them would change the result. The command range
// includes both of its ends, 2000 and 2009.
BEGIN_MESSAGE_MAP(CProbeDlg, CDialog)
ON_BN_CLICKED(1103, &CProbeDlg::OnGo)
ON_CBN_SELCHANGE(1101, &CProbeDlg::OnKindChange)
ON_COMMAND_RANGE(2000, 2009, &CProbeDlg::OnRange)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXT, 0, 0xFFFF, &CProbeDlg::OnTip)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXT, 0, 0xFFFF, &CProbeDlg::OnTipFallback)
ON_MESSAGE(WM_USER + 1, &CProbeDlg::OnUser)
ON_WM_TIMER()
ON_WM_SYSCOMMAND()
ON_WM_DESTROY()
END_MESSAGE_MAP()

// Labels with mnemonics: one after the list it stands beside, with a button next in tab order,
// and one with no list beside it, followed by a button.
const DialogTemplate kMnemonicTemplate = {
    9002,
    "Mnemonics",
    200,
    90,
    "MS Sans Serif",
    8,
    kStyle,
    0,
    {
        {1201, K::ComboBox, "", 50, 7, 100, 80, CBS_DROPDOWNLIST | WS_TABSTOP},
        {-1, K::Static, "&Where:", 7, 9, 40, 8, SS_LEFT},
        {1202, K::PushButton, "&Fetch", 155, 7, 40, 14, WS_TABSTOP},
        {-1, K::Static, "&Then:", 7, 40, 40, 8, SS_LEFT},
        {1203, K::PushButton, "&Go", 7, 60, 50, 14, WS_TABSTOP},
    },
};

// Logs the number of the button that was clicked. One range entry covers both buttons, so a press
// caused by a label's mnemonic would show up in the log as well.
class CMnemonicProbeDlg : public CDialog {
    DECLARE_MESSAGE_MAP()

  public:
    CMnemonicProbeDlg() : CDialog(kMnemonicTemplate) {}
    void OnButton(UINT id) { m_log += "click:" + std::to_string(id) + ";"; }

    std::string m_log;
};

BEGIN_MESSAGE_MAP(CMnemonicProbeDlg, CDialog)
ON_COMMAND_RANGE(1202, 1203, &CMnemonicProbeDlg::OnButton)
END_MESSAGE_MAP()

// Runs `action` once the modal loop of `dlg` runs. The action is to end the run; when it does
// not (a check in it failed and returned early, say), the run is ended with a failure, so that
// the test fails at once instead of waiting for ever.
void WhenRunning(CDialog& dlg, std::function<void()> action) {
    // A zero timer fires when an event loop next runs, here the one inside DoModal, so this must
    // be called before DoModal, which does not return until the run ends. Having the dialog as its
    // context object cancels the timer if the dialog is destroyed first.
    QTimer::singleShot(0, &dlg, [&dlg, action = std::move(action)]() {
        action();
        if (dlg.isVisible()) {
            QTest::qFail("the dialog is still running", __FILE__, __LINE__);
            // This result is not one that a test expects, so the DoModal comparison fails as well.
            dlg.EndDialog(-99);
        }
    });
}

QLineEdit* Edit(CDialog& dlg) {
    return qobject_cast<QLineEdit*>(dlg.GetDlgItem(1100));
}

}  // namespace

class CDialogWidgetTest : public QObject {
    Q_OBJECT

  private slots:
    void CommandsAndNotificationsFollowTheMessageMap();
    void UserSelectionNotifiesButSetCurSelDoesNot();
    void TimersAndPostedMessagesArriveThroughTheMap();
    void DataExchangeShowsAndReadsBackBytes_data();
    void DataExchangeShowsAndReadsBackBytes();
    void MissingControlFailsTheExchange();
    void OkSavesAndCancelDoesNot_data();
    void OkSavesAndCancelDoesNot();
    void EnterClicksTheFocusedButton();
    void LabelMnemonicsFocusAndButtonMnemonicsPress();
    void HeldClosingKeyActsOnlyOnItsFirstPress_data();
    void HeldClosingKeyActsOnlyOnItsFirstPress();
    void EndingInInitSkipsTheRun();
    void EachRunBuildsFreshControlsAndReattaches();
    void ControlsAreFoundAsTheyAreNow();
    void ModelessDialogHidesOnOkAndCancel();
    void SystemMenuHasTheStandardEntriesAndAppended();
    void SystemMenuOpensFromTheKeyboard_data();
    void SystemMenuOpensFromTheKeyboard();
    void SystemMenuCloseEndsWithCancel();
    void RuntimeClassOfDialogs();
};

void CDialogWidgetTest::CommandsAndNotificationsFollowTheMessageMap() {
    CProbeDlg dlg;
    QVERIFY(dlg.Create());
    // This click goes the way of a real button press, whereas the messages below are handed in
    // directly. Both have to end at the same map.
    qobject_cast<QPushButton*>(dlg.GetDlgItem(1103))->click();
    // MAKEWPARAM puts the control number in the low word and the notification code in the high
    // word. 2004 lies within the range and is passed on to the handler.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(2004, BN_CLICKED));
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(2010, BN_CLICKED));     // outside the range
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(1103, CBN_SELCHANGE));  // wrong code for 1103
    QCOMPARE(dlg.m_log, std::string("go;range:2004;"));

    // An ON_NOTIFY_EX handler that declines passes the request on to the next entry.
    dlg.m_log.clear();
    NMHDR hdr{nullptr, 7, TTN_NEEDTEXT};
    // No place for a result is given, yet OnTip writes through its result pointer, so OnWndMsg has
    // to supply one for the handler.
    QVERIFY(dlg.OnWndMsg(WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&hdr), nullptr));
    hdr.idFrom = 8;
    QVERIFY(dlg.OnWndMsg(WM_NOTIFY, 8, reinterpret_cast<LPARAM>(&hdr), nullptr));
    QCOMPARE(dlg.m_log, std::string("tip:7;tip:8;fallback;"));
    QVERIFY(!dlg.OnWndMsg(WM_NOTIFY, 8, 0, nullptr));  // no header: nobody is asked

    QCOMPARE(dlg.SendMessage(WM_USER + 1, 3, 4), LRESULT(5));
    QCOMPARE(dlg.SendMessage(WM_USER + 2, 3, 4), LRESULT(0));  // unmapped
}

void CDialogWidgetTest::UserSelectionNotifiesButSetCurSelDoesNot() {
    CProbeDlg dlg;
    QVERIFY(dlg.Create());
    dlg.m_kind.AddString("beta");
    dlg.m_kind.AddString("Alpha");
    // A QComboBox selects the first entry added to an empty list by itself; the wrapper must leave
    // nothing selected, as a Windows combo box does.
    QCOMPARE(dlg.m_kind.GetCurSel(), CB_ERR);
    QCOMPARE(dlg.m_kind.SetCurSel(1), 1);
    // With two entries the valid indexes are 0 and 1. An index past the end returns CB_ERR and
    // also clears the selection that was there.
    QCOMPARE(dlg.m_kind.SetCurSel(5), CB_ERR);
    QCOMPARE(dlg.m_kind.GetCurSel(), CB_ERR);
    // Gives the Down key below a known start: from entry 0 it moves to entry 1. The empty log then
    // shows that none of these calls counted as a choice by the user.
    dlg.m_kind.SetCurSel(0);
    QCOMPARE(dlg.m_log, std::string());

    // The user picks with the keyboard: one notification, the selection already moved.
    auto* combo = qobject_cast<QComboBox*>(dlg.GetDlgItem(1101));
    dlg.show();
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(dlg.m_log, std::string("kind:1;"));
    QCOMPARE(dlg.m_kind.GetCurSel(), 1);
}

void CDialogWidgetTest::TimersAndPostedMessagesArriveThroughTheMap() {
    CProbeDlg dlg;
    QVERIFY(dlg.Create());
    QCOMPARE(dlg.SetTimer(10141969, 1), UINT_PTR(10141969));
    QVERIFY(dlg.PostMessage(WM_USER + 1, 1, 2));
    // QTRY_COMPARE keeps the event loop running while it waits, without which neither the timer
    // nor the posted message would arrive.
    QTRY_COMPARE(dlg.m_log.find("timer:10141969;") != std::string::npos, true);
    QVERIFY(dlg.m_log.find("user:1,2;") != std::string::npos);
    // The handler killed the timer: it fires once.
    QTest::qWait(20);
    // The letter t occurs once in "timer:10141969;" and not at all in "user:1,2;", so counting it
    // counts the timer calls.
    QCOMPARE(std::count(dlg.m_log.begin(), dlg.m_log.end(), 't'), 1);
    // False because the handler has already removed the timer.
    QVERIFY(!dlg.KillTimer(10141969));

    // Posted from another thread, it is handled on the dialog's.
    std::thread worker([&dlg]() { dlg.PostMessage(WM_USER + 1, 9, 9); });
    // After the join the message has certainly been posted, so the wait that follows is for its
    // handling alone.
    worker.join();
    QTRY_VERIFY(dlg.m_log.find("user:9,9;") != std::string::npos);
}

void CDialogWidgetTest::DataExchangeShowsAndReadsBackBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ascii") << QByteArray("Drudge Slinker") << QStringLiteral("Drudge Slinker");
    QTest::newRow("utf-8") << QByteArray("Mos\xC3\xA9 K\xC3\xBChn") << QStringLiteral("Mosé Kühn");
    // The byte \xE9 followed by a space is not valid UTF-8, so the whole text is read as
    // Windows-1252. The row above is valid UTF-8 and is read as that.
    QTest::newRow("windows-1252") << QByteArray("Mos\xE9 \x80 \x93x\x94")
                                  << QStringLiteral("Mosé € “x”");
    // Windows-1252 gives these five bytes no character. Each is shown as the control character
    // with the same number, so that it can be turned back into the same byte.
    QTest::newRow("unassigned 1252 bytes")
        << QByteArray("a\x81\x8D\x8F\x90\x9D")
        << QString::fromUtf16(u"a\u0081\u008D\u008F\u0090\u009D");
    QTest::newRow("empty") << QByteArray() << QString();
}

void CDialogWidgetTest::DataExchangeShowsAndReadsBackBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    CProbeDlg dlg;
    dlg.m_value = bytes.toStdString();
    dlg.m_captionText = bytes.toStdString();
    QVERIFY(dlg.Create());  // OnInitDialog shows the members
    QCOMPARE(Edit(dlg)->text(), shown);
    QCOMPARE(qobject_cast<QLabel*>(dlg.GetDlgItem(1104))->text(), shown);
    // Overwriting both members shows that the next exchange really reads the controls. Text the
    // user has not changed must come back as the original bytes, even where they were not UTF-8.
    dlg.m_value = "changed";
    dlg.m_captionText = "changed";
    QVERIFY(dlg.UpdateData(true));
    QCOMPARE(QByteArray::fromStdString(dlg.m_value), bytes);
    QCOMPARE(QByteArray::fromStdString(dlg.m_captionText), bytes);

    // What the user types comes back as UTF-8.
    Edit(dlg)->setText(shown + QStringLiteral("ß"));
    QVERIFY(dlg.UpdateData(true));
    // fromStdString decodes UTF-8, so the rows that began as Windows-1252 have changed encoding
    // once the text was edited.
    QCOMPARE(QString::fromStdString(dlg.m_value), shown + QStringLiteral("ß"));
}

void CDialogWidgetTest::MissingControlFailsTheExchange() {
    CProbeDlg dlg;
    QVERIFY(dlg.Create());
    // Set after Create, so that the exchange at start-up still finds all its controls and only the
    // later ones fail.
    dlg.m_bindMissing = true;
    dlg.m_value = "kept";
    Edit(dlg)->setText("typed");
    QVERIFY(!dlg.UpdateData(true));
    // The other bindings still ran.
    QCOMPARE(dlg.m_value, std::string("typed"));
    // OK does not end a dialog whose controls cannot be read.
    dlg.OnOK();
    QVERIFY(dlg.HasWindow());
}

// The ways to close a dialog, the result DoModal should return for each, and whether the text
// typed during the run should reach m_value.
void CDialogWidgetTest::OkSavesAndCancelDoesNot_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("saved");
    QTest::newRow("enter") << "enter" << IDOK << true;
    QTest::newRow("ok command") << "idok" << IDOK << true;
    QTest::newRow("escape") << "escape" << IDCANCEL << false;
    QTest::newRow("close box") << "close" << IDCANCEL << false;
    QTest::newRow("cancel command") << "idcancel" << IDCANCEL << false;
}

void CDialogWidgetTest::OkSavesAndCancelDoesNot() {
    QFETCH(QString, how);
    QFETCH(int, result);
    QFETCH(bool, saved);
    CProbeDlg dlg;
    dlg.m_value = "before";
    // Scheduled now and run inside DoModal below. The text is changed before the dialog closes, so
    // m_value tells afterwards whether an exchange took place.
    WhenRunning(dlg, [&dlg, how]() {
        Edit(dlg)->setText("after");
        QWidget* target = dlg.GetDlgItem(1101);  // the focus is on a list, not a button
        target->setFocus();
        if (how == "enter") {
            QTest::keyClick(target, Qt::Key_Return);
        } else if (how == "escape") {
            QTest::keyClick(target, Qt::Key_Escape);
        } else if (how == "close") {
            dlg.close();
        } else {
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(how == "idok" ? IDOK : IDCANCEL, BN_CLICKED));
        }
    });
    // Blocks until the action has closed the dialog; the members and the log are looked at after
    // that.
    QCOMPARE(dlg.DoModal(), result);
    QCOMPARE(dlg.m_value, std::string(saved ? "after" : "before"));
    QVERIFY(!dlg.HasWindow());
    QVERIFY(dlg.m_log.find("destroy;") != std::string::npos);
    if (how == "close") {
        // Position 0 means that the close box arrived as a system command before anything else was
        // logged, the same route as Close in the system menu.
        QCOMPARE(dlg.m_log.find("sys:" + std::to_string(SC_CLOSE)), size_t(0));
    }
}

void CDialogWidgetTest::EnterClicksTheFocusedButton() {
    CProbeDlg dlg;
    int rounds = 0;
    WhenRunning(dlg, [&]() {
        QWidget* go = dlg.GetDlgItem(1103);
        go->setFocus();
        QTest::keyClick(go, Qt::Key_Return);
        // Counts that the action got this far: Enter pressed the button, but the dialog went on
        // running and has to be ended by hand.
        ++rounds;
        dlg.EndDialog(IDCANCEL);
    });
    QCOMPARE(dlg.DoModal(), IDCANCEL);
    QCOMPARE(rounds, 1);
    // Just the beginning is compared, because closing the dialog adds "destroy;" to the log.
    QCOMPARE(dlg.m_log.substr(0, 3), std::string("go;"));
}

// A label's mnemonic gives the focus to the list it labels, or else to the next control in tab
// order, and presses nothing, even when that control is a button; a button's own mnemonic
// presses it.
void CDialogWidgetTest::LabelMnemonicsFocusAndButtonMnemonicsPress() {
    CMnemonicProbeDlg dlg;
    QVERIFY(dlg.Create());
    dlg.ShowWindow(SW_SHOW);
    dlg.activateWindow();  // mnemonics work in the active window only
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&dlg));
    const struct {
        Qt::Key key;
        // The control that should have the focus afterwards. "&Where:" leads to list 1201 beside
        // it, although button 1202 is next in tab order; "&Then:" has no list beside it and leads
        // to button 1203.
        int focused;
    } labels[] = {{Qt::Key_W, 1201}, {Qt::Key_T, 1203}};
    for (const auto& label : labels) {
        // Starting from button 1202, which neither label leads to, shows that the focus really
        // moved.
        dlg.GetDlgItem(1202)->setFocus();
        QTest::keyClick(&dlg, label.key, Qt::AltModifier);
        QCOMPARE(dlg.focusWidget(), dlg.GetDlgItem(label.focused));
        for (int button : {1202, 1203}) {
            QVERIFY(!qobject_cast<QPushButton*>(dlg.GetDlgItem(button))->isDown());
        }
    }
    QTest::keyClick(&dlg, Qt::Key_F, Qt::AltModifier);
    // A mnemonic may press a button with a short animation and click at its end, so the log is
    // waited for. Comparing it as a whole also shows that the label mnemonics clicked nothing.
    QTRY_COMPARE(dlg.m_log, std::string("click:1202;"));
    QTest::keyClick(&dlg, Qt::Key_G, Qt::AltModifier);
    QTRY_COMPARE(dlg.m_log, std::string("click:1202;click:1203;"));
    dlg.DestroyWindow();
}

void CDialogWidgetTest::HeldClosingKeyActsOnlyOnItsFirstPress_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("focusId");
    QTest::addColumn<bool>("clicksButton");  // else the first press closes the dialog
    QTest::newRow("escape") << int(Qt::Key_Escape) << 1101 << false;
    QTest::newRow("enter on a button") << int(Qt::Key_Return) << 1103 << true;
    QTest::newRow("enter elsewhere") << int(Qt::Key_Return) << 1101 << false;
}

// A key held down sends repeats after its first press; they must not act again, or a held Esc
// that closes a dialog would also close the window beneath it.
void CDialogWidgetTest::HeldClosingKeyActsOnlyOnItsFirstPress() {
    QFETCH(int, key);
    QFETCH(int, focusId);
    QFETCH(bool, clicksButton);
    CProbeDlg dlg;
    QVERIFY(dlg.Create());
    dlg.ShowWindow(SW_SHOW);
    QWidget* target = dlg.GetDlgItem(focusId);
    target->setFocus();
    // The last argument marks the event as an auto-repeat, as if the key had been held since
    // before this dialog opened. The dialog must stay open and the button unpressed.
    QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(target, &repeat);
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.m_log.find("go;"), std::string::npos);
    // keyClick sends an ordinary first press, which has to work although a repeat came before it.
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(dlg.isVisible(), clicksButton);
    QCOMPARE(dlg.m_log.find("go;") != std::string::npos, clicksButton);
    dlg.DestroyWindow();
}

void CDialogWidgetTest::EndingInInitSkipsTheRun() {
    CProbeDlg dlg;
    dlg.m_endInInit = true;
    // No action is scheduled to end a run, so this returns only because DoModal notices that
    // EndDialog was called during initialisation. The dialog is never shown.
    QCOMPARE(dlg.DoModal(), IDCANCEL);
    QCOMPARE(dlg.m_inits, 1);
    QVERIFY(!dlg.isVisible());
}

void CDialogWidgetTest::EachRunBuildsFreshControlsAndReattaches() {
    CProbeDlg dlg;
    // A QPointer turns null when its widget is deleted, so it can tell afterwards whether the
    // first run's list still exists.
    QPointer<QWidget> first;
    dlg.m_onInit = [&first](CProbeDlg& d) {
        // Checked apart from the ending, so that a failed check still ends the run.
        [&d]() {
            QCOMPARE(d.m_kind.GetSafeHwnd(), d.GetDlgItem(1101));
            // The list is empty at the start of the second run as well: the "x" added in the first
            // went away with that run's widget.
            QCOMPARE(d.m_kind.GetCount(), 0);
        }();
        d.m_kind.AddString("x");
        if (first == nullptr) {
            first = d.GetDlgItem(1101);
        }
        d.EndDialog(IDOK);
    };
    QCOMPARE(dlg.DoModal(), IDOK);
    QVERIFY(first.isNull());  // the run's controls are gone
    // Between runs the member is attached to nothing. Its methods must cope with that, giving a
    // count of 0 and CB_ERR.
    QVERIFY(dlg.m_kind.GetSafeHwnd() == nullptr);
    QCOMPARE(dlg.m_kind.GetCount(), 0);
    QCOMPARE(dlg.m_kind.AddString("y"), CB_ERR);
    QCOMPARE(dlg.DoModal(), IDOK);
    QCOMPARE(dlg.m_inits, 2);
}

// A control found once is found again only while it still has its number under the window:
// renamed, moved out, deleted or replaced, the window finds what is there now.
void CDialogWidgetTest::ControlsAreFoundAsTheyAreNow() {
    CProbeDlg dlg;
    QVERIFY(dlg.Create());
    QPointer<QWidget> edit = dlg.GetDlgItem(1100);
    QVERIFY(edit != nullptr);
    QCOMPARE(dlg.GetDlgItem(1100), edit.data());
    edit->setObjectName(QStringLiteral("renamed"));
    QVERIFY(dlg.GetDlgItem(1100) == nullptr);
    edit->setObjectName(ControlObjectName(1100));
    QCOMPARE(dlg.GetDlgItem(1100), edit.data());
    QWidget* const parent = edit->parentWidget();
    QWidget elsewhere;
    edit->setParent(&elsewhere);
    QVERIFY(dlg.GetDlgItem(1100) == nullptr);
    edit->setParent(parent);
    QCOMPARE(dlg.GetDlgItem(1100), edit.data());
    delete edit.data();
    QVERIFY(dlg.GetDlgItem(1100) == nullptr);
    auto* replacement = new QLineEdit(parent);
    replacement->setObjectName(ControlObjectName(1100));
    QCOMPARE(dlg.GetDlgItem(1100), replacement);

    // Of two controls with one number, the one a search by name meets first; a name that only
    // reads as the number is not the control's.
    auto* group = new QWidget(&dlg);
    auto* inner = new QLineEdit(group);
    inner->setObjectName(ControlObjectName(1200));
    auto* outer = new QLineEdit(&dlg);
    outer->setObjectName(ControlObjectName(1200));
    (new QLineEdit(&dlg))->setObjectName(QStringLiteral("ctl01201"));
    for (const int id : {1200, 1201, 0}) {
        QCOMPARE(dlg.GetDlgItem(id), dlg.findChild<QWidget*>(ControlObjectName(id)));
    }
    QCOMPARE(dlg.GetDlgItem(1200), outer);
    QVERIFY(dlg.GetDlgItem(1201) == nullptr);

    dlg.DestroyWindow();
    QVERIFY(dlg.GetDlgItem(1100) == nullptr);
}

void CDialogWidgetTest::ModelessDialogHidesOnOkAndCancel() {
    CProbeDlg owner;
    QVERIFY(owner.Create());
    CProbeDlg dlg;
    QVERIFY(dlg.Create(&owner));
    QCOMPARE(dlg.GetOwner(), static_cast<CWnd*>(&owner));
    dlg.ShowWindow(SW_SHOW);
    owner.EnableWindow(false);
    QVERIFY(dlg.isEnabled());  // disabling the owner leaves its dialog usable
    Edit(dlg)->setText("typed");
    // OK on a modeless dialog saves the data and hides the window but keeps it, so ShowWindow can
    // bring it back below. A modal run destroys its window instead.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
    QVERIFY(!dlg.isVisible());
    QVERIFY(dlg.HasWindow());
    QCOMPARE(dlg.m_value, std::string("typed"));
    dlg.ShowWindow(SW_SHOW);
    QTest::keyClick(dlg.GetDlgItem(1101), Qt::Key_Escape);
    QVERIFY(!dlg.isVisible());
    dlg.DestroyWindow();
    QVERIFY(!dlg.HasWindow());
    QVERIFY(dlg.GetDlgItem(1100) == nullptr);
    QVERIFY(dlg.m_log.find("destroy;") != std::string::npos);
    // A second Create starts again from the template.
    QVERIFY(dlg.Create(&owner));
    // The template's edit box is empty. The text comes from m_value, which outlives the window and
    // is shown again by the new initialisation.
    QCOMPARE(Edit(dlg)->text(), QStringLiteral("typed"));
    QCOMPARE(dlg.m_inits, 2);
}

void CDialogWidgetTest::SystemMenuHasTheStandardEntriesAndAppended() {
    CProbeDlg dlg;
    QVERIFY(dlg.Create());
    CMenu* menu = dlg.GetSystemMenu();
    QVERIFY(menu != nullptr);
    QVERIFY(menu->AppendMenu(MF_SEPARATOR));
    QVERIFY(menu->AppendMenu(MF_STRING, 16, "&About Probe..."));
    // An entry without text is refused, so the count below is 9 and not 10.
    QVERIFY(!menu->AppendMenu(MF_STRING, 17, ""));
    // Five window commands, a separator, Close, and then the two appended entries. Separators
    // report the id 0.
    const UINT expected[] = {SC_RESTORE, SC_MOVE,  SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE,
                             0,          SC_CLOSE, 0,       16};
    QCOMPARE(menu->GetMenuItemCount(), 9);
    for (int i = 0; i < 9; ++i) {
        QCOMPARE(menu->GetMenuItemID(i), expected[i]);
    }
    std::string text;
    // The return value is the length of the text with its ampersand: 15 characters.
    QCOMPARE(menu->GetMenuString(16, text, MF_BYCOMMAND), 15);
    QCOMPARE(text, std::string("&About Probe..."));
    // A fixed-size window with a minimize box only: Restore, Size and Maximize are greyed.
    QVERIFY(!menu->Choose(SC_RESTORE));
    QVERIFY(!menu->Choose(SC_SIZE));
    QVERIFY(!menu->Choose(SC_MAXIMIZE));
    QVERIFY(menu->Choose(16));
    // Entry 16 alone is in the log, so the three refused choices did not reach OnSysCommand.
    QCOMPARE(dlg.m_log, std::string("sys:16;"));
    // Asking again returns the same menu object, which keeps appended entries from being lost.
    QCOMPARE(dlg.GetSystemMenu(), menu);

    // A right click on the background opens it.
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), dlg.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&dlg, &event);
    QTRY_VERIFY(menu->Menu()->isVisible());
    // An open popup takes the mouse and keyboard input, so it is closed before the dialog goes
    // away.
    menu->Menu()->hide();
}

void CDialogWidgetTest::SystemMenuOpensFromTheKeyboard_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Alt+Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers(Qt::AltModifier);
    // For a window manager that keeps Alt+Space to itself.
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("Menu key") << int(Qt::Key_Menu) << Qt::KeyboardModifiers();
}

void CDialogWidgetTest::SystemMenuOpensFromTheKeyboard() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    CProbeDlg dlg;
    QVERIFY(dlg.Create());
    dlg.show();
    // Key presses reach their shortcuts only in the active window, so being visible is not enough.
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    // From an edit box too, which has a menu of its own for a right click.
    Edit(dlg)->setFocus();
    QTest::keyClick(Edit(dlg), static_cast<Qt::Key>(key), modifiers);
    QMenu* menu = dlg.GetSystemMenu()->Menu();
    QTRY_VERIFY(menu->isVisible());
    // Shows that the popup in front is the system menu and not the edit box's own menu.
    QCOMPARE(QApplication::activePopupWidget(), menu);
    menu->hide();
}

void CDialogWidgetTest::SystemMenuCloseEndsWithCancel() {
    CProbeDlg dlg;
    dlg.m_value = "before";
    WhenRunning(dlg, [&dlg]() {
        Edit(dlg)->setText("after");
        // Closes the modal run through OnSysCommand, as the window's close box does, and therefore
        // as Cancel: the typed "after" must not reach m_value.
        QVERIFY(dlg.GetSystemMenu()->Choose(SC_CLOSE));
    });
    QCOMPARE(dlg.DoModal(), IDCANCEL);
    QCOMPARE(dlg.m_value, std::string("before"));
}

void CDialogWidgetTest::RuntimeClassOfDialogs() {
    CProbeDlg dlg;
    CWnd* asWindow = &dlg;
    QVERIFY(asWindow->IsKindOf(RUNTIME_CLASS(CDialog)));
    QVERIFY(asWindow->IsKindOf(RUNTIME_CLASS(CWnd)));
    QVERIFY(asWindow->IsKindOf(RUNTIME_CLASS(CObject)));
    QVERIFY(!asWindow->IsKindOf(RUNTIME_CLASS(CComboBox)));
    // The dialog object is the window itself, so its handle leads straight back to the same
    // object.
    QCOMPARE(CWnd::FromHandle(&dlg), asWindow);
    // CProbeDlg declares no runtime class of its own, so it reports that of its nearest base that
    // does, CDialog.
    QCOMPARE(std::string(dlg.GetRuntimeClass()->m_lpszClassName), std::string("CDialog"));
}

QTEST_MAIN(CDialogWidgetTest)
#include "CDialogWidgetTest.moc"
