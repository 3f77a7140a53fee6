// The main window when its toolbar cannot be loaded: it closes at once with the cancel result,
// before it is ever shown.
#include <QTimer>
#include <QtTest>

#include "app/ToolBarResource.h"
#include "tests/support/CWindowTestData.h"
#include "ui/CGrimloreDlg.h"

// This program has no toolbar descriptions: it takes the place of the program's own table (the
// linker uses this definition and leaves the table's object out), so every LoadToolBar fails.
const ToolBarResource* FindToolBarResource(UINT) {
    return nullptr;
}

class CGrimloreDlgWithoutToolBarWidgetTest : public QObject {
    Q_OBJECT

  private:
    CWindowTestData m_testData;

  private slots:
    void windowClosesAtOnceWithCancel() {
        QVERIFY(m_testData.Prepare(QStringLiteral(GRIMLORE_TEST_DATA_DIR "/window-small/"),
                                   {"fauna.csv", "monsters.csv"}));
        CGrimloreDlg dlg(FALSE, nullptr);
        bool ran = false;
        // Only a run that started reaches this; it ends the run with a result of its own.
        QTimer::singleShot(0, &dlg, [&]() {
            ran = true;
            dlg.EndDialog(-7);
        });
        QCOMPARE(dlg.DoModal(), IDCANCEL);
        QVERIFY(!ran);
        QVERIFY(!dlg.isVisible());
        QVERIFY(!dlg.HasWindow());
    }
};

QTEST_MAIN(CGrimloreDlgWithoutToolBarWidgetTest)
#include "CGrimloreDlgWithoutToolBarWidgetTest.moc"
