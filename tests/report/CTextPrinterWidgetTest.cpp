#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <vector>

#include "report/CTextPrinter.h"
#include "report/PrintText.h"
#include "tests/support/EventDeadline.h"

namespace {

// Drops whitespace altogether, as pdftotext pads with spaces and breaks lines and pages in its own
// way. What is left still shows a lost, repeated or misplaced character.
QString Normalised(QString text) {
    return text.replace(QRegularExpression(QStringLiteral("\\s+")), QString()).trimmed();
}

QString Run(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(kEventDeadlineMs) || process.exitCode() != 0) {
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Numbered lines differ from each other, so one that is lost or printed twice changes the text.
QString LongText(int lines) {
    QString text;
    for (int i = 0; i < lines; ++i) {
        text += QStringLiteral("Line %1: Attack Standings\tSlashing: Very Low (0.75)\n").arg(i);
    }
    return text;
}

// Printers that report no hardware margins (a PDF file) keep a quarter inch free on every side.
constexpr double kLeastMarginMm = 6.35;
// How close a measured margin must come to the one asked for.
constexpr double kToleranceMm = 0.5;
constexpr double kMmPerPoint = 25.4 / 72;
constexpr double kA4HeightMm = 297;

// The box around the words of one printed page, in millimetres from the paper's top left, and
// the paper's size.
struct PrintedPage {
    double width = 0;
    double height = 0;
    double left = 1e9;
    double top = 1e9;
    double right = 0;
    double bottom = 0;
    std::vector<double> lineTops;  // each text line's top, top to bottom
};

// The pages of `pdf` as pdftotext's word boxes give them.
std::vector<PrintedPage> PrintedPages(const QString& pdf) {
    const QString html = Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, "-"});
    const QRegularExpression tag(
        QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\"|<word xMin=\"([\\d.]+)\" "
                       "yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\""));
    std::vector<PrintedPage> pages;
    for (const QRegularExpressionMatch& match : tag.globalMatch(html)) {
        const auto mm = [&match](int n) { return match.captured(n).toDouble() * kMmPerPoint; };
        if (match.hasCaptured(1)) {
            pages.emplace_back();
            pages.back().width = mm(1);
            pages.back().height = mm(2);
        } else if (!pages.empty()) {
            PrintedPage& page = pages.back();
            page.left = std::min(page.left, mm(3));
            page.top = std::min(page.top, mm(4));
            page.right = std::max(page.right, mm(5));
            page.bottom = std::max(page.bottom, mm(6));
            if (page.lineTops.empty() || mm(4) > page.lineTops.back() + kToleranceMm) {
                page.lineTops.push_back(mm(4));
            }
        }
    }
    return pages;
}

// Answers the print dialog that is open: output to `pdf`, and when `margin` is above zero, the
// page setup's margins set to it in millimetres first. Fails the test when a control is missing.
void AnswerPrintDialog(const QString& pdf, double margin) {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
        QTest::qFail("no print dialog", __FILE__, __LINE__);
        return;
    }
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    auto* properties = dialog->findChild<QPushButton*>(QStringLiteral("properties"));
    if (printers == nullptr || file == nullptr || properties == nullptr) {
        QTest::qFail("the print dialog has no printer, file name or properties", __FILE__,
                     __LINE__);
        dialog->reject();
        return;
    }
    // Print to file comes last, after the printers of the machine.
    printers->setCurrentIndex(printers->count() - 1);
    file->setText(pdf);
    if (margin > 0) {
        // The page setup is a dialog of its own: answered once its loop runs.
        QTimer::singleShot(0, dialog, [margin] {
            auto* setup = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* units =
                setup ? setup->findChild<QComboBox*>(QStringLiteral("unitCombo")) : nullptr;
            if (units == nullptr) {
                QTest::qFail("no page setup with units", __FILE__, __LINE__);
                if (setup != nullptr) {
                    setup->reject();
                }
                return;
            }
            units->setCurrentIndex(units->findData(QVariant::fromValue(QPageLayout::Millimeter)));
            for (const char* side : {"leftMargin", "topMargin", "rightMargin", "bottomMargin"}) {
                if (auto* box = setup->findChild<QDoubleSpinBox*>(QLatin1String(side))) {
                    box->setValue(margin);
                } else {
                    QTest::qFail(side, __FILE__, __LINE__);
                }
            }
            setup->accept();
        });
        properties->click();  // returns once the page setup is closed
    }
    dialog->accept();
}

}  // namespace

class CTextPrinterWidgetTest : public QObject {
    Q_OBJECT

  private slots:
    void fontIsFixedPitchAtThePrinterResolution_data() {
        QTest::addColumn<QString>("face");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("pixels");
        QTest::newRow("Courier at 1200 dpi") << "Courier" << 1200 << 200;
        QTest::newRow("Courier at 300 dpi") << "Courier" << 300 << 50;
        QTest::newRow("rounded like MulDiv") << "Courier" << 100 << 17;  // 16.67
        QTest::newRow("missing face") << "No Such Face Anywhere" << 600 << 100;
        QTest::newRow("proportional face") << "DejaVu Sans" << 600 << 100;
    }
    void fontIsFixedPitchAtThePrinterResolution() {
        QFETCH(QString, face);
        QFETCH(int, dpi);
        QFETCH(int, pixels);
        const QByteArray name = face.toLatin1();
        const QFont font = CTextPrinter::FixedPitchFont(name.constData(), 12, dpi);
        QCOMPARE(font.pixelSize(), pixels);
        // Every character of the report's labels and figures advances by the same width.
        const QFontMetricsF metrics(font);
        for (char16_t c = u' '; c <= u'~'; ++c) {
            QVERIFY2(
                metrics.horizontalAdvance(QChar(c)) == metrics.horizontalAdvance(u'M'),
                qPrintable(QStringLiteral("%1 in %2").arg(QChar(c)).arg(QFontInfo(font).family())));
        }
        QCOMPARE(font.weight(), QFont::Normal);
        QVERIFY(!font.italic());
    }

    void longTextPrintsEveryCharacterOnceOverSeveralPages() {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));

        const QString text = LongText(300);
        CTextPrinter textPrinter(printer, "Courier", 12);
        const int pages = textPrinter.Print(text);
        QVERIFY(pages > 1);

        // Each line is far narrower than the page, so every page holds the same whole number
        // of lines: as many as the height of A4 inside its two margins takes.
        const double pageHeight = (kA4HeightMm - 2 * kLeastMarginMm) / 25.4 * printer.resolution();
        const int lineHeight = textPrinter.MeasureHeight(u"x", 100000, 1 << 30);
        const int linesPerPage = static_cast<int>(pageHeight / lineHeight);
        QCOMPARE(pages, (300 + linesPerPage - 1) / linesPerPage);

        const QString info = Run(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(!info.isEmpty(), "pdfinfo (poppler-utils) is needed");
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        QVERIFY(match.hasMatch());
        QCOMPARE(match.captured(1).toInt(), pages);
        const std::vector<PrintedPage> printed = PrintedPages(pdf);
        QCOMPARE(printed.size(), static_cast<size_t>(pages));
        for (size_t i = 0; i + 1 < printed.size(); ++i) {
            QCOMPARE(static_cast<int>(printed[i].lineTops.size()), linesPerPage);
        }

        const QString extracted =
            Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QCOMPARE(Normalised(extracted), Normalised(text));
    }

    // Printed through the print dialog to a PDF file, the text keeps the margins on every side
    // of every page, and each page but the last is filled down to the bottom margin.
    void printedTextKeepsThePageMargins_data() {
        QTest::addColumn<double>("pageSetup");  // millimetres; 0: the page setup is not opened
        QTest::addColumn<double>("margin");
        QTest::newRow("no page setup") << 0.0 << kLeastMarginMm;
        QTest::newRow("page setup 20 mm") << 20.0 << 20.0;
        QTest::newRow("page setup 2 mm, below the least") << 2.0 << kLeastMarginMm;
    }
    void printedTextKeepsThePageMargins() {
        QFETCH(double, pageSetup);
        QFETCH(double, margin);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("margins.pdf"));
        // A word far wider than the page wraps anywhere, so its lines reach the right margin.
        const QString text = QString(400, u'W') + u'\n' + LongText(150);
        const QByteArray bytes = text.toLatin1();
        QTimer::singleShot(0, [&] { AnswerPrintDialog(pdf, pageSetup); });
        PrintText(bytes.constData(), static_cast<size_t>(bytes.size()), "Courier", 12);

        const std::vector<PrintedPage> pages = PrintedPages(pdf);
        QVERIFY2(pages.size() > 1, "pdftotext (poppler-utils) is needed");
        // A character of a 12-point font is narrower than 12 points.
        const double em = 12 * kMmPerPoint;
        for (size_t i = 0; i < pages.size(); ++i) {
            const PrintedPage& page = pages[i];
            const QString where = QStringLiteral("page %1: left %2 top %3 right %4 bottom %5 mm")
                                      .arg(i + 1)
                                      .arg(page.left)
                                      .arg(page.top)
                                      .arg(page.width - page.right)
                                      .arg(page.height - page.bottom);
            QVERIFY2(std::abs(page.left - margin) <= kToleranceMm, qPrintable(where));
            QVERIFY2(std::abs(page.top - margin) <= kToleranceMm, qPrintable(where));
            QVERIFY2(page.width - page.right >= margin - kToleranceMm, qPrintable(where));
            QVERIFY2(page.height - page.bottom >= margin - kToleranceMm, qPrintable(where));
            if (i == 0) {
                QVERIFY2(page.width - page.right < margin + em, qPrintable(where));
            }
            if (i + 1 < pages.size()) {
                // Room for no further line above the bottom margin.
                QVERIFY(page.lineTops.size() > 1);
                const double pitch = (page.lineTops.back() - page.lineTops.front()) /
                                     static_cast<double>(page.lineTops.size() - 1);
                QVERIFY2(page.height - page.bottom < margin + pitch, qPrintable(where));
            }
        }
        QCOMPARE(
            Normalised(Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, "-"})),
            Normalised(text));
    }

    void measuringStopsCountingPastTheLimit() {
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("m.pdf")));
        CTextPrinter textPrinter(printer, "Courier", 12);
        const int line = textPrinter.MeasureHeight(u"one line", 100000, 1 << 30);
        QVERIFY(line > 0);
        QCOMPARE(textPrinter.MeasureHeight(u"a\nb\nc", 100000, 1 << 30), 3 * line);
        // \r\n is one line break, and a break at the very end opens no further line. The blank
        // line in the next check does count.
        QCOMPARE(textPrinter.MeasureHeight(u"a\r\nb\n", 100000, 1 << 30), 2 * line);
        QCOMPARE(textPrinter.MeasureHeight(u"a\n\nb", 100000, 1 << 30), 3 * line);
        // Word wrap at a narrow width makes more lines.
        QVERIFY(textPrinter.MeasureHeight(u"alpha beta gamma delta", line * 3, 1 << 30) > line);
        // Past the limit the count stops early but is still above it.
        QVERIFY(textPrinter.MeasureHeight(LongText(1000), 100000, line * 2) > line * 2);
    }

    void printDialogOffersNoRangeOrSelectionAndCancelPrintsNothing() {
        bool seen = false;
        bool pageRange = true;
        bool selection = true;
        // PrintText blocks while its dialog is open, so the check is queued beforehand and runs
        // from the event loop once it turns. Without the reject the test would wait there for a
        // user.
        QTimer::singleShot(0, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<QPrintDialog*>(widget);
                    dialog && dialog->isVisible()) {
                    seen = true;
                    pageRange = dialog->testOption(QAbstractPrintDialog::PrintPageRange);
                    selection = dialog->testOption(QAbstractPrintDialog::PrintSelection);
                    dialog->reject();
                }
            }
        });
        // The length passed leaves out the terminating zero that sizeof counts.
        const char text[] = "Beast, Gribble\n";
        PrintText(text, sizeof text - 1, "Courier", 12);  // returns once cancelled
        // Both flags start as true and change only when the dialog is found, so a dialog that
        // never appeared cannot pass.
        QVERIFY(seen);
        QVERIFY(!pageRange);
        QVERIFY(!selection);
    }
};

QTEST_MAIN(CTextPrinterWidgetTest)
#include "CTextPrinterWidgetTest.moc"
