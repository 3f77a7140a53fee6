// The Find Creature dialog driven in its window over a main window on the offscreen platform:
// matching and order at every keystroke, the cap on the list, showing a creature in the main
// window, the list after a reload, and the ways into and out of the dialog.

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QtTest>
#include <memory>
#include <string>

#include "app/CTextCodec.h"
#include "app/CWindowPlacement.h"
#include "tests/support/CWindowTestData.h"
#include "ui/CGrimloreDlg.h"

namespace {

const QString kFixture = QStringLiteral(GRIMLORE_TEST_DATA_DIR "/find/");

QString Text(QWidget* widget) {
    return CTextCodec::ToDisplay(CWnd::GetWidgetText(widget));
}

}  // namespace

class CFindCreatureDlgWidgetTest : public QObject {
    Q_OBJECT

  private:
    CWindowTestData m_testData;
    std::unique_ptr<CGrimloreDlg> m_dlg;

    CFindCreatureDlg& Find() { return m_dlg->m_findDlg; }
    QLineEdit* TextBox() {
        return qobject_cast<QLineEdit*>(Find().GetDlgItem(CFindCreatureDlg::kTextId));
    }
    QListWidget* List() {
        return qobject_cast<QListWidget*>(Find().GetDlgItem(CFindCreatureDlg::kListId));
    }
    QString CountText() { return Text(Find().GetDlgItem(CFindCreatureDlg::kCountId)); }
    QStringList Items() {
        QStringList items;
        for (int i = 0; List() != nullptr && i < List()->count(); ++i) {
            items << List()->item(i)->text();
        }
        return items;
    }

    // The main window over the fixture files named, shown and active.
    void OpenWindow(const QStringList& files) {
        QVERIFY(m_testData.Prepare(kFixture, files));
        OpenPreparedWindow();
    }
    void OpenPreparedWindow() {
        m_dlg = std::make_unique<CGrimloreDlg>(TRUE, nullptr);
        QVERIFY(m_dlg->Create(nullptr));
        m_dlg->show();
        Activate(m_dlg.get());
    }
    static void Activate(QWidget* window) {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    // Ctrl+F on the main window, then the dialog is up with the focus in its text box.
    void PressFindKey() {
        Activate(m_dlg.get());
        QTest::keyClick(m_dlg.get(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(Find().HasWindow());
        QVERIFY(Find().isVisible());
        QCOMPARE(Find().focusWidget(), TextBox());
    }
    // Replaces the text as a paste would (key clicks take Latin-1 letters only).
    void Retype(const QString& text) {
        TextBox()->selectAll();
        TextBox()->insert(text);
    }
    void ChooseType(const QString& text) {
        auto* combo = qobject_cast<QComboBox*>(m_dlg->GetDlgItem(IDC_TYPE));
        QVERIFY(combo != nullptr);
        const int index = combo->findText(text, Qt::MatchExactly);
        QVERIFY(index >= 0);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

  private slots:
    void cleanup() {
        if (m_dlg != nullptr) {
            m_dlg->DestroyWindow();
        }
        m_dlg.reset();
        m_testData.Reset();
    }

    // Part of a name anywhere in it, A to Z in either case; creatures the Name box cannot list
    // (no name, no type, an empty type) are never found. Names as the Name box sorts them, equal
    // names by type as the Type box sorts them, each type as first spelled.
    void listFollowsEveryKeystroke() {
        OpenWindow({"fauna.csv", "monsters.csv"});
        PressFindKey();
        QCOMPARE(Items(), QStringList());
        QCOMPARE(CountText(), QString());
        struct Step {
            const char* typed;
            QStringList items;
            const char* count;
        };
        const Step steps[] = {
            {"G",
             {"ashen Gloomfang (Gloomfang)", "Brood Gloomfang (Bat)", "Brood Gloomfang (Gloomfang)",
              "Brood Gloomfang (Gloomfang)", "Gloom Wight (Marsh Wight)", "Mire Hag (Bog Hag)"},
             "6 matches"},
            {"l",
             {"ashen Gloomfang (Gloomfang)", "Brood Gloomfang (Bat)", "Brood Gloomfang (Gloomfang)",
              "Brood Gloomfang (Gloomfang)", "Gloom Wight (Marsh Wight)"},
             "5 matches"},
            {"OOM w", {"Gloom Wight (Marsh Wight)"}, "1 match"},
            {"x", {}, "no matches"},
        };
        for (const Step& step : steps) {
            QTest::keyClicks(TextBox(), QString::fromUtf8(step.typed));
            QCOMPARE(Items(), step.items);
            QCOMPARE(CountText(), QString::fromUtf8(step.count));
            QCOMPARE(List()->currentRow(), step.items.isEmpty() ? -1 : 0);
        }
        // A name in Windows-1252 is found by what the user types; only A to Z ignore case.
        Retype(QStringLiteral("cAF\u00e9"));
        QCOMPARE(Items(), QStringList({QStringLiteral("Caf\u00e9 Wyrm (Wyrm)")}));
        Retype(QStringLiteral("CAF\u00c9"));
        QCOMPARE(CountText(), QStringLiteral("no matches"));
        Retype(QStringLiteral("drifter"));  // its type is empty
        QCOMPARE(CountText(), QStringLiteral("no matches"));
        TextBox()->clear();
        QCOMPARE(Items(), QStringList());
        QCOMPARE(CountText(), QString());
    }

    void listIsCappedAndSaysSo() {
        QVERIFY(m_testData.Prepare(kFixture, {}));
        QFile fauna(m_testData.DataPath("fauna.csv"));
        QVERIFY(fauna.open(QIODevice::WriteOnly));
        fauna.write("faunaid,type,name\n");
        for (int i = 1234; i >= 1; --i) {
            fauna.write(QStringLiteral("%1,Swarm,Swarmling %2\n")
                            .arg(i)
                            .arg(i, 4, 10, QLatin1Char('0'))
                            .toUtf8());
        }
        fauna.close();
        OpenPreparedWindow();
        PressFindKey();
        QTest::keyClicks(TextBox(), QStringLiteral("swarm"));
        QCOMPARE(CountText(), QStringLiteral("first 500 of 1,234"));
        QCOMPARE(List()->count(), 500);
        QCOMPARE(Items().first(), QStringLiteral("Swarmling 0001 (Swarm)"));
        QCOMPARE(Items().last(), QStringLiteral("Swarmling 0500 (Swarm)"));
        QTest::keyClicks(TextBox(), QStringLiteral("ling 12"));
        QCOMPARE(CountText(), QStringLiteral("35 matches"));
        QCOMPARE(Items().last(), QStringLiteral("Swarmling 1234 (Swarm)"));
    }

    // Each way of showing gives the main window that very creature, as choosing it there would.
    void showingSetsBothListsAndTheSheet_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("nameItem");
        QTest::addColumn<QString>("spawn");
        QTest::addColumn<QString>("level");
        QTest::newRow("Enter on the first match") << "enter"
                                                  << "wight" << 0 << "Marsh Wight" << 0 << "Fen"
                                                  << "???";
        QTest::newRow("Down into the list and Enter") << "down"
                                                      << "brood" << 2 << "Gloomfang" << 2 << "Cave"
                                                      << "30";
        QTest::newRow("double click") << "double click"
                                      << "brood" << 1 << "Gloomfang" << 1 << "Den"
                                      << "???";
        QTest::newRow("Show button") << "show"
                                     << "brood" << 0 << "Bat" << 0 << "Belfry"
                                     << "???";
    }
    void showingSetsBothListsAndTheSheet() {
        QFETCH(QString, how);
        QFETCH(QString, typed);
        QFETCH(int, row);
        QFETCH(QString, type);
        QFETCH(int, nameItem);
        QFETCH(QString, spawn);
        QFETCH(QString, level);
        OpenWindow({"fauna.csv", "monsters.csv"});
        ChooseType(QStringLiteral("Wyrm"));
        PressFindKey();
        QTest::keyClicks(TextBox(), typed);
        if (how == "enter") {
            QTest::keyClick(TextBox(), Qt::Key_Return);
        } else if (how == "down") {
            // The first Down goes into the list, on its first item.
            for (int i = 0; i <= row; ++i) {
                QTest::keyClick(Find().focusWidget(), Qt::Key_Down);
            }
            QCOMPARE(Find().focusWidget(), List());
            QCOMPARE(List()->currentRow(), row);
            QTest::keyClick(List(), Qt::Key_Return);
        } else if (how == "double click") {
            const QRect place = List()->visualItemRect(List()->item(row));
            // As the platform delivers one: a click, then the second press as a double click.
            QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, place.center());
            QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, place.center());
        } else {
            List()->setCurrentRow(row);
            auto* show =
                qobject_cast<QAbstractButton*>(Find().GetDlgItem(CFindCreatureDlg::kShowId));
            QTest::mouseClick(show, Qt::LeftButton);
        }
        const auto* record = static_cast<const CreatureRecord*>(Find().m_list.GetItemDataPtr(row));
        QVERIFY(record != nullptr);
        QCOMPARE(Text(m_dlg->GetDlgItem(IDC_TYPE)), type);
        QCOMPARE(m_dlg->m_nameCombo.GetCurSel(), nameItem);
        QCOMPARE(m_dlg->m_nameCombo.GetItemDataPtr(nameItem), record);
        QCOMPARE(Text(m_dlg->GetDlgItem(IDC_SPAWN_TYPE)), spawn);
        QCOMPARE(Text(m_dlg->GetDlgItem(IDC_LEVEL)), level);
        QCOMPARE(m_dlg->m_currentFaunaId, std::string(record->Find("faunaid").value_or("")));
        std::string report;
        m_dlg->BuildReport(report);
        const std::string name(record->Find("name").value_or(""));
        QVERIFY(report.rfind(type.toStdString() + ", " + name +
                                 "\n\nSpawn Type: " + spawn.toStdString() + "\n",
                             0) == 0);
        QVERIFY(Find().isVisible());  // open for the next search
    }

    void listFollowsAReload() {
        OpenWindow({"fauna.csv", "monsters.csv", "fauna.csv.original"});
        PressFindKey();
        QTest::keyClicks(TextBox(), QStringLiteral("wraith"));
        QCOMPARE(CountText(), QStringLiteral("no matches"));
        m_dlg->m_dataset.RestoreBackup(CDataset::kFaunaFile, &RefreshAfterReload,
                                       m_dlg->ReloadContext(), RestoreKind::Original);
        QCOMPARE(Items(), QStringList({"Grey Wraith (Ash Wraith)", "Pale Wraith (Ash Wraith)"}));
        QCOMPARE(CountText(), QStringLiteral("2 matches"));
        QTest::keyClick(TextBox(), Qt::Key_Return);
        QCOMPARE(Text(m_dlg->GetDlgItem(IDC_TYPE)), QStringLiteral("Ash Wraith"));
        QCOMPARE(Text(m_dlg->GetDlgItem(IDC_SPAWN_TYPE)), QStringLiteral("Tomb"));
        Retype(QStringLiteral("gloom"));
        QCOMPARE(Items(), QStringList({"Gloomfang Pup (Gloomfang)"}));
        QVERIFY(!m_dlg->ShowCreature(nullptr));
        QCOMPARE(Text(m_dlg->GetDlgItem(IDC_SPAWN_TYPE)), QStringLiteral("Tomb"));
    }

    // Ctrl+F and the window menu open it; the main window stays usable; a second Ctrl+F brings
    // the same dialog back to its text; Esc, "Close" and the close box close it.
    void modelessWaysInAndOut() {
        OpenWindow({"fauna.csv", "monsters.csv"});
        QVERIFY(m_dlg->GetSystemMenu()->Choose(IDM_FINDCREATURE));
        QVERIFY(Find().isVisible());
        QTest::keyClicks(TextBox(), QStringLiteral("gloom"));
        QVERIFY(m_dlg->isEnabled());
        ChooseType(QStringLiteral("Wyrm"));
        QCOMPARE(Text(m_dlg->GetDlgItem(IDC_SPAWN_TYPE)), QStringLiteral("Lair"));

        List()->setFocus();
        PressFindKey();
        QCOMPARE(TextBox()->selectedText(), QStringLiteral("gloom"));
        QCOMPARE(List()->count(), 5);
        // In the dialog, Ctrl+F goes back to the text box too.
        List()->setFocus();
        QTest::keyClick(List(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(Find().focusWidget(), TextBox());

        QTest::keyClick(TextBox(), Qt::Key_Escape);
        QVERIFY(!Find().HasWindow());
        QVERIFY(m_dlg->isVisible());
        PressFindKey();
        QCOMPARE(TextBox()->text(), QString());  // a fresh window
        QTest::mouseClick(qobject_cast<QAbstractButton*>(Find().GetDlgItem(IDCANCEL)),
                          Qt::LeftButton);
        QVERIFY(!Find().HasWindow());
        PressFindKey();
        Find().close();
        QVERIFY(!Find().HasWindow());
    }

    // It opens beside the main window, not over it, across the gap from one of its sides and
    // wholly on the screen: with the main window in the screen's top-left corner, and in its
    // bottom-right one.
    void opensBesideTheMainWindow() {
        OpenWindow({"fauna.csv", "monsters.csv"});
        const QRect room = m_dlg->screen()->availableGeometry();
        const QSize mainSize = m_dlg->frameGeometry().size();
        for (const QPoint corner :
             {room.topLeft(),
              room.bottomRight() + QPoint(1, 1) - QPoint(mainSize.width(), mainSize.height())}) {
            m_dlg->move(corner);
            PressFindKey();
            const QRect main = m_dlg->frameGeometry();
            const QRect find = Find().frameGeometry();
            QVERIFY2(room.contains(find), "wholly on the screen");
            QVERIFY2(!find.intersects(main), "not over the main window");
            constexpr int kGap = CWindowPlacement::kGap;
            const bool besideX =
                find.left() == main.right() + 1 + kGap || find.right() + 1 + kGap == main.left();
            const bool besideY =
                find.top() == main.bottom() + 1 + kGap || find.bottom() + 1 + kGap == main.top();
            QVERIFY2(besideX || besideY, "next to one of its sides");
            Find().close();
        }
    }

    // While the download dialog has the main window disabled, the dialog is greyed with it and
    // Ctrl+F opens nothing.
    void unreachableWhileTheMainWindowIsDisabled() {
        OpenWindow({"fauna.csv", "monsters.csv"});
        PressFindKey();
        m_dlg->m_toolBar.GetToolBarCtrl().Action(ID_DOWNLOAD_DATASET)->trigger();
        QVERIFY(!m_dlg->isEnabled());
        QVERIFY(!Find().isEnabled());
        m_dlg->m_downloadDlg.DestroyWindow();
        m_dlg->EnableWindow(true);
        QVERIFY(Find().isEnabled());

        Find().close();
        m_dlg->m_toolBar.GetToolBarCtrl().Action(ID_DOWNLOAD_DATASET)->trigger();
        Activate(m_dlg.get());  // even when it is the active window
        QTest::keyClick(m_dlg.get(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(!Find().HasWindow());
    }

    // The count line has a name also before anything is typed, and the list carries the count
    // as its description (whose every change Qt announces to a screen reader).
    void theCountIsNamedAndDescribesTheList() {
        OpenWindow({"fauna.csv", "monsters.csv"});
        PressFindKey();
        QWidget* count = Find().GetDlgItem(CFindCreatureDlg::kCountId);
        const auto heard = [&](QWidget* widget, QAccessible::Text text) {
            return QAccessible::queryAccessibleInterface(widget)->text(text);
        };
        const QString nothingTyped = QStringLiteral("type part of a name to list creatures");
        QCOMPARE(CountText(), QString());
        QCOMPARE(heard(count, QAccessible::Name), nothingTyped);
        QCOMPARE(heard(List(), QAccessible::Description), nothingTyped);
        QCOMPARE(heard(List(), QAccessible::Name), QStringLiteral("Creatures"));

        const struct {
            const char* typed;
            const char* count;
        } steps[] = {{"G", "6 matches"}, {"Gl", "5 matches"}, {"Glx", "no matches"}, {"", nullptr}};
        for (const auto& step : steps) {
            Retype(QString::fromLatin1(step.typed));
            const QString expected =
                step.count != nullptr ? QString::fromLatin1(step.count) : nothingTyped;
            QCOMPARE(CountText(), QString::fromLatin1(step.count));
            QCOMPARE(heard(count, QAccessible::Name), expected);
            QCOMPARE(heard(List(), QAccessible::Description), expected);
        }
    }

    // Both boxes carry their labels' names and mnemonics; the keyboard reaches everything in
    // order, and Enter belongs to "&Show".
    void labelledForScreenReadersAndKeyboard() {
        OpenWindow({"fauna.csv", "monsters.csv"});
        PressFindKey();
        QCOMPARE(TextBox()->accessibleName(), QStringLiteral("Name contains"));
        QCOMPARE(List()->accessibleName(), QStringLiteral("Creatures"));
        QList<QWidget*> buddies;
        for (QLabel* label : Find().findChildren<QLabel*>()) {
            if (label->buddy() != nullptr) {
                buddies << label->buddy();
            }
        }
        QCOMPARE(buddies, QList<QWidget*>({TextBox(), List()}));
        auto* show = qobject_cast<QPushButton*>(Find().GetDlgItem(CFindCreatureDlg::kShowId));
        QVERIFY(show != nullptr && show->isDefault());
        QWidget* close = Find().GetDlgItem(IDCANCEL);
        for (QWidget* next : QList<QWidget*>({List(), show, close, TextBox()})) {
            QTest::keyClick(Find().focusWidget(), Qt::Key_Tab);
            QCOMPARE(Find().focusWidget(), next);
        }
        QCOMPARE(Find().windowTitle(), QStringLiteral("Find Creature"));
    }
};

QTEST_MAIN(CFindCreatureDlgWidgetTest)
#include "CFindCreatureDlgWidgetTest.moc"
