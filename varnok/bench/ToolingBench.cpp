// Benchmarks of the tools' whole-database operations on the default
// database (Unicode 17.0, built into the build tree): opening its image
// held in memory, as every front end does (the check, then the library's
// load), the reverse lookup and the export, as `varnok-cli find` and
// `varnok-cli export` run them. VARNOK_DB names another database. Goal: a
// whole-database find within 50 ms.
//
//   varnok_bench --benchmark_filter='Tooling|OpenDatabaseImage' --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "TestFiles.h"
#include "VarnokTooling.h"

namespace {

namespace tooling = varnok_tooling;

std::string databasePath() {
    const char* chosen = std::getenv("VARNOK_DB");
    return chosen != nullptr ? chosen : VARNOK_BENCH_DEFAULT_DATABASE;
}

tooling::Database* database() {
    static const std::unique_ptr<tooling::Database> db =
        []() -> std::unique_ptr<tooling::Database> {
        if (!std::filesystem::exists(databasePath())) {
            return nullptr;
        }
        return std::make_unique<tooling::Database>(tooling::openDatabase(databasePath()));
    }();
    return db.get();
}

bool skipWithoutDatabase(benchmark::State& state) {
    if (database() == nullptr) {
        state.SkipWithError("the default database is not built (or VARNOK_DB names no file)");
        return true;
    }
    return false;
}

// The whole open of an image already in memory: what `open()` of the
// JavaScript package and Database.from_bytes of the Python module pay.
void BM_OpenDatabaseImage(benchmark::State& state) {
    if (skipWithoutDatabase(state)) {
        return;
    }
    const std::string image = varnok_testing::readFile(databasePath());
    for (auto _ : state) {
        const tooling::Database db =
            tooling::openDatabaseImage(image.data(), image.size(), "bench");
        benchmark::DoNotOptimize(db.counts.codePoints);
    }
    state.counters["bytes"] = static_cast<double>(image.size());
}
BENCHMARK(BM_OpenDatabaseImage)->Unit(benchmark::kMillisecond);

void runFind(benchmark::State& state, const tooling::FindQuery& query) {
    if (skipWithoutDatabase(state)) {
        return;
    }
    std::size_t found = 0;
    for (auto _ : state) {
        found = tooling::find(*database(), query).codePoints.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
    state.counters["code_points"] = static_cast<double>(database()->counts.codePoints);
}

void ToolingFindRadicalStrokes(benchmark::State& state) {
    tooling::FindQuery query;
    query.radical = 85;  // water
    query.strokes = 5;
    runFind(state, query);
}
BENCHMARK(ToolingFindRadicalStrokes)->Unit(benchmark::kMillisecond);

void ToolingFindRadicalAnySource(benchmark::State& state) {
    tooling::FindQuery query;
    query.radical = 85;
    query.source = tooling::FindQuery::kAnySource;
    runFind(state, query);
}
BENCHMARK(ToolingFindRadicalAnySource)->Unit(benchmark::kMillisecond);

// The costliest condition: every reading of every list is compared, as
// people type readings (folded: case, tone marks) or byte for byte.
void ToolingFindReading(benchmark::State& state) {
    tooling::FindQuery query;
    query.reading = "shuǐ";
    runFind(state, query);
}
BENCHMARK(ToolingFindReading)->Unit(benchmark::kMillisecond);

void ToolingFindReadingAnyTone(benchmark::State& state) {
    tooling::FindQuery query;
    query.reading = "hao";
    runFind(state, query);
}
BENCHMARK(ToolingFindReadingAnyTone)->Unit(benchmark::kMillisecond);

void ToolingFindReadingExact(benchmark::State& state) {
    tooling::FindQuery query;
    query.reading = "shuǐ";
    query.exactReading = true;
    runFind(state, query);
}
BENCHMARK(ToolingFindReadingExact)->Unit(benchmark::kMillisecond);

void runExport(benchmark::State& state, bool csv) {
    if (skipWithoutDatabase(state)) {
        return;
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string document = csv ? tooling::csvHeader() : "[";
        for (const tooling::BlockInfo& block : database()->blocks) {
            for (std::int64_t cp = block.first; cp <= block.last; ++cp) {
                const tooling::CharacterData data =
                    tooling::lookUpCharacter(database()->mgr, static_cast<char32_t>(cp));
                document += csv ? tooling::csvRow(data) : tooling::toJson(data).dump() + ",\n";
            }
        }
        bytes = document.size();
        benchmark::DoNotOptimize(document.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void ToolingExportJson(benchmark::State& state) {
    runExport(state, false);
}
BENCHMARK(ToolingExportJson)->Unit(benchmark::kMillisecond);

void ToolingExportCsv(benchmark::State& state) {
    runExport(state, true);
}
BENCHMARK(ToolingExportCsv)->Unit(benchmark::kMillisecond);

}  // namespace
