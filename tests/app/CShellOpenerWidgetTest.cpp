// The desktop's URL opener with the creature page's address, whose id goes in unchanged: what
// the desktop's browser is handed.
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
        // The ampersand is not escaped, so in the resulting URL the id ends at 7 and kind=x reads
        // as a further parameter.
        QTest::newRow("ampersand") << QByteArray("7&kind=x") << QStringLiteral("7&kind=x");
        // An escape already in the id stays %20 and does not become %2520.
        QTest::newRow("escape kept") << QByteArray("a%20b") << QStringLiteral("a%20b");
        // A lone E9 is not valid UTF-8, so it is read as Windows-1252 é and leaves as that
        // letter's UTF-8 bytes, C3 A9.
        QTest::newRow("windows-1252") << QByteArray("Fl\xe9tri") << QStringLiteral("Fl%C3%A9tri");
        QTest::newRow("utf-8") << QByteArray("Fl\xc3\xa9tri") << QStringLiteral("Fl%C3%A9tri");
    }
    void creaturePagesOpenWithTheirIdInTheQuery() {
        QFETCH(QByteArray, id);
        QFETCH(QString, query);
        const std::string url = CTextCodec::ToUtf8(CreaturePageUrl(id.toStdString()));
        QVERIFY(CShellOpener().Open(url));
        QCOMPARE(m_recorder.m_opened.size(), 1);
        QCOMPARE(QString::fromLatin1(m_recorder.m_opened.front().toEncoded()), m_page + query);
    }
};

QTEST_MAIN(CShellOpenerWidgetTest)
#include "CShellOpenerWidgetTest.moc"
