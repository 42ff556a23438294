// Benchmarks of the varnok library on the real Unicode Han database 15.0,
// named by NORVANE_UNIHAN_FILE (a plain, unpacked text file).
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
