// Opening the database that --db names, and summarising a database through
// its binary form.
#ifndef VARNOK_CLI_DATABASE_H
#define VARNOK_CLI_DATABASE_H

#include <varnok/VarnokMgr.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnok_cli {

// A database that cannot be found, opened or loaded; the message says which.
class DatabaseError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The 19 bytes that begin every binary database.
constexpr char kBinaryMagic[] = "zefra varnok binary";
constexpr std::size_t kBinaryMagicLength = sizeof kBinaryMagic - 1;

// Where the bundled database lies for an executable at exePath: it is
// installed (and built in the build tree) under the data directory, at the
// same place relative to the executable's directory.
std::string defaultDatabasePath(const std::string& exePath);

// True when the file begins with the binary magic.
bool isBinaryDatabase(const std::string& path);

// Loads path into mgr: a binary database when it begins with the magic, a
// Unihan text file otherwise. Returns true for a binary database. Throws
// DatabaseError when the file is missing, a directory, unreadable or a
// damaged binary database.
bool openDatabase(norvane::VarnokMgr& mgr, const std::string& path);

struct BlockSummary {
    std::int32_t first = 0;
    std::int32_t last = 0;
    std::uint32_t records = 0;
    std::uint32_t readingSets = 0;
    std::uint32_t positions = 0;
};

struct DatabaseSummary {
    std::uint16_t versionFirst = 0;
    std::uint16_t versionSecond = 0;
    std::vector<BlockSummary> blocks;
    std::uint64_t records = 0;
    std::uint64_t radicalStrokeEntries = 0;
    std::uint64_t cidEntries = 0;
    std::uint64_t readings[4] = {0, 0, 0, 0};  // per reading list, kHanyuPinlu first
    std::uint64_t positions = 0;               // dictionary positions, zeros included
    std::uint64_t positionsWithData = 0;       // those that are not all zero
};

// Walks a binary database image (the layout write(path, 1) produces, either
// byte order) and counts what it holds. nullopt, with a reason in error, for
// an image that is not a whole binary database.
std::optional<DatabaseSummary> summarizeBinaryImage(const std::vector<unsigned char>& image,
                                                    std::string& error);

// Reads a whole file; throws DatabaseError when it cannot.
std::vector<unsigned char> readWholeFile(const std::string& path);

}  // namespace varnok_cli

#endif  // VARNOK_CLI_DATABASE_H
