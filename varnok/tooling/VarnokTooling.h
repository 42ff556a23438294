// varnok_tooling: what the command-line tool and the Python module share on
// top of the library's public interface. Opening a database with the
// tool's rules (binary images checked before they are loaded, Unicode text
// with any Japan1-6 prefix and in ascending order), the full record of one
// character and its JSON form, the reverse lookup, and the safe writer.
//
// Every function reports a refused input or a failed write by throwing
// ToolingError, whose what() is the message the tool prints.
#ifndef VARNOK_TOOLING_VARNOKTOOLING_H
#define VARNOK_TOOLING_VARNOKTOOLING_H

#include <varnok/VarnokMgr.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnok_tooling {

// An input refused or an output that could not be written; what() is the
// message for the user and names the file.
class ToolingError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A database that cannot be opened, is not a database, or is damaged.
class DatabaseError : public ToolingError {
  public:
    using ToolingError::ToolingError;
};

constexpr int kSourceCount = 6;   // radical-stroke sources kRSUnicode to kRSZefra_Japan1_6
constexpr int kReadingLists = 4;  // kHanyuPinlu, kJapaneseKun, kJapaneseOn, kMandarin

// The field names of the twelve properties, indexed by norvane::varnokPropT.
extern const std::array<const char*, 12> kPropertyNames;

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
    std::uint64_t hanYuPositions = 0;                     // those that hold a position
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
// Throws DatabaseError: "cannot open the database FILE: ...", "not a varnok
// database or Unihan text: FILE", "FILE, line N: ...", "the binary database
// FILE is damaged: ...".
Database openDatabase(const std::string& path);

// The same for a binary image held in memory (copied from; name is used in
// messages and as Database::path).
Database openDatabaseImage(const void* data, std::size_t size, const std::string& name);

struct RadicalStrokes {
    int radical = 0;
    int residualStrokes = 0;
};

// One kRSZefra_Japan1_6 entry. -1 where the library has no value.
struct CidGlyph {
    int cid = 0;
    int radical = -1;
    int radicalFormStrokes = -1;
    int residualStrokes = -1;
    int glyphStrokes = -1;  // form strokes plus residual strokes
};

// Everything the database holds for one code point. Every property is
// present: an empty list or an empty optional when the character has none.
struct CharacterData {
    char32_t codePoint = 0;
    bool found = false;  // a record, a reading or a dictionary position
    // Sources kRSUnicode to kRSJapanese; kRSUnicode may hold two values.
    std::array<std::vector<RadicalStrokes>, 5> radicalStrokes;
    std::optional<int> totalStrokes;  // empty when 0 (none given)
    std::vector<CidGlyph> cids;
    std::array<std::vector<std::string>, kReadingLists> readings;
    struct HanYu {
        int volume = 0;
        int page = 0;
        int position = 0;
        int isVirtual = 0;
    };
    std::optional<HanYu> hanYu;  // empty when the character has none
};

CharacterData lookUpCharacter(norvane::VarnokMgr& mgr, char32_t cp);

// The record as the object of `query --json` and `export`: codepoint
// ("U+4E00"), character (null for a surrogate or beyond U+10FFFF), found,
// radicalStrokes (an array per source name), totalStrokes, cids, readings
// (an array per list name) and hanYu, in this order. Reading bytes that
// are not UTF-8 become U+FFFD.
nlohmann::ordered_json toJson(const CharacterData& data);

// "U+" and at least four uppercase hexadecimal digits.
std::string formatCodePoint(char32_t cp);

// A reverse lookup: the characters that satisfy every condition given.
struct FindQuery {
    std::optional<int> radical;
    std::optional<int> strokes;  // residual strokes, with radical under the same source
    // The radical-stroke source (norvane::kRSUnicode to kRSZefra_Japan1_6),
    // or kAnySource. For kRSZefra_Japan1_6, strokes are the glyph's
    // residual strokes.
    int source = norvane::kRSUnicode;
    static constexpr int kAnySource = -1;
    std::optional<int> totalStrokes;
    std::optional<std::string> reading;  // an exact reading
    std::optional<int> readingList;      // 0 to 3; empty: any of the four
    std::optional<int> cid;
};

// The code points of db, ascending, that satisfy query. Visits every code
// point of db's blocks through the public interface.
std::vector<char32_t> find(Database& db, const FindQuery& query);

// Writes mgr's database (binary, or the text listing) to target as
// OutputTarget (TempFiles.h) does: a device or FIFO in place, a regular
// file (links followed) through a complete new file renamed over it, so an
// interrupted write never leaves a partial file under target's name.
// Throws ToolingError when target is one of inputs (the same file under any
// name), is a folder or a socket, when its folder is missing, or when the
// file cannot be written.
void writeDatabaseFile(norvane::VarnokMgr& mgr, const std::string& target, bool binary,
                       const std::vector<std::string>& inputs = {});

}  // namespace varnok_tooling

#endif  // VARNOK_TOOLING_VARNOKTOOLING_H
