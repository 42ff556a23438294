// The baseline that the import is measured against: the file read line by
// line into a 512-byte buffer, the least any line-based import must do.
#ifndef VARNOK_BENCH_BASELINE_H
#define VARNOK_BENCH_BASELINE_H

#include <cstdio>
#include <string>

// Number of lines read, or -1 when the file cannot be opened.
inline long fgetsPass(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        return -1;
    }
    char line[512];
    long lines = 0;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        ++lines;
    }
    std::fclose(file);
    return lines;
}

#endif  // VARNOK_BENCH_BASELINE_H
