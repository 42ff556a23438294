// varnok_merge_unihan OUT INPUT...: merges Unicode's own distribution (its
// Unihan.zip, or its Unihan_*.txt files) into one text, as varnok-cli build
// does before its import, so that the real-data tests can run on a copy of
// Unicode's files. OUT appears only when complete.
#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "UnihanMerge.h"

namespace {

using varnok_cli::LineSource;

std::vector<std::unique_ptr<LineSource>> openInputs(int count, char** inputs) {
    std::vector<std::unique_ptr<LineSource>> sources;
    for (int i = 0; i < count; ++i) {
        if (varnok_cli::looksLikeZip(inputs[i])) {
            for (auto& member : varnok_cli::openZipSources(inputs[i])) {
                sources.push_back(std::move(member));
            }
        } else {
            sources.push_back(varnok_cli::openFileSource(inputs[i]));
        }
    }
    return sources;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: varnok_merge_unihan OUT INPUT...\n");
        return 2;
    }
    const std::string out = argv[1];
    const std::string part = out + ".part";
    try {
        std::vector<std::unique_ptr<LineSource>> sources = openInputs(argc - 2, argv + 2);
        std::FILE* file = std::fopen(part.c_str(), "wb");
        if (file == nullptr) {
            throw std::runtime_error("cannot write " + part);
        }
        varnok_cli::MergeStats stats;
        try {
            stats = varnok_cli::mergeByCodePoint(sources, file);
        } catch (...) {
            std::fclose(file);
            throw;
        }
        if (std::fclose(file) != 0 || std::rename(part.c_str(), out.c_str()) != 0) {
            throw std::runtime_error("cannot write " + out);
        }
        std::printf("%s: %llu lines of %llu code points\n", out.c_str(),
                    static_cast<unsigned long long>(stats.lines),
                    static_cast<unsigned long long>(stats.codePoints));
        return 0;
    } catch (const std::exception& e) {
        std::remove(part.c_str());
        std::fprintf(stderr, "varnok_merge_unihan: %s\n", e.what());
        return 1;
    }
}
