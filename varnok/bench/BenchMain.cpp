// Benchmarks of the varnok library on a real Unicode Han database (15.0 or
// 17.0), named by NORVANE_UNIHAN_FILE (a plain, unpacked text file); the
// load table also takes several, in NORVANE_UNIHAN_FILES.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
