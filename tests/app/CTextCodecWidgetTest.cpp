// The byte-text conversion: UTF-8 where valid, else Windows-1252, and back.
#include <QtTest>

#include "app/CTextCodec.h"

class CTextCodecWidgetTest : public QObject {
    Q_OBJECT

  private slots:
    void BytesAreShownAsUtf8OrWindows1252_data();
    void BytesAreShownAsUtf8OrWindows1252();
    void EveryWindows1252ByteShowsAsOneCharacter();
    void DisplayTextComesBackAsUtf8();
};

// A text is judged as a whole: one invalid sequence makes all of its bytes Windows-1252, including
// those that would be valid UTF-8 by themselves.
void CTextCodecWidgetTest::BytesAreShownAsUtf8OrWindows1252_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ascii") << QByteArray("Tusker 12") << QStringLiteral("Tusker 12");
    QTest::newRow("utf-8 two bytes") << QByteArray("\xC3\xA9t\xC3\xA9") << QStringLiteral("été");
    QTest::newRow("utf-8 four bytes") << QByteArray("\xF0\x9F\x90\x89") << QStringLiteral("🐉");
    QTest::newRow("1252 letters") << QByteArray("\xE9t\xE9") << QStringLiteral("été");
    QTest::newRow("1252 euro, quotes") << QByteArray("\x80\x93\x94") << QStringLiteral("€“”");
    // E2 82 lacks its third byte, so the two show as the Windows-1252 characters â and ‚ after the
    // plain "ab".
    QTest::newRow("truncated sequence") << QByteArray("ab\xE2\x82") << QStringLiteral("abâ‚");
    QTest::newRow("overlong nul") << QByteArray("\xC0\x80") << QStringLiteral("À€");
    // ED A0 80 would decode to U+D800, which UTF-8 forbids, so it shows as í, a no-break space and
    // €.
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80")
                               << QString::fromUtf16(u"\u00ED\u00A0\u20AC");
    // F4 90 80 80 would be U+110000, one past the last code point. Byte 90 has no Windows-1252
    // character and keeps its number as U+0090.
    QTest::newRow("beyond U+10FFFF")
        << QByteArray("\xF4\x90\x80\x80") << QString::fromUtf16(u"\u00F4\u0090\u20AC\u20AC");
    // The length is given because the constructor would otherwise stop at the NUL and test only
    // "a".
    QTest::newRow("embedded nul") << QByteArray("a\0b", 3) << QString::fromUtf16(u"a\0b", 3);
}

void CTextCodecWidgetTest::BytesAreShownAsUtf8OrWindows1252() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(CTextCodec::ToDisplay(std::string_view(bytes.constData(), bytes.size())), shown);
}

void CTextCodecWidgetTest::EveryWindows1252ByteShowsAsOneCharacter() {
    std::string all;
    for (int c = 0; c < 256; ++c) {
        all.push_back(static_cast<char>(c));
    }
    // The run of all byte values is not valid UTF-8, since 80 follows 7F without a lead byte, so
    // the entire string takes the Windows-1252 path.
    const QString shown = CTextCodec::ToDisplay(all);
    QCOMPARE(shown.size(), 256);
    QCOMPARE(shown[0x80], QChar(0x20AC));
    QCOMPARE(shown[0x9F], QChar(0x0178));
    // 81 is unassigned in Windows-1252 and maps to the control character of the same number.
    QCOMPARE(shown[0x81], QChar(0x0081));
    QCOMPARE(shown[0xFF], QChar(0x00FF));
    // Distinct bytes stay distinct, so nothing is lost in the picture.
    QCOMPARE(QSet<QChar>(shown.begin(), shown.end()).size(), 256);
}

void CTextCodecWidgetTest::DisplayTextComesBackAsUtf8() {
    QCOMPARE(CTextCodec::FromDisplay(QStringLiteral("Mosé €")),
             std::string("Mos\xC3\xA9 \xE2\x82\xAC"));
    QCOMPARE(CTextCodec::FromDisplay(QString()), std::string());
    const std::string utf8 = "K\xC3\xBChn \xF0\x9F\x90\x89";
    // The round trip is exact because the input is valid UTF-8; Windows-1252 bytes would come back
    // as UTF-8 instead.
    QCOMPARE(CTextCodec::FromDisplay(CTextCodec::ToDisplay(utf8)), utf8);
}

QTEST_MAIN(CTextCodecWidgetTest)
#include "CTextCodecWidgetTest.moc"
