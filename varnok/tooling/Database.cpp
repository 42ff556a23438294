// Opening a database with the tool's rules, and writing one safely.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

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

void takeSummary(Database& db, const ImageSummary& summary) {
    db.versionFirst = summary.versionFirst;
    db.versionSecond = summary.versionSecond;
    db.blocks = summary.blocks;
    db.counts = summary.counts;
}

// Copies the text's data lines, checked and with the library's field
// names, to out; returns the check with what it saw.
UnihanLineCheck copyCheckedText(const std::string& path, std::FILE* out) {
    std::ifstream in(path, std::ios::binary);
    UnihanLineCheck check(path);
    std::string line;
    std::uint64_t cp = 0;
    while (std::getline(in, line)) {
        if (line.find('\0') != std::string::npos) {
            notADatabase(path);  // no text holds a NUL
        }
        if (check.lineNumber() == 0) {
            dropByteOrderMark(line);
        }
        if (check.accept(line, cp)) {
            line += '\n';
            if (std::fwrite(line.data(), 1, line.size(), out) != line.size()) {
                throw FileError("cannot write a temporary copy of " + path);
            }
        }
    }
    if (in.bad()) {
        throw FileError("cannot read the database " + path);
    }
    return check;
}

void openText(Database& db, const std::string& path) {
    TempFile checked(".txt");
    std::FILE* out = std::fopen(checked.path().c_str(), "wb");
    if (out == nullptr) {
        throw FileError("cannot write " + checked.path());
    }
    UnihanLineCheck check("");
    try {
        check = copyCheckedText(path, out);
    } catch (const ToolingError&) {
        std::fclose(out);
        throw;
    }
    if (std::fclose(out) != 0) {
        throw FileError("cannot write " + checked.path());
    }
    if (check.dataLines() == 0) {
        notADatabase(path);
    }
    if (db.mgr.readVarnok(checked.mutablePath()) != 0) {
        throw FileError("cannot read the database " + path);
    }
    db.unicodeVersion = check.unicodeVersion();
    // The binary form states blocks, list lengths and the version pair,
    // which the queries cannot tell exactly.
    TempFile image(".bin");
    if (db.mgr.write(image.mutablePath(), 1) != 0) {
        throw LimitError(path + " exceeds the limits of the binary format");
    }
    const std::vector<unsigned char> bytes = readWholeFile(image.path());
    ImageSummary summary;
    const std::string fault = checkBinaryImage(bytes.data(), bytes.size(), summary);
    if (!fault.empty()) {
        throw DataError("the text database " + path + " gives a damaged image " + fault);
    }
    takeSummary(db, summary);
}

void loadImage(Database& db, std::vector<unsigned char>& bytes) {
    ImageSummary summary;
    const std::string fault = checkBinaryImage(bytes.data(), bytes.size(), summary);
    if (!fault.empty()) {
        throw DataError("the binary database " + db.path + " is damaged " + fault);
    }
    // A size beyond what the loader's unsigned int states cannot come back
    // from it as the size given, and is refused below.
    const auto size = static_cast<unsigned int>(bytes.size());
    if (db.mgr.readVarnokBinaryBuf(reinterpret_cast<char*>(bytes.data()), size) !=
            static_cast<int>(size) ||
        !db.mgr.IsValid()) {
        throw DataError("the binary database " + db.path + " cannot be loaded");
    }
    db.binary = true;
    takeSummary(db, summary);
}

}  // namespace

Database openDatabase(const std::string& path) {
    requireReadableFile(path);
    Database db;
    db.path = path;
    if (startsWithMagic(path)) {
        std::vector<unsigned char> bytes = readWholeFile(path);
        loadImage(db, bytes);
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
    std::vector<unsigned char> bytes(begin, begin + size);
    loadImage(db, bytes);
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
