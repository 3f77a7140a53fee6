// Run under Xvfb with the xcb platform: the main window's Copy button puts the report of the
// creature on screen on the clipboard, and another program (xclip) pastes it byte for byte.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <string>

#include "app/CToolBar.h"
#include "tests/support/CWindowTestData.h"
#include "tests/support/EventDeadline.h"
#include "ui/CGrimloreDlg.h"

class CopyReportOverX11 : public QObject {
    Q_OBJECT

  private:
    CWindowTestData m_testData;

    // What another program reads from the clipboard while this one keeps serving it.
    static QByteArray Paste() {
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                              QStringLiteral("clipboard")});
        if (!xclip.waitForStarted(kEventDeadlineMs)) {
            return "<xclip is missing>";
        }
        // Keep the event loop running so this program can answer the paste.
        for (int waited = 0; xclip.state() != QProcess::NotRunning && waited < kEventDeadlineMs;
             waited += 10) {
            QTest::qWait(10);
        }
        return xclip.readAllStandardOutput();
    }

  private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP("needs an X display");
        }
        QVERIFY(m_testData.Prepare(QStringLiteral(GRIMLORE_TEST_DATA_DIR "/window-small/"),
                                   {"fauna.csv", "monsters.csv"}));
    }

    void copyButtonPutsTheReportOnTheClipboard() {
        CGrimloreDlg dlg(FALSE, nullptr);
        QVERIFY(dlg.Create(nullptr));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg, kEventDeadlineMs));

        // Show another creature than the first, as the user would: the last name of the
        // last type.
        auto* types = qobject_cast<QComboBox*>(dlg.GetDlgItem(1000));
        QVERIFY(types != nullptr && types->count() > 1);
        types->setCurrentIndex(types->count() - 1);
        emit types->activated(types->count() - 1);
        auto* names = qobject_cast<QComboBox*>(dlg.GetDlgItem(1001));
        QVERIFY(names != nullptr && names->count() > 0);
        names->setCurrentIndex(names->count() - 1);
        emit names->activated(names->count() - 1);

        auto* copy =
            qobject_cast<QAbstractButton*>(dlg.m_toolBar.GetToolBarCtrl().GetButtonWidget(32771));
        QVERIFY(copy != nullptr);
        QTest::mouseClick(copy, Qt::LeftButton);

        std::string report;
        dlg.BuildReport(report);
        QVERIFY(report.find(names->currentText().toStdString()) != std::string::npos);
        QCOMPARE(Paste(), QByteArray::fromStdString(report));
        dlg.DestroyWindow();
    }
};

QTEST_MAIN(CopyReportOverX11)
#include "CopyReportOverX11.moc"
