#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "bench/PaginationBench.h"
#include "report/Pagination.h"
#include "report/ReportLayout.h"
#include "tests/report/FakePage.h"
#include "tests/support/SheetTestRecords.h"

namespace {

// The Copy and Print commands' report of a full creature (target: under 50 µs).
void BM_AppendReport(benchmark::State& state) {
    const TestRecord fauna(FullFaunaFields());
    const TestRecord monsters(FullMonstersFields());
    CCreatureSheet sheet;
    sheet.FillSheet(fauna.Get(), &monsters.Get());
    for (auto _ : state) {
        std::string report;
        AppendReport(report, sheet, "Beasts", "Gnarlhound");
        benchmark::DoNotOptimize(report.data());
    }
}
BENCHMARK(BM_AppendReport);

// Splitting a 1 MB text into pages of 60 lines of 80 characters, as printing does, over the
// test double's measuring: what the bisection itself costs. bench/ui/ReportPrintBench.cpp times
// the same text over a real printer's measuring, and printed.
void BM_PaginateOneMegabyte(benchmark::State& state) {
    const std::string text = PaginationText();
    FakePage page(80, 60);
    int64_t pages = 0;
    int64_t measurements = 0;
    for (auto _ : state) {
        page.m_measurements = 0;
        size_t offset = 0;
        while (offset < text.size()) {
            const std::string_view remaining = std::string_view(text).substr(offset);
            offset += NextPageLength(remaining.size(), page.FitsOf(remaining));
            ++pages;
        }
        measurements += page.m_measurements;
    }
    SetPageCounters(state, pages, measurements);
}
BENCHMARK(BM_PaginateOneMegabyte)->Unit(benchmark::kMillisecond);

}  // namespace
