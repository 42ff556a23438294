// Opening a database with the tool's rules, and writing one safely.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include <BinaryFormat.h>

#include "CharacterData.h"
#include "Database.h"
#include "ImageCheck.h"
#include "TempFiles.h"
#include "ToolingErrors.h"
#include "UnihanText.h"

namespace varnok_tooling {

// Paths are UTF-8 throughout the tools; std::filesystem reads a plain
// narrow string in the system's narrow encoding instead (on Windows not
// UTF-8), so they reach it through u8path.
namespace fs = std::filesystem;

namespace {

std::vector<unsigned char> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw FileError("cannot open the database " + path + ": " + std::strerror(errno));
    }
    // Read in large pieces; the size the system states is only a hint for
    // the first reservation, since a device or a growing file may differ.
    std::vector<unsigned char> bytes;
    std::error_code ec;
    const std::uintmax_t stated = fs::file_size(fs::u8path(path), ec);
    if (!ec && stated < (std::uintmax_t{1} << 30)) {
        bytes.reserve(static_cast<std::size_t>(stated));
    }
    char piece[1 << 16];
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        bytes.insert(bytes.end(), piece, piece + in.gcount());
    }
    if (in.bad()) {
        throw FileError("cannot read the database " + path);
    }
    return bytes;
}

void notADatabase(const std::string& path) {
    throw DataError("not a varnok database or Unihan text: " + path);
}

// The first bytes decide the form: the binary magic, text, or neither (a
// NUL byte, which no text holds; this also keeps an endless device such as
// /dev/zero from being read as one long line).
bool startsWithMagic(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[4096] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const auto size = static_cast<std::size_t>(in.gcount());
    if (hasBinaryMagic(head, size)) {
        return true;
    }
    if (std::memchr(head, 0, size) != nullptr) {
        notADatabase(path);
    }
    return false;
}

void requireReadableFile(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(fs::u8path(path), ec);
    if (!fs::exists(status)) {
        throw FileError("cannot open the database " + path + ": no such file");
    }
    if (fs::is_directory(status)) {
        throw FileError("cannot open the database " + path + ": it is a directory");
    }
    std::ifstream probe(path, std::ios::binary);
    if (!probe) {
        throw FileError("cannot open the database " + path + ": " + std::strerror(errno));
    }
}

// Reads the text once, line by line, through the one check of Unihan text;
// notes the code points of its data lines in read, and in byteOrderMark
// whether the first line began with one.
UnihanLineCheck checkText(const std::string& path, CodePointRuns& read, bool& byteOrderMark) {
    std::ifstream in(path, std::ios::binary);
    UnihanLineCheck check(path);
    std::string line;
    std::uint64_t cp = 0;
    while (std::getline(in, line)) {
        if (line.find('\0') != std::string::npos) {
            notADatabase(path);  // no text holds a NUL
        }
        if (check.lineNumber() == 0) {
            byteOrderMark = dropByteOrderMark(line);
        }
        if (check.accept(line, cp)) {
            read.add(cp);
        }
    }
    if (in.bad()) {
        throw FileError("cannot read the database " + path);
    }
    return check;
}

// The library reads a line that begins with a byte order mark as no data
// line, so text that an editor marked that way reaches it as an anonymous
// copy without the mark; any other text is imported from its own file.
void importText(Database& db, const std::string& path, bool byteOrderMark) {
    std::string libraryPath = path;  // the library takes a char*
    std::optional<TempFile> unmarked;
    if (byteOrderMark) {
        unmarked.emplace(".txt");
        std::ifstream in(path, std::ios::binary);
        in.seekg(3);
        std::ofstream out(unmarked->path(), std::ios::binary);
        out << in.rdbuf();
        if (!out.flush()) {
            throw FileError("cannot read the database " + path);
        }
        libraryPath = unmarked->path();
    }
    if (db.mgr.readVarnok(&libraryPath[0]) != 0) {
        throw FileError("cannot read the database " + path);
    }
}

// The text is checked first and then imported by the library.
void openText(Database& db, const std::string& path) {
    CodePointRuns read;
    bool byteOrderMark = false;
    const UnihanLineCheck check = checkText(path, read, byteOrderMark);
    if (check.dataLines() == 0) {
        notADatabase(path);
    }
    importText(db, path, byteOrderMark);
    db.unicodeVersion = check.unicodeVersion();
    // What the tools open, they can also save.
    const std::string beyond = describeImport(db, read);
    if (!beyond.empty()) {
        throw LimitError(path + " exceeds the limits of the binary format: " + beyond);
    }
}

// The library reads the caller's buffer without writing to it (its
// parameter is not const for its callers' sake), so the image is not copied.
void loadImage(Database& db, const unsigned char* data, std::size_t size) {
    const std::string fault = checkBinaryImage(data, size, db);
    if (!fault.empty()) {
        throw DataError("the binary database " + db.path + " is damaged " + fault);
    }
    // A size beyond what the loader's unsigned int states cannot come back
    // from it as the size given, and is refused below.
    const auto stated = static_cast<unsigned int>(size);
    char* buffer = const_cast<char*>(reinterpret_cast<const char*>(data));
    if (db.mgr.readVarnokBinaryBuf(buffer, stated) != static_cast<int>(size) || !db.mgr.IsValid()) {
        throw DataError("the binary database " + db.path + " cannot be loaded");
    }
    db.binary = true;
}

namespace format = norvane_private;

// What of data the binary format cannot hold, or "": the widths of its
// counts (BinaryFormat.h), which the writer checks the same way.
std::string beyondBinaryLimits(const CharacterData& data) {
    const std::string where = formatCodePoint(data.codePoint) + " holds ";
    const std::string most = " (at most " + std::to_string(format::kMaxRunLength) + ")";
    if (data.cids.size() > format::kMaxRunLength) {
        return where + std::to_string(data.cids.size()) + " CID entries" + most;
    }
    for (int list = 0; list < kReadingLists; ++list) {
        const auto& readings = data.readings[static_cast<std::size_t>(list)];
        if (readings.size() > format::kMaxRunLength) {
            return where + std::to_string(readings.size()) + " " + readingListName(list) +
                   " readings" + most;
        }
        for (const std::string& reading : readings) {
            if (reading.size() > format::kMaxRunLength) {
                return where + "a " + readingListName(list) + " reading of " +
                       std::to_string(reading.size()) + " bytes" + most;
            }
        }
    }
    return "";
}

std::string beyondBinaryLimits(const std::vector<BlockInfo>& blocks) {
    if (blocks.size() > format::kMaxBlocks) {
        return std::to_string(blocks.size()) + " blocks (at most " +
               std::to_string(format::kMaxBlocks) + ")";
    }
    for (const BlockInfo& block : blocks) {
        if (block.records > format::kMaxBlockListEntries) {
            return "a block of " + std::to_string(block.records) + " code points (at most " +
                   std::to_string(format::kMaxBlockListEntries) + ")";
        }
    }
    return "";
}

// Adds what one character holds to counts, as the binary form counts it.
void countCharacter(const CharacterData& data, DatabaseCounts& counts) {
    ++counts.codePoints;
    ++counts.records;
    for (const auto& values : data.radicalStrokes) {
        counts.radicalStrokeValues += values.size();
    }
    counts.cidEntries += data.cids.size();
    for (std::size_t list = 0; list < data.readings.size(); ++list) {
        counts.readings[list] += data.readings[list].size();
    }
    counts.hanYuPositions += data.hanYu ? 1 : 0;
}

}  // namespace

void CodePointRuns::add(std::uint64_t cp) {
    if (cp > 0x7FFFFFFF) {
        return;  // beyond the library's signed code points
    }
    const auto point = static_cast<char32_t>(cp);
    if (!runs_.empty() && runs_.back().last + 1 == point) {
        runs_.back().last = point;
    } else if (runs_.empty() || runs_.back().last < point) {
        runs_.push_back({point, point});
    }
}

std::string describeImport(Database& db, const CodePointRuns& read) {
    db.blocks.clear();
    db.counts = DatabaseCounts{};
    // Every code point of a block holds a record; the import starts a new
    // block at a code point that does not follow the last one recorded.
    for (const CodePointRange& run : read.runs()) {
        bool open = false;
        for (std::uint64_t cp = run.first; cp <= run.last; ++cp) {
            const int point = static_cast<int>(cp);
            if (db.mgr.totalStrokes(point) < 0) {
                open = false;
            } else if (open) {
                db.blocks.back().last = point;
            } else {
                db.blocks.push_back({point, point, 0, 0, 0});
                open = true;
            }
        }
    }
    for (BlockInfo& block : db.blocks) {
        const auto span = static_cast<std::uint32_t>(block.last - block.first + 1);
        block.records = block.readingSets = block.positions = span;
    }
    std::string beyond = beyondBinaryLimits(db.blocks);
    CharacterData data;
    for (const BlockInfo& block : db.blocks) {
        for (std::int64_t cp = block.first; cp <= block.last; ++cp) {
            lookUpCharacter(db.mgr, static_cast<char32_t>(cp), data);
            countCharacter(data, db.counts);
            if (beyond.empty()) {
                beyond = beyondBinaryLimits(data);
            }
        }
    }
    return beyond;
}

Database openDatabase(const std::string& path) {
    requireReadableFile(path);
    Database db;
    db.path = path;
    if (startsWithMagic(path)) {
        const std::vector<unsigned char> bytes = readWholeFile(path);
        loadImage(db, bytes.data(), bytes.size());
    } else {
        openText(db, path);
    }
    return db;
}

Database openDatabaseImage(const void* data, std::size_t size, const std::string& name) {
    Database db;
    db.path = name;
    const auto* begin = static_cast<const unsigned char*>(data);
    if (!hasBinaryMagic(begin, size)) {
        notADatabase(name);
    }
    if (size > 0x7FFFFFFF) {
        throw DataError("the binary database " + name + " is damaged: it is too large");
    }
    loadImage(db, begin, size);
    return db;
}

void writeDatabaseFile(norvane::VarnokMgr& mgr, const std::string& target, bool binary,
                       const std::vector<std::string>& inputs) {
    for (const std::string& input : inputs) {
        std::error_code ec;
        if (fs::equivalent(fs::u8path(target), fs::u8path(input), ec)) {
            throw ArgumentError("the output " + target + " is also an input (" + input + ")");
        }
    }
    // What the target is decides how it is written, so it is examined
    // before any work is done; the content is complete before it goes there.
    const OutputTarget output(target);
    TempFile content(binary ? ".bin" : ".txt");
    if (mgr.write(content.mutablePath(), binary ? 1 : 0) != 0) {
        // The writer refuses what the binary format cannot hold before it
        // opens the file, which then stays empty.
        std::error_code ec;
        if (binary && fs::file_size(fs::u8path(content.path()), ec) == 0 && !ec) {
            throw LimitError("cannot write " + target +
                             ": the database exceeds the limits of the binary format");
        }
        throw FileError("cannot write " + target);
    }
    output.replaceWith(content.path());
}

}  // namespace varnok_tooling
