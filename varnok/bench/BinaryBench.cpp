// Benchmarks of the binary database on the real Unicode Han database 15.0:
// writing it, loading it from a file and from a buffer, and, in the same run
// for comparison, importing the text it was made from. Each load reports the
// heap the loaded database holds ("heap_bytes", where the C library can tell)
// and the binary file's size ("file_bytes").
//
// Run with repetitions for medians, e.g.
//   varnok_bench --benchmark_filter=Binary --benchmark_repetitions=7
#include <benchmark/benchmark.h>
#include <varnok/VarnokMgr.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

using norvane::VarnokMgr;

std::string unihanFile() {
    const char* path = std::getenv("NORVANE_UNIHAN_FILE");
    return path != nullptr && std::filesystem::exists(path) ? path : std::string();
}

// Heap bytes in use, or -1 where the C library cannot tell.
double heapInUse() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
#else
    return -1;
#endif
}

// The real database written in binary form, made once per run: its file
// (removed at exit) and its bytes.
class BinaryDatabase {
  public:
    static const BinaryDatabase* get() {
        static const std::unique_ptr<BinaryDatabase> db = make();
        return db.get();
    }
    ~BinaryDatabase() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }

    std::string path() const { return path_.string(); }
    const std::vector<char>& bytes() const { return bytes_; }

  private:
    static std::unique_ptr<BinaryDatabase> make() {
        std::string text = unihanFile();
        if (text.empty()) {
            return nullptr;
        }
        std::unique_ptr<BinaryDatabase> db(new BinaryDatabase);
        std::random_device seed;
        db->path_ = std::filesystem::temp_directory_path() /
                    ("varnok-bench-" + std::to_string(seed()) + ".bin");
        VarnokMgr mgr;
        std::string out = db->path();
        if (mgr.readVarnok(text.data()) != 0 || mgr.write(out.data(), 1) != 0) {
            return nullptr;
        }
        std::ifstream in(db->path_, std::ios::binary);
        db->bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return db;
    }

    std::filesystem::path path_;
    std::vector<char> bytes_;
};

// Runs load on a new handle in each iteration, timing the load alone, and
// reports the heap the loaded database holds.
template <class Load>
void timeLoads(benchmark::State& state, Load load) {
    for (auto _ : state) {
        state.PauseTiming();
        auto mgr = std::make_unique<VarnokMgr>();
        state.ResumeTiming();
        if (!load(*mgr)) {
            state.SkipWithError("the load failed");
            break;
        }
        state.PauseTiming();
        mgr.reset();
        state.ResumeTiming();
    }
    const double before = heapInUse();
    VarnokMgr mgr;
    load(mgr);
    if (before >= 0) {
        state.counters["heap_bytes"] = heapInUse() - before;
    }
}

void BM_BinaryTextImport(benchmark::State& state) {
    std::string text = unihanFile();
    if (text.empty()) {
        state.SkipWithError("NORVANE_UNIHAN_FILE is unset or missing");
        return;
    }
    timeLoads(state, [&](VarnokMgr& mgr) { return mgr.readVarnok(text.data()) == 0; });
}

void BM_BinaryWrite(benchmark::State& state) {
    const BinaryDatabase* db = BinaryDatabase::get();
    if (db == nullptr) {
        state.SkipWithError("NORVANE_UNIHAN_FILE is unset, missing or did not import");
        return;
    }
    VarnokMgr mgr;
    std::string path = db->path();
    mgr.readVarnokBinary(path.data());
    std::string out = path + ".out";
    for (auto _ : state) {
        if (mgr.write(out.data(), 1) != 0) {
            state.SkipWithError("the write failed");
            break;
        }
    }
    std::remove(out.c_str());
    state.counters["file_bytes"] = static_cast<double>(db->bytes().size());
}

void BM_BinaryLoadFile(benchmark::State& state) {
    const BinaryDatabase* db = BinaryDatabase::get();
    if (db == nullptr) {
        state.SkipWithError("NORVANE_UNIHAN_FILE is unset, missing or did not import");
        return;
    }
    std::string path = db->path();
    timeLoads(state, [&](VarnokMgr& mgr) { return mgr.readVarnokBinary(path.data()) == 0; });
    state.counters["file_bytes"] = static_cast<double>(db->bytes().size());
}

void BM_BinaryLoadBuffer(benchmark::State& state) {
    const BinaryDatabase* db = BinaryDatabase::get();
    if (db == nullptr) {
        state.SkipWithError("NORVANE_UNIHAN_FILE is unset, missing or did not import");
        return;
    }
    std::vector<char> buffer = db->bytes();
    const auto size = static_cast<unsigned>(buffer.size());
    timeLoads(state, [&](VarnokMgr& mgr) {
        return mgr.readVarnokBinaryBuf(buffer.data(), size) == static_cast<int>(size);
    });
    state.counters["file_bytes"] = static_cast<double>(size);
}

}  // namespace

BENCHMARK(BM_BinaryTextImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinaryWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinaryLoadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinaryLoadBuffer)->Unit(benchmark::kMillisecond);
