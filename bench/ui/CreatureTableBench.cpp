// The Creature Table over 100,000 made-up creatures (GRIMLORE_BENCH_CREATURES to change): opening
// it (at most 300 ms), a sort by each column with its values not yet worked out and once they
// are (at most 150 ms), a keystroke in the name filter (at most 16 ms, a frame), the memory the
// table takes as a share of the two files' size, as it opens and once every column has been
// sorted by (at most 0.25 both), and scrolling the table a page at a time with each page painted
// (no page near a frame; run it with GRIMLORE_BENCH_CREATURES=1000000 for the million). Runs on
// the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/ui/CBenchWindow.h"
#include "bench/ui/QtBenchmarkMain.h"
#include "ui/CCreatureTableModel.h"
#include "ui/CGrimloreDlg.h"

namespace {

constexpr size_t kDefaultCreatures = 100000;
using T = CCreatureTable;

size_t AllocatedBytes() {
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

uint64_t FileSize(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

class CWindowOnManyCreatures {
  public:
    CWindowOnManyCreatures() : m_ok(m_window.OpenOnMadeUpCreatures(kDefaultCreatures)) {
        m_fileBytes = FileSize(m_window.Folder() + "fauna.csv") +
                      FileSize(m_window.Folder() + "monsters.csv");
    }
    CGrimloreDlg* Window() const { return m_ok ? m_window.Window() : nullptr; }
    uint64_t FileBytes() const { return m_fileBytes; }

  private:
    CBenchWindow m_window{"grimlore-table"};
    bool m_ok = false;
    uint64_t m_fileBytes = 0;
};

CWindowOnManyCreatures* g_window = nullptr;

// The open table, or null (the benchmark then skipped) when the window could not be made.
CCreatureTableDlg* OpenTable(benchmark::State& state) {
    CGrimloreDlg* main = g_window != nullptr ? g_window->Window() : nullptr;
    if (main == nullptr) {
        state.SkipWithError("the window over the made-up dataset could not be opened");
        return nullptr;
    }
    main->OnCreatureTable();
    QApplication::processEvents();
    return &main->m_tableDlg;
}

// Opening the table anew, painted once: every creature's name and type forms and their order.
void BM_TableOpen(benchmark::State& state) {
    CCreatureTableDlg* table = OpenTable(state);
    if (table == nullptr) {
        return;
    }
    CGrimloreDlg& main = *g_window->Window();
    for (auto _ : state) {
        table->DestroyWindow();
        main.OnCreatureTable();
        table->repaint();
    }
    state.counters["rows"] = table->Model()->rowCount();
    QApplication::processEvents();
}
BENCHMARK(BM_TableOpen)->Unit(benchmark::kMillisecond);

// A sort by `column` whose values are worked out first (`fresh`), or were already, painted.
void Sort(benchmark::State& state, int column, bool fresh) {
    CCreatureTableDlg* table = OpenTable(state);
    if (table == nullptr) {
        return;
    }
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            // By a column whose order needs no values, then every column's values forgotten.
            table->SortByHeader(column == T::kName ? T::kType : T::kName);
            table->Refresh();
            state.ResumeTiming();
        }
        table->SortByHeader(column);
        table->repaint();
    }
    state.SetLabel(T::Caption(column));
    QApplication::processEvents();
}
void BM_TableSortFresh(benchmark::State& state) {
    Sort(state, static_cast<int>(state.range(0)), true);
}
void BM_TableSortAgain(benchmark::State& state) {
    Sort(state, static_cast<int>(state.range(0)), false);
}
// Every column, named in the label.
BENCHMARK(BM_TableSortFresh)->DenseRange(0, T::kColumns - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableSortAgain)->DenseRange(0, T::kColumns - 1)->Unit(benchmark::kMillisecond);

// One keystroke that leaves `text` in the name filter, with the table painted after it.
void BM_TableFilterKeystroke(benchmark::State& state, const char* text) {
    CCreatureTableDlg* table = OpenTable(state);
    if (table == nullptr) {
        return;
    }
    table->SortByHeader(T::kLevel);
    auto* box = qobject_cast<QLineEdit*>(table->GetDlgItem(CCreatureTableDlg::kTextId));
    box->setText(QString::fromUtf8(text));
    for (auto _ : state) {
        table->SendMessage(WM_COMMAND, MAKEWPARAM(CCreatureTableDlg::kTextId, EN_CHANGE));
        table->repaint();
    }
    state.counters["shown"] = table->Model()->rowCount();
    box->clear();
    QApplication::processEvents();
}
BENCHMARK_CAPTURE(BM_TableFilterKeystroke, nearly_all, "e")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TableFilterKeystroke, a_tenth, "gri")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TableFilterKeystroke, none, "zq")->Unit(benchmark::kMillisecond);

// The memory the table takes over the files' size: as it opens (open_over_files), and once it
// has been sorted by every column in turn, each column's places then kept (sorted_over_files).
// The table is opened and closed once first, so that what Qt makes once for any window, such as
// its font caches, is not counted.
void BM_TableMemory(benchmark::State& state) {
    CGrimloreDlg* main = g_window != nullptr ? g_window->Window() : nullptr;
    if (main == nullptr || g_window->FileBytes() == 0) {
        state.SkipWithError("the window over the made-up dataset could not be opened");
        return;
    }
    const auto overFiles = [](size_t before, size_t after) {
        return after > before ? static_cast<double>(after - before) /
                                    static_cast<double>(g_window->FileBytes())
                              : 0.0;
    };
    double open = 0;
    double sorted = 0;
    for (auto _ : state) {
        main->OnCreatureTable();
        QApplication::processEvents();
        main->m_tableDlg.DestroyWindow();
        QApplication::processEvents();
        ::malloc_trim(0);
        const size_t before = AllocatedBytes();
        main->OnCreatureTable();
        QApplication::processEvents();
        open = overFiles(before, AllocatedBytes());
        for (int column = 0; column < T::kColumns; ++column) {
            main->m_tableDlg.SortByHeader(column);
        }
        QApplication::processEvents();
        sorted = overFiles(before, AllocatedBytes());
    }
    state.counters["open_over_files"] = open;
    state.counters["sorted_over_files"] = sorted;
    state.counters["file_MB"] = static_cast<double>(g_window->FileBytes()) / 1e6;
}
BENCHMARK(BM_TableMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// Scrolling a page down and painting it, sorted by Fire, from the top to the bottom and over.
void BM_TableScrollPage(benchmark::State& state) {
    CCreatureTableDlg* table = OpenTable(state);
    if (table == nullptr) {
        return;
    }
    table->SortByHeader(T::kFirstDamageType + 4);
    QScrollBar* bar = table->Table()->verticalScrollBar();
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        table->Table()->viewport()->repaint();
    }
    state.counters["rows"] = table->Model()->rowCount();
    QApplication::processEvents();
}
BENCHMARK(BM_TableScrollPage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunQtBenchmarks(argc, argv, []() {
        CWindowOnManyCreatures window;
        g_window = &window;
        benchmark::RunSpecifiedBenchmarks();
        g_window = nullptr;
    });
}
