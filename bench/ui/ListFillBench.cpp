// Filling a sorted drop-down list with 10,000, 100,000 and 1,000,000 items, in shuffled order:
// one AddString (and SetItemDataPtr) per item as a window's handler fills a list, and all at
// once through AddStrings. Each fill ends with the list in order and its first item selected,
// as the user then sees it. Runs on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/CComboBox.h"
#include "app/CComboBoxModel.h"
#include "bench/ui/QtBenchmarkMain.h"

namespace {

// Made-up names in mixed case with repeats, shuffled; the same count gives the same names.
const std::vector<std::string>& Names(size_t count) {
    static std::map<size_t, std::vector<std::string>> made;
    std::vector<std::string>& names = made[count];
    if (names.empty()) {
        std::mt19937 random(1969);
        for (size_t i = 0; i < count; ++i) {
            std::string name = (i % 3 == 0 ? "Gribble " : "gribble ") + std::to_string(i / 2);
            names.push_back(std::move(name));
        }
        std::shuffle(names.begin(), names.end(), random);
    }
    return names;
}

struct SortedList {
    QComboBox combo;
    CComboBox box;
    SortedList() {
        CComboBoxModel::Install(&combo, true);
        box.Attach(&combo);
    }
    ~SortedList() { box.Detach(); }
};

void BM_FillOneByOne(benchmark::State& state) {
    const std::vector<std::string>& names = Names(static_cast<size_t>(state.range(0)));
    SortedList list;
    int tag = 0;
    for (auto _ : state) {
        list.box.ResetContent();
        for (const std::string& name : names) {
            list.box.SetItemDataPtr(list.box.AddString(name), &tag);
        }
        list.box.SetCurSel(0);
        benchmark::DoNotOptimize(list.box.GetCount());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * names.size()));
}
BENCHMARK(BM_FillOneByOne)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_FillAtOnce(benchmark::State& state) {
    const std::vector<std::string>& names = Names(static_cast<size_t>(state.range(0)));
    const std::vector<void*> data(names.size(), nullptr);
    SortedList list;
    for (auto _ : state) {
        list.box.ResetContent();
        list.box.AddStrings(names, data);
        list.box.SetCurSel(0);
        benchmark::DoNotOptimize(list.box.GetCount());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * names.size()));
}
BENCHMARK(BM_FillAtOnce)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunQtBenchmarks(argc, argv, []() { benchmark::RunSpecifiedBenchmarks(); });
}
