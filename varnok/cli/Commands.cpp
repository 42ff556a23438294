// build, query, cid, info and dump.
#include "Commands.h"

#include <varnok/VarnokMgr.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <vector>

#include "CharacterReport.h"
#include "Database.h"
#include "Platform.h"
#include "UnihanMerge.h"
#include "Utf8.h"

namespace varnok_cli {

namespace {

// Copies a file to standard output; false when it cannot be read or written.
bool copyToStdout(const std::string& path) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) {
        return false;
    }
    setBinaryMode(stdout);
    std::vector<char> buffer(64 * 1024);
    bool ok = true;
    std::size_t got;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) {
        if (std::fwrite(buffer.data(), 1, got, stdout) != got) {
            ok = false;
            break;
        }
    }
    ok = ok && !std::ferror(in);
    std::fclose(in);
    return std::fflush(stdout) == 0 && ok;
}

std::string databasePath(const CommandLine& line, const std::string& exePath) {
    return line.db ? *line.db : defaultDatabasePath(exePath);
}

// Progress on standard error, when it is a terminal; redrawn at most ten
// times a second.
class Progress {
  public:
    Progress() : enabled_(isTerminal(stderr)) {}
    ~Progress() { clear(); }

    void show(const std::string& text, bool force = false) {
        if (!enabled_) {
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        if (!force && now - lastDraw_ < std::chrono::milliseconds(100)) {
            return;
        }
        lastDraw_ = now;
        std::string shown = text.substr(0, 78);
        const std::size_t pad = width_ > shown.size() ? width_ - shown.size() : 0;
        std::fprintf(stderr, "\r%s%s", shown.c_str(), std::string(pad, ' ').c_str());
        std::fflush(stderr);
        width_ = shown.size();
    }
    void clear() {
        if (enabled_ && width_ > 0) {
            std::fprintf(stderr, "\r%s\r", std::string(width_, ' ').c_str());
            std::fflush(stderr);
            width_ = 0;
        }
    }
    bool enabled() const { return enabled_; }

  private:
    bool enabled_;
    std::size_t width_ = 0;
    std::chrono::steady_clock::time_point lastDraw_{};
};

int runBuild(const CommandLine& line) {
    const std::string output =
        line.output ? *line.output : (line.listing ? "varnok-listing.txt" : "varnok.bin");
    const bool toStdout = output == "-";
    if (toStdout && !line.listing && isTerminal(stdout)) {
        reportError("build: will not write a binary database to a terminal; use -o FILE");
        return kExitFailure;
    }

    // Open every input first, so that a missing file stops the build before
    // any work is done.
    std::vector<std::unique_ptr<LineSource>> sources;
    for (const std::string& input : line.inputs) {
        if (looksLikeZip(input)) {
            for (auto& member : openZipSources(input)) {
                sources.push_back(std::move(member));
            }
        } else {
            sources.push_back(openFileSource(input));
        }
    }

    norvane::VarnokMgr mgr;
    Progress progress;
    {
        // The library imports from a path: the merged text goes to a
        // temporary file (portable, and the import may read it as it likes).
        TempFile merged(".txt");
        std::FILE* out = std::fopen(merged.path().c_str(), "wb");
        if (out == nullptr) {
            reportError("build: cannot write " + merged.path());
            return kExitFailure;
        }
        MergeStats stats;
        try {
            stats = mergeByCodePoint(
                sources, out,
                [&](std::uint64_t consumed, std::uint64_t total, std::uint64_t codePoints) {
                    std::string text = "merging: " + std::to_string(codePoints) + " code points";
                    if (total > 0) {
                        text +=
                            ", " +
                            std::to_string(std::min<std::uint64_t>(100, consumed * 100 / total)) +
                            "%";
                    }
                    progress.show(text);
                });
        } catch (...) {
            std::fclose(out);
            throw;
        }
        sources.clear();
        if (std::fclose(out) != 0) {
            reportError("build: cannot write " + merged.path());
            return kExitFailure;
        }
        if (stats.lines == 0) {
            progress.clear();
            reportError("build: the input holds no Unihan data lines (lines beginning with U+)");
            return kExitFailure;
        }
        progress.show("importing " + std::to_string(stats.codePoints) + " code points...", true);
        if (mgr.readVarnok(merged.mutablePath()) != 0) {
            progress.clear();
            reportError("build: cannot read the merged text " + merged.path());
            return kExitFailure;
        }
    }

    progress.show(
        std::string("writing the ") + (line.listing ? "listing" : "binary database") + "...", true);
    std::unique_ptr<TempFile> staged;
    std::string target = output;
    if (toStdout) {
        staged = std::make_unique<TempFile>(line.listing ? ".txt" : ".bin");
        target = staged->path();
    }
    if (mgr.write(&target[0], line.listing ? 0 : 1) != 0) {
        progress.clear();
        reportError("build: cannot write " + output +
                    (line.listing ? std::string()
                                  : " (not writable, or the database exceeds the limits of the "
                                    "binary format)"));
        return kExitFailure;
    }
    progress.clear();
    if (toStdout && !copyToStdout(target)) {
        reportError("build: cannot write to standard output");
        return kExitFailure;
    }
    if (progress.enabled() && !toStdout) {
        std::fprintf(stderr, "varnok-cli: wrote %s\n", output.c_str());
    }
    return kExitSuccess;
}

// The code points of the tokens on standard input, queried as they come.
template <typename Visit>
int forEachStdinCodePoint(Visit visit) {
    int status = kExitSuccess;
    std::string token;
    std::uint64_t index = 0;
    while (std::cin >> token) {
        ++index;
        std::vector<char32_t> codePoints;
        const std::string problem = codePointsOf(token, codePoints);
        if (!problem.empty()) {
            reportError("query: standard input, token " + std::to_string(index) + ": " + problem);
            status = kExitFailure;
            continue;
        }
        for (char32_t cp : codePoints) {
            status = std::max(status, visit(cp));
        }
    }
    return status;
}

int runQuery(const CommandLine& line, const std::string& exePath) {
    norvane::VarnokMgr mgr;
    openDatabase(mgr, databasePath(line, exePath));
    bool first = true;
    if (line.json) {
        std::fputs("[", stdout);
    }
    const auto visit = [&](char32_t cp) -> int {
        const CharacterData data = lookUpCharacter(mgr, cp);
        if (line.json) {
            std::fputs(first ? "\n" : ",\n", stdout);
            std::fputs(formatJson(data).c_str(), stdout);
        } else {
            std::fputs(first ? "" : "\n", stdout);
            std::fputs(formatReadable(data).c_str(), stdout);
        }
        first = false;
        if (!data.found) {
            reportError(formatCodePoint(cp) + ": no data");
            return kExitNoData;
        }
        return kExitSuccess;
    };
    int status = kExitSuccess;
    for (const QueryTarget& target : line.targets) {
        status = std::max(
            status, target.fromStdin ? forEachStdinCodePoint(visit) : visit(target.codePoint));
    }
    if (line.json) {
        std::fputs(first ? "]\n" : "\n]\n", stdout);
    }
    std::fflush(stdout);
    return status;
}

int runCid(const CommandLine& line, const std::string& exePath) {
    norvane::VarnokMgr mgr;
    openDatabase(mgr, databasePath(line, exePath));
    int status = kExitSuccess;
    for (unsigned cid : line.cids) {
        const int cp = mgr.getUTF32ForCID(cid);
        if (cp < 0) {
            reportError("CID " + std::to_string(cid) + ": no code point");
            status = kExitNoData;
            continue;
        }
        std::string text = std::to_string(cid) + "\t" + formatCodePoint(static_cast<char32_t>(cp));
        if (isPrintable(static_cast<char32_t>(cp))) {
            text += "\t" + encodeUtf8(static_cast<char32_t>(cp));
        }
        std::puts(text.c_str());
    }
    std::fflush(stdout);
    return status;
}

std::string withThousands(std::uint64_t n) {
    std::string digits = std::to_string(n);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) {
        digits.insert(static_cast<std::size_t>(i), ",");
    }
    return digits;
}

int runInfo(const CommandLine& line, const std::string& exePath) {
    norvane::VarnokMgr mgr;
    const std::string path = databasePath(line, exePath);
    const bool binary = openDatabase(mgr, path);

    // The binary form is the one place where the whole database stands
    // written out: block ranges, list lengths and the version pair, none of
    // which the queries can tell exactly.
    TempFile image(".bin");
    if (mgr.write(image.mutablePath(), 1) != 0) {
        reportError("info: cannot summarise " + path +
                    " (it exceeds the limits of the binary format, or " + image.path() +
                    " cannot be written)");
        return kExitFailure;
    }
    std::string error;
    const std::optional<DatabaseSummary> summary =
        summarizeBinaryImage(readWholeFile(image.path()), error);
    if (!summary) {
        reportError("info: cannot summarise " + path + ": " + error);
        return kExitFailure;
    }

    std::uint64_t codePoints = 0;
    for (const BlockSummary& block : summary->blocks) {
        if (block.last >= block.first) {
            codePoints +=
                static_cast<std::uint64_t>(static_cast<std::int64_t>(block.last) - block.first + 1);
        }
    }
    std::string out;
    out += "database              " + path + (binary ? " (binary)" : " (text)") + "\n";
    out += "version               " + std::to_string(summary->versionFirst) + "." +
           std::to_string(summary->versionSecond) + "\n";
    out += "blocks                " + withThousands(summary->blocks.size()) + "\n";
    for (const BlockSummary& block : summary->blocks) {
        char row[128];
        const std::uint64_t span =
            block.last >= block.first ? static_cast<std::uint64_t>(
                                            static_cast<std::int64_t>(block.last) - block.first + 1)
                                      : 0;
        std::snprintf(row, sizeof row, "  %-9s %-9s %8s code point%s\n",
                      formatCodePoint(static_cast<char32_t>(block.first)).c_str(),
                      formatCodePoint(static_cast<char32_t>(block.last)).c_str(),
                      withThousands(span).c_str(), span == 1 ? "" : "s");
        out += row;
    }
    out += "code points           " + withThousands(codePoints) + "\n";
    out += "character records     " + withThousands(summary->records) + "\n";
    out += "radical-stroke values " + withThousands(summary->radicalStrokeEntries) + "\n";
    out += "CID entries           " + withThousands(summary->cidEntries) + "\n";
    const std::uint64_t readings =
        summary->readings[0] + summary->readings[1] + summary->readings[2] + summary->readings[3];
    out += "readings              " + withThousands(readings) + " (kHanyuPinlu " +
           withThousands(summary->readings[0]) + ", kJapaneseKun " +
           withThousands(summary->readings[1]) + ", kJapaneseOn " +
           withThousands(summary->readings[2]) + ", kMandarin " +
           withThousands(summary->readings[3]) + ")\n";
    out += "HanYu positions       " + withThousands(summary->positionsWithData) + "\n";
    std::fputs(out.c_str(), stdout);
    std::fflush(stdout);
    return kExitSuccess;
}

int runDump(const CommandLine& line, const std::string& exePath) {
    norvane::VarnokMgr mgr;
    openDatabase(mgr, databasePath(line, exePath));
    TempFile listing(".txt");
    if (mgr.write(listing.mutablePath(), 0) != 0) {
        reportError("dump: cannot write the listing to " + listing.path());
        return kExitFailure;
    }
    if (!copyToStdout(listing.path())) {
        reportError("dump: cannot write to standard output");
        return kExitFailure;
    }
    return kExitSuccess;
}

}  // namespace

void reportError(const std::string& message) {
    std::fflush(stdout);  // keep the order of output and messages on a shared terminal
    std::fprintf(stderr, "varnok-cli: %s\n", message.c_str());
}

int runCommand(const CommandLine& line, const std::string& exePath) {
    switch (line.command) {
        case Command::kBuild:
            return runBuild(line);
        case Command::kQuery:
            return runQuery(line, exePath);
        case Command::kCid:
            return runCid(line, exePath);
        case Command::kInfo:
            return runInfo(line, exePath);
        case Command::kDump:
            return runDump(line, exePath);
        case Command::kNone:
        case Command::kHelp:
        case Command::kVersion:
            break;
    }
    return kExitFailure;
}

}  // namespace varnok_cli
