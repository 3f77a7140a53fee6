// The main window on the offscreen platform, over the small window fixture: layout, toolbar,
// tooltips, the Type and Name selection, the sheet with its standings, the restore commands and
// the ways the run ends.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CDialogUnits.h"
#include "app/CTextCodec.h"
#include "app/CToolBar.h"
#include "app/CWaitCursor.h"
#include "platform/CMessageBoxService.h"
#include "sheet/CReadableColor.h"
#include "tests/support/CScriptedMessageBox.h"
#include "tests/support/CWindowTestData.h"
#include "tests/support/EventDeadline.h"
#include "ui/CGrimloreDlg.h"

namespace {

// The trailing slash is part of the value, because callers append a file name to it directly, as
// `kFixture + kept` does in the restore test.
const QString kFixture = QStringLiteral(GRIMLORE_TEST_DATA_DIR "/window-small/");

// Keeps, besides every box, the wait cursor's depth as each box showed.
class CWaitNotingMessageBox : public CScriptedMessageBox {
  public:
    int Show(const std::string& text, unsigned type) override {
        // The depth is taken before the base class handles the box, so it is the depth at the
        // moment the program asked for the box. Each call adds one entry, in call order.
        m_waitDepths.push_back(CWaitCursor::Depth());
        return CScriptedMessageBox::Show(text, type);
    }
    // Not covered by the scripted box's own Clear(), so init() empties it separately. Without
    // that, front() could return a depth left by an earlier test.
    std::vector<int> m_waitDepths;
};

// Goes through the same codec for each widget, so tests compare QString with QString and never
// handle the program's encoded bytes.
QString Text(QWidget* widget) {
    return CTextCodec::ToDisplay(CWnd::GetWidgetText(widget));
}

// Reads the list through the program's own combo class, in list order and with duplicates kept.
// That lets a test see two separate "Brood Gloomfang" items.
QStringList Items(CComboBox& combo) {
    QStringList items;
    for (int i = 0; i < combo.GetCount(); ++i) {
        std::string text;
        combo.GetLBText(i, text);
        items << CTextCodec::ToDisplay(text);
    }
    return items;
}

// A file that cannot be opened yields a marker instead of an empty array, so a missing file is not
// mistaken for one that exists but is empty.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

}  // namespace

// Every test function, and every data row of one, runs between init() and cleanup(), so each
// starts with no window and no data folder. The test then prepares the data first and builds the
// window second, since the window loads what the folder holds when it is initialised.
class CGrimloreDlgWidgetTest : public QObject {
    Q_OBJECT

  private:
    CWindowTestData m_testData;
    // Null until a test builds a window, either through OpenWindow() or directly when it is going
    // to call DoModal().
    std::unique_ptr<CGrimloreDlg> m_dlg;
    // One object serves the whole test class, so what it recorded survives from test to test until
    // init() clears it.
    CWaitNotingMessageBox m_messages;

    QString DataPath(const QString& name) const { return m_testData.DataPath(name); }

    // A fresh data folder holding the named fixture files, and the registry pointing at it.
    void PrepareData(const QStringList& files) { QVERIFY(m_testData.Prepare(kFixture, files)); }

    // The window over the prepared data, initialised and not yet shown.
    void OpenWindow(bool debug = false) {
        // Stored in the member before Create() is checked, so cleanup() also disposes of a dialog
        // whose creation failed.
        m_dlg = std::make_unique<CGrimloreDlg>(debug ? TRUE : FALSE, nullptr);
        // Create() makes the window without a modal loop, so the test keeps control and calls
        // handlers directly. A failing QVERIFY here returns from this helper only, not from the
        // test that called it.
        QVERIFY(m_dlg->Create(nullptr));
    }

    void OpenFixtureWindow(bool debug = false) {
        PrepareData({"fauna.csv", "monsters.csv"});
        OpenWindow(debug);
    }

    QWidget* Item(int id) const { return m_dlg->GetDlgItem(id); }

    // Chooses item `index` of a list as the user would.
    void Choose(int id, int index) {
        // A control that is absent or not a combo box gives null here and fails the check below,
        // before it is dereferenced.
        auto* combo = qobject_cast<QComboBox*>(Item(id));
        QVERIFY(combo != nullptr && index < combo->count());
        combo->setCurrentIndex(index);
        // QComboBox emits activated() only for a user's choice, not for setCurrentIndex(), so it
        // is emitted by hand. The index is set first so that a handler reading the current
        // selection sees the new item. Choosing the item that is already current still sends the
        // signal.
        emit combo->activated(index);
    }
    void ChooseText(int id, const QString& text) {
        auto* combo = qobject_cast<QComboBox*>(Item(id));
        QVERIFY(combo != nullptr);
        // The first exact match wins. Of two equal names such as "Brood Gloomfang" only the upper
        // one can be reached this way, so tests use Choose() with an index for the other.
        const int index = combo->findText(text, Qt::MatchExactly);
        QVERIFY2(index >= 0, qPrintable(text));
        Choose(id, index);
    }

    // Runs `command` while the choose-file dialog is answered: `button` is clicked once it
    // shows, after `check` has looked at it. A dialog the click leaves open is closed with a
    // failure, so that the test fails instead of waiting for ever.
    void RunWithChoice(void (CGrimloreDlg::*command)(), int button,
                       const std::function<void(CChooseFileDlg&)>& check = {}) {
        // The command blocks inside the dialog's own event loop, so the answer has to come from a
        // timer that fires within that loop. The flag tells afterwards whether the dialog was ever
        // seen.
        bool answered = false;
        auto* poll = new QTimer(m_dlg.get());
        poll->setInterval(5);
        connect(poll, &QTimer::timeout, poll, [&, poll]() {
            CChooseFileDlg& choose = m_dlg->m_chooseFileDlg;
            // The timer may fire before the dialog is up, in which case it simply tries again at
            // the next tick.
            if (!choose.isVisible() || answered) {
                return;
            }
            // Flag and timer are settled before `check` and the click run. Either may process
            // events, and a further tick would then answer the dialog twice.
            answered = true;
            poll->stop();
            if (check) {
                // A failed QCOMPARE inside `check` returns from `check` alone. The click below
                // still follows, so the dialog is closed and the command can return.
                check(choose);
            }
            // If the dialog has no such button nothing is clicked, and the visibility test below
            // reports the dialog as still open.
            if (auto* target = qobject_cast<QAbstractButton*>(choose.GetDlgItem(button))) {
                target->click();
            }
            if (choose.isVisible()) {
                QTest::qFail("the choose-file dialog is still open", __FILE__, __LINE__);
                choose.EndDialog(IDCANCEL);
            }
        });
        poll->start();
        (m_dlg.get()->*command)();
        // The timer's lambda refers to locals of this function, so the timer must be gone before
        // they are. Deleting it also drops the connection, for which it is the context object.
        delete poll;
        // Fails when the command returned without ever showing the dialog, which would otherwise
        // look like a successful run.
        QVERIFY(answered);
    }

  private slots:
    void init() {
        m_messages.Clear();
        m_messages.m_waitDepths.clear();
    }
    void cleanup() {
        // Some tests may stop before they have built a window. After a DoModal() run the object is
        // still here although its window is already gone, so DestroyWindow() is called in that
        // state too.
        if (m_dlg != nullptr) {
            m_dlg->DestroyWindow();
        }
        m_dlg.reset();
        // The data goes last, once no dialog is left that could still use the folder.
        m_testData.Reset();
    }

    void layoutFollowsDialogUnitsAndDebugFlag_data() {
        QTest::addColumn<bool>("debug");
        QTest::newRow("normal") << false;
        QTest::newRow("debug") << true;
    }
    void layoutFollowsDialogUnitsAndDebugFlag() {
        QFETCH(bool, debug);
        OpenFixtureWindow(debug);
        // Expected sizes are computed from the window's own font, so the test does not depend on
        // which font the machine supplies.
        const CDialogUnits units(m_dlg->font());
        const int debugBoxHeight = units.ToPixels(7, 259, 119, 12).height();
        QCOMPARE(m_dlg->width(), units.ToPixelsX(404));
        // Without the debug flag the window is shorter by exactly the debug box: 278 units less
        // the box's 12. The box is subtracted in pixels, since converting 266 units in one step
        // could round differently.
        QCOMPARE(m_dlg->height(), units.ToPixelsY(278) - (debug ? 0 : debugBoxHeight));
        // Equal minimum and maximum sizes are what keeps the user from resizing the window.
        QCOMPARE(m_dlg->minimumSize(), m_dlg->maximumSize());
        QCOMPARE(Item(1027)->height(), debugBoxHeight);

        // isHidden() is used because the window has not been shown yet. isVisible() would be false
        // for every control and could not tell the two cases apart.
        QCOMPARE(Item(1027)->isHidden(), !debug);
        QCOMPARE(Item(1028)->isHidden(), !debug);
        // Both debug boxes show the monsters record's type texts either way.
        QCOMPARE(Text(Item(1027)), QStringLiteral("Humanoid"));
        QCOMPARE(Text(Item(1028)), QStringLiteral("Witch"));

        const Qt::WindowFlags flags = m_dlg->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(m_dlg->windowFlags() & Qt::WindowType_Mask, Qt::Window);  // in the task bar
        QCOMPARE(m_dlg->windowTitle(), QStringLiteral("Ambervale Monster Guide"));
        QVERIFY(!m_dlg->windowIcon().isNull());
        // focusWidget() gives the child that will have the focus once the window is active, so it
        // can be checked before the window is shown.
        QCOMPARE(m_dlg->focusWidget(), Item(1000));

        // The toolbar sits right under "Statistics", from its left edge to the right edge of
        // the standings group.
        QToolBar* bar = m_dlg->m_toolBar.ToolBar();
        QVERIFY(bar != nullptr);
        const QRect statistics = Item(1064)->geometry();
        const QRect standings = Item(1066)->geometry();
        // QRect::bottom() is the last row inside the rectangle, so the first free row is one
        // further down. right() is inclusive for both rectangles, so the right edges compare
        // without an offset.
        QCOMPARE(bar->geometry().top(), statistics.bottom() + 1);
        QCOMPARE(bar->geometry().left(), statistics.left());
        QCOMPARE(bar->geometry().right(), standings.right());
        QVERIFY(bar->geometry().height() > 0);

        auto* notice = qobject_cast<QLabel*>(Item(1067));
        QVERIFY(notice->font().italic());
        QVERIFY(notice->text().contains(QStringLiteral("About")));
    }

    void systemMenuEndsWithFindTableAndAboutEntries() {
        OpenFixtureWindow();
        CMenu* menu = m_dlg->GetSystemMenu();
        const int count = menu->GetMenuItemCount();
        QVERIFY(count >= 4);
        // Entries are counted from the end, so the test does not depend on how many stand in front
        // of them. The item with id 0 is the separator.
        QCOMPARE(menu->GetMenuItemID(count - 4), 0u);
        QCOMPARE(menu->GetMenuItemID(count - 3), 32u);
        QCOMPARE(menu->GetMenuItemID(count - 2), 48u);
        QCOMPARE(menu->GetMenuItemID(count - 1), 16u);
        std::string text;
        // MF_BYCOMMAND makes 32 a command id. By position it would mean the 33rd entry.
        menu->GetMenuString(32, text, MF_BYCOMMAND);
        QCOMPARE(text, std::string("&Find Creature...\tCtrl+F"));
        menu->GetMenuString(48, text, MF_BYCOMMAND);
        QCOMPARE(text, std::string("Creature &Table...\tCtrl+T"));
        menu->GetMenuString(16, text, MF_BYCOMMAND);
        QCOMPARE(text, std::string("&About Ambervale Monster Guide..."));
        // The entry (and the system's low bits with it) opens the About box modally.
        int aboutBoxes = 0;
        // Each About box blocks the call that opens it, so this timer closes it from inside the
        // box's loop and counts it. Two openings, one by menu and one by message, must therefore
        // give a count of 2.
        QTimer closer;
        closer.setInterval(5);
        connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* box = QApplication::activeModalWidget(); box != nullptr) {
                ++aboutBoxes;
                box->close();
            }
        });
        closer.start();
        QVERIFY(menu->Choose(16));
        // The system uses the low four bits of a WM_SYSCOMMAND parameter for itself. The value
        // sent is 19 (0x13), and the handler has to drop those bits to arrive at 16 (0x10).
        m_dlg->SendMessage(WM_SYSCOMMAND, 16 | 0x3, 0);
        QCOMPARE(aboutBoxes, 2);
        QVERIFY(m_dlg->HasWindow());
    }

    void reuseButtonStartsPressedAndToggles() {
        OpenFixtureWindow();
        CToolBarCtrl& buttons = m_dlg->m_toolBar.GetToolBarCtrl();
        QVERIFY(m_dlg->m_bReuseBrowserWindow);
        QVERIFY(buttons.IsButtonChecked(32776));
        // Triggering the action does what a click does. The member and the pressed look are
        // checked together after each of the two clicks, because they must not drift apart.
        buttons.Action(32776)->trigger();
        QVERIFY(!m_dlg->m_bReuseBrowserWindow);
        QVERIFY(!buttons.IsButtonChecked(32776));
        buttons.Action(32776)->trigger();
        QVERIFY(m_dlg->m_bReuseBrowserWindow);
        QVERIFY(buttons.IsButtonChecked(32776));
        // No other button is ever shown pressed.
        for (int i = 0; i < buttons.GetButtonCount(); ++i) {
            const int id = buttons.GetButtonID(i);
            // Separators carry id 0 and have no pressed state to ask for.
            if (id != 0 && id != 32776) {
                QVERIFY(!buttons.IsButtonChecked(static_cast<UINT>(id)));
            }
        }
    }

    void toolTipsGiveShortNames_data() {
        QTest::addColumn<uint>("id");
        QTest::addColumn<QString>("tip");
        QTest::newRow("download") << 32777u << QStringLiteral("Download Dataset");
        QTest::newRow("reuse") << 32776u << QStringLiteral("Reuse IE Window");
        QTest::newRow("web page") << 32775u << QStringLiteral("Display Thornwick Web Page");
        QTest::newRow("help") << 57670u << QStringLiteral("Help");
        // The last three rows expect no tip, each for a different reason: an id that is a
        // separator's, a text lacking the short-name part, and an id without a text. A null
        // QString compares equal to an empty one, so either form of "nothing" passes.
        QTest::newRow("separator") << 0u << QString();
        QTest::newRow("text without short name") << 101u << QString();
        QTest::newRow("no such text") << 4242u << QString();
    }
    void toolTipsGiveShortNames() {
        QFETCH(uint, id);
        QFETCH(QString, tip);
        OpenFixtureWindow();
        // Through the toolbar's own request, and in both request forms.
        QCOMPARE(CTextCodec::ToDisplay(m_dlg->m_toolBar.RequestToolTipText(id)), tip);
        // Zero-initialised, so the text pointer holds nothing until the handler sets it.
        TOOLTIPTEXTW wide{};
        wide.hdr.idFrom = id;
        wide.hdr.code = TTN_NEEDTEXTW;
        // Starts at a value the handler is not expected to leave, so the 0 checked below shows
        // that the handler wrote the result itself.
        LRESULT result = -1;
        QVERIFY(m_dlg->OnWndMsg(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&wide), &result));
        QCOMPARE(result, LRESULT{0});
        QCOMPARE(QString::fromWCharArray(wide.lpszText), tip);
    }

    void toolBarButtonsAreNamedForScreenReaders() {
        OpenFixtureWindow();
        CToolBarCtrl& buttons = m_dlg->m_toolBar.GetToolBarCtrl();
        struct Button {
            int id;  // 0 for a separator
            const char* name;
        };
        // Separators are listed as well, because GetButtonID() is asked by position and each
        // separator takes one.
        const std::vector<Button> expected = {
            {32775, "Display Thornwick Web Page"},
            {32776, "Reuse IE Window"},
            {0, nullptr},
            {32777, "Download Dataset"},
            {32778, "Revert Dataset"},
            {32779, "Original Dataset"},
            {0, nullptr},
            {32771, "Copy to Clipboard"},
            {32772, "Print"},
            {0, nullptr},
            {32773, "Exit"},
            {32774, "About"},
            {57670, "Help"},
        };
        // The count is checked first. On a mismatch the test ends here, so the loop runs only when
        // every position exists.
        QCOMPARE(buttons.GetButtonCount(), static_cast<int>(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(buttons.GetButtonID(static_cast<int>(i)), expected[i].id);
            if (expected[i].id != 0) {
                QWidget* button = buttons.GetButtonWidget(static_cast<UINT>(expected[i].id));
                QVERIFY(button != nullptr);
                QCOMPARE(button->accessibleName(), QString::fromUtf8(expected[i].name));
            }
        }
    }

    void typesAreSortedIgnoringCaseAndMerged() {
        OpenFixtureWindow();
        // "Gloomfang" and "gloomfang" are one type, spelled as the file spells it first.
        QCOMPARE(Items(m_dlg->m_typeCombo), QStringList({"Bog Hag", "cinder Imp", "Gloomfang"}));
        // Opening the window already selects the first type and its first creature, without any
        // action by the user.
        QCOMPARE(m_dlg->m_typeCombo.GetCurSel(), 0);
        QCOMPARE(Items(m_dlg->m_nameCombo), QStringList({"Mire Hag"}));
        QCOMPARE(m_dlg->m_nameCombo.GetCurSel(), 0);
        QCOMPARE(m_dlg->m_currentFaunaId, std::string("12"));

        // Choosing a type refills the name list, selects its first creature and fills the sheet
        // with it, all checked in the next lines. The names ignore case as well: "ashen" comes
        // before "Brood", though a plain byte order would put capitals first.
        ChooseText(1000, "Gloomfang");
        QCOMPARE(Items(m_dlg->m_nameCombo),
                 QStringList({"ashen Gloomfang", "Brood Gloomfang", "Brood Gloomfang"}));
        QCOMPARE(m_dlg->m_nameCombo.GetCurSel(), 0);
        QCOMPARE(Text(Item(1012)), QStringLiteral("Ruins"));

        // Equal names are two items, each with its own creature.
        Choose(1001, 1);
        // Both creatures appear in the same box, so the first text must be read before the second
        // one is chosen.
        const QString first = Text(Item(1012));
        Choose(1001, 2);
        const QString second = Text(Item(1012));
        // Joined into one string, a single comparison covers both texts and their order: item 1 is
        // the creature of the Den, item 2 that of the Cave.
        QCOMPARE(QStringList({first, second}).join(','), QStringLiteral("Den,Cave"));

        // A type whose only record has no name lists no creature and keeps the sheet.
        ChooseText(1000, "cinder Imp");
        QCOMPARE(m_dlg->m_nameCombo.GetCount(), 0);
        QCOMPARE(m_dlg->m_nameCombo.GetCurSel(), CB_ERR);
        QCOMPARE(Text(Item(1012)), QStringLiteral("Cave"));
        // The current id stays with the sheet. It is still the Cave creature chosen above,
        // although the type box now says "cinder Imp".
        QCOMPARE(m_dlg->m_currentFaunaId, std::string("15"));
    }

    void nameSelectionFillsEverySheetBox() {
        OpenFixtureWindow(true);
        struct Box {
            int id;
            const char* text;
        };
        // The boxes expected for Mire Hag, the creature selected on opening. The last two are the
        // debug boxes.
        const Box boxes[] = {
            {1012, "Swamp"},    {1002, "24"},          {1003, "90"},  {1004, "80"},
            {1005, "70"},       {1006, "65"},          {1007, "110"}, {1008, "120"},
            {1009, "320"},      {1010, "240"},         {1011, "300"}, {1050, "Staff"},
            {1059, "4"},        {1060, "12"},          {1061, "110"}, {1062, "18"},
            {1063, "85"},       {1043, "Medium"},      {1044, "130"}, {1047, "145"},
            {1051, "120"},      {1052, "Yes, thrown"}, {1053, "145"}, {1054, "140"},
            {1055, "Yes"},      {1056, "210"},         {1057, "5"},   {1058, "Curse of Rot"},
            {1027, "Humanoid"}, {1028, "Witch"},
        };
        for (const Box& box : boxes) {
            // The message names the control and what it really held, since the failing line is the
            // same for all boxes.
            QVERIFY2(Text(Item(box.id)) == QString::fromUtf8(box.text),
                     qPrintable(QString::number(box.id) + ": " + Text(Item(box.id))));
        }

        // Rows top to bottom: caption, rating, figure, colour, icon.
        struct Row {
            const char* caption;
            const char* rating;
            const char* figure;
            RgbColor color;
            const QIcon* icon;
            const char* name;
        };
        const CGrimloreDlg& d = *m_dlg;
        // Sorted by rating, not by figure: Slashing is "High" at 1.1 and stands below Cold, "Above
        // Average" at 1.3. The icon pointers refer to members of the dialog and are valid only
        // while it exists.
        const Row rows[] = {
            {"Piercing:", "Very Low", "0.4", {0, 120, 0}, &d.m_hIconPiercing, "Piercing"},
            {"Fire:", "Low", "0.6", {0, 120, 0}, &d.m_hIconFire, "Fire"},
            {"Electricity:",
             "Below Average",
             "0.9",
             {0, 220, 0},
             &d.m_hIconElectricity,
             "Electricity"},
            {"Bludgeoning:", "Average", "1", {0, 0, 0}, &d.m_hIconBludgeoning, "Bludgeoning"},
            {"Cold:", "Above Average", "1.3", {220, 0, 0}, &d.m_hIconCold, "Cold"},
            {"Slashing:", "High", "1.1", {120, 0, 0}, &d.m_hIconSlashing, "Slashing"},
            {"Acid:", "Very High", "1.5", {120, 0, 0}, &d.m_hIconAcid, "Acid"},
        };
        // Icon controls from top to bottom. Unlike the other columns their ids do not rise by row,
        // so they cannot be computed from `j`.
        const int iconIds[] = {1035, 1029, 1031, 1030, 1034, 1032, 1033};
        // Seven different keys prove that seven different icons were loaded. If two were the same,
        // the key comparison per row could pass with the wrong icon.
        QSet<qint64> iconKeys;
        for (const Row& row : rows) {
            QVERIFY(!row.icon->isNull());
            iconKeys.insert(row.icon->cacheKey());
        }
        QCOMPARE(iconKeys.size(), 7);
        // Three columns are numbered by row. Row 3, Bludgeoning, has caption 1023, rating 1016 and
        // figure 1039, while its icon 1030 comes from the table above.
        for (int j = 0; j < 7; ++j) {
            const Row& row = rows[j];
            auto* caption = qobject_cast<QLabel*>(Item(1020 + j));
            QCOMPARE(caption->text(), QString::fromUtf8(row.caption));
            QCOMPARE(Text(Item(1013 + j)), QString::fromUtf8(row.rating));
            QCOMPARE(Text(Item(1036 + j)), QString::fromUtf8(row.figure));
            const CStyledLabel& label = *d.m_standingLabelRow[j];
            QCOMPARE(label.GetDlgCtrlID(), 1020 + j);
            QVERIFY(label.GetTextColor() == row.color);
            QCOMPARE(label.GetLabelFont().weight(), QFont::Bold);
            QCOMPARE(d.m_standingIconRow[j]->GetDlgCtrlID(), iconIds[j]);
            // Copies of a QIcon share its cache key, so equal keys mean that the row shows this
            // very icon and not just a similar one.
            QCOMPARE(d.m_standingIconRow[j]->GetIcon().cacheKey(), row.icon->cacheKey());
            const QString name = QString::fromUtf8(row.name);
            // The rows are sorted anew for each creature, so the names read out must follow the
            // kind of damage now in the row, not the row's place.
            QCOMPARE(Item(1013 + j)->accessibleName(), name + " rating");
            QCOMPARE(Item(1036 + j)->accessibleName(), name + " figure");
            QCOMPARE(Item(iconIds[j])->accessibleName(), name);
        }
    }

    void emptyStandingsRowsArePlainWithTheUnknownIcon() {
        OpenFixtureWindow();
        ChooseText(1000, "Gloomfang");
        Choose(1001, 0);  // ashen Gloomfang first: all bold, then a creature with empty rows
        Choose(1001, 2);  // Brood Gloomfang of the Cave: only Piercing is rated
        const CGrimloreDlg& d = *m_dlg;
        QCOMPARE(qobject_cast<QLabel*>(Item(1020))->text(), QStringLiteral("Piercing:"));
        QVERIFY(d.m_standingLabelRow[0]->GetTextColor() == (RgbColor{0, 120, 0}));
        QCOMPARE(d.m_standingLabelRow[0]->GetLabelFont().weight(), QFont::Bold);
        // Row 0 holds the one rated kind, Piercing. Rows 1 to 6 must lose the text, colour and
        // bold font that the previous creature gave them.
        for (int j = 1; j < 7; ++j) {
            QCOMPARE(qobject_cast<QLabel*>(Item(1020 + j))->text(), QStringLiteral("???"));
            QCOMPARE(Text(Item(1013 + j)), QStringLiteral("???"));
            QCOMPARE(Text(Item(1036 + j)), QStringLiteral("???"));
            QVERIFY(d.m_standingLabelRow[j]->GetTextColor() == (RgbColor{0, 0, 0}));
            QCOMPARE(d.m_standingLabelRow[j]->GetLabelFont().weight(), QFont::Normal);
            // Checked before the keys are compared, because all null icons share one key and the
            // comparison below would then pass with no icon at all.
            QVERIFY(!d.m_hIconUnknown.isNull());
            QCOMPARE(d.m_standingIconRow[j]->GetIcon().cacheKey(), d.m_hIconUnknown.cacheKey());
            QVERIFY(!Item(1013 + j)->accessibleName().contains(QStringLiteral("Slashing")));
        }
    }

    // Under a dark desktop theme switched to while the program runs, every caption of the
    // standings reads against the window, and the read-only boxes turn dark with it; the
    // sheet's colours stay as they are, and are painted exactly again on the light theme.
    void standingsReadOnADarkPalette() {
        const QPalette light = QApplication::palette();
        // The palette belongs to the whole application. The guard puts it back even when a check
        // returns early, so later tests do not run dark. `light` is declared before the guard and
        // therefore outlives it.
        const auto restore = qScopeGuard([&] { QApplication::setPalette(light); });
        OpenFixtureWindow();
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
        // Copied from the light palette, so roles that are not set below keep their usual colours.
        QPalette dark = light;
        dark.setColor(QPalette::Window, QColor(35, 38, 41));
        dark.setColor(QPalette::WindowText, QColor(252, 252, 252));
        dark.setColor(QPalette::Base, QColor(27, 30, 32));
        dark.setColor(QPalette::Text, QColor(252, 252, 252));
        QApplication::setPalette(dark);
        // Lets the widgets handle events raised by the palette change before their colours are
        // read.
        QApplication::processEvents();
        const RgbColor window{35, 38, 41};
        // Mire Hag's colours from top to bottom, the same as in the sheet test: low ratings green,
        // Average black, high ratings red.
        const RgbColor given[] = {{0, 120, 0}, {0, 120, 0}, {0, 220, 0}, {0, 0, 0},
                                  {220, 0, 0}, {120, 0, 0}, {120, 0, 0}};
        for (int j = 0; j < 7; ++j) {
            const CStyledLabel& label = *m_dlg->m_standingLabelRow[j];
            // Two colours are kept apart here. GetTextColor() is the one the sheet assigned and
            // must not change with the theme, while the widget's palette holds the one really
            // painted, which is adapted to the window.
            QVERIFY(label.GetTextColor() == given[j]);
            const QColor painted = Item(1020 + j)->palette().color(QPalette::WindowText);
            const RgbColor shown{static_cast<uint8_t>(painted.red()),
                                 static_cast<uint8_t>(painted.green()),
                                 static_cast<uint8_t>(painted.blue())};
            // Measured against the window colour, on which the captions stand. Black, the sheet's
            // colour for Average, would hardly show on (35, 38, 41).
            QVERIFY2(CReadableColor::ContrastRatio(shown, window) >= 4.5,
                     qPrintable(QString::number(j) + ": " + painted.name()));
        }
        // Average is painted in the palette's text colour.
        QCOMPARE(Item(1023)->palette().color(QPalette::WindowText), QColor(252, 252, 252));
        for (int id : {1013, 1036, 1002}) {
            // The read-only boxes take the palette's Window colour as their background, (35, 38,
            // 41), and not its Base colour, (27, 30, 32).
            QCOMPARE(Item(id)->palette().color(QPalette::Base), QColor(35, 38, 41));
        }
        QCOMPARE(Item(IDC_NOTICE)->palette().color(QPalette::WindowText), QColor(252, 252, 252));

        QApplication::setPalette(light);
        QApplication::processEvents();
        for (int j = 0; j < 7; ++j) {
            const RgbColor c = given[j];
            // Compared exactly, so an adaptation made for the dark theme must not be carried over
            // into the light one.
            QCOMPARE(Item(1020 + j)->palette().color(QPalette::WindowText),
                     QColor(c.red, c.green, c.blue));
        }
        QCOMPARE(Item(1013)->palette().color(QPalette::Base), light.color(QPalette::Window));
        // Dark again before the next creature is chosen, so its captions are coloured with the
        // theme already in force and not by a theme change afterwards.
        QApplication::setPalette(dark);
        QApplication::processEvents();
        // The next creature's captions are painted for the dark palette from the start:
        // ashen Gloomfang is Average against every kind of damage.
        ChooseText(1000, "Gloomfang");
        Choose(1001, 0);
        for (int j = 0; j < 7; ++j) {
            QCOMPARE(Item(1020 + j)->palette().color(QPalette::WindowText), QColor(252, 252, 252));
        }
    }

    void reportUsesTheSelectedTexts() {
        OpenFixtureWindow();
        std::string report;
        m_dlg->BuildReport(report);
        // rfind() with position 0 can match only at the very start, so this tests the beginning of
        // the report.
        QVERIFY(report.rfind("Bog Hag, Mire Hag\n\nSpawn Type: Swamp\n", 0) == 0);
        QVERIFY(report.find("Piercing:      Very Low      (0.4)\n") != std::string::npos);

        ChooseText(1000, "cinder Imp");
        // Emptied so that the next check sees only what the second call delivers.
        report.clear();
        m_dlg->BuildReport(report);
        // With no name selected the heading keeps its comma and blank and simply ends there.
        QVERIFY(report.rfind("cinder Imp, \n", 0) == 0);
    }

    // The Print button of the running window prints the report of the creature shown: the
    // print dialog is answered with a PDF file, whose text is read back.
    void printButtonPrintsTheReportShown() {
        PrepareData({"fauna.csv", "monsters.csv"});
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString pdf = folder.filePath(QStringLiteral("report.pdf"));
        // Built without Create(), because DoModal() below makes the window itself and runs its
        // loop.
        m_dlg = std::make_unique<CGrimloreDlg>(FALSE, nullptr);
        std::string report;
        bool asked = false;
        // Fires once DoModal() has its event loop running. The lambda may use this function's
        // locals by reference, since DoModal() does not return before the lambda has called
        // EndDialog().
        QTimer::singleShot(0, m_dlg.get(), [&]() {
            ChooseText(1000, "Gloomfang");
            Choose(1001, 2);
            // Taken before printing, as the expected text for the comparison with the PDF.
            m_dlg->BuildReport(report);
            // Runs once the print dialog's own loop does (and with the window, never later).
            QTimer::singleShot(0, m_dlg.get(), [&]() {
                QWidget* modal = QApplication::activeModalWidget();
                auto* dialog = qobject_cast<QPrintDialog*>(modal);
                if (dialog == nullptr) {
                    QTest::qFail("no print dialog", __FILE__, __LINE__);
                    // Whatever other dialog came up must be closed, or the click that opened it
                    // would never return. The window under test is spared because it is modal
                    // itself and may be the one reported.
                    if (modal != nullptr && modal != m_dlg.get()) {
                        modal->close();
                    }
                    return;
                }
                asked = true;
                // Print to file, the printer every desktop offers.
                auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
                if (file == nullptr) {
                    QTest::qFail("the print dialog has no file name box", __FILE__, __LINE__);
                    // Rejected for the same reason: the Print click stays blocked until the dialog
                    // ends.
                    dialog->reject();
                    return;
                }
                file->setText(pdf);
                dialog->accept();
            });
            QWidget* print = m_dlg->m_toolBar.GetToolBarCtrl().GetButtonWidget(32772);
            if (print == nullptr) {
                QTest::qFail("no Print button", __FILE__, __LINE__);
            } else {
                // Returns only after the print dialog has been answered, so the timer above has to
                // be set before the click.
                QTest::mouseClick(print, Qt::LeftButton);
            }
            // Reached on each path, also after a failure, so that DoModal() below always comes
            // back.
            m_dlg->EndDialog(IDOK);
        });
        QCOMPARE(m_dlg->DoModal(), IDOK);
        // Without this, a Print button that opened nothing would be noticed only through the
        // missing PDF.
        QVERIFY(asked);
        QVERIFY(report.rfind("Gloomfang, Brood Gloomfang\n\nSpawn Type: Cave\n", 0) == 0);
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, "-"});
        // waitForFinished() is false also when the program could not be started, so a machine
        // without the tool fails here with the message below.
        QVERIFY2(pdftotext.waitForFinished(kEventDeadlineMs) && pdftotext.exitCode() == 0,
                 "pdftotext (poppler-utils) cannot read the printed file");
        // The page's text is the report's, whatever the spaces of the layout.
        const QRegularExpression blanks(QStringLiteral("\\s+"));
        QCOMPARE(QString::fromUtf8(pdftotext.readAllStandardOutput()).remove(blanks),
                 QString::fromStdString(report).remove(blanks));
    }

    void emptyDatasetLeavesBothListsEmpty() {
        PrepareData({});
        OpenWindow();
        QCOMPARE(m_dlg->m_typeCombo.GetCount(), 0);
        QCOMPARE(m_dlg->m_nameCombo.GetCount(), 0);
        QCOMPARE(Text(Item(1012)), QString());
        QCOMPARE(qobject_cast<QLabel*>(Item(1020))->text(), QString());
        std::string report;
        m_dlg->BuildReport(report);
        // Even without data the report keeps its frame: an empty type, the comma, an empty name
        // and a label with no value.
        QVERIFY(report.rfind(", \n\nSpawn Type: \n", 0) == 0);
        m_dlg->OnSelchangeName();  // no selection: nothing happens
        QCOMPARE(m_dlg->m_currentFaunaId, std::string());
    }

    void restoreCommandsCopyTheChosenFile_data() {
        QTest::addColumn<bool>("revert");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("prompt");
        // Two commands by two files. Button 1074 stands for monsters.csv and 1073 for fauna.csv,
        // and the command decides whether the ".last" or the ".original" copy is used.
        QTest::newRow("revert monsters") << true << 1074 << "monsters.csv"
                                         << "Revert Dataset"
                                         << "Choose the file you wish to revert to last dataset:";
        QTest::newRow("revert fauna") << true << 1073 << "fauna.csv"
                                      << "Revert Dataset"
                                      << "Choose the file you wish to revert to last dataset:";
        QTest::newRow("original monsters")
            << false << 1074 << "monsters.csv"
            << "Original Dataset"
            << "Choose the file you wish to revert to original dataset:";
        QTest::newRow("original fauna")
            << false << 1073 << "fauna.csv"
            << "Original Dataset"
            << "Choose the file you wish to revert to original dataset:";
    }
    void restoreCommandsCopyTheChosenFile() {
        QFETCH(bool, revert);
        QFETCH(int, button);
        QFETCH(QString, file);
        QFETCH(QString, caption);
        QFETCH(QString, prompt);
        PrepareData({"fauna.csv", "monsters.csv", "fauna.csv.last", "monsters.csv.last",
                     "fauna.csv.original", "monsters.csv.original"});
        OpenWindow(true);
        ChooseText(1000, "Gloomfang");  // the refill must go back to the first type
        // For example "monsters.csv" with `revert` gives "monsters.csv.last", and without it
        // "monsters.csv.original".
        const QString kept = file + (revert ? ".last" : ".original");
        const QString other = file == "fauna.csv" ? "monsters.csv" : "fauna.csv";
        // Remembered so that the file which was not chosen can be shown to be untouched, although
        // its own kept copies lie beside it.
        const QByteArray otherBefore = FileBytes(DataPath(other));

        RunWithChoice(revert ? &CGrimloreDlg::OnRevertDataset : &CGrimloreDlg::OnOriginalDataset,
                      button, [&](CChooseFileDlg& choose) {
                          QCOMPARE(choose.windowTitle(), caption);
                          QCOMPARE(Text(choose.GetDlgItem(1075)), prompt);
                      });

        QVERIFY(m_messages.m_shown.empty());
        QCOMPARE(CWaitCursor::Depth(), 0);
        // Compared with the fixture and not with the copy in the data folder, so a restore that
        // changed the kept copy as well would not go unnoticed.
        QCOMPARE(FileBytes(DataPath(file)), FileBytes(kFixture + kept));
        QCOMPARE(FileBytes(DataPath(other)), otherBefore);
        // "Gloomfang" was selected before, so index 0 in both lists shows that they were really
        // filled again.
        QCOMPARE(m_dlg->m_typeCombo.GetCurSel(), 0);
        QCOMPARE(m_dlg->m_nameCombo.GetCurSel(), 0);
        if (file == "monsters.csv") {
            // Mire Hag again, with the kept copy's figures.
            QCOMPARE(Items(m_dlg->m_typeCombo).first(), QStringLiteral("Bog Hag"));
            // The type list is unchanged by the monsters file, so the effect is visible in the
            // debug box: "Witch" before, "Crone" or "Elder" after.
            QCOMPARE(Text(Item(1028)), revert ? QStringLiteral("Crone") : QStringLiteral("Elder"));
            QCOMPARE(Text(Item(1002)), QStringLiteral("24"));
        } else {
            // Restoring the fauna file replaces the whole list. Each kept copy holds a single
            // type, which tells the two copies apart.
            QCOMPARE(Items(m_dlg->m_typeCombo),
                     revert ? QStringList({"Frost Troll"}) : QStringList({"Ash Wraith"}));
            QCOMPARE(Text(Item(1012)), revert ? QStringLiteral("Glacier") : QStringLiteral("Tomb"));
        }
    }

    void cancelChangesNothing() {
        // The ".last" copies are supplied on purpose, so a restore carried out in spite of Cancel
        // would succeed and change the files.
        PrepareData({"fauna.csv", "monsters.csv", "fauna.csv.last", "monsters.csv.last"});
        OpenWindow();
        ChooseText(1000, "Gloomfang");
        const QByteArray fauna = FileBytes(DataPath("fauna.csv"));
        const QByteArray monsters = FileBytes(DataPath("monsters.csv"));
        RunWithChoice(&CGrimloreDlg::OnRevertDataset, IDCANCEL);
        QVERIFY(m_messages.m_shown.empty());
        QCOMPARE(FileBytes(DataPath("fauna.csv")), fauna);
        QCOMPARE(FileBytes(DataPath("monsters.csv")), monsters);
        // A refill would have gone back to "Bog Hag", so the kept selection shows that the data
        // was not reloaded.
        QCOMPARE(Text(Item(1000)), QStringLiteral("Gloomfang"));
        QCOMPARE(CWaitCursor::Depth(), 0);
    }

    void revertWithoutKeptCopyReportsAndKeepsTheData() {
        // No ".last" files are prepared, so the Revert below has nothing to copy from.
        PrepareData({"fauna.csv", "monsters.csv"});
        OpenWindow();
        ChooseText(1000, "Gloomfang");
        const QString level = Text(Item(1002));
        // An Original first, so the Revert must show its own caption and prompt.
        RunWithChoice(&CGrimloreDlg::OnOriginalDataset, IDCANCEL);
        RunWithChoice(&CGrimloreDlg::OnRevertDataset, 1074, [](CChooseFileDlg& choose) {
            QCOMPARE(choose.windowTitle(), QStringLiteral("Revert Dataset"));
            QCOMPARE(Text(choose.GetDlgItem(1075)),
                     QStringLiteral("Choose the file you wish to revert to last dataset:"));
        });
        // Checked before front() is used here and on the depths, which would be undefined on an
        // empty vector.
        QCOMPARE(m_messages.m_shown.size(), size_t{1});
        const std::string& message = m_messages.m_shown.front().first;
        QVERIFY(message.find("monsters.csv.last") != std::string::npos);
        QVERIFY(QByteArray::fromStdString(message).endsWith("The \"Revert\" function has failed."));
        QCOMPARE(m_messages.m_waitDepths.front(), 1);  // shown while the wait cursor is on
        // The wait cursor must be taken off on the failing path too, after the box has been
        // answered.
        QCOMPARE(CWaitCursor::Depth(), 0);
        QCOMPARE(Text(Item(1000)), QStringLiteral("Gloomfang"));
        QCOMPARE(Text(Item(1002)), level);
        // The failed attempt must not leave behind an empty or partial kept copy.
        QVERIFY(!QFile::exists(DataPath("monsters.csv.last")));
    }

    void reloadCallbackChecksItsContext() {
        OpenFixtureWindow();
        ChooseText(1000, "Gloomfang");
        // A genuine object of the wrong class. The callback receives only a general object
        // pointer, so it must find out the real type at run time and ignore this one, as it
        // ignores null.
        CWnd other;
        RefreshAfterReload(nullptr);
        RefreshAfterReload(static_cast<CObject*>(&other));
        QCOMPARE(Text(Item(1000)), QStringLiteral("Gloomfang"));
        // The one accepted context. The refill selects the first type, so "Bog Hag" replaces
        // "Gloomfang".
        RefreshAfterReload(m_dlg->ReloadContext());
        QCOMPARE(Text(Item(1000)), QStringLiteral("Bog Hag"));
    }

    void runEndsByEnterEscCloseAndExit_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        // Enter and the Exit button end the run with IDOK, Esc and the close box with IDCANCEL.
        QTest::newRow("Enter") << "Enter" << IDOK;
        QTest::newRow("Esc") << "Esc" << IDCANCEL;
        QTest::newRow("close box") << "close" << IDCANCEL;
        QTest::newRow("Exit button") << "Exit" << IDOK;
    }
    void runEndsByEnterEscCloseAndExit() {
        QFETCH(QString, how);
        QFETCH(int, result);
        PrepareData({"fauna.csv", "monsters.csv"});
        m_dlg = std::make_unique<CGrimloreDlg>(FALSE, nullptr);
        bool seen = false;
        QTimer::singleShot(0, m_dlg.get(), [&]() {
            // Recorded inside the loop, since the window no longer exists once DoModal() has
            // returned.
            seen = m_dlg->isVisible();
            if (how == "Enter") {
                QTest::keyClick(m_dlg->GetDlgItem(1000), Qt::Key_Return);
            } else if (how == "Esc") {
                QTest::keyClick(m_dlg->GetDlgItem(1000), Qt::Key_Escape);
            } else if (how == "close") {
                m_dlg->close();
            } else {
                m_dlg->m_toolBar.GetToolBarCtrl().Action(32773)->trigger();
            }
        });
        // A backstop for an action that does not end the run. After five seconds it ends with -7,
        // which no row expects, so the comparison fails instead of the test hanging. With the
        // dialog as context, the timer cannot fire after the dialog is deleted.
        QTimer::singleShot(5000, m_dlg.get(), [this]() { m_dlg->EndDialog(-7); });
        QCOMPARE(m_dlg->DoModal(), result);
        QVERIFY(seen);
        // DoModal() destroys the window before it returns, while the dialog object lives on until
        // cleanup().
        QVERIFY(!m_dlg->HasWindow());
    }
};

// Supplies main() with a QApplication, which widgets need. The class with Q_OBJECT is defined in a
// source file, so the moc output has to be included after it.
QTEST_MAIN(CGrimloreDlgWidgetTest)
#include "CGrimloreDlgWidgetTest.moc"
