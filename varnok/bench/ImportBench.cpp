// The text import of the real database, timed alone, and every query over all
// of its code points. (LoadTableBench.cpp sets the import beside the loads.) Each benchmark skips
// with a message when NORVANE_UNIHAN_FILE names no readable file.
//
//   NORVANE_UNIHAN_FILE=unihan-15.0-merged.txt build/bin/varnok_bench
#include <benchmark/benchmark.h>
#include <varnok/VarnokMgr.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

using norvane::VarnokMgr;

#include "Baseline.h"

namespace {

constexpr const char* kNoFile =
    "NORVANE_UNIHAN_FILE names no readable file: the real Unicode Han database is needed";

// The real database's path, or empty.
const std::string& unihanFile() {
    static const std::string path = [] {
        const char* env = std::getenv("NORVANE_UNIHAN_FILE");
        std::FILE* probe = env != nullptr ? std::fopen(env, "rb") : nullptr;
        if (probe == nullptr) {
            return std::string();
        }
        std::fclose(probe);
        return std::string(env);
    }();
    return path;
}

bool importInto(VarnokMgr& mgr, const std::string& path) {
    std::string copy = path;
    return mgr.readVarnok(&copy[0]) == 0;
}

void BM_FgetsPass(benchmark::State& state) {
    if (unihanFile().empty()) {
        state.SkipWithError(kNoFile);
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(fgetsPass(unihanFile()));
    }
}
BENCHMARK(BM_FgetsPass)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9);

void BM_Import(benchmark::State& state) {
    if (unihanFile().empty()) {
        state.SkipWithError(kNoFile);
        return;
    }
    for (auto _ : state) {
        auto mgr = std::make_unique<VarnokMgr>();
        if (!importInto(*mgr, unihanFile())) {
            state.SkipWithError("the import failed");
            return;
        }
        state.PauseTiming();  // leave the destruction out
        mgr.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9);

// The imported database and its code points, ascending and shuffled.
struct Database {
    std::unique_ptr<VarnokMgr> mgr;
    std::vector<int> ascending;
    std::vector<int> shuffled;
};

Database* database() {
    static std::unique_ptr<Database> db = [] {
        std::unique_ptr<Database> made;
        if (unihanFile().empty()) {
            return made;
        }
        made = std::make_unique<Database>();
        made->mgr = std::make_unique<VarnokMgr>();
        if (!importInto(*made->mgr, unihanFile())) {
            made.reset();
            return made;
        }
        for (int cp = 0; cp < 0x110000; ++cp) {
            if (made->mgr->getNumVals(cp, norvane::kHanYu) != -1) {
                made->ascending.push_back(cp);
            }
        }
        made->shuffled = made->ascending;
        std::shuffle(made->shuffled.begin(), made->shuffled.end(), std::mt19937(20231207));
        return made;
    }();
    return db.get();
}

// The database, or null after marking the benchmark skipped.
Database* databaseOrSkip(benchmark::State& state) {
    Database* db = database();
    if (db == nullptr) {
        state.SkipWithError(kNoFile);
    }
    return db;
}

// Reports the mean time of one call, from the calls of each iteration.
void reportPerCall(benchmark::State& state, std::size_t callsPerIteration) {
    state.counters["ns_per_call"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(callsPerIteration),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Runs query over every code point (in the given order) per iteration and
// reports the mean time of one call.
template <typename Query>
void BM_Query(benchmark::State& state, bool shuffled, Query query) {
    Database* db = databaseOrSkip(state);
    if (db == nullptr) {
        return;
    }
    const std::vector<int>& cps = shuffled ? db->shuffled : db->ascending;
    VarnokMgr& mgr = *db->mgr;
    long sum = 0;
    for (auto _ : state) {
        for (int cp : cps) {
            sum += query(mgr, cp);
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(sum);
    reportPerCall(state, cps.size());
    state.counters["calls"] = static_cast<double>(cps.size());
}

// Each query's benchmark is named BM_Query/<query>_<order of the code points>.
BENCHMARK_CAPTURE(BM_Query, RadixPreferred_Ascending, false,
                  [](VarnokMgr& m, int cp) { return m.radix(cp, 0); });
BENCHMARK_CAPTURE(BM_Query, RadixPreferred_Random, true,
                  [](VarnokMgr& m, int cp) { return m.radix(cp, 0); });
BENCHMARK_CAPTURE(BM_Query, StrokePreferred_Random, true,
                  [](VarnokMgr& m, int cp) { return m.stroke(cp, 0); });
BENCHMARK_CAPTURE(BM_Query, RadixUnicode_Random, true,
                  [](VarnokMgr& m, int cp) { return m.radix(cp, norvane::kRSUnicode, 0); });
BENCHMARK_CAPTURE(BM_Query, StrokeZefra_Random, true,
                  [](VarnokMgr& m, int cp) { return m.stroke(cp, norvane::kRSZefra_Japan1_6, 0); });
BENCHMARK_CAPTURE(BM_Query, TotalStrokes_Random, true,
                  [](VarnokMgr& m, int cp) { return m.totalStrokes(cp); });
BENCHMARK_CAPTURE(BM_Query, TotalZefraStrokes_Random, true,
                  [](VarnokMgr& m, int cp) { return m.totalZefraStrokes(cp, 0); });
BENCHMARK_CAPTURE(BM_Query, GetZefraCID_Random, true,
                  [](VarnokMgr& m, int cp) { return m.getZefraCID(cp, 0); });
BENCHMARK_CAPTURE(BM_Query, GetNumVals_Random, true,
                  [](VarnokMgr& m, int cp) { return m.getNumVals(cp, norvane::kMandarin); });
BENCHMARK_CAPTURE(BM_Query, GetkHanYuData_Random, true, [](VarnokMgr& m, int cp) {
    int v = 0, p = 0, pos = 0, virt = 0;
    m.getkHanYuData(static_cast<unsigned>(cp), &v, &p, &pos, &virt);
    return v + p + pos + virt;
});

// The list is the caller's, reused from call to call as an application would.
void BM_GetPronounceData_Random(benchmark::State& state) {
    std::vector<std::string> list;
    BM_Query(state, true, [&list](VarnokMgr& m, int cp) {
        list.clear();
        return static_cast<int>(m.getPronounceData(list, cp, norvane::kMandarin).size());
    });
}
BENCHMARK(BM_GetPronounceData_Random);

void BM_GetUTF32ForCID(benchmark::State& state) {
    Database* db = databaseOrSkip(state);
    if (db == nullptr) {
        return;
    }
    long sum = 0;
    constexpr unsigned kCids = 23058;
    for (auto _ : state) {
        for (unsigned cid = 0; cid < kCids; ++cid) {
            sum += db->mgr->getUTF32ForCID(cid);
        }
    }
    benchmark::DoNotOptimize(sum);
    reportPerCall(state, kCids);
}
BENCHMARK(BM_GetUTF32ForCID);

}  // namespace
