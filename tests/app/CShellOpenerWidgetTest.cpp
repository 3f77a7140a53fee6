// The desktop's URL opener with the creature page's address, built as the main window builds
// it (the id in UTF-8, as one query value): what the desktop's browser is handed.
#include <QTest>
#include <QUrl>
#include <string>

#include "BuildConfig.h"
#include "app/CShellOpener.h"
#include "app/CTextCodec.h"
#include "tests/support/CDesktopUrlRecorder.h"
#include "web/CreaturePageUrl.h"

class CShellOpenerWidgetTest : public QObject {
    Q_OBJECT

  private:
    // Takes over URLs of the http scheme while the test object lives, so Open reaches the recorder
    // and starts no browser.
    CDesktopUrlRecorder m_recorder{{"http"}};
    const QString m_page = QStringLiteral("http://" GRIMLORE_PARTNER_HOST
                                          "/compendium/creature/index.php?action=display&id=");

  private slots:
    // Qt Test runs this before every data row; without it the check for exactly one opened URL
    // would fail from the second row on.
    void init() { m_recorder.m_opened.clear(); }

    void creaturePagesOpenWithTheirIdInTheQuery_data() {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QString>("query");  // the id as the browser is asked for it
        QTest::newRow("digits") << QByteArray("1203") << QStringLiteral("1203");
        QTest::newRow("space") << QByteArray("cave 7") << QStringLiteral("cave%207");
        QTest::newRow("no id") << QByteArray() << QString();
        QTest::newRow("query and fragment")
            << QByteArray("A1&action=edit#top x") << QStringLiteral("A1%26action%3Dedit%23top%20x");
        QTest::newRow("percent") << QByteArray("a%20b") << QStringLiteral("a%2520b");
        QTest::newRow("windows-1252") << QByteArray("Fl\xe9tri") << QStringLiteral("Fl%C3%A9tri");
        QTest::newRow("utf-8") << QByteArray("Fl\xc3\xa9tri") << QStringLiteral("Fl%C3%A9tri");
    }
    void creaturePagesOpenWithTheirIdInTheQuery() {
        QFETCH(QByteArray, id);
        QFETCH(QString, query);
        const std::string url = CreaturePageUrl(CTextCodec::ToUtf8(id.toStdString()));
        QVERIFY(CShellOpener().Open(url));
        QCOMPARE(m_recorder.m_opened.size(), 1);
        QCOMPARE(QString::fromLatin1(m_recorder.m_opened.front().toEncoded()), m_page + query);
    }
};

QTEST_MAIN(CShellOpenerWidgetTest)
#include "CShellOpenerWidgetTest.moc"
