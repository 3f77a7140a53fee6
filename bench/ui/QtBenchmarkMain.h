#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

// The main function of a benchmark program over Qt widgets: starts the application (on the
// offscreen platform unless QT_QPA_PLATFORM says otherwise), reads the benchmark options and
// calls `run`, which runs the benchmarks (benchmark::RunSpecifiedBenchmarks) with whatever
// they need around them.
template <typename Run>
int RunQtBenchmarks(int argc, char** argv, Run&& run) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    run();
    benchmark::Shutdown();
    return 0;
}
