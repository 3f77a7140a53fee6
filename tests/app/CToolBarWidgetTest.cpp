// Toolbar 145: buttons and separators in order, commands by click and by key, pressed state,
// tooltips from the owner's TTN_NEEDTEXT handler with the buttons' keys; the string table
// behind the tips.
#include <QAccessible>
#include <QHelpEvent>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "app/CDialog.h"
#include "app/CIconLoader.h"
#include "app/CStringTable.h"
#include "app/CSvgIconEngine.h"
#include "app/CToolBar.h"

namespace {

// CBRS_TOOLTIPS is the flag that makes the bar ask its owner for tips; bars created without it in
// the tests below stay silent.
constexpr DWORD kBarStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS |
                            CBRS_FLYBY | CBRS_SIZE_DYNAMIC;

// An owner that answers tip requests with the short name of the command's text.
class COwnerDlg : public CDialog {
    DECLARE_MESSAGE_MAP()

  public:
    COwnerDlg() : CDialog(148) {}

    // Answers with m_answer if that is set, else with the part of the command's string after the
    // newline: "Displays the Ambervale Monster Guide web page\nHelp" gives "Help". Id 0, an
    // unknown id or a string without a newline gives an empty tip.
    BOOL OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult) {
        auto* request = reinterpret_cast<TOOLTIPTEXTA*>(pNMHDR);
        const UINT id = static_cast<UINT>(pNMHDR->idFrom);
        // Recorded before the answer is worked out, so requests that end in an empty tip are
        // counted too.
        m_requests.push_back(id);
        std::string text = m_answer;
        if (id != 0 && m_answer.empty() && LoadString(id, text)) {
            const size_t newline = text.find('\n');
            text = newline == std::string::npos ? std::string() : text.substr(newline + 1);
        }
        // Copies at most one character less than the buffer holds, which leaves the last byte as
        // the requester set it.
        std::strncpy(request->szText, text.c_str(), sizeof(request->szText) - 1);
        *pResult = 0;
        return TRUE;
    }
    void OnCommandRange(UINT id) { m_commands.push_back(id); }

    std::vector<UINT> m_requests;
    std::vector<UINT> m_commands;
    std::string m_answer;  // given for every tool instead of the command's short name
};

// The tip entry starts at id 0 so that requests for separators arrive as well. The command range
// runs from the lowest to the highest button id in kOrder.
BEGIN_MESSAGE_MAP(COwnerDlg, CDialog)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXT, 0, 0xFFFF, &COwnerDlg::OnToolTipText)
ON_COMMAND_RANGE(32771, 57670, &COwnerDlg::OnCommandRange)
END_MESSAGE_MAP()

// The owner's window with toolbar 145 in it, as the main window makes it.
bool CreateLoaded(COwnerDlg& owner, CToolBar& bar) {
    // The order matters: the bar needs an existing owner window, and the buttons need an existing
    // bar. The first step to fail stops the rest.
    return owner.Create() && bar.CreateEx(&owner, TBSTYLE_FLAT, kBarStyle) && bar.LoadToolBar(145);
}

// An icon drawn at 32 × 32 device pixels.
QImage Picture(const QIcon& icon) {
    // A fixed ratio and pixel format let two pictures be compared with plain equality, whatever
    // screen the test runs on.
    return icon.pixmap(QSize(32, 32), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage Transparent(const QSize& size) {
    // A new QImage has undefined pixels, so it must be filled before it is compared.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// Command ids from left to right, with 0 for a separator: 13 entries, of which 10 are buttons.
const std::vector<UINT> kOrder = {32775, 32776, 0, 32777, 32778, 32779, 0,
                                  32771, 32772, 0, 32773, 32774, 57670};

}  // namespace

// Tests that need a bar declare the owner before it, so that the CToolBar object is destroyed
// first, while the window it was created in still exists.
class CToolBarWidgetTest : public QObject {
    Q_OBJECT

  private slots:
    void ButtonsAndSeparatorsComeInOrder();
    void ClicksSendCommandsAndLeaveThePressedState();
    void CheckButtonSendsItsCommandOnEveryToggle();
    void TipsComeFromTheOwnersHandler();
    void KeysSendCommandsWhileTheWindowIsUsable();
    void TipsEndWithTheKey();
    void BarsAreLaidOutAlongTheTop();
    void FailuresAreReported();
    void BarOutlivingItsObjectIsHarmless();
    void StringTableHoldsTheNumberedTexts_data();
    void StringTableHoldsTheNumberedTexts();
};

void CToolBarWidgetTest::ButtonsAndSeparatorsComeInOrder() {
    COwnerDlg owner;
    QVERIFY(owner.Create());
    CToolBar bar;
    QVERIFY(bar.CreateEx(&owner, TBSTYLE_FLAT, kBarStyle, QRect(), AFX_IDW_TOOLBAR));
    QVERIFY(bar.LoadToolBar(145));
    QCOMPARE(bar.GetDlgCtrlID(), 59392);
    // Separators count as buttons here, and the loop below reads their id as 0.
    QCOMPARE(bar.GetToolBarCtrl().GetButtonCount(), static_cast<int>(kOrder.size()));
    for (size_t i = 0; i < kOrder.size(); ++i) {
        QCOMPARE(bar.GetToolBarCtrl().GetButtonID(static_cast<int>(i)),
                 static_cast<int>(kOrder[i]));
    }
    QCOMPARE(bar.ToolBar()->iconSize(), QSize(32, 32));
    // Accessible names are the tips: asked once per button at load time.
    QCOMPARE(bar.GetToolBarCtrl().GetButtonWidget(32777)->accessibleName(),
             QStringLiteral("Download Dataset"));
    QCOMPARE(bar.GetToolBarCtrl().GetButtonWidget(57670)->accessibleName(), QStringLiteral("Help"));
    // One request for each of the 10 buttons and none for the 3 separators. The count is taken
    // before anything else asks for a tip, and reading the accessible names adds nothing to it.
    QCOMPARE(owner.m_requests.size(), size_t(10));
    // Each button shows its own picture, at the bar's 32 × 32.
    for (const UINT id : kOrder) {
        if (id == 0) {
            continue;
        }
        const QImage own =
            Picture(CSvgIconEngine::Load(QStringLiteral(":/toolbar/%1.svg").arg(id)));
        // Checked first because two null images compare equal, so a picture missing on both sides
        // would otherwise pass.
        QVERIFY2(!own.isNull(), qPrintable(QString::number(id)));
        QCOMPARE(Picture(bar.GetToolBarCtrl().Action(id)->icon()), own);
    }
    // A missing picture still leaves a button of full size: a blank one of 32 × 32.
    const QImage blank = Picture(CIconLoader::LoadToolBarImage(4711));
    QCOMPARE(blank.size(), QSize(32, 32));
    QCOMPARE(blank, Transparent(QSize(32, 32)));
}

void CToolBarWidgetTest::ClicksSendCommandsAndLeaveThePressedState() {
    COwnerDlg owner;
    CToolBar bar;
    QVERIFY(CreateLoaded(owner, bar));
    CToolBarCtrl& ctrl = bar.GetToolBarCtrl();
    // The button starts out released; CheckButton then presses it without a click.
    QVERIFY(!ctrl.IsButtonChecked(32776));
    QVERIFY(ctrl.CheckButton(32776, true));
    QVERIFY(ctrl.IsButtonChecked(32776));
    owner.show();
    auto* reuse = qobject_cast<QToolButton*>(ctrl.GetButtonWidget(32776));
    QVERIFY(reuse != nullptr);
    QTest::mouseClick(reuse, Qt::LeftButton);
    QVERIFY(ctrl.IsButtonChecked(32776));  // only CheckButton changes it
    QTest::mouseClick(ctrl.GetButtonWidget(32777), Qt::LeftButton);
    // The click on the pressed button is reported like the click on an ordinary one, each exactly
    // once and in order.
    QCOMPARE(owner.m_commands, (std::vector<UINT>{32776, 32777}));
    QVERIFY(ctrl.CheckButton(32776, false));
    QVERIFY(!ctrl.IsButtonChecked(32776));
    // No button has id 4711: setting its state fails, and asking for its state answers false.
    QVERIFY(!ctrl.CheckButton(4711, true));
    QVERIFY(!ctrl.IsButtonChecked(4711));
    QVERIFY(ctrl.IsButtonEnabled(32771));
}

// However a check button is toggled (mouse, keyboard, an assistive technology's toggle or press
// action, its action), its command arrives once, and the button keeps the state CheckButton
// gave it until the owner changes it.
void CToolBarWidgetTest::CheckButtonSendsItsCommandOnEveryToggle() {
    COwnerDlg owner;
    CToolBar bar;
    QVERIFY(CreateLoaded(owner, bar));
    owner.show();
    CToolBarCtrl& ctrl = bar.GetToolBarCtrl();
    QVERIFY(ctrl.CheckButton(32776, true));
    auto* reuse = qobject_cast<QToolButton*>(ctrl.GetButtonWidget(32776));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(reuse);
    QVERIFY(iface != nullptr && iface->actionInterface() != nullptr);
    // The toggle action is offered to assistive technology only for a checkable button, so this
    // also shows that 32776 was made one.
    QVERIFY(iface->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::toggleAction()));
    // The lambdas refer to the local variables of this test and must run before it returns; the
    // names identify the failing way in the messages.
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"mouse", [&] { QTest::mouseClick(reuse, Qt::LeftButton); }},
        {"space", [&] { QTest::keyClick(reuse, Qt::Key_Space); }},
        {"toggle action",
         [&] { iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction()); }},
        {"press action",
         [&] { iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction()); }},
        {"trigger", [&] { ctrl.Action(32776)->trigger(); }},
    };
    for (size_t i = 0; i < ways.size(); ++i) {
        const std::pair<const char*, std::function<void()>>& way = ways[i];
        way.second();
        // Waits because a command need not have arrived when the action returns. The size must be
        // exactly i + 1, so after the third way three commands are expected, and a doubled one
        // fails here or in the next round.
        QTRY_VERIFY2(owner.m_commands.size() == i + 1, way.first);
        QVERIFY2(owner.m_commands.back() == 32776, way.first);
        // The state is read from the control, the widget and the accessibility interface, since a
        // toggle undone in one of them could still show in another.
        QVERIFY2(ctrl.IsButtonChecked(32776), way.first);
        QVERIFY2(reuse->isChecked(), way.first);
        QVERIFY2(iface->state().checked, way.first);
    }
    // The owner's own changes send nothing.
    QVERIFY(ctrl.CheckButton(32776, false));
    // Released and pressed again so that both calls really change the state; the count still
    // equals the number of ways.
    QVERIFY(ctrl.CheckButton(32776, true));
    QCOMPARE(owner.m_commands.size(), ways.size());
}

void CToolBarWidgetTest::TipsComeFromTheOwnersHandler() {
    COwnerDlg owner;
    CToolBar bar;
    QVERIFY(CreateLoaded(owner, bar));
    // Loading the toolbar has already asked for every button's tip, so those requests are dropped
    // first.
    owner.m_requests.clear();
    QCOMPARE(bar.RequestToolTipText(32777), std::string("Download Dataset"));
    QCOMPARE(bar.RequestToolTipText(32775), std::string("Display Thornwick Web Page"));
    // A separator's id is passed on to the owner like any other, and the empty answer is returned.
    QCOMPARE(bar.RequestToolTipText(0), std::string());
    QCOMPARE(owner.m_requests, (std::vector<UINT>{32777, 32775, 0}));

    // Hovering: the tool button's tooltip event becomes a request and shows its answer.
    owner.show();
    // The tooltip needs a window that is really on screen, and showing one is asynchronous.
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QWidget* download = bar.GetToolBarCtrl().GetButtonWidget(32777);
    // The event carries the same point twice, in the button's coordinates and in those of the
    // screen.
    QHelpEvent hover(QEvent::ToolTip, QPoint(4, 4), download->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(download, &hover);
    // The shown tip adds the key, while RequestToolTipText above returns the owner's text alone.
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Download Dataset (Ctrl+D)"));
    QCOMPARE(owner.m_requests.back(), 32777u);

    // Without CBRS_TOOLTIPS nobody is asked.
    CToolBar quiet;
    QVERIFY(quiet.CreateEx(&owner, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, QRect(), 59393));
    QVERIFY(quiet.LoadToolBar(145));
    // Cleared only after loading, so the check below covers the explicit request alone.
    owner.m_requests.clear();
    QCOMPARE(quiet.RequestToolTipText(32777), std::string());
    QVERIFY(owner.m_requests.empty());
}

void CToolBarWidgetTest::KeysSendCommandsWhileTheWindowIsUsable() {
    COwnerDlg owner;
    CToolBar bar;
    QVERIFY(CreateLoaded(owner, bar));
    CToolBarCtrl& ctrl = bar.GetToolBarCtrl();
    QVERIFY(ctrl.CheckButton(32776, true));
    owner.show();
    // Shortcuts work only in the active window, so the keys have to wait for the activation.
    QVERIFY(QTest::qWaitForWindowActive(&owner));
    // The keys go to the native window and not to a button, which sends them through the
    // application's shortcut handling.
    QTest::keyClick(owner.windowHandle(), Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(owner.windowHandle(), Qt::Key_F1);
    QTest::keyClick(owner.windowHandle(), Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    // Ctrl+D, F1 and Ctrl+Shift+B in the order they were pressed.
    QCOMPARE(owner.m_commands, (std::vector<UINT>{32777, 57670, 32776}));
    QVERIFY(ctrl.IsButtonChecked(32776));  // as for a click, only CheckButton changes it
    // Not while the window is disabled.
    owner.EnableWindow(false);
    QTest::keyClick(owner.windowHandle(), Qt::Key_D, Qt::ControlModifier);
    // Still the three commands from before; the key pressed on the disabled window added none.
    QCOMPARE(owner.m_commands.size(), size_t{3});
}

void CToolBarWidgetTest::TipsEndWithTheKey() {
    COwnerDlg owner;
    CToolBar bar;
    QVERIFY(CreateLoaded(owner, bar));
    QCOMPARE(bar.ShownToolTip(32771), QStringLiteral("Copy to Clipboard (Ctrl+Shift+C)"));
    // A separator has neither a text nor a key, so nothing is shown.
    QCOMPARE(bar.ShownToolTip(0), QString());
    // Screen readers get the key in the description; the name stays the short name.
    QAccessibleInterface* copy =
        QAccessible::queryAccessibleInterface(bar.GetToolBarCtrl().GetButtonWidget(32771));
    QCOMPARE(copy->text(QAccessible::Name), QStringLiteral("Copy to Clipboard"));
    QCOMPARE(copy->text(QAccessible::Description),
             QStringLiteral("Copy to Clipboard (Ctrl+Shift+C)"));
    // The tip keeps to 79 characters: a long name is cut, its key kept.
    owner.m_answer = std::string(79, 'n');
    // " (Ctrl+D)" takes 9 characters, so 70 of the 79 letters remain and the tip is 79 long again.
    QCOMPARE(bar.ShownToolTip(32777), QString(79 - 9, u'n') + QStringLiteral(" (Ctrl+D)"));
    // No tip from the owner shows no key on its own either.
    CToolBar silent;
    QVERIFY(
        silent.CreateEx(&owner, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, QRect(), 59393));
    QVERIFY(silent.LoadToolBar(145));
    QCOMPARE(silent.ShownToolTip(32777), QString());
}

void CToolBarWidgetTest::BarsAreLaidOutAlongTheTop() {
    COwnerDlg owner;
    CToolBar bar;
    QVERIFY(CreateLoaded(owner, bar));
    // Places the bars whose ids lie in the control bar range; the position is only meaningful
    // after this call.
    owner.RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);
    QRect rect;
    bar.GetWindowRect(rect);
    // GetWindowRect answers in screen coordinates, so the rectangle is converted before it is
    // compared with positions inside the owner.
    owner.ScreenToClient(rect);
    QCOMPARE(rect.topLeft(), QPoint(0, 0));
    QCOMPARE(rect.width(), owner.width());
    // The bar has to be at least as high as its 32 pixel icons.
    QVERIFY(rect.height() >= 32);
    // Moved below a control, it keeps its height.
    const QRect target(10, 20, 200, rect.height());
    bar.MoveWindow(target, false);
    bar.GetWindowRect(rect);
    owner.ScreenToClient(rect);
    QCOMPARE(rect, target);
}

void CToolBarWidgetTest::FailuresAreReported() {
    COwnerDlg owner;
    CToolBar bar;
    // A bar cannot be created without an owner. The same object can still be created properly
    // after this failure.
    QVERIFY(!bar.CreateEx(nullptr));
    QVERIFY(!bar.LoadToolBar(145));  // no toolbar created
    QVERIFY(owner.Create());
    QVERIFY(bar.CreateEx(&owner));
    // There is no toolbar 146. The failed load leaves the bar empty, and asking for the button at
    // position 0 gives -1 where a separator would give 0.
    QVERIFY(!bar.LoadToolBar(146));
    QCOMPARE(bar.GetToolBarCtrl().GetButtonCount(), 0);
    QCOMPARE(bar.GetToolBarCtrl().GetButtonID(0), -1);
}

void CToolBarWidgetTest::BarOutlivingItsObjectIsHarmless() {
    COwnerDlg owner;
    // QPointer turns null when its widget is deleted, so the check after the block shows that the
    // button outlives the CToolBar object.
    QPointer<QWidget> button;
    {
        CToolBar bar;
        QVERIFY(CreateLoaded(owner, bar));
        QVERIFY(bar.ToolBar()->contentsMargins().isNull());
        button = bar.GetToolBarCtrl().GetButtonWidget(32777);
    }
    QVERIFY(button != nullptr);
    owner.show();
    // Neither the click nor the hover may reach the destroyed object, and no command arrives at
    // the owner.
    QTest::mouseClick(button, Qt::LeftButton);
    QHelpEvent hover(QEvent::ToolTip, QPoint(4, 4), button->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(button, &hover);
    QVERIFY(owner.m_commands.empty());
}

void CToolBarWidgetTest::StringTableHoldsTheNumberedTexts_data() {
    QTest::addColumn<uint>("id");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("101") << 101u << QByteArray("&About Ambervale Monster Guide...");
    QTest::newRow("103") << 103u << QByteArray("Windows sockets initialization failed.");
    QTest::newRow("109") << 109u
                         << QByteArray("Choose the file you wish to revert to original dataset:");
    QTest::newRow("110") << 110u
                         << QByteArray("Choose the file you wish to revert to last dataset:");
    QTest::newRow("111") << 111u << QByteArray("Original Dataset");
    QTest::newRow("112") << 112u << QByteArray("Revert Dataset");
    QTest::newRow("32776") << 32776u
                           << QByteArray(
                                  "Reuse the last Internet Explorer window when displaying the "
                                  "next Thornwick monster web page\nReuse IE Window");
    QTest::newRow("32778") << 32778u
                           << QByteArray(
                                  "Revert to the previous dataset, this is only a one level "
                                  "deep undo\nRevert Dataset");
    QTest::newRow("57670") << 57670u
                           << QByteArray("Displays the Ambervale Monster Guide web page\nHelp");
    // An id without a string: LoadString is expected to fail, and the text to be empty.
    QTest::newRow("none") << 102u << QByteArray();
}

void CToolBarWidgetTest::StringTableHoldsTheNumberedTexts() {
    QFETCH(uint, id);
    QFETCH(QByteArray, text);
    // The old content shows that a failed LoadString empties the string and does not leave it as
    // it was.
    std::string out = "stale";
    QCOMPARE(LoadString(id, out), !text.isEmpty());
    QCOMPARE(QByteArray::fromStdString(out), text);
    char buffer[8];
    // The return value is the number of characters copied, not the full length: "Revert Dataset"
    // has 14, of which 7 fit beside the terminating NUL.
    QCOMPARE(LoadString(id, buffer, sizeof buffer),
             static_cast<int>(std::min<qsizetype>(text.size(), 7)));
    // Built up to the first NUL, so this also proves that the cut text "Revert " is terminated.
    QCOMPARE(QByteArray(buffer), text.left(7));
    // With no room even for the terminator, the result is 0.
    QCOMPARE(LoadString(id, buffer, 0), 0);
}

QTEST_MAIN(CToolBarWidgetTest)
#include "CToolBarWidgetTest.moc"
