#include <benchmark/benchmark.h>

#include "sheet/CCreatureSheet.h"
#include "tests/support/SheetTestRecords.h"

namespace {

// One name selection of a creature with every column and all seven rating words.
void BM_FillSheetFullCreature(benchmark::State& state) {
    const TestRecord fauna(FullFaunaFields());
    const TestRecord monsters(FullMonstersFields());
    CCreatureSheet sheet;
    for (auto _ : state) {
        sheet.FillSheet(fauna.Get(), &monsters.Get());
        benchmark::DoNotOptimize(sheet.m_standingOrder.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillSheetFullCreature);

}  // namespace
