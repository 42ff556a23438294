// build: the Unihan distribution, merged by code point, imported and
// written as a binary database or a listing.
#include <varnok/VarnokMgr.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "Commands.h"
#include "Platform.h"
#include "TempFiles.h"
#include "UnihanMerge.h"

namespace varnok_cli {

namespace fs = std::filesystem;
using varnok_tooling::TempFile;
namespace tooling = varnok_tooling;

namespace {

// Every input once: the same file under two names would give each of its
// lines twice.
void refuseRepeatedInputs(const std::vector<std::string>& inputs) {
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            std::error_code ec;
            if (inputs[i] == inputs[j] ||
                fs::equivalent(fs::u8path(inputs[i]), fs::u8path(inputs[j]), ec)) {
                throw tooling::ArgumentError("build: " + inputs[i] + " is given twice");
            }
        }
    }
}

std::vector<std::unique_ptr<LineSource>> openSources(const std::vector<std::string>& inputs) {
    std::vector<std::unique_ptr<LineSource>> sources;
    for (const std::string& input : inputs) {
        if (looksLikeZip(input)) {
            for (auto& member : openZipSources(input)) {
                sources.push_back(std::move(member));
            }
        } else {
            sources.push_back(openFileSource(input));
        }
    }
    return sources;
}

MergeStats mergeInto(const std::string& path, std::vector<std::unique_ptr<LineSource>>& sources) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        throw tooling::FileError("build: cannot write " + path);
    }
    MergeStats stats;
    try {
        stats = mergeByCodePoint(sources, out);
    } catch (...) {
        std::fclose(out);
        throw;
    }
    if (std::fclose(out) != 0) {
        throw tooling::FileError("build: cannot write " + path);
    }
    return stats;
}

std::string places(const std::vector<LinePlace>& first, std::uint64_t count) {
    std::string out;
    for (const LinePlace& place : first) {
        out += (out.empty() ? "" : ", ") + place.source + " line " + std::to_string(place.line);
    }
    return out + (count > first.size() ? ", ..." : "");
}

// "U+4E3D 丽", the character left out where a terminal cannot show it. A
// data line may name a value wider than char32_t, which shows nothing.
std::string codePointAndCharacter(std::uint64_t cp) {
    const std::string shown =
        cp <= 0x10FFFF ? tooling::printableForm(static_cast<char32_t>(cp)) : "";
    return tooling::formatCodePoint(static_cast<char32_t>(cp)) + (shown.empty() ? "" : " " + shown);
}

// What the input held that the binary database does not keep, each kind
// with its count and first code points.
std::string formatUnkept(const tooling::UnkeptTally& unkept) {
    std::string out;
    for (std::size_t k = 0; k < tooling::kUnkeptKinds; ++k) {
        const auto kind = static_cast<tooling::UnkeptKind>(k);
        const tooling::UnkeptTally::Kind& tally = unkept[kind];
        if (tally.values == 0) {
            continue;
        }
        std::string first;
        for (std::uint64_t cp : tally.first) {
            first += (first.empty() ? "" : ", ") + codePointAndCharacter(cp);
        }
        out += "  " + std::string(tooling::describeUnkept(kind)) + ": " +
               tooling::withThousands(tally.values) + " on " +
               tooling::withThousands(tally.codePoints) +
               (tally.codePoints == 1 ? " code point (" : " code points (") + first +
               (tally.codePoints > tally.first.size() ? ", ...)\n" : ")\n");
    }
    return out.empty() ? "" : "not kept in the binary database:\n" + out;
}

// Fields Unicode retired are no fault of the input: a note, not a warning.
std::string formatRetiredFields(unsigned fieldsSeen) {
    std::string absent;
    for (std::size_t field = 0; field < tooling::kPropertyNames.size(); ++field) {
        const char* retired = tooling::retiredIn(field);
        if (retired != nullptr && (fieldsSeen & (1u << field)) == 0) {
            absent += std::string(absent.empty() ? "" : ", ") + tooling::kPropertyNames[field] +
                      " (retired in " + retired + ")";
        }
    }
    return absent.empty()
               ? ""
               : "note: fields that Unicode retired are absent, as in current data: " + absent +
                     "\n";
}

// What was read: warnings always, the counts on request.
void reportWhatWasRead(const MergeStats& stats, tooling::Database& db, bool counts) {
    if (stats.longLines > 0) {
        reportError("warning: " + tooling::withThousands(stats.longLines) + " line" +
                    (stats.longLines == 1 ? "" : "s") +
                    " longer than 511 characters passed over: " +
                    places(stats.firstLongLines, stats.longLines));
    }
    if (stats.duplicates > 0) {
        reportError("warning: " + tooling::withThousands(stats.duplicates) +
                    " line(s) repeat what an earlier input gave for their code point, kept once: " +
                    places(stats.firstDuplicates, stats.duplicates));
    }
    for (std::size_t field = 0; field < tooling::kPropertyNames.size(); ++field) {
        if ((stats.fieldsSeen & (1u << field)) == 0 && tooling::retiredIn(field) == nullptr) {
            reportError(std::string("warning: no ") + tooling::kPropertyNames[field] +
                        " field in the input");
        }
    }
    if (!counts) {
        return;
    }
    tooling::describeImport(db, stats.runs);
    std::fprintf(stderr, "varnok-cli: read%s:\nblocks                %s\n%s",
                 stats.unicodeVersion.empty() ? "" : (" Unicode " + stats.unicodeVersion).c_str(),
                 tooling::withThousands(db.blocks.size()).c_str(),
                 tooling::formatCounts(db.counts).c_str());
    std::fprintf(stderr, "%s%s", formatUnkept(stats.unkept).c_str(),
                 formatRetiredFields(stats.fieldsSeen).c_str());
}

}  // namespace

int runBuild(const CommandLine& line) {
    const std::string output =
        line.output ? *line.output : (line.listing ? "varnok-listing.txt" : "varnok.bin");
    const bool toStdout = output == "-";
    if (toStdout && !line.listing && isTerminal(stdout)) {
        reportError("build: will not write a binary database to a terminal; use -o FILE");
        return kExitFailure;
    }
    refuseRepeatedInputs(line.operands);
    // Open every input first, so that a missing file stops the build before
    // any work is done.
    std::vector<std::unique_ptr<LineSource>> sources = openSources(line.operands);
    // A whole release builds in under a second: no progress display, but
    // on a terminal the summary of what was read.
    const bool onTerminal = isTerminal(stderr);
    tooling::Database db;
    norvane::VarnokMgr& mgr = db.mgr;
    MergeStats stats;
    {
        // The library imports from a path: the merged text goes to a
        // temporary file, one in memory where the system allows, so that
        // not even a killed build leaves it behind.
        TempFile merged(".txt");
        stats = mergeInto(merged.path(), sources);
        sources.clear();
        if (stats.lines == 0) {
            throw tooling::DataError(
                "build: the input holds no Unihan data lines (lines beginning with U+)");
        }
        if (mgr.readVarnok(merged.mutablePath()) != 0) {
            throw tooling::FileError("build: cannot read the merged text " + merged.path());
        }
    }
    if (toStdout) {
        TempFile staged(line.listing ? ".txt" : ".bin");
        if (mgr.write(staged.mutablePath(), line.listing ? 0 : 1) != 0) {
            throw tooling::LimitError(
                "build: the database exceeds the limits of the binary format");
        }
        copyToStdout(staged.path());
    } else {
        varnok_tooling::writeDatabaseFile(mgr, output, !line.listing, line.operands);
    }
    reportWhatWasRead(stats, db, line.verbose || onTerminal);
    if (onTerminal && !toStdout) {
        reportError("wrote " + output);
    }
    return kExitSuccess;
}

}  // namespace varnok_cli
