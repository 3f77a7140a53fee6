// Printing 1 MB of text on a PDF printer (QPrinter's own PDF output, A4, 12-point Courier): the
// pagination alone over the printer's text measuring, and the whole print with the drawing.
// These figures say what the Print command costs; bench/ReportBench.cpp times the bisection
// over the test double.

#include <benchmark/benchmark.h>

#include <QPrinter>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "bench/PaginationBench.h"
#include "report/CTextPrinter.h"
#include "report/Pagination.h"

namespace {

// A PDF printer writing into a temporary folder, set up as the Print command sets its printer.
class CPdfPrinter {
  public:
    CPdfPrinter() : m_printer(QPrinter::HighResolution) {
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(m_folder.filePath(QStringLiteral("bench.pdf")));
        m_printer.setPageSize(QPageSize(QPageSize::A4));
        m_printer.setFullPage(false);
        m_printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    }
    bool IsValid() const { return m_folder.isValid(); }
    QPrinter& Printer() { return m_printer; }

  private:
    QTemporaryDir m_folder;
    QPrinter m_printer;
};

void BM_PaginateOneMegabyteOnPdfPrinter(benchmark::State& state) {
    CPdfPrinter pdf;
    if (!pdf.IsValid()) {
        state.SkipWithError("no temporary folder for the PDF file");
        return;
    }
    const CTextPrinter textPrinter(pdf.Printer(), "Courier", 12);
    const QRect page = pdf.Printer().pageLayout().paintRectPixels(pdf.Printer().resolution());
    const QString text = QString::fromStdString(PaginationText());
    int64_t pages = 0;
    int64_t measurements = 0;
    for (auto _ : state) {
        qsizetype position = 0;
        while (position < text.size()) {
            const QStringView rest = QStringView(text).mid(position);
            position += static_cast<qsizetype>(
                NextPageLength(static_cast<size_t>(rest.size()), [&](size_t count) {
                    ++measurements;
                    return textPrinter.MeasureHeight(rest.left(static_cast<qsizetype>(count)),
                                                     page.width(), page.height()) <= page.height();
                }));
            ++pages;
        }
    }
    SetPageCounters(state, pages, measurements);
}
BENCHMARK(BM_PaginateOneMegabyteOnPdfPrinter)->Unit(benchmark::kMillisecond);

void BM_PrintOneMegabyteToPdf(benchmark::State& state) {
    const QString text = QString::fromStdString(PaginationText());
    int64_t pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto pdf = std::make_unique<CPdfPrinter>();
        state.ResumeTiming();
        const int printed = CTextPrinter(pdf->Printer(), "Courier", 12).Print(text);
        if (printed < 0) {
            state.SkipWithError("the PDF file could not be written");
            return;
        }
        pages += printed;
        state.PauseTiming();
        pdf.reset();
        state.ResumeTiming();
    }
    SetPageCounters(state, pages);
}
BENCHMARK(BM_PrintOneMegabyteToPdf)->Unit(benchmark::kMillisecond);

}  // namespace
