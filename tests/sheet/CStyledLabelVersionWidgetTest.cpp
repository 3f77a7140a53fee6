// The styled label's version operations over made-up version information: the flags of the
// version number, and labels that keep their text when a field is not found.

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <string>

#include "sheet/CStyledLabel.h"
#include "tests/support/VersionedFile.h"

namespace {

// Each test starts with this text, and no field written below holds it, so a label that still
// shows it has had nothing put in its place.
constexpr char kPlaceholder[] = "<placeholder>";

// Describes a version resource with a single string table. A null build argument leaves that field
// out altogether instead of storing an empty one, which is what the "build fields missing" row
// relies on.
VersionedFile WithVersions(const char* fileVersion, const char* productVersion,
                           const char* specialBuild = nullptr, const char* privateBuild = nullptr) {
    CVersionResourceWriter::Fields fields = {{"FileVersion", fileVersion},
                                             {"ProductVersion", productVersion},
                                             {"ProductName", "Ambervale Monster Guide"}};
    if (specialBuild != nullptr) {
        fields.emplace_back("SpecialBuild", specialBuild);
    }
    if (privateBuild != nullptr) {
        fields.emplace_back("PrivateBuild", privateBuild);
    }
    // The table's key and the translation pair must agree: 040904B0 is 0x0409 followed by 0x04B0.
    return VersionedFile{{{"040904B0", fields}}, {{0x0409, 0x04B0}}};
}

}  // namespace

class CStyledLabelVersionWidgetTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir m_folder;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window as its parent, so it is never deleted here.
    QLabel* m_widget = nullptr;
    std::unique_ptr<CStyledLabel> m_label;

    std::string Path(const QString& name) const { return m_folder.filePath(name).toStdString(); }

  private slots:
    // The files are written once and only read afterwards. "mixed" gives its two version fields
    // different numbers, so a result shows which of them was read.
    void initTestCase() {
        QVERIFY(m_folder.isValid());
        QVERIFY(WithVersions("2, 2, 0, 0", "2, 2, 0, 0").Write(Path("2200")));
        QVERIFY(WithVersions("1.5.3", "1.5.3").Write(Path("153")));
        QVERIFY(WithVersions("2, 2, 0, 0", "1.5.3").Write(Path("mixed")));
        QVERIFY(WithVersions("2, 2, 0, 0", "2, 2, 0, 0", "beta", "jr").Write(Path("builds")));
    }

    void init() {
        m_window = std::make_unique<QWidget>();
        m_widget = new QLabel(kPlaceholder, m_window.get());
        m_label = std::make_unique<CStyledLabel>();
        QVERIFY(m_label->Attach(m_widget));
        m_label->SetText(kPlaceholder);
    }

    void cleanup() {
        m_label.reset();
        m_window.reset();
    }

    // The rows fix the meaning of the bits: 0x20, 0x10, 0x08 and 0x04 pick the first to fourth
    // number, 0x40 shortens the prefix to "v", 0x02 adds the special build and 0x01 the private
    // one. So 0x73 is 0x40 + 0x20 + 0x10 + 0x02 + 0x01, giving "v2.2 (beta) (jr)".
    void versionNumberFollowsItsFlags_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("text");
        QTest::newRow("2200: all four numbers") << "2200" << 0x3C << "Version 2.2.0.0";
        QTest::newRow("2200: short prefix, two numbers") << "2200" << 0x70 << "v2.2";
        QTest::newRow("2200: no number") << "2200" << 0x80 << "Version";
        QTest::newRow("2200: no number, short prefix") << "2200" << 0x40 << "v";
        QTest::newRow("2200: the About box's") << "2200" << 0xB0 << "Version 2.2";
        // 0x24 is 0x20 + 0x04: the first number 2 and the fourth 0 are joined directly, with no
        // trace of the two left out.
        QTest::newRow("2200: first and fourth") << "2200" << 0x24 << "Version 2.0";
        QTest::newRow("2200: last two") << "2200" << 0x0C << "Version 0.0";
        QTest::newRow("2200: fourth only") << "2200" << 0x04 << "Version 0";
        QTest::newRow("153: the About box's") << "153" << 0xB0 << "Version 1.5";
        QTest::newRow("153: third only") << "153" << 0x08 << "Version 3";
        // "1.5.3" has no fourth number, yet asking for it still adds its dot.
        QTest::newRow("153: all four, the fourth empty") << "153" << 0x3C << "Version 1.5.3.";
        QTest::newRow("153: short prefix, three") << "153" << 0x78 << "v1.5.3";
        QTest::newRow("mixed: FileVersion") << "mixed" << 0xB0 << "Version 2.2";
        QTest::newRow("mixed: ProductVersion") << "mixed" << 0x38 << "Version 1.5.3";
        QTest::newRow("builds: special") << "builds" << 0xB2 << "Version 2.2 (beta)";
        QTest::newRow("builds: private") << "builds" << 0xB1 << "Version 2.2 (jr)";
        QTest::newRow("builds: both") << "builds" << 0x73 << "v2.2 (beta) (jr)";
        QTest::newRow("2200: build fields missing") << "2200" << 0xB3 << "Version 2.2";
    }

    void versionNumberFollowsItsFlags() {
        QFETCH(QString, file);
        QFETCH(int, flags);
        QFETCH(QString, text);
        const std::string path = Path(file);
        CStyledLabel& same =
            m_label->ShowVersionNumber(static_cast<unsigned char>(flags), path.c_str());
        // The call must return the label itself, not a copy, or chained calls would work on
        // another object.
        QCOMPARE(&same, m_label.get());
        QCOMPARE(QString::fromStdString(m_label->GetText()), text);
        QCOMPARE(m_widget->text(), text);
    }

    // A field that is not found leaves the label's text as it was.
    void labelsKeepTheirTextWhenNothingIsFound() {
        const std::string file = Path("2200");
        const std::string missing = Path("missing");
        // The misses are of three kinds: no such file, no such field, and a string table the file
        // does not have.
        m_label->ShowVersionField("ProductName", missing.c_str())
            .ShowVersionField("NoSuchField", file.c_str())
            .ShowVersionField("ProductName", file.c_str(), "040704E4")
            .ShowVersionNumber(0xB0, missing.c_str())
            .ShowVersionNumber(0xB0, file.c_str(), "040704E4");
        QCOMPARE(m_label->GetText(), std::string(kPlaceholder));
        QCOMPARE(m_widget->text(), QString(kPlaceholder));

        // The same file and field with the table that exists does change the text, so the misses
        // above are due to the lookup and not to an unusable file.
        m_label->ShowVersionField("ProductName", file.c_str(), "040904B0");
        QCOMPARE(m_label->GetText(), std::string("Ambervale Monster Guide"));
    }
};

QTEST_MAIN(CStyledLabelVersionWidgetTest)
#include "CStyledLabelVersionWidgetTest.moc"
