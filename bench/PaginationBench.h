#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The text the pagination benchmarks print: exactly `size` bytes of lines from 0 to 119
// letters long, each of one letter repeated, so that pages hold both short and wrapped lines.
inline std::string PaginationText(size_t size = size_t{1} << 20) {
    std::string text;
    for (int i = 0; text.size() < size; ++i) {
        text.append(static_cast<size_t>(i * 37 % 120), static_cast<char>('a' + i % 26));
        text += '\n';
    }
    text.resize(size);
    return text;
}

// The figures of a pagination benchmark: pages per run and time per page, and, when they were
// counted, measurements per page.
inline void SetPageCounters(benchmark::State& state, int64_t pages, int64_t measurements = -1) {
    state.counters["pages"] =
        benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kAvgIterations);
    if (measurements >= 0) {
        state.counters["measurements_per_page"] =
            static_cast<double>(measurements) / static_cast<double>(pages);
    }
    state.counters["time_per_page"] = benchmark::Counter(
        static_cast<double>(pages), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
