// Loading the dataset: both files read and indexed, the memory the result takes, and lookups.
//
// By default a made-up dataset of 100,000 creatures (GRIMLORE_BENCH_CREATURES to change) is
// written to a temporary folder and removed afterwards. GRIMLORE_BENCH_DATA=/folder times the
// fauna.csv and monsters.csv found there instead; GRIMLORE_BENCH_WRITE=/folder writes the
// made-up files there and keeps them, so that other tools can read the same files.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/CSyntheticDataset.h"
#include "data/CDataset.h"
#include "data/CFaunaCsvReader.h"
#include "data/CMonstersCsvReader.h"
#include "data/CRecordIdIndex.h"
#include "platform/CParallelWork.h"
#include "platform/CTextFileReader.h"

namespace {

std::string MakeTempFolder(const char* pattern) {
    // The pattern must end in six X's, which mkdtemp replaces in place inside the string's own
    // buffer; an empty result means no folder was made.
    std::string name = (std::filesystem::temp_directory_path() / pattern).string();
    return ::mkdtemp(name.data()) != nullptr ? name : std::string();
}

uint64_t FileSize(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

size_t AllocatedBytes() {
    const struct mallinfo2 info = ::mallinfo2();
    // Large blocks are mapped apart from the heap and counted in hblkhd alone; without it big
    // tables would be missing from the sum.
    return info.uordblks + info.hblkhd;
}

// The data folder, the settings folder and a dataset loaded from the data, shared by all the
// dataset benchmarks and tidied away at exit.
struct BenchData {
    std::string folder;
    std::string faunaPath;
    std::string monstersPath;
    uint64_t faunaBytes = 0;
    uint64_t monstersBytes = 0;
    std::string settingsFolder;
    std::string generatedFolder;  // removed at exit
    std::unique_ptr<CDataset> dataset;
    bool ok = false;

    BenchData() {
        // The settings the dataset reads and writes go to a folder of our own.
        settingsFolder = MakeTempFolder("grimlore-bench-settings-XXXXXX");
        ::setenv("GRIMLORE_REGISTRY_DIR", settingsFolder.c_str(), 1);

        if (const char* given = std::getenv("GRIMLORE_BENCH_DATA")) {
            folder = given;
        } else {
            size_t creatures = 100000;
            if (const char* count = std::getenv("GRIMLORE_BENCH_CREATURES")) {
                // Text that is not a number gives 0, and the files then hold headers without
                // creatures.
                creatures = std::strtoul(count, nullptr, 10);
            }
            if (const char* keep = std::getenv("GRIMLORE_BENCH_WRITE")) {
                folder = keep;
                std::filesystem::create_directories(folder);
            } else {
                // Only this branch sets generatedFolder, so the destructor removes a folder made
                // here and never one the user named.
                folder = generatedFolder = MakeTempFolder("grimlore-bench-data-XXXXXX");
            }
            if (!CSyntheticDataset::Write(folder, creatures)) {
                // Leaves ok false and dataset null, which is why each benchmark tests ok before it
                // touches the dataset.
                return;
            }
        }
        faunaPath = folder + "/fauna.csv";
        monstersPath = folder + "/monsters.csv";
        faunaBytes = FileSize(faunaPath);
        monstersBytes = FileSize(monstersPath);
        dataset = std::make_unique<CDataset>((folder + "/grimlore").c_str());
        PointAt(*dataset, faunaPath, monstersPath);
        // One non-empty file is enough; a missing partner shows up later, as "file not read" in
        // its own benchmark.
        ok = faunaBytes + monstersBytes > 0;
    }

    ~BenchData() {
        // The dataset goes first, while the settings folder it works with still exists.
        dataset.reset();
        std::error_code error;
        if (!generatedFolder.empty()) {
            std::filesystem::remove_all(generatedFolder, error);
        }
        if (!settingsFolder.empty()) {
            std::filesystem::remove_all(settingsFolder, error);
        }
    }

    static void PointAt(CDataset& dataset, const std::string& fauna, const std::string& monsters) {
        dataset.m_faunaPath = fauna;
        dataset.m_monstersPath = monsters;
        dataset.Load();
    }
};

BenchData& Data(benchmark::State& state) {
    // Built on the first call, before the caller's timing loop, and kept until exit, so making the
    // files is in no benchmark's time. After SkipWithError the caller must still return by itself,
    // since the function goes on running.
    static BenchData data;
    if (!data.ok) {
        state.SkipWithError("no dataset to read");
    }
    return data;
}

// The processor time the whole process has used so far.
double ProcessCpuMs() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void SetFileCounters(benchmark::State& state, uint64_t bytes) {
    // The argument is the bytes of one pass, so this belongs after the loop, when the number of
    // passes is final.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_DatasetLoad(benchmark::State& state) {
    BenchData& data = Data(state);
    if (!data.ok) {
        return;
    }
    const double cpuBefore = ProcessCpuMs();
    for (auto _ : state) {
        data.dataset->Load();
    }
    // The processor time of all threads: what a load costs the machine.
    state.counters["process_cpu_ms"] =
        (ProcessCpuMs() - cpuBefore) / static_cast<double>(state.iterations());
    SetFileCounters(state, data.faunaBytes + data.monstersBytes);
    state.counters["creatures"] = static_cast<double>(data.dataset->m_faunaRecords.Size());
}
BENCHMARK(BM_DatasetLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A plain read of both files from the page cache, as `cat` reads them: read() into one small
// buffer until the end. Gives the bytes read.
uint64_t ReadPlainly(const std::vector<std::string>& paths) {
    constexpr size_t kBufferBytes = size_t{128} << 10;
    static std::vector<char> buffer(kBufferBytes);
    uint64_t total = 0;
    for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        for (;;) {
            const ssize_t n = ::read(fd, buffer.data(), buffer.size());
            if (n <= 0) {
                break;
            }
            total += static_cast<uint64_t>(n);
        }
        ::close(fd);
    }
    return total;
}

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Load beside a plain read of the same files, taking turns in one run so that the machine's
// load weighs on both alike; the ratio is the target (at most 3 on 15 processors).
void BM_LoadAgainstPlainRead(benchmark::State& state) {
    BenchData& data = Data(state);
    if (!data.ok) {
        return;
    }
    const std::vector<std::string> paths{data.faunaPath, data.monstersPath};
    ReadPlainly(paths);  // into the page cache
    double readMs = 0;
    double loadMs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ReadPlainly(paths));
        const auto t1 = std::chrono::steady_clock::now();
        data.dataset->Load();
        const auto t2 = std::chrono::steady_clock::now();
        readMs += Milliseconds(t1 - t0);
        loadMs += Milliseconds(t2 - t1);
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["processors"] = static_cast<double>(CParallelWork::Processors());
    state.counters["load_ms"] = loadMs / n;
    state.counters["plain_read_ms"] = readMs / n;
    state.counters["ratio"] = loadMs / readMs;
}
BENCHMARK(BM_LoadAgainstPlainRead)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);

// Load on two processors beside Load on one (the line-by-line reading and indexing, the program
// as it was before it used more processors), taking turns; the ratio is the target (at most 1).
void BM_LoadOnTwoProcessors(benchmark::State& state) {
    BenchData& data = Data(state);
    cpu_set_t all;
    if (!data.ok || ::sched_getaffinity(0, sizeof all, &all) != 0 || CPU_COUNT(&all) < 2) {
        state.SkipWithError("needs two processors");
        return;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
        if (CPU_ISSET(cpu, &all)) {
            if (taken++ == 0) {
                CPU_SET(cpu, &one);
            }
            CPU_SET(cpu, &two);
        }
    }
    double oneMs = 0;
    double twoMs = 0;
    for (auto _ : state) {
        ::sched_setaffinity(0, sizeof one, &one);
        const auto t0 = std::chrono::steady_clock::now();
        data.dataset->Load();
        const auto t1 = std::chrono::steady_clock::now();
        ::sched_setaffinity(0, sizeof two, &two);
        data.dataset->Load();
        const auto t2 = std::chrono::steady_clock::now();
        oneMs += Milliseconds(t1 - t0);
        twoMs += Milliseconds(t2 - t1);
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    ::sched_setaffinity(0, sizeof all, &all);
    const double n = static_cast<double>(state.iterations());
    state.counters["one_processor_ms"] = oneMs / n;
    state.counters["two_processors_ms"] = twoMs / n;
    state.counters["ratio"] = twoMs / oneMs;
}
BENCHMARK(BM_LoadOnTwoProcessors)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);

// Load of 1,000,000 creatures (the folder GRIMLORE_BENCH_LARGE_DATA names, as bench/scale.sh
// writes it) beside Load of the usual dataset, taking turns; the ratio is the target (at most
// 10.5 for ten times the creatures).
void BM_LoadTenTimesAsMany(benchmark::State& state) {
    BenchData& data = Data(state);
    const char* large = std::getenv("GRIMLORE_BENCH_LARGE_DATA");
    if (!data.ok || large == nullptr) {
        state.SkipWithError("GRIMLORE_BENCH_LARGE_DATA names no folder of a larger dataset");
        return;
    }
    CDataset dataset((std::string(large) + "/grimlore").c_str());
    BenchData::PointAt(dataset, std::string(large) + "/fauna.csv",
                       std::string(large) + "/monsters.csv");
    double smallMs = 0;
    double largeMs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        data.dataset->Load();
        const auto t1 = std::chrono::steady_clock::now();
        dataset.Load();
        const auto t2 = std::chrono::steady_clock::now();
        smallMs += Milliseconds(t1 - t0);
        largeMs += Milliseconds(t2 - t1);
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["creatures"] = static_cast<double>(data.dataset->m_faunaRecords.Size());
    state.counters["large_creatures"] = static_cast<double>(dataset.m_faunaRecords.Size());
    state.counters["load_ms"] = smallMs / n;
    state.counters["large_load_ms"] = largeMs / n;
    state.counters["ratio"] = largeMs / smallMs;
}
BENCHMARK(BM_LoadTenTimesAsMany)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(5.0);

template <typename Reader>
void ReadOneFile(benchmark::State& state, const std::string& path, uint64_t bytes) {
    for (auto _ : state) {
        // Reader and table are new in each pass, so opening the file and freeing the table count
        // in the time, while the indexes of CDataset do not.
        CTextFileReader input;
        CRecordTable table;
        if (!input.Open(path) || !Reader::Read(input, table)) {
            state.SkipWithError("file not read");
            return;
        }
        benchmark::DoNotOptimize(table.Size());
    }
    SetFileCounters(state, bytes);
}

void BM_ReadFauna(benchmark::State& state) {
    BenchData& data = Data(state);
    if (data.ok) {
        ReadOneFile<CFaunaCsvReader>(state, data.faunaPath, data.faunaBytes);
    }
}
BENCHMARK(BM_ReadFauna)->Unit(benchmark::kMillisecond);

void BM_ReadMonsters(benchmark::State& state) {
    BenchData& data = Data(state);
    if (data.ok) {
        ReadOneFile<CMonstersCsvReader>(state, data.monstersPath, data.monstersBytes);
    }
}
BENCHMARK(BM_ReadMonsters)->Unit(benchmark::kMillisecond);

// The heap the loaded dataset holds (records, texts and indexes) against the files' size.
void BM_DatasetMemory(benchmark::State& state) {
    BenchData& data = Data(state);
    if (!data.ok) {
        return;
    }
    CDataset& dataset = *data.dataset;
    size_t used = 0;
    for (auto _ : state) {
        BenchData::PointAt(dataset, data.folder + "/none.csv", data.folder + "/none.csv");
        const size_t before = AllocatedBytes();
        BenchData::PointAt(dataset, data.faunaPath, data.monstersPath);
        used = AllocatedBytes() - before;
    }
    const uint64_t files = data.faunaBytes + data.monstersBytes;
    state.counters["dataset_MB"] = static_cast<double>(used) / 1e6;
    state.counters["files_MB"] = static_cast<double>(files) / 1e6;
    state.counters["ratio"] =
        static_cast<double>(used) / static_cast<double>(files);  // target: 1.15
}
BENCHMARK(BM_DatasetMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BuildTypeIndex(benchmark::State& state) {
    BenchData& data = Data(state);
    if (!data.ok) {
        return;
    }
    for (auto _ : state) {
        data.dataset->BuildTypeIndex();
    }
    state.SetItemsProcessed(
        static_cast<int64_t>(state.iterations() * data.dataset->m_faunaRecords.Size()));
    state.counters["types"] = static_cast<double>(data.dataset->m_typeIndex.size());
}
BENCHMARK(BM_BuildTypeIndex)->Unit(benchmark::kMillisecond);

// The "faunaid" index of monsters.csv, built on one processor per thread.
void BM_BuildIdIndex(benchmark::State& state) {
    BenchData& data = Data(state);
    const CRecordTable& monsters = data.dataset->m_monsterRecords;
    const std::vector<uint32_t>* positions =
        data.ok ? monsters.Columns().Positions(CDataset::kCreatureIdColumn) : nullptr;
    if (positions == nullptr) {
        state.SkipWithError("no faunaid column");
        return;
    }
    CParallelWork work(CParallelWork::Processors());
    CRecordIdIndex index;
    for (auto _ : state) {
        index.Build(monsters, *positions, &work);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * monsters.Size()));
}
BENCHMARK(BM_BuildIdIndex)->Unit(benchmark::kMillisecond);

// One lookup by faunaid, over every creature's id in a shuffled order.
void BM_FindMonster(benchmark::State& state) {
    BenchData& data = Data(state);
    if (!data.ok) {
        return;
    }
    std::vector<std::string> ids;
    for (const CreatureRecord& record : data.dataset->m_faunaRecords) {
        // Keys are copied out beforehand so that the loop times the lookup alone; a record without
        // a faunaid adds an empty key.
        ids.emplace_back(record.Find("faunaid").value_or(""));
    }
    if (ids.empty()) {
        state.SkipWithError("no creatures");
        return;
    }
    // The fixed seed gives the same order in each run, and shuffling keeps the lookups from
    // following the order of the file.
    std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
    size_t next = 0;
    size_t found = 0;
    for (auto _ : state) {
        const CreatureRecord* record = data.dataset->FindMonster(ids[next]);
        found += record != nullptr;
        benchmark::DoNotOptimize(record);
        // Wraps by comparing instead of dividing: with 3 ids it goes 0, 1, 2, 0.
        next = next + 1 == ids.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    // The share of lookups that hit: near 0.9 for the made-up files, since about one creature in
    // ten has no monsters row.
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FindMonster);

}  // namespace
