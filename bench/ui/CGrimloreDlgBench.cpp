// The main window's selection handlers on a large type: showing a creature (OnSelchangeName,
// alone and with the window painted after it) and refilling the Name box for a type of 10,000
// creatures (OnSelchangeType, which also shows the first of them). The window runs on the offscreen
// platform unless QT_QPA_PLATFORM says otherwise, over made-up files in a temporary folder that is
// removed afterwards.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "bench/ui/CBenchWindow.h"
#include "bench/ui/QtBenchmarkMain.h"
#include "ui/CGrimloreDlg.h"

namespace {

constexpr int kLargeTypeCreatures = 10000;
const char* const kLargeType = "Swarmling";

const char* const kRatings[] = {"Very Low",      "Low",  "Below Average", "Average",
                                "Above Average", "High", "Very High"};

// fauna.csv and monsters.csv with one type of kLargeTypeCreatures creatures, in no particular
// name order, and a few small types beside it.
bool WriteDataset(const std::string& folder) {
    std::ofstream fauna(folder + "fauna.csv", std::ios::binary);
    std::ofstream monsters(folder + "monsters.csv", std::ios::binary);
    fauna << "faunaid,type,name,spawntype,level,attack_height,armor_slash,armor_pierce,"
             "armor_bludgeon,armor_cold,armor_fire,armor_acid,armor_electricity\n";
    monsters << "faunaid,Type,Sub-Type,Level,Melee Combat,Slashing,Piercing,Bludgeoning,Cold,"
                "Fire,Acid,Electricity\n";
    std::mt19937 random(1969);
    const int total = kLargeTypeCreatures + 300;
    for (int id = 1; id <= total; ++id) {
        const bool large = id <= kLargeTypeCreatures;
        const std::string type = large ? kLargeType : "Small Type " + std::to_string(id % 3);
        fauna << id << ',' << type << ",~Creature " << random() % 1000000 << ", the "
              << (random() % 2 != 0 ? "Bold" : "meek") << "~,Wilds," << id % 120 << ",Low";
        for (int t = 0; t < 7; ++t) {
            fauna << ',' << kRatings[random() % 7];
        }
        fauna << "\r\n";
        monsters << id << ",Beast,Swarm," << id % 120 << ',' << 50 + id % 400;
        for (int t = 0; t < 7; ++t) {
            monsters << ',' << (random() % 200) / 100.0;
        }
        monsters << '\n';
    }
    return fauna.good() && monsters.good();
}

class CWindowOnLargeType {
  public:
    CWindowOnLargeType() {
        if (m_window.Folder().empty() || !WriteDataset(m_window.Folder()) || !m_window.Open()) {
            return;
        }
        std::string text;
        CGrimloreDlg& dlg = *m_window.Window();
        for (int i = 0; i < dlg.m_typeCombo.GetCount(); ++i) {
            dlg.m_typeCombo.GetLBText(i, text);
            if (text == kLargeType) {
                m_largeTypeIndex = i;
            }
        }
    }

    CGrimloreDlg* Window() const { return m_window.Window(); }
    int LargeTypeIndex() const { return m_largeTypeIndex; }

  private:
    CBenchWindow m_window{"grimlore-ui"};
    int m_largeTypeIndex = -1;
};

CWindowOnLargeType* g_window = nullptr;

// Selects the large type, refilled as the user's choice would refill it.
bool SelectLargeType(benchmark::State& state) {
    if (g_window == nullptr || g_window->Window() == nullptr || g_window->LargeTypeIndex() < 0) {
        state.SkipWithError("the window over the made-up dataset could not be opened");
        return false;
    }
    CGrimloreDlg& dlg = *g_window->Window();
    dlg.m_typeCombo.SetCurSel(g_window->LargeTypeIndex());
    dlg.OnSelchangeType();
    return true;
}

// Shows creature after creature of the large type, painting the window after each when
// `paint` is set.
void ChooseNames(benchmark::State& state, bool paint) {
    if (!SelectLargeType(state)) {
        return;
    }
    CGrimloreDlg& dlg = *g_window->Window();
    const int count = dlg.m_nameCombo.GetCount();
    int index = 0;
    for (auto _ : state) {
        index = (index + 7919) % count;
        dlg.m_nameCombo.SetCurSel(index);
        dlg.OnSelchangeName();
        if (paint) {
            dlg.repaint();
        }
    }
    QApplication::processEvents();
}

void BM_OnSelchangeName(benchmark::State& state) {
    ChooseNames(state, false);
}
BENCHMARK(BM_OnSelchangeName)->Unit(benchmark::kMicrosecond);

// The same with the window painted after each choice, as the user sees it.
void BM_OnSelchangeNameAndPaint(benchmark::State& state) {
    ChooseNames(state, true);
}
BENCHMARK(BM_OnSelchangeNameAndPaint)->Unit(benchmark::kMicrosecond);

void BM_RefillNameBoxOfLargeType(benchmark::State& state) {
    if (!SelectLargeType(state)) {
        return;
    }
    CGrimloreDlg& dlg = *g_window->Window();
    for (auto _ : state) {
        dlg.OnSelchangeType();
        // The list as the user opens it: every row in place.
        benchmark::DoNotOptimize(dlg.m_nameCombo.GetCount());
        QApplication::processEvents();
    }
    state.counters["names"] = dlg.m_nameCombo.GetCount();
}
BENCHMARK(BM_RefillNameBoxOfLargeType)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunQtBenchmarks(argc, argv, []() {
        CWindowOnLargeType window;
        g_window = &window;
        benchmark::RunSpecifiedBenchmarks();
        g_window = nullptr;
    });
}
