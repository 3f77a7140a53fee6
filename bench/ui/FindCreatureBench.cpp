// The Find Creature dialog over 100,000 made-up creatures (GRIMLORE_BENCH_CREATURES to change):
// one keystroke's refresh of the list, for texts that match nearly every creature, a tenth of
// them, a few hundred and none, alone and with the dialog painted after it, as the user sees
// it; and opening the dialog, which takes the whole dataset in. The refresh should stay well
// under a frame (16 ms). Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <cstdlib>
#include <string>

#include "bench/ui/CBenchWindow.h"
#include "bench/ui/QtBenchmarkMain.h"
#include "ui/CGrimloreDlg.h"

namespace {

constexpr size_t kDefaultCreatures = 100000;

class CWindowOnManyCreatures {
  public:
    CWindowOnManyCreatures() : m_ok(m_window.OpenOnMadeUpCreatures(kDefaultCreatures)) {}
    CGrimloreDlg* Window() const { return m_ok ? m_window.Window() : nullptr; }

  private:
    CBenchWindow m_window{"grimlore-find"};
    bool m_ok = false;
};

CWindowOnManyCreatures* g_window = nullptr;

// The open dialog, or null (the benchmark then skipped) when the window could not be made.
CFindCreatureDlg* OpenDialog(benchmark::State& state) {
    CGrimloreDlg* main = g_window != nullptr ? g_window->Window() : nullptr;
    if (main == nullptr) {
        state.SkipWithError("the window over the made-up dataset could not be opened");
        return nullptr;
    }
    main->OnFindCreature();
    QApplication::processEvents();
    return &main->m_findDlg;
}

// One keystroke that leaves `text` in the text box: the refresh the text box's change sends.
void Keystrokes(benchmark::State& state, const char* text, bool paint) {
    CFindCreatureDlg* find = OpenDialog(state);
    if (find == nullptr) {
        return;
    }
    auto* box = qobject_cast<QLineEdit*>(find->GetDlgItem(CFindCreatureDlg::kTextId));
    box->setText(QString::fromUtf8(text));
    for (auto _ : state) {
        find->SendMessage(WM_COMMAND, MAKEWPARAM(CFindCreatureDlg::kTextId, EN_CHANGE));
        if (paint) {
            find->repaint();
        }
    }
    state.counters["listed"] = find->m_list.GetCount();
    state.SetLabel(find->GetDlgItemText(CFindCreatureDlg::kCountId));
    QApplication::processEvents();
}

void BM_FindKeystroke(benchmark::State& state, const char* text) {
    Keystrokes(state, text, false);
}
void BM_FindKeystrokeAndPaint(benchmark::State& state, const char* text) {
    Keystrokes(state, text, true);
}
BENCHMARK_CAPTURE(BM_FindKeystroke, nearly_all, "e")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindKeystroke, a_tenth, "gri")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindKeystroke, a_few_hundred, "feral gribble")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindKeystroke, none, "zq")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindKeystrokeAndPaint, nearly_all, "e")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindKeystrokeAndPaint, a_few_hundred, "feral gribble")
    ->Unit(benchmark::kMillisecond);

// Opening the dialog anew: every creature's sort key and typed name, and the order of all.
void BM_FindOpen(benchmark::State& state) {
    CFindCreatureDlg* find = OpenDialog(state);
    if (find == nullptr) {
        return;
    }
    CGrimloreDlg& main = *g_window->Window();
    for (auto _ : state) {
        find->DestroyWindow();
        main.OnFindCreature();
    }
    QApplication::processEvents();
}
BENCHMARK(BM_FindOpen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunQtBenchmarks(argc, argv, []() {
        CWindowOnManyCreatures window;
        g_window = &window;
        benchmark::RunSpecifiedBenchmarks();
        g_window = nullptr;
    });
}
