#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "report/Pagination.h"
#include "report/ReportLayout.h"
#include "tests/report/FakePage.h"
#include "tests/sheet/SheetTestRecords.h"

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

// Splitting a 1 MB text into pages of 60 lines of 80 characters, as printing does.
void BM_PaginateOneMegabyte(benchmark::State& state) {
    std::string text;
    for (int i = 0; text.size() < (1u << 20); ++i) {
        text.append(static_cast<size_t>(i * 37 % 120), static_cast<char>('a' + i % 26));
        text += '\n';
    }
    text.resize(1u << 20);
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
    state.counters["pages"] =
        benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kAvgIterations);
    state.counters["measurements_per_page"] =
        static_cast<double>(measurements) / static_cast<double>(pages);
    state.counters["time_per_page"] = benchmark::Counter(
        static_cast<double>(pages), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PaginateOneMegabyte)->Unit(benchmark::kMillisecond);

}  // namespace
