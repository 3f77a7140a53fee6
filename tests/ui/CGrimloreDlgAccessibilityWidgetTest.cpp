// What a screen reader gets from the main window and the choose-file dialog, read through Qt's
// accessibility interfaces over odd data: names of every box, values as text, the labels of the
// two lists, the standings rows, values too long for their boxes, the toolbar and the dialog's
// prompt and buttons.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSet>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>
#include <memory>
#include <vector>

#include "app/CTextCodec.h"
#include "tests/support/CWindowTestData.h"
#include "ui/CGrimloreDlg.h"

namespace {

// Builds a window with its debug boxes for every test and data row and compares what Qt's
// accessibility interfaces say about its controls with fixed strings. Item finds a control by id,
// Accessible turns it into an interface and ReadText takes the text from that, while ChooseText
// picks list items as a user would. The data folder is prepared once and shared, but init and
// cleanup replace the window, so a choice or a switched button in one test does not reach the
// next. Tests that choose nothing read the creature the window opens on.
const QString kFixture = QStringLiteral(GRIMLORE_TEST_DATA_DIR "/review-odd/");

// A null widget gives a null interface, so a wrong control id can be caught by checking the
// result. Qt's accessibility cache owns the interface, and the caller must not delete it.
QAccessibleInterface* Accessible(QWidget* widget) {
    return widget != nullptr ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

// The whole text that the interface's text part gives a screen reader.
QString ReadText(QAccessibleInterface* iface) {
    // An interface without a text part returns null here, as controls that hold no readable text
    // do.
    QAccessibleTextInterface* text = iface != nullptr ? iface->textInterface() : nullptr;
    // The marker keeps a control without a text part apart from an empty box, which gives an empty
    // string.
    return text != nullptr ? text->text(0, text->characterCount()) : QStringLiteral("<no text>");
}

}  // namespace

class CGrimloreDlgAccessibilityWidgetTest : public QObject {
    Q_OBJECT

  private:
    // Declared before the window, so it is destroyed after it and the data outlives its user.
    CWindowTestData m_testData;
    // Set by init and empty again after cleanup. Item uses it unchecked, so it works only between
    // the two.
    std::unique_ptr<CGrimloreDlg> m_dlg;

    QWidget* Item(int id) const { return m_dlg->GetDlgItem(id); }

    // Picks a list item by its text. A failed check returns from this helper alone: the failure is
    // recorded, but the calling test goes on to its next line.
    void ChooseText(int id, const QString& text) {
        auto* combo = qobject_cast<QComboBox*>(Item(id));
        QVERIFY(combo != nullptr);
        const int index = combo->findText(text, Qt::MatchExactly);
        QVERIFY2(index >= 0, qPrintable(text));
        combo->setCurrentIndex(index);
        // Changing the index from code does not send activated, which QComboBox keeps for a user's
        // pick, so the signal is sent by hand to make the window react.
        emit combo->activated(index);
    }

  private slots:
    // When this fails, QtTest runs none of the tests, so none of them meets a half-prepared
    // folder.
    void initTestCase() { QVERIFY(m_testData.Prepare(kFixture, {"fauna.csv", "monsters.csv"})); }
    void init() {
        // TRUE asks for the debug boxes, which the "debug type" row reads.
        m_dlg = std::make_unique<CGrimloreDlg>(TRUE, nullptr);
        QVERIFY(m_dlg->Create(nullptr));
        // The toolbar test skips invisible children, and in a window that was not shown that would
        // be all of them.
        m_dlg->show();
    }
    void cleanup() {
        m_dlg->DestroyWindow();
        m_dlg.reset();
    }

    void valueBoxesAreNamedAndReadAsText_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        // Wider than their boxes, a negative figure and a figure with an exponent: read whole.
        QTest::newRow("spawn type") << 1012 << "Spawn Type"
                                    << "Generator of Endless Shrieking Minions Beneath The Ice";
        QTest::newRow("level") << 1002 << "Level"
                               << "7";
        QTest::newRow("run") << 1061 << "Run"
                             << "-1";
        QTest::newRow("health rate") << 1059 << "Health Rate"
                                     << "Extremely Fast Regeneration";
        QTest::newRow("attack height") << 1043 << "Attack Height"
                                       << "Low/Medium/High";
        QTest::newRow("buffs") << 1058 << "Buffs/Debuffs"
                               << "Hex of Frailty, Blessing of Bark";
        // Captions standing in more than one group carry the group's title.
        QTest::newRow("melee defense") << 1044 << "Melee Defense"
                                       << "80";
        QTest::newRow("missile defense") << 1051 << "Missile Defense"
                                         << "70";
        QTest::newRow("magic defense") << 1054 << "Magic Defense"
                                       << "21";
        QTest::newRow("melee skill") << 1047 << "Melee Attack Skill"
                                     << "95";
        QTest::newRow("missile skill") << 1053 << "Missile Attack Skill"
                                       << "95";
        QTest::newRow("missile uses") << 1052 << "Missile Uses Attack"
                                      << "Spit";
        QTest::newRow("magic uses") << 1055 << "Magic Uses Attack"
                                    << "Frost Bolt";
        // The standings rows by the damage type they show, best first.
        QTest::newRow("best rating") << 1013 << "Cold rating"
                                     << "Very Low";
        QTest::newRow("best figure") << 1036 << "Cold figure"
                                     << "2";
        QTest::newRow("worst rating") << 1019 << "Electricity rating"
                                      << "Very High";
        QTest::newRow("slashing figure") << 1037 << "Slashing figure"
                                         << "1e9";
        QTest::newRow("debug type") << 1027 << "Debug Type"
                                    << "Beast";
    }
    void valueBoxesAreNamedAndReadAsText() {
        QFETCH(int, id);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QAccessibleInterface* box = Accessible(Item(id));
        QVERIFY(box != nullptr);
        QCOMPARE(box->role(), QAccessible::EditableText);
        QCOMPARE(box->text(QAccessible::Name), name);
        QCOMPARE(ReadText(box), value);
        // Read-only, also to a screen reader: no editable text, and a value set is refused.
        QVERIFY(box->state().readOnly);
        QVERIFY(!box->state().editable);
        QVERIFY(box->editableTextInterface() == nullptr);
        box->setText(QAccessible::Value, QStringLiteral("777"));
        QCOMPARE(box->text(QAccessible::Value), value);
        QCOMPARE(CTextCodec::ToDisplay(m_dlg->GetDlgItemText(id)), value);
        // Its text can still be read in parts and selected.
        QAccessibleTextInterface* text = box->textInterface();
        QCOMPARE(text->text(0, 1), value.left(1));
        text->setSelection(0, 0, 1);
        int start = -1;
        int end = -1;
        text->selection(0, &start, &end);
        QCOMPARE(start, 0);
        QCOMPARE(end, 1);
    }

    // What a screen reader sets in a box is refused: Copy reports what the program showed.
    void valuesSetByAScreenReaderAreRefused() {
        QAccessibleInterface* level = Accessible(Item(1002));
        level->setText(QAccessible::Value, QStringLiteral("777"));
        QCOMPARE(qobject_cast<QLineEdit*>(Item(1002))->text(), QStringLiteral("7"));
        std::string report;
        m_dlg->BuildReport(report);
        QVERIFY2(report.find("Level:        7\n") != std::string::npos, report.c_str());
        QVERIFY2(report.find("777") == std::string::npos, report.c_str());
    }

    // A value cut off by its box is its tooltip and description, whole; one that fits has
    // neither, also after a longer one was shown in the same box.
    void clippedValuesAreDescribedWhole() {
        struct Box {
            int id;
            // The text expected both as tooltip and as description; an empty string means that
            // neither is set.
            QString tip;
        };
        const QString spawnType =
            QStringLiteral("Generator of Endless Shrieking Minions Beneath The Ice");
        const QString buffs = QStringLiteral("Hex of Frailty, Blessing of Bark");
        const auto verify = [this](const std::vector<Box>& boxes) {
            for (const Box& box : boxes) {
                QWidget* widget = Item(box.id);
                QCOMPARE(widget->toolTip(), box.tip);
                QCOMPARE(Accessible(widget)->text(QAccessible::Description), box.tip);
            }
        };
        // Two clipped values and one that fits: the level is the single digit 7.
        verify({{1012, spawnType}, {1058, buffs}, {1002, QString()}});
        ChooseText(1000, "Gribble");
        verify({{1012, QString()}, {1002, QString()}});
        // Shows that box 1012 really was refilled with a short text, so the empty tooltip above
        // belongs to "Roaming" and not to an empty box.
        QCOMPARE(ReadText(Accessible(Item(1012))), QStringLiteral("Roaming"));
    }

    void everyShownBoxHasItsOwnName() {
        QSet<QString> names;
        const QList<QLineEdit*> boxes = m_dlg->findChildren<QLineEdit*>();
        // Keeps the loop below from passing because few boxes or none were found.
        QVERIFY(boxes.size() >= 30);
        for (QLineEdit* edit : boxes) {
            const QString name = Accessible(edit)->text(QAccessible::Name);
            QVERIFY2(!name.isEmpty(), qPrintable(edit->objectName()));
            // Checked before the insert, since afterwards a name would find itself.
            QVERIFY2(!names.contains(name), qPrintable(name));
            names.insert(name);
        }
    }

    void listsAreLabelledAndReadTheirChoice() {
        ChooseText(1000, "Gribble");
        ChooseText(1001, QString::fromUtf8("Gribble, Scarred \u2013 old"));
        struct List {
            int id;
            const char* name;
            const char* label;
            QString choice;
        };
        const List lists[] = {
            {1000, "Type", "Type:", "Gribble"},
            {1001, "Name", "Name:", QString::fromUtf8("Gribble, Scarred \u2013 old")},
        };
        for (const List& list : lists) {
            QAccessibleInterface* combo = Accessible(Item(list.id));
            QCOMPARE(combo->role(), QAccessible::ComboBox);
            QCOMPARE(Item(list.id)->accessibleName(), QString::fromUtf8(list.name));
            QCOMPARE(combo->text(QAccessible::Value), list.choice);
            // The mnemonic caption labels the list, and so does the group that holds it.
            QStringList labels;
            for (const auto& relation : combo->relations(QAccessible::Label)) {
                labels.append(relation.first->text(QAccessible::Name));
            }
            labels.sort();
            QCOMPARE(labels, QStringList({QStringLiteral("Monster Classification"),
                                          QString::fromUtf8(list.label)}));
        }
        // A name read from the file as UTF-8 reads as it shows.
        ChooseText(1001, QString::fromUtf8("Z\u00fcrich Gnawer"));
        QCOMPARE(Accessible(Item(1001))->text(QAccessible::Value),
                 QString::fromUtf8("Z\u00fcrich Gnawer"));
    }

    void standingsCaptionsAndIconsReadAsTheirTypes() {
        // Icon ids do not follow the row order, so they are listed from the top row down. The list
        // must hold an id for each of the kStandingRows rows.
        const int iconIds[] = {1035, 1029, 1031, 1030, 1034, 1032, 1033};
        for (int j = 0; j < CGrimloreDlg::kStandingRows; ++j) {
            const QString caption = Accessible(Item(1020 + j))->text(QAccessible::Name);
            QVERIFY2(caption.endsWith(u':'), qPrintable(caption));
            const QString type = caption.chopped(1);
            QCOMPARE(Accessible(Item(1013 + j))->text(QAccessible::Name), type + " rating");
            QCOMPARE(Accessible(Item(iconIds[j]))->text(QAccessible::Name), type);
        }
    }

    // The groups come in reading order, left to right and top to bottom, each named for what
    // it holds, and hold their controls: a screen reader says which group a "Defense:" is in.
    void groupsHoldTheirControlsInReadingOrder() {
        QAccessibleInterface* window = Accessible(m_dlg.get());
        QStringList groups;
        for (int i = 0; i < window->childCount(); ++i) {
            QAccessibleInterface* child = window->child(i);
            if (child->role() == QAccessible::Grouping) {
                groups << child->text(QAccessible::Name);
                QCOMPARE(child->parent()->object(), m_dlg.get());
                QCOMPARE(window->indexOfChild(child), i);
            }
        }
        QCOMPARE(groups,
                 QStringList({"Monster Classification", "Additional Info",
                              "Run, Damage and Armor Ratings", "Statistics",
                              "Attack Standings (Best to Worst)", "Melee", "Missile", "Magic"}));

        const struct {
            int id;
            const char* group;
        } members[] = {{1000, "Monster Classification"},
                       {1012, "Monster Classification"},
                       {1059, "Additional Info"},
                       {1061, "Run, Damage and Armor Ratings"},
                       {1063, "Run, Damage and Armor Ratings"},
                       {1002, "Statistics"},
                       {1013, "Attack Standings (Best to Worst)"},
                       {1035, "Attack Standings (Best to Worst)"},
                       {1044, "Melee"},
                       {1051, "Missile"},
                       {1054, "Magic"},
                       {1058, "Magic"}};
        for (const auto& member : members) {
            QAccessibleInterface* parent = Accessible(Item(member.id))->parent();
            QVERIFY(parent != nullptr);
            QCOMPARE(parent->role(), QAccessible::Grouping);
            QCOMPARE(parent->text(QAccessible::Name), QString::fromUtf8(member.group));
        }

        // Inside a group, each caption comes before the box it names, row by row.
        QAccessibleInterface* melee = Accessible(Item(1044))->parent();
        QStringList read;
        for (int i = 0; i < melee->childCount(); ++i) {
            QAccessibleInterface* child = melee->child(i);
            read << child->text(QAccessible::Name);
            QCOMPARE(child->parent()->object(), melee->object());
        }
        QCOMPARE(read,
                 QStringList({"Defense:", "Melee Defense", "Attack Skill:", "Melee Attack Skill"}));
        // Every value box of the sheet is in one of the groups; the notice and the debug boxes
        // stand outside them.
        for (QLineEdit* box : m_dlg->findChildren<QLineEdit*>()) {
            const bool outside = box == Item(1027) || box == Item(1028);
            QCOMPARE(Accessible(box)->parent()->role() == QAccessible::Grouping, !outside);
        }
        QCOMPARE(Accessible(Item(1067))->parent()->object(), m_dlg.get());
    }

    // Outside debug mode the two debug boxes are hidden, and offered to nobody as focusable;
    // the lists still take the focus in their order.
    void hiddenBoxesAreNotFocusable() {
        CGrimloreDlg plain(FALSE, nullptr);
        QVERIFY(plain.Create(nullptr));
        plain.show();
        for (const int id : {1027, 1028}) {
            const QAccessible::State state = Accessible(plain.GetDlgItem(id))->state();
            QVERIFY(state.invisible);
            QVERIFY(!state.focusable);
        }
        QVERIFY(Accessible(plain.GetDlgItem(1000))->state().focusable);
        QVERIFY(QTest::qWaitForWindowActive(&plain));
        QTRY_COMPARE(QApplication::focusWidget(), plain.GetDlgItem(1000));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), plain.GetDlgItem(1001));
        plain.DestroyWindow();
        // In debug mode they show, focusable as every other value box.
        QVERIFY(Accessible(Item(1027))->state().focusable);
        QVERIFY(!Accessible(Item(1027))->state().invisible);
    }

    void toolBarButtonsReadTheirShortNames() {
        QToolBar* bar = m_dlg->m_toolBar.ToolBar();
        QVERIFY(bar != nullptr);
        QStringList names;
        QAccessibleInterface* iface = Accessible(bar);
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface* child = iface->child(i);
            // Separators are passed over. A checkable button such as "Reuse IE Window" can report
            // itself as a check box, so both roles count.
            if (child->role() == QAccessible::Button || child->role() == QAccessible::CheckBox) {
                // QToolBar also has an extension button for items that do not fit; while hidden it
                // must not add a name.
                if (!child->state().invisible) {
                    names << child->text(QAccessible::Name);
                }
            }
        }
        QCOMPARE(names, QStringList({"Display Thornwick Web Page", "Reuse IE Window",
                                     "Download Dataset", "Revert Dataset", "Original Dataset",
                                     "Copy to Clipboard", "Print", "Exit", "About", "Help"}));
    }

    // A screen reader's toggle or press of "Reuse IE Window" switches reuse once, and the
    // button then reads the state the program uses.
    void reuseButtonToggledByAScreenReaderSwitchesReuse() {
        QAccessibleInterface* reuse = nullptr;
        QAccessibleInterface* bar = Accessible(m_dlg->m_toolBar.ToolBar());
        for (int i = 0; i < bar->childCount(); ++i) {
            if (bar->child(i)->text(QAccessible::Name) == QLatin1String("Reuse IE Window")) {
                reuse = bar->child(i);
            }
        }
        // Both parts are needed before the loop below, which calls the action interface without
        // checking it.
        QVERIFY(reuse != nullptr && reuse->actionInterface() != nullptr);
        QVERIFY(m_dlg->m_bReuseBrowserWindow);
        QVERIFY(reuse->state().checkable);
        QVERIFY(reuse->state().checked);
        const QString actions[] = {QAccessibleActionInterface::toggleAction(),
                                   QAccessibleActionInterface::pressAction(),
                                   QAccessibleActionInterface::toggleAction()};
        // Follows the flag from its starting state: the three actions should give false, true and
        // false.
        bool expected = true;
        for (const QString& action : actions) {
            reuse->actionInterface()->doAction(action);
            expected = !expected;
            // Waits with the event loop running, as an action may take effect after doAction
            // returns. The cast gives both sides of the comparison the same type.
            QTRY_COMPARE(bool(m_dlg->m_bReuseBrowserWindow), expected);
            QCOMPARE(bool(reuse->state().checked), expected);
        }
    }

    void chooseFileDialogReadsItsPromptAndButtons() {
        CChooseFileDlg& choose = m_dlg->m_chooseFileDlg;
        // Caption and prompt are set before Create, and the created dialog must then show them.
        choose.m_caption = "Revert Dataset";
        choose.m_prompt = "Choose the file you wish to revert to last dataset:";
        QVERIFY(choose.Create(m_dlg.get()));
        QCOMPARE(Accessible(&choose)->text(QAccessible::Name), QStringLiteral("Revert Dataset"));
        QCOMPARE(Accessible(choose.GetDlgItem(1075))->text(QAccessible::Name),
                 QStringLiteral("Choose the file you wish to revert to last dataset:"));
        const struct {
            int id;
            const char* name;
        } buttons[] = {{2, "Cancel"}, {1073, "fauna.csv"}, {1074, "monsters.csv"}};
        for (const auto& button : buttons) {
            QAccessibleInterface* iface = Accessible(choose.GetDlgItem(button.id));
            QCOMPARE(iface->role(), QAccessible::Button);
            QCOMPARE(iface->text(QAccessible::Name), QString::fromUtf8(button.name));
        }
        // The dialog was created here without a modal run, so the test also takes it down before
        // cleanup destroys its parent.
        choose.DestroyWindow();
    }
};

// Makes a main function that runs the tests under a QApplication. The moc file is included below
// because a Q_OBJECT class defined in a source file needs its generated code there.
QTEST_MAIN(CGrimloreDlgAccessibilityWidgetTest)
#include "CGrimloreDlgAccessibilityWidgetTest.moc"
