// The module's database paths, handed to the tool's library.
#include "DatabaseAccess.h"

#include <cstdio>
#include <filesystem>
#include <random>

#include "Database.h"

namespace varnok_python {

namespace fs = std::filesystem;

namespace {

// A file that cannot be reached is an OSError; anything else the tool
// refuses is about the content.
bool isFileProblem(const std::string& path) {
    // Asked only after the tool has refused a path, to pick the error kind; status() takes an
    // error_code so a missing path yields a non-regular status instead of throwing, and a missing
    // file or a directory both count as file problems (OSError).
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::is_regular_file(status)) {
        return true;
    }
    // A regular file that cannot be opened for reading is still a file problem; one that opens is
    // closed at once and the refusal is blamed on its content.
    std::FILE* probe = std::fopen(path.c_str(), "rb");
    if (probe == nullptr) {
        return true;
    }
    std::fclose(probe);
    return false;
}

// Failure to summarise is always a content error (fileProblem false); on success each block's
// first and last code point are copied in the image's own block order.
std::vector<BlockRange> blocksOfImage(const std::vector<unsigned char>& image,
                                      const std::string& name) {
    std::string error;
    const auto summary = varnok_cli::summarizeBinaryImage(image, error);
    if (!summary) {
        throw AccessError("the binary database " + name + " is damaged (" + error + ")", false);
    }
    std::vector<BlockRange> blocks;
    for (const varnok_cli::BlockSummary& block : summary->blocks) {
        blocks.push_back({block.first, block.last});
    }
    return blocks;
}

// The name is the temp directory plus one random number; nothing checks that the file does not
// already exist.
std::string temporaryPath() {
    std::random_device seed;
    const fs::path dir = fs::temp_directory_path();
    return (dir / ("varnok-python-" + std::to_string(seed()) + ".bin")).string();
}

}  // namespace

// openDatabase reports whether the file was binary; only then is the file read a second time whole
// to take its block ranges, while text input leaves blocks unset until blocksOf fills them.
OpenedDatabase openPath(const std::string& path) {
    OpenedDatabase db;
    db.name = path;
    try {
        db.binary = varnok_cli::openDatabase(db.mgr, path);
        if (db.binary) {
            db.blocks = blocksOfImage(varnok_cli::readWholeFile(path), path);
        }
    } catch (const varnok_cli::DatabaseError& e) {
        throw AccessError(e.what(), isFileProblem(path));
    }
    return db;
}

// The image is summarised before the manager reads it, so a damaged image is refused with the
// summary's message; the manager is handed a mutable copy because it takes a non-const buffer.
OpenedDatabase openImage(const std::string& image, const std::string& name) {
    OpenedDatabase db;
    db.name = name;
    db.binary = true;
    std::vector<unsigned char> bytes(image.begin(), image.end());
    db.blocks = blocksOfImage(bytes, name);
    std::string copy = image;
    const auto size = static_cast<unsigned int>(copy.size());
    // An image over 0xFFFFFFFF bytes cannot be described by the unsigned size and is refused
    // before the size is used; otherwise the reader must report exactly size bytes taken, e.g.
    // 1000 of a 1000-byte image.
    if (copy.size() > 0xFFFFFFFFu ||
        db.mgr.readVarnokBinaryBuf(&copy[0], size) != static_cast<int>(size)) {
        throw AccessError("not a varnok database or Unihan text: " + name, false);
    }
    return db;
}

// Text databases get their blocks lazily: written to a temporary binary file (mode 1, as save uses
// for binary), read back, removed even on failure, then summarised; the result is cached so later
// calls return the same vector.
const std::vector<BlockRange>& blocksOf(OpenedDatabase& db) {
    if (!db.blocks) {
        std::string path = temporaryPath();
        const int written = db.mgr.write(&path[0], 1);
        std::vector<unsigned char> image;
        if (written == 0) {
            image = varnok_cli::readWholeFile(path);
        }
        std::remove(path.c_str());
        if (written != 0) {
            throw AccessError("cannot read the blocks of " + db.name, false);
        }
        db.blocks = blocksOfImage(image, db.name);
    }
    return *db.blocks;
}

CharacterData lookUp(norvane::VarnokMgr& mgr, char32_t cp) {
    return varnok_cli::lookUpCharacter(mgr, cp);
}

nlohmann::json toJson(const CharacterData& data) {
    return nlohmann::json::parse(varnok_cli::formatJson(data));
}

std::string formatReadable(const CharacterData& data) {
    return varnok_cli::formatReadable(data);
}

namespace {

// Every set condition must hold; an unset one is skipped, and with no condition set every found
// character matches.
bool matches(const CharacterData& c, const FindQuery& q) {
    if (q.radical) {
        bool any = false;
        for (const auto& rs : c.radicalStrokes) {
            any = any || ((q.source < 0 || rs.source == q.source) && rs.radical == *q.radical &&
                          (!q.strokes || rs.residual == *q.strokes));
        }
        // A CID glyph counts toward the radical only when the source is any (-1) or Japan1-6; its
        // residual is glyphStrokes minus formStrokes, e.g. 9 and 3 give 6.
        for (const auto& g : c.cids) {
            any = any || ((q.source < 0 || q.source == norvane::kRSZefra_Japan1_6) &&
                          g.radical == *q.radical &&
                          (!q.strokes || g.glyphStrokes - g.formStrokes == *q.strokes));
        }
        if (!any) {
            return false;
        }
    }
    if (q.totalStrokes && c.totalStrokes != *q.totalStrokes) {
        return false;
    }
    if (q.reading) {
        bool any = false;
        // The four reading lists are indexed 0 to 3; readingList -1 searches all of them, and
        // readings are compared as whole strings.
        for (int list = 0; list < 4; ++list) {
            if (q.readingList < 0 || q.readingList == list) {
                for (const auto& r : c.readings[list]) {
                    any = any || r == *q.reading;
                }
            }
        }
        if (!any) {
            return false;
        }
    }
    if (q.cid) {
        bool any = false;
        for (const auto& g : c.cids) {
            any = any || g.cid == *q.cid;
        }
        if (!any) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Every code point of every block is looked up, so the result comes in block order and ascending
// within a block; cost grows with the size of the blocks, not with the number of matches.
std::vector<char32_t> find(OpenedDatabase& db, const FindQuery& query) {
    std::vector<char32_t> found;
    for (const BlockRange& block : blocksOf(db)) {
        for (int cp = block.first; cp <= block.last && cp >= 0; ++cp) {
            const CharacterData c = lookUp(db.mgr, static_cast<char32_t>(cp));
            if (c.found && matches(c, query)) {
                found.push_back(c.codePoint);
            }
        }
    }
    return found;
}

// An empty parent means the current directory and is not checked; a missing folder is a file
// problem raised before anything is written.
void save(OpenedDatabase& db, const std::string& path, bool listing) {
    const fs::path parent = fs::path(path).parent_path();
    std::error_code ec;
    if (!parent.empty() && !fs::is_directory(parent, ec)) {
        throw AccessError("cannot write " + path + ": no such folder " + parent.string(), true);
    }
    std::string target = path;
    // Mode 0 writes the listing, 1 the binary; a failed listing counts as a file problem, a failed
    // binary write as content, since it may exceed the format's limits.
    if (db.mgr.write(&target[0], listing ? 0 : 1) != 0) {
        throw AccessError("cannot write " + path +
                              (listing ? std::string()
                                       : " (not writable, or the database exceeds the limits "
                                         "of the binary format)"),
                          listing);
    }
}

}  // namespace varnok_python
