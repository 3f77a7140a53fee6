// The Creature Table driven in its window over a main window on the offscreen platform: what it
// lists, sorting by header clicks and keys, filtering, showing a creature in the main window,
// copying rows, following a reload and the download dialog, and its colours on a dark palette.

#include <QAbstractButton>
#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>
#include <QtTest>
#include <memory>
#include <string>

#include "app/CTextCodec.h"
#include "app/CToolBarCtrl.h"
#include "app/CWindowPlacement.h"
#include "sheet/CReadableColor.h"
#include "tests/support/CWindowTestData.h"
#include "ui/CCreatureTableModel.h"
#include "ui/CGrimloreDlg.h"

namespace {

using T = CCreatureTable;

const QString kFixture = QStringLiteral(GRIMLORE_TEST_DATA_DIR "/table/");

QString Text(QWidget* widget) {
    return CTextCodec::ToDisplay(CWnd::GetWidgetText(widget));
}

// The creatures of the fixture in the order of the Type and Name boxes: Bat, Hag, Wyrm.
const QStringList kNameBoxOrder = {QStringLiteral("Caf\u00e9 Bat"),   "Cave Bat",   "Mire Hag",
                                   QStringLiteral("Z\u00fcrich Hag"), "Ember Wyrm", "Frost Wyrm"};

}  // namespace

class CCreatureTableDlgWidgetTest : public QObject {
    Q_OBJECT

  private:
    CWindowTestData m_testData;
    std::unique_ptr<CGrimloreDlg> m_dlg;

    CCreatureTableDlg& Dialog() { return m_dlg->m_tableDlg; }
    QTableView* View() { return Dialog().Table(); }
    QHeaderView* Header() { return View()->horizontalHeader(); }
    CCreatureTableModel* Model() { return Dialog().Model(); }
    QLineEdit* TextBox() {
        return qobject_cast<QLineEdit*>(Dialog().GetDlgItem(CCreatureTableDlg::kTextId));
    }
    QComboBox* TypeList() {
        return qobject_cast<QComboBox*>(Dialog().GetDlgItem(CCreatureTableDlg::kTypeId));
    }
    QString CountText() { return Text(Dialog().GetDlgItem(CCreatureTableDlg::kCountId)); }
    QString Cell(int row, int column) {
        return Model()->data(Model()->index(row, column), Qt::DisplayRole).toString();
    }
    QStringList Column(int column) {
        QStringList values;
        for (int row = 0; row < Model()->rowCount(); ++row) {
            values << Cell(row, column);
        }
        return values;
    }

    void OpenWindow() {
        QVERIFY(m_testData.Prepare(kFixture, {"fauna.csv", "monsters.csv", "fauna.csv.original"}));
        m_dlg = std::make_unique<CGrimloreDlg>(TRUE, nullptr);
        QVERIFY(m_dlg->Create(nullptr));
        m_dlg->show();
        Activate(m_dlg.get());
    }
    static void Activate(QWidget* window) {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    // Ctrl+T on the main window: the table is up with the focus in it.
    void PressTableKey() {
        Activate(m_dlg.get());
        QTest::keyClick(m_dlg.get(), Qt::Key_T, Qt::ControlModifier);
        QVERIFY(Dialog().HasWindow());
        QVERIFY(Dialog().isVisible());
        QCOMPARE(Dialog().focusWidget(), View());
    }
    void ClickHeader(int column) {
        const QPoint at(
            Header()->sectionViewportPosition(column) + Header()->sectionSize(column) / 2,
            Header()->height() / 2);
        QTest::mouseClick(Header()->viewport(), Qt::LeftButton, {}, at);
    }
    void ChooseType(const QString& text) {
        const int index = TypeList()->findText(text, Qt::MatchExactly);
        QVERIFY(index >= 0);
        TypeList()->setCurrentIndex(index);
        emit TypeList()->activated(index);
    }
    void SelectRows(const QList<int>& rows) {
        View()->clearSelection();
        for (const int row : rows) {
            View()->selectionModel()->select(
                Model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

  private slots:
    void cleanup() {
        if (m_dlg != nullptr) {
            m_dlg->DestroyWindow();
        }
        m_dlg.reset();
        m_testData.Reset();
    }

    // Ctrl+T and the window menu open it beside the main window; one row per creature with a
    // name and a type, in the Type and Name boxes' order; the header names the sheet's values.
    void listsEveryCreatureBesideTheMainWindow() {
        OpenWindow();
        PressTableKey();
        QCOMPARE(Dialog().windowTitle(), QStringLiteral("Creature Table"));
        // Where Find Creature would open: beside the main window where the screen has room.
        const QRect room = m_dlg->screen()->availableGeometry();
        const QRect main = m_dlg->frameGeometry();
        const QRect table = Dialog().frameGeometry();
        const CWindowPlacement::Rect place = CWindowPlacement::Beside(
            {main.x(), main.y(), main.width(), main.height()}, table.width(), table.height(),
            {room.x(), room.y(), room.width(), room.height()});
        QCOMPARE(table, QRect(place.x, place.y, place.width, place.height));
        QVERIFY(room.contains(table));
        QCOMPARE(Column(T::kName), kNameBoxOrder);
        QCOMPARE(Column(T::kType), QStringList({"Bat", "Bat", "Hag", "Hag", "Wyrm", "Wyrm"}));
        QCOMPARE(CountText(), QStringLiteral("6 creatures"));
        QCOMPARE(Model()->columnCount(), 27);
        QCOMPARE(Model()->headerData(T::kDamageRating, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Dam. Rating"));
        QCOMPARE(Model()->headerData(26, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Best Attack"));
        QCOMPARE(Header()->sortIndicatorSection(), -1);  // no column sorts yet

        // Made larger, the table takes the room; the count and the buttons stay under it.
        QWidget* close = Dialog().GetDlgItem(IDCANCEL);
        QWidget* count = Dialog().GetDlgItem(CCreatureTableDlg::kCountId);
        const QRect tableBefore = View()->geometry();
        const QPoint closeBefore = close->pos();
        const QPoint countBefore = count->pos();
        Dialog().resize(Dialog().size() + QSize(200, 100));
        QCOMPARE(View()->geometry(), tableBefore.adjusted(0, 0, 200, 100));
        QCOMPARE(close->pos(), closeBefore + QPoint(200, 100));
        QCOMPARE(count->pos(), countBefore + QPoint(0, 100));

        Dialog().close();
        QVERIFY(!Dialog().HasWindow());
        QVERIFY(m_dlg->GetSystemMenu()->Choose(IDM_CREATURETABLE));
        QVERIFY(Dialog().isVisible());
        QTest::keyClick(View(), Qt::Key_Escape);
        QVERIFY(!Dialog().HasWindow());
    }

    // A click on a header sorts by it, a second reverses; numbers as numbers and "???" after
    // them both ways; equal values keep the boxes' order. Space and Enter on the focused header
    // sort by the column Left and Right go to. The header and a screen reader are told which.
    void sortsByHeaderClicksAndKeys() {
        OpenWindow();
        PressTableKey();
        ClickHeader(T::kLevel);
        // Cave Bat's own level 5 over its monsters.csv 6.
        QCOMPARE(Column(T::kLevel), QStringList({"5", "7", "9", "12", "35", "40"}));
        QCOMPARE(Header()->sortIndicatorSection(), static_cast<int>(T::kLevel));
        QCOMPARE(Header()->sortIndicatorOrder(), Qt::AscendingOrder);
        ClickHeader(T::kLevel);
        QCOMPARE(Column(T::kLevel), QStringList({"40", "35", "12", "9", "7", "5"}));
        QCOMPARE(Header()->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(Model()->headerData(T::kLevel, Qt::Horizontal, Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Level, sorted descending"));
        QCOMPARE(View()->accessibleDescription(), QStringLiteral("Sorted by Level, descending"));
        // As a screen reader reads the header cell through the accessibility interface.
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(View());
        QVERIFY(grid != nullptr && grid->tableInterface() != nullptr);
        QAccessibleInterface* levelHeader = nullptr;
        for (int i = 0; i < grid->childCount(); ++i) {
            QAccessibleInterface* child = grid->child(i);
            if (child != nullptr && child->role() == QAccessible::ColumnHeader &&
                child->text(QAccessible::Name).startsWith(QStringLiteral("Level"))) {
                levelHeader = child;
            }
        }
        QVERIFY(levelHeader != nullptr);
        QCOMPARE(levelHeader->text(QAccessible::Name), QStringLiteral("Level, sorted descending"));

        ClickHeader(T::kHealth);
        QCOMPARE(Column(T::kHealth), QStringList({"40", "150", "800", "900", "???", "???"}));
        QCOMPARE(Column(T::kName).mid(4), QStringList({kNameBoxOrder[0], kNameBoxOrder[3]}));
        ClickHeader(T::kHealth);
        QCOMPARE(Column(T::kHealth), QStringList({"900", "800", "150", "40", "???", "???"}));
        QCOMPARE(Column(T::kName).mid(4), QStringList({kNameBoxOrder[0], kNameBoxOrder[3]}));

        // The keyboard: Tab from the table to its header, which starts on the sorted column.
        Dialog().activateWindow();
        QTRY_VERIFY(Dialog().isActiveWindow());
        View()->setFocus();
        QTest::keyClick(View(), Qt::Key_Tab);
        QCOMPARE(Dialog().focusWidget(), static_cast<QWidget*>(Header()));
        QVERIFY(Model()
                    ->headerData(T::kHealth, Qt::Horizontal, Qt::FontRole)
                    .value<QFont>()
                    .underline());
        QCOMPARE(Header()->accessibleName(),
                 QStringLiteral("Health column header, sorted descending"));
        for (int i = T::kHealth; i > T::kName; --i) {
            QTest::keyClick(Header(), Qt::Key_Left);
        }
        QCOMPARE(Header()->accessibleName(), QStringLiteral("Name column header"));
        QTest::keyClick(Header(), Qt::Key_Space);
        QCOMPARE(Column(T::kName), QStringList({kNameBoxOrder[0], "Cave Bat", "Ember Wyrm",
                                                "Frost Wyrm", "Mire Hag", kNameBoxOrder[3]}));
        QTest::keyClick(Header(), Qt::Key_Return);
        QCOMPARE(Column(T::kName).first(), kNameBoxOrder[3]);
        QCOMPARE(Header()->sortIndicatorOrder(), Qt::DescendingOrder);
        QVERIFY(Dialog().isVisible());  // Enter on the header sorts, and shows nothing
        QCOMPARE(Header()->accessibleName(),
                 QStringLiteral("Name column header, sorted descending"));
    }

    // The name filter matches as Find Creature does, also letters beyond ASCII in either
    // encoding of the file; the type list narrows it; the count follows.
    void filtersByNameAndType() {
        OpenWindow();
        PressTableKey();
        QStringList types;
        for (int i = 0; i < TypeList()->count(); ++i) {
            types << TypeList()->itemText(i);
        }
        QCOMPARE(types, QStringList({"All types", "Bat", "Hag", "Wyrm"}));
        QTest::keyClicks(TextBox(), QStringLiteral("HAG"));
        QCOMPARE(Column(T::kName), QStringList({"Mire Hag", kNameBoxOrder[3]}));
        QCOMPARE(CountText(), QStringLiteral("2 creatures"));
        ChooseType(QStringLiteral("Wyrm"));
        QCOMPARE(CountText(), QStringLiteral("no creatures"));
        TextBox()->clear();
        QCOMPARE(Column(T::kName), QStringList({"Ember Wyrm", "Frost Wyrm"}));
        ChooseType(QStringLiteral("All types"));
        TextBox()->insert(QStringLiteral("caf\u00e9"));
        QCOMPARE(Column(T::kName), QStringList({kNameBoxOrder[0]}));
        QCOMPARE(CountText(), QStringLiteral("1 creature"));
        TextBox()->clear();
        TextBox()->insert(QStringLiteral("\u00fc"));
        QCOMPARE(Column(T::kName), QStringList({kNameBoxOrder[3]}));
    }

    // Enter in the table, a double click and "Show" each show the row's creature in the main
    // window, whose boxes then show what its row does.
    void choosingShowsTheCreatureInTheMainWindow() {
        OpenWindow();
        PressTableKey();
        ClickHeader(T::kLevel);  // Cave, Café, Zürich, Mire, Frost, Ember
        const auto shown = [this](int row) {
            QCOMPARE(Text(m_dlg->GetDlgItem(IDC_TYPE)), Cell(row, T::kType));
            QCOMPARE(Text(m_dlg->GetDlgItem(IDC_NAME)), Cell(row, T::kName));
            QCOMPARE(Text(m_dlg->GetDlgItem(IDC_LEVEL)), Cell(row, T::kLevel));
            QCOMPARE(Text(m_dlg->GetDlgItem(IDC_HEALTH)), Cell(row, T::kHealth));
        };
        View()->setFocus();
        View()->setCurrentIndex(Model()->index(3, 0));
        QTest::keyClick(View(), Qt::Key_Return);
        shown(3);
        QCOMPARE(Text(m_dlg->GetDlgItem(IDC_NAME)), QStringLiteral("Mire Hag"));

        const QRect place = View()->visualRect(Model()->index(1, T::kName));
        QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, place.center());
        QTest::mouseDClick(View()->viewport(), Qt::LeftButton, {}, place.center());
        shown(1);
        QCOMPARE(Text(m_dlg->GetDlgItem(IDC_NAME)), kNameBoxOrder[0]);

        View()->setCurrentIndex(Model()->index(5, 0));
        QTest::mouseClick(
            qobject_cast<QAbstractButton*>(Dialog().GetDlgItem(CCreatureTableDlg::kShowId)),
            Qt::LeftButton);
        shown(5);
        QVERIFY(Dialog().isVisible());
    }

    // Ctrl+C: the header line and the selected rows in the table's order, tab-separated, each
    // text as the program shows it.
    void copiesSelectedRowsAsTabSeparatedText() {
        OpenWindow();
        PressTableKey();
        ClickHeader(T::kLevel);
        ClickHeader(T::kLevel);  // Ember, Frost, Mire, Zürich, Café, Cave
        SelectRows({4, 0});
        View()->setFocus();
        QTest::keyClick(View(), Qt::Key_C, Qt::ControlModifier);
        const QStringList lines = QGuiApplication::clipboard()->text().split(u'\n');
        QCOMPARE(lines.size(), 4);  // and a final line feed
        QCOMPARE(lines[0].split(u'\t').size(), 27);
        QVERIFY(lines[0].startsWith(QStringLiteral("Name\tType\tLevel\tSpawn Type\tHealth\t")));
        QVERIFY(lines[0].endsWith(QStringLiteral("\tElectricity\tBest Attack")));
        const QString unknown = QStringLiteral("???");
        QStringList ember = {"Ember Wyrm", "Wyrm", "40", "Lair", "900"};
        for (int column = T::kStamina; column <= T::kSpellLevel; ++column) {
            ember << unknown;
        }
        ember << "High" << unknown << unknown << unknown << "Very High" << unknown << unknown
              << "Slashing";
        QCOMPARE(lines[1], ember.join(u'\t'));
        QVERIFY(lines[2].startsWith(kNameBoxOrder[0] + QStringLiteral("\tBat\t7\tBelfry\t???\t")));
        QCOMPARE(lines[3], QString());
    }

    // After a reload the table shows the new creatures, sorted and filtered as before; while
    // the download dialog is open it is greyed with the main window, and Ctrl+T does nothing.
    void followsAReloadAndTheDownloadDialog() {
        OpenWindow();
        PressTableKey();
        ClickHeader(T::kLevel);
        QTest::keyClicks(TextBox(), QStringLiteral("a"));
        m_dlg->m_dataset.RestoreBackup(CDataset::kFaunaFile, &RefreshAfterReload,
                                       m_dlg->ReloadContext(), RestoreKind::Original);
        QCOMPARE(Column(T::kName), QStringList({"Cave Bat", "Pale Wraith", "Grey Wraith"}));
        QCOMPARE(CountText(), QStringLiteral("3 creatures"));
        QCOMPARE(Header()->sortIndicatorSection(), static_cast<int>(T::kLevel));

        m_dlg->m_toolBar.GetToolBarCtrl().Action(ID_DOWNLOAD_DATASET)->trigger();
        QVERIFY(!m_dlg->isEnabled());
        QVERIFY(!Dialog().isEnabled());
        m_dlg->m_downloadDlg.DestroyWindow();
        m_dlg->EnableWindow(true);
        QVERIFY(Dialog().isEnabled());

        // Ctrl+T opens nothing while the download dialog is open.
        Dialog().close();
        m_dlg->m_toolBar.GetToolBarCtrl().Action(ID_DOWNLOAD_DATASET)->trigger();
        Activate(m_dlg.get());
        QTest::keyClick(m_dlg.get(), Qt::Key_T, Qt::ControlModifier);
        QVERIFY(!Dialog().HasWindow());
    }

    // The damage-type columns show the standings' colours: as given on a light palette, and
    // readable ones on a dark palette, where black is the palette's text colour.
    void ratingWordsInTheStandingsColours() {
        OpenWindow();
        PressTableKey();
        const int fire = T::kFirstDamageType + 4;
        const auto colour = [this](int row, int column) {
            return Model()->data(Model()->index(row, column), Qt::ForegroundRole).value<QColor>();
        };
        // Rows: Café (no word: "???"), Cave (Below Average), Mire (Above Average), Zürich (Low),
        // Ember (Very High), Frost (Very Low).
        QCOMPARE(Cell(0, fire), QStringLiteral("???"));
        QCOMPARE(colour(0, fire), QColor(0, 0, 0));
        QCOMPARE(colour(1, fire), QColor(0, 220, 0));
        QCOMPARE(colour(2, fire), QColor(220, 0, 0));
        QCOMPARE(colour(3, fire), QColor(0, 120, 0));
        QCOMPARE(colour(4, fire), QColor(120, 0, 0));
        QCOMPARE(colour(5, fire), QColor(0, 120, 0));
        QVERIFY(!Model()->data(Model()->index(0, T::kLevel), Qt::ForegroundRole).isValid());

        QPalette dark = View()->palette();
        dark.setColor(QPalette::Base, QColor(30, 30, 30));
        dark.setColor(QPalette::Text, QColor(230, 230, 230));
        View()->setPalette(dark);
        QCOMPARE(colour(0, fire), QColor(230, 230, 230));
        for (int row = 1; row < Model()->rowCount(); ++row) {
            const QColor c = colour(row, fire);
            QVERIFY2(CReadableColor::ContrastRatio(
                         {static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                          static_cast<uint8_t>(c.blue())},
                         {30, 30, 30}) >= CReadableColor::kMinimumContrast,
                     qPrintable(Cell(row, T::kName)));
        }
    }

    // Every control is named for a screen reader, and Tab goes through them in order, the
    // table's header after the table.
    void labelledForScreenReadersAndKeyboard() {
        OpenWindow();
        PressTableKey();
        QCOMPARE(TextBox()->accessibleName(), QStringLiteral("Name contains"));
        QCOMPARE(TypeList()->accessibleName(), QStringLiteral("Type"));
        QCOMPARE(View()->accessibleName(), QStringLiteral("Creatures"));
        QWidget* show = Dialog().GetDlgItem(CCreatureTableDlg::kShowId);
        QWidget* close = Dialog().GetDlgItem(IDCANCEL);
        for (QWidget* next :
             QList<QWidget*>({Header(), show, close, TextBox(), TypeList(), View()})) {
            QTest::keyClick(Dialog().focusWidget(), Qt::Key_Tab);
            QCOMPARE(Dialog().focusWidget(), next);
        }
    }
};

QTEST_MAIN(CCreatureTableDlgWidgetTest)
#include "CCreatureTableDlgWidgetTest.moc"
