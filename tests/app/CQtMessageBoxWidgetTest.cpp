// The real message box: caption, text from bytes, buttons and the answer given back.
#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include "app/CQtMessageBox.h"

// Each data row is one way to end the box, so a new button or key needs a row, not a new test. The
// driving code runs inside the box's own event loop.
class CQtMessageBoxWidgetTest : public QObject {
    Q_OBJECT

  private slots:
    void ShowsTheTextAndGivesTheButtonPressed_data();
    void ShowsTheTextAndGivesTheButtonPressed();
};

// Rows whose press is a label must match it exactly, mnemonic ampersand included. "escape" matches
// no label and selects the key press instead.
void CQtMessageBoxWidgetTest::ShowsTheTextAndGivesTheButtonPressed_data() {
    QTest::addColumn<uint>("type");
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("answer");
    QTest::newRow("ok") << MB_OK << "OK" << IDOK;
    QTest::newRow("ok by escape") << MB_OK << "escape" << IDOK;
    QTest::newRow("yes") << MB_YESNO << "&Yes" << IDYES;
    QTest::newRow("no") << MB_YESNO << "&No" << IDNO;
    QTest::newRow("yes/no by escape") << MB_YESNO << "escape" << IDNO;
}

void CQtMessageBoxWidgetTest::ShowsTheTextAndGivesTheButtonPressed() {
    QFETCH(uint, type);
    QFETCH(QString, press);
    QFETCH(int, answer);
    QString caption;
    QString text;
    QStringList buttons;
    bool answered = false;
    // Queued before Show because Show blocks until the box ends; the lambda then runs while Show
    // waits, so the locals it captures by reference are still alive.
    QTimer::singleShot(0, [&]() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            QTest::qFail("no message box is open", __FILE__, __LINE__);
            // Another modal window would keep its loop running, so it is closed to let the test go
            // on to its failure.
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modal->close();
            }
            return;
        }
        caption = box->windowTitle();
        text = box->text();
        for (QAbstractButton* b : box->buttons()) {
            buttons.append(b->text());
            if (b->text() == press) {
                b->click();
            }
        }
        if (press == "escape") {
            QTest::keyClick(box, Qt::Key_Escape);
        }
        // A click or key press hides the box synchronously, so visibility already tells whether it
        // was answered.
        answered = !box->isVisible();
        if (!answered) {  // no button was pressed: fail now instead of waiting for ever
            QTest::qFail("the message box is still open", __FILE__, __LINE__);
            box->done(-99);
        }
    });
    CQtMessageBox box;
    // The byte E9 must arrive as é, which it would not if the text were read as UTF-8. The hex
    // escape stops at the dot.
    QCOMPARE(box.Show("Revert failed: Mos\xE9.last", type), answer);
    QVERIFY(answered);
    QCOMPARE(caption, QStringLiteral("CQtMessageBoxWidgetTest"));
    QCOMPARE(text, QStringLiteral("Revert failed: Mosé.last"));
    QCOMPARE(buttons.size(), type == MB_YESNO ? 2 : 1);
}

QTEST_MAIN(CQtMessageBoxWidgetTest)
#include "CQtMessageBoxWidgetTest.moc"
