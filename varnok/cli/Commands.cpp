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
    // status keeps the worst result so far through std::max: a run where one operand has no data
    // ends with 1, and an argument failure (2) outranks that. For example, results 0, 1, 0 give 1.
    int status = kExitSuccess;
    bool malformed = false;
    // Only ArgumentError is caught here, so a malformed token is reported and the next token still
    // runs. Other ToolingError kinds leave forEachOperand and end the whole command.
    const auto visitToken = [&](const std::string& token, const std::string& where) {
        try {
            status = std::max(status, visit(token, where));
        } catch (const tooling::ArgumentError& e) {
            reportError(where + e.what());
            status = std::max(status, exitStatusFor(e.kind()));
            malformed = true;
        }
    };
    // Tokens are whitespace-separated words read by operator>>. Once standard input is at end of
    // file, further reads fail, so a second "-" operand visits nothing.
    const auto fromStdin = [&] {
        std::string token;
        // index stays 0 while a first token is empty once the mark is dropped. The next token is
        // then checked for a mark as well and is still numbered 1, through the pre-increment.
        unsigned long index = 0;
        while (std::cin >> token) {
            // A byte order mark, which Windows editors may write at the start
            // of a file, belongs to no token.
            if (index == 0) {
                tooling::dropByteOrderMark(token);
                if (token.empty()) {
                    continue;
                }
            }
            visitToken(token, "standard input, token " + std::to_string(++index) + ": ");
        }
    };
    // With no operands, all of standard input is read. A "-" among operands reads it at that
    // point, keeping its order with the other operands.
    if (line.operands.empty()) {
        fromStdin();
    }
    for (std::size_t i = 0; i < line.operands.size(); ++i) {
        if (line.operands[i] == "-") {
            fromStdin();
        } else {
            // Places are 1-based and count every operand, "-" included, so the third operand is
            // reported as "argument 3: ".
            visitToken(line.operands[i], "argument " + std::to_string(i + 1) + ": ");
        }
    }
    // The hint is printed once, however many tokens were malformed.
    if (malformed) {
        reportHelpHint(line.command);
    }
    return status;
}

// The tool's listings go to standard output, their messages to standard
// error.
tooling::OutputSink standardStreams() {
    // writeOut throws FileError, or OutputClosed, when standard output cannot take the text. So a
    // listing that fails to print stops the command instead of being lost silently.
    return {writeOut, reportError};
}

int runQuery(const CommandLine& line, tooling::Database& db) {
    tooling::RecordOutput out(line.json, standardStreams());
    const int status =
        forEachOperand(line, [&](const std::string& token, const std::string& where) {
            // The cast makes the lambda return int, which std::max(status, visit(...)) in
            // forEachOperand needs, since both of its arguments must have the same type.
            return static_cast<int>(tooling::showOperand(db, token, where, out) ? kExitSuccess
                                                                                : kExitNoData);
        });
    out.close();
    return status;
}

int runCid(const CommandLine& line, tooling::Database& db) {
    tooling::JsonArray json(line.json, standardStreams());
    const int status = forEachOperand(line, [&](const std::string& token, const std::string&) {
        const unsigned cid = tooling::cidOf(token);
        const int cp = db.mgr.getUTF32ForCID(cid);
        if (line.json) {
            json.add(tooling::cidJson(cid, cp));
        } else {
            writeOut(tooling::cidLine(cid, cp));
        }
        // The line or JSON entry is written before this check, so each CID gets an entry even when
        // getUTF32ForCID gives a negative value, and the status becomes 1.
        if (cp < 0) {
            reportError("CID " + std::to_string(cid) + ": no code point");
            // Both returns are cast to int so that the lambda's return type is int, as std::max in
            // forEachOperand requires.
            return static_cast<int>(kExitNoData);
        }
        return static_cast<int>(kExitSuccess);
    });
    json.close();
    return status;
}

int runInfo(const CommandLine&, tooling::Database& db) {
    writeOut(tooling::formatInfo(db));
    return kExitSuccess;
}

int runDump(const CommandLine&, tooling::Database& db) {
    tooling::TempFile listing(".txt");
    // mgr.write takes a file path and signals failure with a nonzero result. So the listing goes
    // to a temporary .txt file first and is then copied to standard output.
    if (db.mgr.write(listing.mutablePath(), 0) != 0) {
        throw tooling::FileError("dump: cannot write the listing to " + listing.path());
    }
    copyToStdout(listing.path());
    return kExitSuccess;
}

int runFind(const CommandLine& line, tooling::Database& db) {
    const tooling::FindResult found = tooling::find(db, line.find);
    tooling::showFound(db, found, line.json, standardStreams());
    // showFound has already written the result. An empty match list gives status 1, like a missing
    // character in query.
    return found.codePoints.empty() ? kExitNoData : kExitSuccess;
}

// The records with data that a selection names, in its order; without a
// selection, the whole database.
std::vector<tooling::CodePointRange> exportSelection(const CommandLine& line,
                                                     const tooling::Database& db) {
    std::vector<tooling::CodePointRange> ranges;
    // Without operands, each block's whole range from first to last, both inclusive, is selected.
    // Code points without a record are skipped later in runExport.
    if (line.operands.empty()) {
        for (const tooling::BlockInfo& block : db.blocks) {
            ranges.push_back(
                {static_cast<char32_t>(block.first), static_cast<char32_t>(block.last)});
        }
        return ranges;
    }
    // Ranges are kept in operand order and are not merged, so overlapping operands export a
    // character once for each range that holds it.
    for (const std::string& operand : line.operands) {
        for (const tooling::CodePointRange& range : tooling::codePointRangesOf(operand)) {
            ranges.push_back(range);
        }
    }
    return ranges;
}

int runExport(const CommandLine& line, tooling::Database& db) {
    const std::vector<tooling::CodePointRange> selection = exportSelection(line, db);
    // Any format other than "csv" produces JSON.
    const bool csv = line.format == "csv";
    // The array is built in both cases, enabled only for JSON, so the one close() call after the
    // loop serves both formats.
    tooling::JsonArray json(!csv, standardStreams());
    if (csv) {
        writeOut(tooling::csvHeader());
    }
    bool any = false;
    for (const tooling::CodePointRange& range : selection) {
        // The counter is 64-bit so the loop can end. A char32_t counter would wrap to 0 after a
        // range ending at 0xFFFFFFFF, and cp <= last would never be false.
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
    // "no data" and status 1 come only when no code point in any range had a record. The JSON
    // array is closed before this, so the output stays complete.
    if (!any) {
        reportError("no data");
        return kExitNoData;
    }
    return kExitSuccess;
}

// The commands that read a database.
using Runner = int (*)(const CommandLine&, tooling::Database&);
// runCommand scans this table for the parsed command. Build is absent because it reads no
// database.
constexpr std::pair<Command, Runner> kRunners[] = {
    {Command::kQuery, runQuery}, {Command::kCid, runCid},   {Command::kInfo, runInfo},
    {Command::kDump, runDump},   {Command::kFind, runFind}, {Command::kExport, runExport}};

}  // namespace

std::string bundledDatabasePath(const std::string& exePath) {
    // Paths are UTF-8; std::filesystem takes them through u8path and gives
    // them back through u8string, whatever the system's narrow encoding.
    const fs::path relative = fs::path(VARNOK_CLI_DATA_RELDIR) / VARNOK_DEFAULT_DATABASE_NAME;
    // An empty exePath yields a path relative to the current directory.
    if (exePath.empty()) {
        return relative.lexically_normal().u8string();
    }
    // lexically_normal folds ".." without touching the disk. For example, a data directory
    // "../share/varnok" with an executable at "/opt/v/bin/varnok-cli" gives "/opt/v/share/varnok/"
    // followed by the database name.
    return (fs::u8path(exePath).parent_path() / relative).lexically_normal().u8string();
}

std::string chosenDatabasePath(const CommandLine& line, const std::string& exePath) {
    if (line.db) {
        return *line.db;
    }
    const char* fromEnvironment = std::getenv("VARNOK_DB");
    // An empty VARNOK_DB counts as unset, so the bundled database is used.
    if (fromEnvironment != nullptr && *fromEnvironment != '\0') {
        return fromEnvironment;
    }
    return bundledDatabasePath(exePath);
}

namespace {

// After a failed write to standard output.
[[noreturn]] void cannotWriteOut() {
    if (outputReaderGone()) {
        // OutputClosed is not a ToolingError, so the handlers that report tool errors let it pass
        // through.
        throw OutputClosed();
    }
    throw tooling::FileError(std::string("cannot write to standard output: ") +
                             std::strerror(errno));
}

}  // namespace

void copyToStdout(const std::string& path) {
    // The deleter closes the file on every exit, including when cannotWriteOut throws in the
    // middle of the copy.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"),
                                                             &std::fclose);
    if (in == nullptr) {
        throw tooling::FileError("cannot read " + path);
    }
    // Binary mode keeps the bytes unchanged on platforms that translate line endings in text mode.
    setBinaryMode(stdout);
    std::vector<char> buffer(64 * 1024);
    std::size_t got;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), in.get())) > 0) {
        if (!writeToStream(stdout, buffer.data(), got)) {
            cannotWriteOut();
        }
    }
    // The flush brings up a buffered write failure here as an exception, not after the function
    // has returned.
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

// Every kind maps to 2. The return after the switch covers a value outside the enumerators.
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
    // For example, Command::kQuery gives "Try 'varnok-cli query --help'." and Command::kNone gives
    // "Try 'varnok-cli --help'."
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
        // build runs before any database is opened, since it writes one.
        return runBuild(line);
    }
    // The database is opened once for every reading command. openDatabase throws to the caller
    // when it fails.
    tooling::Database db = tooling::openDatabase(chosenDatabasePath(line, exePath));
    // The status stays 2 when the command has no entry in kRunners, as with Command::kNone.
    int status = kExitFailure;
    for (const auto& [command, run] : kRunners) {
        if (command == line.command) {
            status = run(line, db);
        }
    }
    // The final flush turns a buffered write failure into FileError or OutputClosed before the
    // status is returned.
    finishOut();
    return status;
}

}  // namespace varnok_cli
