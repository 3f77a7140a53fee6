// Run under Xvfb with the xcb platform: the text put on the clipboard is read back by another
// process (xclip) while this program keeps serving the selection.
#include <QApplication>
#include <QProcess>
#include <QtTest>

#include "report/CopyTextToClipboard.h"
#include "tests/support/EventDeadline.h"

class ClipboardOverX11 : public QObject {
    Q_OBJECT

  private slots:
    void anotherProgramPastesTheTextByteForByte_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("report lines") << QByteArray("Beast, Gribble\n\nSpawn Type: Camp\n\n");
        QTest::newRow("trailing spaces") << QByteArray("Attack Height: Low    \n");
        QTest::newRow("tabs and symbols") << QByteArray("a\tb %s %n \\ \"q\"\n");
        QTest::newRow("UTF-8") << QByteArray("Draugr J\xc3\xa4rl\n");
    }
    void anotherProgramPastesTheTextByteForByte() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP("needs an X display");
        }
        QFETCH(QByteArray, text);
        QVERIFY(CopyTextToClipboard(text.constData(), nullptr));

        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                              QStringLiteral("clipboard")});
        QVERIFY2(xclip.waitForStarted(kEventDeadlineMs), "xclip is needed");
        // Keep the event loop running so this program can answer the paste.
        QTRY_VERIFY_WITH_TIMEOUT(xclip.state() == QProcess::NotRunning, kEventDeadlineMs);
        QCOMPARE(xclip.exitCode(), 0);
        QCOMPARE(xclip.readAllStandardOutput(), text);
    }
};

QTEST_MAIN(ClipboardOverX11)
#include "ClipboardOverX11.moc"
