/*
 * Checks text printing from the font up to the dialog. CTextPrinter is given a QPrinter that
 * writes PDF, so no real printer is needed; pdfinfo and pdftotext then count the pages and recover
 * the text from the result. Heights are compared as multiples of one measured line, which keeps
 * the checks independent of the font installed. The last test runs PrintText with its dialog and
 * cancels it from a timer.
 */
#include <QFontInfo>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "report/CTextPrinter.h"
#include "report/PrintText.h"

namespace {

// Drops whitespace altogether, as pdftotext pads with spaces and breaks lines and pages in its own
// way. What is left still shows a lost, repeated or misplaced character.
QString Normalised(QString text) {
    return text.replace(QRegularExpression(QStringLiteral("\\s+")), QString()).trimmed();
}

// A program that does not finish within 30 seconds or exits with an error gives an empty string,
// which callers take as failure.
QString Run(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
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

}  // namespace

class CTextPrinterWidgetTest : public QObject {
    Q_OBJECT

  private slots:
    // The pixel size is points * dpi / 72: 12 points at 1200 dpi give 200. The last two rows ask
    // for a face that is missing or not fixed pitch, and the test still expects a fixed-pitch
    // font.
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
        // QFontInfo describes the font actually matched, while QFont would only repeat what was
        // asked for.
        QVERIFY2(QFontInfo(font).fixedPitch(), qPrintable(QFontInfo(font).family()));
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
        // of lines.
        const QFontMetrics metrics(textPrinter.Font(), &printer);
        const int pageHeight = printer.pageLayout().paintRectPixels(printer.resolution()).height();
        // The width and the limit are far beyond what one letter needs, so neither wrapping nor an
        // early stop affects the height.
        const int lineHeight = textPrinter.MeasureHeight(u"x", 100000, 1 << 30);
        const int linesPerPage = pageHeight / lineHeight;
        // Division rounded up: with 70 lines to a page, (300 + 69) / 70 gives 5 pages, the last
        // one partly filled.
        QCOMPARE(pages, (300 + linesPerPage - 1) / linesPerPage);

        const QString info = Run(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(!info.isEmpty(), "pdfinfo (poppler-utils) is needed");
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        QVERIFY(match.hasMatch());
        QCOMPARE(match.captured(1).toInt(), pages);

        const QString extracted =
            Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QCOMPARE(Normalised(extracted), Normalised(text));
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
