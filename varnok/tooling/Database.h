// Opening a database with the tools' rules, what is known about it, and
// writing one safely.
#ifndef VARNOK_TOOLING_DATABASE_H
#define VARNOK_TOOLING_DATABASE_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <varnok/VarnokMgr.h>

#include "Notation.h"
#include "Properties.h"

namespace varnok_tooling {

// One block of the database, as its binary form states it.
struct BlockInfo {
    std::int32_t first = 0;
    std::int32_t last = 0;
    std::uint32_t records = 0;
    std::uint32_t readingSets = 0;
    std::uint32_t positions = 0;
};

struct DatabaseCounts {
    std::uint64_t codePoints = 0;  // the sum of the blocks' ranges
    std::uint64_t records = 0;
    std::uint64_t radicalStrokeValues = 0;
    std::uint64_t cidEntries = 0;
    std::array<std::uint64_t, kReadingLists> readings{};  // per reading list
    std::uint64_t hanYuPositions = 0;  // the characters that hold a dictionary position
};

// A loaded database and what is known about it.
struct Database {
    norvane::VarnokMgr mgr;
    std::string path;            // the file read, or the name given to an image
    bool binary = false;         // read from a binary image rather than text
    std::string unicodeVersion;  // "17.0.0" as a text file's header states it, or ""
    std::uint16_t versionFirst = 1;
    std::uint16_t versionSecond = 4;
    std::vector<BlockInfo> blocks;  // in list order
    DatabaseCounts counts;
};

// Opens a database file. A file that begins with the binary magic is read
// whole, checked (the first fault is named: a cut, a code point above
// U+10FFFF, a block that ends before it starts, blocks out of order or
// overlapping, counts that disagree with the block's range, or any value
// the writer never produces from Unicode text) and then loaded. Any other
// file is read as Unicode text: a field kRS<letters>_Japan1_6 is read as
// kRSZefra_Japan1_6, the code points must ascend with the lines of one
// code point together, and at least one data line must be present.
// Throws FileError ("cannot open the database FILE: ..."), DataError ("not
// a varnok database or Unihan text: FILE", "FILE, line N: ...", "the
// binary database FILE is damaged: ...") or LimitError.
Database openDatabase(const std::string& path);

// The same for a binary image held in memory (copied from; name is used in
// messages and as Database::path).
Database openDatabaseImage(const void* data, std::size_t size, const std::string& name);

// The code points of the data lines of Unicode text, added in the
// ascending order the check of the text ensures, kept as runs of
// consecutive code points: where an import of that text made blocks.
class CodePointRuns {
  public:
    void add(std::uint64_t cp);
    const std::vector<CodePointRange>& runs() const { return runs_; }

  private:
    std::vector<CodePointRange> runs_;
};

// Sets db's blocks and counts from what db.mgr imported from text whose
// data lines held the code points read, through the public queries: a
// block is a longest stretch of consecutive code points that hold a
// record. No file is written or read. Returns what the binary format
// cannot hold ("U+4E00 holds a kMandarin reading of 300 bytes (at most
// 255)"), or "" when it holds all.
std::string describeImport(Database& db, const CodePointRuns& read);

// Writes mgr's database (binary, or the text listing) to target as
// OutputTarget (TempFiles.h) does: a device or FIFO in place, a regular
// file (links followed) through a complete new file renamed over it, so an
// interrupted write never leaves a partial file under target's name.
// Throws ArgumentError when target is one of inputs (the same file under
// any name), LimitError when the binary format cannot hold the database,
// and FileError when target is a folder or a socket, its folder is
// missing, or the file cannot be written.
void writeDatabaseFile(norvane::VarnokMgr& mgr, const std::string& target, bool binary,
                       const std::vector<std::string>& inputs = {});

}  // namespace varnok_tooling

#endif  // VARNOK_TOOLING_DATABASE_H
