// The module's one door to the tool's database paths: opening a file or an
// image with the tool's checks, what one character holds, the reverse lookup
// and the safe save. Everything behind it belongs to the tool's library, so
// that the module and varnok-cli accept, refuse and report the same way.
#ifndef VARNOK_PYTHON_DATABASEACCESS_H
#define VARNOK_PYTHON_DATABASEACCESS_H

#include <varnok/VarnokMgr.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "CharacterReport.h"

namespace varnok_python {

using CharacterData = varnok_cli::CharacterData;

// A database that cannot be opened or saved, with the tool's message.
// fileProblem tells a file that is missing or cannot be read or written
// (OSError in Python) from content that is refused (ValueError).
class AccessError : public std::runtime_error {
  public:
    AccessError(const std::string& message, bool fileProblem)
        : std::runtime_error(message), fileProblem_(fileProblem) {}
    bool fileProblem() const { return fileProblem_; }

  private:
    bool fileProblem_;
};

struct BlockRange {
    int first = 0;
    int last = 0;
};

// An opened database and the block ranges it was read with; blocks are
// filled at open for binary input and on first use for text input.
struct OpenedDatabase {
    norvane::VarnokMgr mgr;
    std::string name;
    bool binary = false;
    std::optional<std::vector<BlockRange>> blocks;
};

OpenedDatabase openPath(const std::string& path);
OpenedDatabase openImage(const std::string& image, const std::string& name);

// The blocks of the database in its own order.
const std::vector<BlockRange>& blocksOf(OpenedDatabase& db);

CharacterData lookUp(norvane::VarnokMgr& mgr, char32_t cp);
// The tool's JSON object of one character.
nlohmann::json toJson(const CharacterData& data);
// What varnok-cli query prints for one character.
std::string formatReadable(const CharacterData& data);

// The tool's reverse lookup; unset members do not restrict. source and
// readingList take -1 for "any".
struct FindQuery {
    std::optional<int> radical;
    std::optional<int> strokes;
    int source = norvane::kRSUnicode;
    std::optional<int> totalStrokes;
    std::optional<std::string> reading;
    int readingList = -1;
    std::optional<int> cid;
};
std::vector<char32_t> find(OpenedDatabase& db, const FindQuery& query);

// Writes the binary database (or the listing) through the tool's writer:
// the target appears whole or not at all.
void save(OpenedDatabase& db, const std::string& path, bool listing);

}  // namespace varnok_python

#endif  // VARNOK_PYTHON_DATABASEACCESS_H
