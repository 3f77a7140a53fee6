// A download through the real worker and its hand-off to the window: the main window on the
// offscreen platform (unless QT_QPA_PLATFORM says otherwise) opens the download dialog and
// fetches a body of made-up lines, made as they are sent, from a server on 127.0.0.1, until
// the dialog closes. Reported: the time per line (two progress reports each, both shown by the
// window), the peak resident memory of the process during the transfer, the same body fetched
// by the curl program into /dev/null as the limit, and how soon a stop request ends a transfer
// that waits on a silent server.

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "bench/ui/CBenchWindow.h"
#include "platform/CCurlLibrary.h"
#include "ui/CGrimloreDlg.h"

namespace {

// Every line has the same length, so the body is the line repeated and any piece of it can be
// made from its offset alone. 170 bytes with its line feed: 100,000 lines are 17 MB.
const std::string kLine = [] {
    std::string line =
        "41,Swarmling,Creature of the deep wilds,Wilds,87,Low,Very Low,Low,"
        "Below Average,Average,Above Average,High,Very High,";
    line.resize(169, 'x');
    return line + "\n";
}();

class CBenchServer {
  public:
    CBenchServer() {
        m_server.Get(R"(/lines/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const size_t length = std::stoul(req.matches[1]) * kLine.size();
            res.set_content_provider(length, "text/plain",
                                     [](size_t offset, size_t left, httplib::DataSink& sink) {
                                         std::string piece;
                                         const size_t size = std::min<size_t>(left, 65536);
                                         piece.reserve(size + kLine.size());
                                         size_t at = offset % kLine.size();
                                         while (piece.size() < size) {
                                             piece.append(kLine, at, std::string::npos);
                                             at = 0;
                                         }
                                         piece.resize(size);
                                         return sink.write(piece.data(), piece.size());
                                     });
        });
        m_server.Get("/silent", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(
                4096, "text/plain", [this](size_t offset, size_t, httplib::DataSink& sink) {
                    if (offset == 0) {
                        return sink.write("a\n", 2);
                    }
                    while (!m_stopping) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    }
                    return false;
                });
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this]() { m_server.listen_after_bind(); });
    }
    ~CBenchServer() {
        m_stopping = true;
        m_server.stop();
        m_thread.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    bool IsListening() const { return m_port > 0; }

  private:
    httplib::Server m_server;
    int m_port = -1;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
};

// The peak resident memory since the last ResetPeakMemory(), in MiB.
void ResetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
double PeakMemoryMiB() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmHWM:") {
            double kib = 0;
            status >> kib;
            return kib / 1024.0;
        }
    }
    return 0;
}

// A main window over an empty data folder whose registry lists the download sources: the
// lines of the body, its number n given as the source's path, and the silent server.
class CDownloadWindow {
  public:
    explicit CDownloadWindow(const CBenchServer& server) {
        // Type 2 installs nothing: each run measures the transfer alone.
        std::string sources =
            "\n[HKEY_LOCAL_MACHINE\\Software\\Tallowick\\Grimlore\\Download]\n"
            "\"Count\"=dword:00000004\n";
        const char* const paths[] = {"/lines/10000", "/lines/100000", "/lines/1000000", "/silent"};
        for (int i = 0; i < 4; ++i) {
            const std::string n = std::to_string(i);
            sources += "\"url" + n + "\"=\"" + server.Url(paths[i]) + "\"\n\"name" + n +
                       "\"=\"Source " + n + "\"\n\"type" + n + "\"=\"2\"\n";
        }
        m_window.Open(sources);
    }

    CGrimloreDlg* Window() const { return m_window.Window(); }

    // Opens the dialog, chooses source `index` and presses "&Download".
    void Start(int index) {
        CGrimloreDlg& dlg = *m_window.Window();
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(ID_DOWNLOAD_DATASET, BN_CLICKED));
        dlg.m_downloadDlg.m_locationCombo.SetCurSel(index);
        if (auto* button =
                qobject_cast<QAbstractButton*>(dlg.m_downloadDlg.GetDlgItem(IDC_DOWNLOAD))) {
            button->click();
        }
    }
    // Runs the window until the dialog has closed.
    void WaitForClosed() {
        while (m_window.Window()->m_downloadDlg.HasWindow()) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }

  private:
    CBenchWindow m_window{"grimlore-download"};
};

CBenchServer* g_server = nullptr;
CDownloadWindow* g_window = nullptr;

int SourceOf(int64_t lines) {
    return lines == 10000 ? 0 : lines == 100000 ? 1 : 2;
}

// Microseconds per line and the body's size.
void SetLineCounters(benchmark::State& state, double seconds) {
    const double lines = static_cast<double>(state.range(0));
    state.counters["us_per_line"] =
        seconds * 1e6 / (lines * static_cast<double>(state.iterations()));
    state.counters["MB"] = lines * static_cast<double>(kLine.size()) / 1e6;
}

// The seconds `run` takes over the benchmark's iterations; -1 when a run fails.
template <class Run>
double TimeRuns(benchmark::State& state, Run run) {
    double seconds = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        if (!run()) {
            return -1;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    return seconds;
}

// Bodies of 10,000, 100,000 and 1,000,000 lines, three runs each.
void BodySizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(10000)
        ->Arg(100000)
        ->Arg(1000000)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
}

void BM_DownloadThroughTheWindow(benchmark::State& state) {
    if (g_window == nullptr || g_window->Window() == nullptr) {
        state.SkipWithError("the main window could not be opened");
        return;
    }
    const int64_t lines = state.range(0);
    ResetPeakMemory();
    const double start = PeakMemoryMiB();
    const double seconds = TimeRuns(state, [lines]() {
        g_window->Start(SourceOf(lines));
        g_window->WaitForClosed();
        return true;
    });
    SetLineCounters(state, seconds);
    state.counters["peak_MiB"] = PeakMemoryMiB();
    state.counters["start_MiB"] = start;
}
BENCHMARK(BM_DownloadThroughTheWindow)->Apply(BodySizes);

// The same body fetched by the curl program into /dev/null: the transfer alone.
void BM_CurlProgram(benchmark::State& state) {
    const std::string command =
        "curl -s -o /dev/null " + g_server->Url("/lines/" + std::to_string(state.range(0)));
    const double seconds =
        TimeRuns(state, [&command]() { return std::system(command.c_str()) == 0; });
    if (seconds < 0) {
        state.SkipWithError("curl failed");
        return;
    }
    SetLineCounters(state, seconds);
}
BENCHMARK(BM_CurlProgram)->Apply(BodySizes);

// From "&Cancel" during a read that waits on a silent server to the dialog closed.
void BM_CancelDuringASilentRead(benchmark::State& state) {
    if (g_window == nullptr || g_window->Window() == nullptr) {
        state.SkipWithError("the main window could not be opened");
        return;
    }
    CGrimloreDlg& dlg = *g_window->Window();
    for (auto _ : state) {
        state.PauseTiming();
        g_window->Start(3);
        // The first line arrives, then nothing: the worker waits on the network.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 100) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        state.ResumeTiming();
        if (auto* button = qobject_cast<QAbstractButton*>(dlg.m_downloadDlg.GetDlgItem(IDC_DONE))) {
            button->click();
        }
        g_window->WaitForClosed();
    }
}
BENCHMARK(BM_CancelDuringASilentRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    ::setenv("no_proxy", "127.0.0.1", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv) || !CCurlLibrary::Startup()) {
        return 1;
    }
    {
        CBenchServer server;
        CDownloadWindow window(server);
        g_server = &server;
        g_window = server.IsListening() ? &window : nullptr;
        benchmark::RunSpecifiedBenchmarks();
        g_window = nullptr;
        g_server = nullptr;
    }
    CCurlLibrary::Cleanup();
    benchmark::Shutdown();
    return 0;
}
