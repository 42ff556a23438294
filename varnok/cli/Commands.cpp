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

#include "Operands.h"
#include "Platform.h"
#include "Report.h"
#include "TempFiles.h"
#include "UnihanText.h"

namespace varnok_cli {

// Paths are UTF-8; std::filesystem takes them through u8path and gives them
// back through u8string, whatever the system's narrow encoding.
namespace fs = std::filesystem;
namespace tooling = varnok_tooling;

namespace {

// Runs visit on every code point that operands name, standard input's
// tokens for "-" or when there is no operand.
template <typename Visit>
int forEachOperand(const std::vector<std::string>& operands, Visit visit) {
    int status = kExitSuccess;
    const auto visitToken = [&](const std::string& token, const std::string& where) {
        try {
            status = std::max(status, visit(token));
        } catch (const UsageError& e) {
            reportError(where + e.what());
            status = kExitFailure;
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
    if (operands.empty()) {
        fromStdin();
    }
    for (std::size_t i = 0; i < operands.size(); ++i) {
        if (operands[i] == "-") {
            fromStdin();
        } else {
            visitToken(operands[i], "argument " + std::to_string(i + 1) + ": ");
        }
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

int runQuery(const CommandLine& line, tooling::Database& db) {
    JsonArray json(line.json);
    bool first = true;
    const int status = forEachOperand(line.operands, [&](const std::string& token) {
        int result = kExitSuccess;
        for (char32_t cp : codePointsOf(token)) {
            const tooling::CharacterData data = tooling::lookUpCharacter(db.mgr, cp);
            if (line.json) {
                json.add(tooling::toJson(data));
            } else {
                writeOut((first ? "" : "\n") + formatReadable(data));
            }
            first = false;
            if (!data.found) {
                reportError(tooling::formatCodePoint(cp) + ": no data");
                result = kExitNoData;
            }
        }
        return result;
    });
    json.close();
    return status;
}

int runCid(const CommandLine& line, tooling::Database& db) {
    JsonArray json(line.json);
    const int status = forEachOperand(line.operands, [&](const std::string& token) {
        const unsigned cid = cidOf(token);
        const int cp = db.mgr.getUTF32ForCID(cid);
        if (line.json) {
            nlohmann::ordered_json entry = {
                {"cid", cid}, {"codepoint", nullptr}, {"character", nullptr}};
            if (cp >= 0) {
                entry["codepoint"] = tooling::formatCodePoint(static_cast<char32_t>(cp));
                entry["character"] = printableForm(static_cast<char32_t>(cp));
            }
            json.add(entry);
        } else if (cp >= 0) {
            const std::string shown = printableForm(static_cast<char32_t>(cp));
            writeOut(std::to_string(cid) + "\t" +
                     tooling::formatCodePoint(static_cast<char32_t>(cp)) +
                     (shown.empty() ? "" : "\t" + shown) + "\n");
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
        throw tooling::ToolingError("dump: cannot write the listing to " + listing.path());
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
            const std::string shown = printableForm(cp);
            writeOut(tooling::formatCodePoint(cp) + (shown.empty() ? "" : "\t" + shown) + "\n");
        }
    }
    json.close();
    return found.empty() ? kExitNoData : kExitSuccess;
}

int runExport(const CommandLine& line, tooling::Database& db) {
    std::pair<char32_t, char32_t> range{0, 0x10FFFF};
    if (!line.operands.empty()) {
        range = codePointRange(line.operands.front());
    }
    const bool csv = line.format == "csv";
    JsonArray json(!csv);
    if (csv) {
        writeOut(csvHeader());
    }
    for (const tooling::BlockInfo& block : db.blocks) {
        const auto first = std::max<std::int64_t>(block.first, range.first);
        const auto last = std::min<std::int64_t>(block.last, range.second);
        for (std::int64_t cp = first; cp <= last; ++cp) {
            const tooling::CharacterData data =
                tooling::lookUpCharacter(db.mgr, static_cast<char32_t>(cp));
            if (csv) {
                writeOut(csvRow(data));
            } else {
                json.add(tooling::toJson(data));
            }
        }
    }
    json.close();
    return kExitSuccess;
}

}  // namespace

std::string bundledDatabasePath(const std::string& exePath) {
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
    throw tooling::ToolingError(std::string("cannot write to standard output: ") +
                                std::strerror(errno));
}

}  // namespace

void copyToStdout(const std::string& path) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"),
                                                             &std::fclose);
    if (in == nullptr) {
        throw tooling::ToolingError("cannot read " + path);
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
            writeOut(formatInfo(db));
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
