// query, cid, info, dump, find and export, and what they share.
#include "Commands.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "Platform.h"
#include "TempFiles.h"
#include "UnihanText.h"

namespace varnok_cli {

namespace fs = std::filesystem;
namespace tooling = varnok_tooling;

namespace {

// Runs visit on every operand, standard input's tokens for "-" or when there
// is no operand. A malformed operand is reported with its place and the
// others still run; the command's help is named once at the end.
template <typename Visit>
int forEachOperand(const CommandLine& line, Visit visit) {
    int status = kExitSuccess;
    bool malformed = false;
    const auto visitToken = [&](const std::string& token, const std::string& where) {
        try {
            status = std::max(status, visit(token, where));
        } catch (const tooling::ArgumentError& e) {
            reportError(where + e.what());
            status = std::max(status, exitStatusFor(e.kind()));
            malformed = true;
        }
    };
    const auto fromStdin = [&] {
        std::string token;
        unsigned long index = 0;
        while (std::cin >> token) {
            // A byte order mark, which Windows editors may write at the start
            // of a file, belongs to no token.
            if (index == 0 && token.compare(0, 3, tooling::kUtf8ByteOrderMark) == 0) {
                token.erase(0, 3);
                if (token.empty()) {
                    continue;
                }
            }
            visitToken(token, "standard input, token " + std::to_string(++index) + ": ");
        }
    };
    if (line.operands.empty()) {
        fromStdin();
    }
    for (std::size_t i = 0; i < line.operands.size(); ++i) {
        if (line.operands[i] == "-") {
            fromStdin();
        } else {
            visitToken(line.operands[i], "argument " + std::to_string(i + 1) + ": ");
        }
    }
    if (malformed) {
        reportHelpHint(line.command);
    }
    return status;
}

// JSON output as one array, an element at a time.
class JsonArray {
  public:
    explicit JsonArray(bool enabled) : enabled_(enabled) {
        if (enabled_) {
            writeOut("[");
        }
    }
    template <typename Json>
    void add(const Json& element) {
        writeOut((first_ ? "\n" : ",\n") + element.dump());
        first_ = false;
    }
    void close() {
        if (enabled_) {
            writeOut(first_ ? "]\n" : "\n]\n");
        }
    }

  private:
    bool enabled_;
    bool first_ = true;
};

// The records of a command's output, readable or JSON, and the stretches of
// code points without data between them.
class RecordOutput {
  public:
    explicit RecordOutput(bool json) : json_(json), array_(json) {}

    void record(const tooling::CharacterData& data) {
        if (json_) {
            array_.add(tooling::toJson(data));
        } else {
            writeOut((first_ ? "" : "\n") + tooling::readableForm(data));
        }
        first_ = false;
    }
    // first..last hold no data; one line for the whole stretch.
    void gap(char32_t first, char32_t last) {
        std::string span = tooling::formatCodePoint(first);
        if (last != first) {
            span += ".." + tooling::formatCodePoint(last) + " (" +
                    tooling::withThousands(last - first + 1) + " code points)";
        }
        if (!json_) {
            writeOut((first_ ? "" : "\n") + span + "\n  no data\n");
            first_ = false;
        }
        reportError(span + ": no data");
    }
    void close() { array_.close(); }

  private:
    bool json_;
    bool first_ = true;
    JsonArray array_;
};

// Shows every code point of range: a single one as a record even without
// data, a longer range as the records with data and one line per gap.
// Returns kExitNoData when any of it has no data.
int showRange(tooling::Database& db, tooling::CodePointRange range, RecordOutput& out) {
    bool anyGap = false;
    std::optional<char32_t> gapStart;
    for (std::uint64_t cp = range.first; cp <= range.last; ++cp) {
        const tooling::CharacterData data =
            tooling::lookUpCharacter(db.mgr, static_cast<char32_t>(cp));
        if (data.found || range.first == range.last) {
            if (gapStart) {
                out.gap(*gapStart, static_cast<char32_t>(cp - 1));
                gapStart.reset();
            }
            out.record(data);
            if (!data.found) {
                reportError(tooling::formatCodePoint(range.first) + ": no data");
            }
            anyGap = anyGap || !data.found;
        } else if (!gapStart) {
            gapStart = static_cast<char32_t>(cp);
            anyGap = true;
        }
    }
    if (gapStart) {
        out.gap(*gapStart, range.last);
    }
    return anyGap ? kExitNoData : kExitSuccess;
}

// A bare hexadecimal number reads as characters; say what was probably meant.
void hintAtNotation(const std::string& token, const std::string& where) {
    if (const std::optional<std::string> hint = tooling::notationHint(token)) {
        reportError(where + "'" + token + "' reads as " + std::to_string(token.size()) +
                    " characters; " + *hint);
    }
}

int runQuery(const CommandLine& line, tooling::Database& db) {
    RecordOutput out(line.json);
    const int status =
        forEachOperand(line, [&](const std::string& token, const std::string& where) {
            hintAtNotation(token, where);
            int result = kExitSuccess;
            for (const tooling::CodePointRange& range : tooling::codePointRangesOf(token)) {
                result = std::max(result, showRange(db, range, out));
            }
            return result;
        });
    out.close();
    return status;
}

int runCid(const CommandLine& line, tooling::Database& db) {
    JsonArray json(line.json);
    const int status = forEachOperand(line, [&](const std::string& token, const std::string&) {
        const unsigned cid = tooling::cidOf(token);
        const int cp = db.mgr.getUTF32ForCID(cid);
        if (line.json) {
            json.add(tooling::cidJson(cid, cp));
        } else {
            writeOut(tooling::cidLine(cid, cp));
        }
        if (cp < 0) {
            reportError("CID " + std::to_string(cid) + ": no code point");
            return static_cast<int>(kExitNoData);
        }
        return static_cast<int>(kExitSuccess);
    });
    json.close();
    return status;
}

int runDump(tooling::Database& db) {
    tooling::TempFile listing(".txt");
    if (db.mgr.write(listing.mutablePath(), 0) != 0) {
        throw tooling::FileError("dump: cannot write the listing to " + listing.path());
    }
    copyToStdout(listing.path());
    return kExitSuccess;
}

int runFind(const CommandLine& line, tooling::Database& db) {
    JsonArray json(line.json);
    const std::vector<char32_t> found = tooling::find(db, line.find);
    for (char32_t cp : found) {
        if (line.json) {
            json.add(tooling::toJson(tooling::lookUpCharacter(db.mgr, cp)));
        } else {
            writeOut(tooling::codePointLine(cp));
        }
    }
    json.close();
    return found.empty() ? kExitNoData : kExitSuccess;
}

// The records with data that a selection names, in its order; without a
// selection, the whole database.
std::vector<tooling::CodePointRange> exportSelection(const CommandLine& line,
                                                     const tooling::Database& db) {
    std::vector<tooling::CodePointRange> ranges;
    if (line.operands.empty()) {
        for (const tooling::BlockInfo& block : db.blocks) {
            ranges.push_back(
                {static_cast<char32_t>(block.first), static_cast<char32_t>(block.last)});
        }
        return ranges;
    }
    for (const std::string& operand : line.operands) {
        for (const tooling::CodePointRange& range : tooling::codePointRangesOf(operand)) {
            ranges.push_back(range);
        }
    }
    return ranges;
}

int runExport(const CommandLine& line, tooling::Database& db) {
    const std::vector<tooling::CodePointRange> selection = exportSelection(line, db);
    const bool csv = line.format == "csv";
    JsonArray json(!csv);
    if (csv) {
        writeOut(tooling::csvHeader());
    }
    bool any = false;
    for (const tooling::CodePointRange& range : selection) {
        for (std::uint64_t cp = range.first; cp <= range.last; ++cp) {
            const tooling::CharacterData data =
                tooling::lookUpCharacter(db.mgr, static_cast<char32_t>(cp));
            if (!data.found) {
                continue;
            }
            any = true;
            if (csv) {
                writeOut(tooling::csvRow(data));
            } else {
                json.add(tooling::toJson(data));
            }
        }
    }
    json.close();
    if (!any) {
        reportError("no data");
        return kExitNoData;
    }
    return kExitSuccess;
}

}  // namespace

std::string bundledDatabasePath(const std::string& exePath) {
    // Paths are UTF-8; std::filesystem takes them through u8path and gives
    // them back through u8string, whatever the system's narrow encoding.
    const fs::path relative = fs::path(VARNOK_CLI_DATA_RELDIR) / VARNOK_DEFAULT_DATABASE_NAME;
    if (exePath.empty()) {
        return relative.lexically_normal().u8string();
    }
    return (fs::u8path(exePath).parent_path() / relative).lexically_normal().u8string();
}

std::string chosenDatabasePath(const CommandLine& line, const std::string& exePath) {
    if (line.db) {
        return *line.db;
    }
    const char* fromEnvironment = std::getenv("VARNOK_DB");
    if (fromEnvironment != nullptr && *fromEnvironment != '\0') {
        return fromEnvironment;
    }
    return bundledDatabasePath(exePath);
}

namespace {

// After a failed write to standard output.
[[noreturn]] void cannotWriteOut() {
    if (outputReaderGone()) {
        throw OutputClosed();
    }
    throw tooling::FileError(std::string("cannot write to standard output: ") +
                             std::strerror(errno));
}

}  // namespace

void copyToStdout(const std::string& path) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"),
                                                             &std::fclose);
    if (in == nullptr) {
        throw tooling::FileError("cannot read " + path);
    }
    setBinaryMode(stdout);
    std::vector<char> buffer(64 * 1024);
    std::size_t got;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), in.get())) > 0) {
        if (!writeToStream(stdout, buffer.data(), got)) {
            cannotWriteOut();
        }
    }
    finishOut();
}

void writeOut(const std::string& text) {
    if (!writeToStream(stdout, text.data(), text.size())) {
        cannotWriteOut();
    }
}

void finishOut() {
    if (!flushStream(stdout)) {
        cannotWriteOut();
    }
}

int exitStatusFor(tooling::ErrorKind kind) {
    switch (kind) {
        case tooling::ErrorKind::kArgument:  // a usage error
        case tooling::ErrorKind::kFile:
        case tooling::ErrorKind::kData:
        case tooling::ErrorKind::kLimit:
            return kExitFailure;
    }
    return kExitFailure;
}

int reportFailure(const tooling::ToolingError& error, Command command) {
    reportError(error.what());
    if (error.kind() == tooling::ErrorKind::kArgument) {
        reportHelpHint(command);
    }
    return exitStatusFor(error.kind());
}

void reportHelpHint(Command command) {
    const std::string name = commandName(command);
    const std::string hint = "Try 'varnok-cli " + (name.empty() ? "" : name + " ") + "--help'.\n";
    writeToStream(stderr, hint.data(), hint.size());
}

void reportError(const std::string& message) {
    flushStream(stdout);  // keep the order of output and messages on a shared terminal
    const std::string line = "varnok-cli: " + message + "\n";
    writeToStream(stderr, line.data(), line.size());
}

int runCommand(const CommandLine& line, const std::string& exePath) {
    if (line.command == Command::kBuild) {
        return runBuild(line);
    }
    tooling::Database db = tooling::openDatabase(chosenDatabasePath(line, exePath));
    int status = kExitFailure;
    switch (line.command) {
        case Command::kQuery:
            status = runQuery(line, db);
            break;
        case Command::kCid:
            status = runCid(line, db);
            break;
        case Command::kInfo:
            writeOut(tooling::formatInfo(db));
            status = kExitSuccess;
            break;
        case Command::kDump:
            status = runDump(db);
            break;
        case Command::kFind:
            status = runFind(line, db);
            break;
        case Command::kExport:
            status = runExport(line, db);
            break;
        case Command::kBuild:
        case Command::kNone:
            break;
    }
    finishOut();
    return status;
}

}  // namespace varnok_cli
