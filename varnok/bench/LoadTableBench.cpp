// What users of the library pay at start-up, measured side by side in one
// process as ratios, on each real database named by NORVANE_UNIHAN_FILE (or
// by NORVANE_UNIHAN_FILES, several paths separated by ':').
//
// Each round runs, in this order: a bare fgets pass into 512 bytes; the text
// import into a fresh handle; write(path, 1) of what it imported; the file
// load and the buffer load of that file, each into a fresh handle. One round
// warms up, then 7 rounds count; each ratio is the median of the per-round
// ratios. The heap a database holds is the mallinfo2 in-use delta of a child
// process that does only that one build. radix(cp, 0) is timed over every
// code point of the database, ascending and shuffled, the median of 9 passes.
// The page faults of each load (the median per round) tell how much of its
// time went to fresh memory rather than to the load's own work.
//
//   export NORVANE_UNIHAN_FILES=unihan-15.0-merged.txt:unihan-17.0-merged.txt
//   build/bin/varnok_bench --benchmark_filter=LoadTable
#include <benchmark/benchmark.h>
#include <varnok/VarnokMgr.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#define VARNOK_BENCH_CHILD_HEAP 1
#endif

using norvane::VarnokMgr;

#include "Baseline.h"
#include "TestFiles.h"

namespace {

constexpr int kWarmUpRounds = 1;
constexpr int kCountedRounds = 7;
constexpr int kQueryPasses = 9;

// Times are the process's CPU time (user and system): the machines this runs
// on are shared, and CPU time keeps the load of other processes out of the
// figures, while a file read from the cache still counts.
struct Clock {
    using time_point = std::clock_t;
    static time_point now() { return std::clock(); }
};

double secondsSince(Clock::time_point start) {
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The buffer loader takes a mutable char array.
std::vector<char> readBytes(const std::string& path) {
    const std::string bytes = varnok_testing::readFile(path);
    return std::vector<char>(bytes.begin(), bytes.end());
}

// The seconds of each stage of one round, and the page faults of the loads
// (fresh memory that the system hands out page by page).
struct Round {
    double fgets = 0;
    double import = 0;
    double write = 0;
    double fileLoad = 0;
    double bufferLoad = 0;
    double fileLoadFaults = 0;
    double bufferLoadFaults = 0;
};

// Page faults of the process so far, or 0 where that cannot be told.
double pageFaults() {
#ifdef VARNOK_BENCH_CHILD_HEAP
    struct rusage usage;
    return getrusage(RUSAGE_SELF, &usage) == 0 ? static_cast<double>(usage.ru_minflt) : 0;
#else
    return 0;
#endif
}

// One round; false when a stage failed.
bool runRound(const std::string& text, const std::string& binary, Round& round) {
    Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(fgetsPass(text));
    round.fgets = secondsSince(start);

    std::string path = text;
    std::string out = binary;
    auto imported = std::make_unique<VarnokMgr>();
    start = Clock::now();
    if (imported->readVarnok(&path[0]) != 0) {
        return false;
    }
    round.import = secondsSince(start);
    start = Clock::now();
    if (imported->write(&out[0], 1) != 0) {
        return false;
    }
    round.write = secondsSince(start);
    imported.reset();

    auto fromFile = std::make_unique<VarnokMgr>();
    double faults = pageFaults();
    start = Clock::now();
    if (fromFile->readVarnokBinary(&out[0]) != 0) {
        return false;
    }
    round.fileLoad = secondsSince(start);
    round.fileLoadFaults = pageFaults() - faults;
    fromFile.reset();

    std::vector<char> bytes = readBytes(binary);
    const auto size = static_cast<unsigned>(bytes.size());
    auto fromBuffer = std::make_unique<VarnokMgr>();
    faults = pageFaults();
    start = Clock::now();
    if (fromBuffer->readVarnokBinaryBuf(bytes.data(), size) != static_cast<int>(size)) {
        return false;
    }
    round.bufferLoad = secondsSince(start);
    round.bufferLoadFaults = pageFaults() - faults;
    return true;
}

// Heap bytes in use after build() in a child process that does nothing
// else, less those in use before; -1 where that cannot be measured. prepare
// runs first, outside the measure (the caller's buffer of a buffer load).
double childHeap(const std::function<void(std::vector<char>&)>& prepare,
                 const std::function<bool(VarnokMgr&, std::vector<char>&)>& build) {
#ifdef VARNOK_BENCH_CHILD_HEAP
    int fds[2];
    if (pipe(fds) != 0) {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        std::vector<char> input;
        prepare(input);
        const struct mallinfo2 before = mallinfo2();
        auto* mgr = new VarnokMgr;
        double used = -1;
        if (build(*mgr, input)) {
            const struct mallinfo2 after = mallinfo2();
            used = static_cast<double>(after.uordblks + after.hblkhd) -
                   static_cast<double>(before.uordblks + before.hblkhd);
        }
        const ssize_t ignored = ::write(fds[1], &used, sizeof used);
        (void)ignored;
        _exit(0);
    }
    close(fds[1]);
    double used = -1;
    if (child < 0 || read(fds[0], &used, sizeof used) != static_cast<ssize_t>(sizeof used)) {
        used = -1;
    }
    close(fds[0]);
    if (child > 0) {
        waitpid(child, nullptr, 0);
    }
    return used;
#else
    (void)prepare;
    (void)build;
    return -1;
#endif
}

// Mean nanoseconds of radix(cp, 0) over the code points, the median of
// several passes.
double radixNanoseconds(VarnokMgr& mgr, const std::vector<int>& cps) {
    std::vector<double> passes;
    long sum = 0;
    for (int pass = 0; pass < kQueryPasses; ++pass) {
        const Clock::time_point start = Clock::now();
        for (int cp : cps) {
            sum += mgr.radix(cp, 0);
        }
        passes.push_back(secondsSince(start) * 1e9 / static_cast<double>(cps.size()));
    }
    benchmark::DoNotOptimize(sum);
    return median(passes);
}

void reportQueries(benchmark::State& state, const std::vector<char>& bytes) {
    std::vector<char> copy = bytes;
    VarnokMgr mgr;
    mgr.readVarnokBinaryBuf(copy.data(), static_cast<unsigned>(copy.size()));
    std::vector<int> ascending;
    for (int cp = 0; cp < 0x110000; ++cp) {
        if (mgr.getNumVals(cp, norvane::kHanYu) != -1) {
            ascending.push_back(cp);
        }
    }
    std::vector<int> shuffled = ascending;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(20231207));
    state.counters["radix_asc_ns"] = radixNanoseconds(mgr, ascending);
    state.counters["radix_random_ns"] = radixNanoseconds(mgr, shuffled);
    state.counters["code_points"] = static_cast<double>(ascending.size());
}

void reportHeap(benchmark::State& state, const std::string& text, const std::string& binary,
                double fileBytes) {
    const auto none = [](std::vector<char>&) {};
    const double imported = childHeap(none, [&](VarnokMgr& mgr, std::vector<char>&) {
        std::string path = text;
        return mgr.readVarnok(&path[0]) == 0;
    });
    const double fileLoaded = childHeap(none, [&](VarnokMgr& mgr, std::vector<char>&) {
        std::string path = binary;
        return mgr.readVarnokBinary(&path[0]) == 0;
    });
    const double bufferLoaded =
        childHeap([&](std::vector<char>& input) { input = readBytes(binary); },
                  [](VarnokMgr& mgr, std::vector<char>& input) {
                      const auto size = static_cast<unsigned>(input.size());
                      return mgr.readVarnokBinaryBuf(input.data(), size) == static_cast<int>(size);
                  });
    if (imported < 0 || fileLoaded < 0 || bufferLoaded < 0) {
        return;  // not measurable here
    }
    state.counters["heap_import_MiB"] = imported / (1 << 20);
    state.counters["heap_file_load_MiB"] = fileLoaded / (1 << 20);
    state.counters["heap_buffer_load_MiB"] = bufferLoaded / (1 << 20);
    state.counters["heap_import_x_file"] = imported / fileBytes;
    state.counters["heap_file_load_x_file"] = fileLoaded / fileBytes;
    state.counters["heap_buffer_load_x_file"] = bufferLoaded / fileBytes;
}

void loadTable(benchmark::State& state, const std::string& text) {
    const varnok_testing::TempDir scratch;
    const std::string binary = scratch.file("database.bin");
    std::vector<Round> rounds;
    for (auto _ : state) {
        for (int r = 0; r < kWarmUpRounds + kCountedRounds; ++r) {
            Round round;
            if (!runRound(text, binary, round)) {
                state.SkipWithError("a stage of the round failed");
                return;
            }
            if (r >= kWarmUpRounds) {
                rounds.push_back(round);
            }
        }
    }
    std::vector<double> importOverFgets, bufferOverImport, fileOverBuffer;
    for (const Round& r : rounds) {
        importOverFgets.push_back(r.import / r.fgets);
        bufferOverImport.push_back(r.bufferLoad / r.import);
        fileOverBuffer.push_back(r.fileLoad / r.bufferLoad);
    }
    const auto [lowest, highest] =
        std::minmax_element(importOverFgets.begin(), importOverFgets.end());
    state.counters["import_x_fgets"] = median(importOverFgets);
    state.counters["import_x_fgets_lowest"] = *lowest;
    state.counters["import_x_fgets_highest"] = *highest;
    state.counters["buffer_x_import"] = median(bufferOverImport);
    state.counters["file_x_buffer"] = median(fileOverBuffer);
    const auto medianOf = [&](double Round::*stage) {
        std::vector<double> values;
        for (const Round& r : rounds) {
            values.push_back(r.*stage);
        }
        return median(values);
    };
    const auto stageMs = [&](double Round::*stage) { return medianOf(stage) * 1e3; };
    state.counters["fgets_ms"] = stageMs(&Round::fgets);
    state.counters["import_ms"] = stageMs(&Round::import);
    state.counters["write_ms"] = stageMs(&Round::write);
    state.counters["file_load_ms"] = stageMs(&Round::fileLoad);
    state.counters["buffer_load_ms"] = stageMs(&Round::bufferLoad);
    state.counters["file_load_faults"] = medianOf(&Round::fileLoadFaults);
    state.counters["buffer_load_faults"] = medianOf(&Round::bufferLoadFaults);

    const std::vector<char> bytes = readBytes(binary);
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
    reportHeap(state, text, binary, static_cast<double>(bytes.size()));
    reportQueries(state, bytes);
}

// The files to measure: NORVANE_UNIHAN_FILES, else NORVANE_UNIHAN_FILE.
std::vector<std::string> databaseFiles() {
    const char* list = std::getenv("NORVANE_UNIHAN_FILES");
    if (list == nullptr || *list == '\0') {
        list = std::getenv("NORVANE_UNIHAN_FILE");
    }
    std::vector<std::string> files;
    std::string rest = list != nullptr ? list : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string file = rest.substr(0, colon);
        if (!file.empty()) {
            files.push_back(file);
        }
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    }
    return files;
}

// One benchmark per database, named after its file.
const bool registered = [] {
    const std::vector<std::string> files = databaseFiles();
    if (files.empty()) {
        benchmark::RegisterBenchmark("BM_LoadTable", [](benchmark::State& state) {
            state.SkipWithError("NORVANE_UNIHAN_FILE(S) names no file: a real database is needed");
        });
    }
    for (const std::string& file : files) {
        const std::string name = "BM_LoadTable/" + std::filesystem::path(file).filename().string();
        benchmark::RegisterBenchmark(name.c_str(),
                                     [file](benchmark::State& state) {
                                         if (!std::filesystem::exists(file)) {
                                             state.SkipWithError("no such file");
                                             return;
                                         }
                                         loadTable(state, file);
                                     })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
