// The reverse lookup: the characters that satisfy every condition given.
#ifndef VARNOK_TOOLING_FIND_H
#define VARNOK_TOOLING_FIND_H

#include <varnok/VarnokMgr.h>

#include <optional>
#include <string>
#include <vector>

#include "Database.h"

namespace varnok_tooling {

struct FindQuery {
    std::optional<int> radical;  // 1 to 214 (parseRadical reads a typed radical)
    // Residual strokes, signed as Unicode gives them (-128 to 127), with the
    // radical under the same source.
    std::optional<int> strokes;
    // The radical-stroke source (norvane::kRSUnicode to kRSZefra_Japan1_6),
    // or kAnySource. For kRSZefra_Japan1_6, strokes are the glyph's
    // residual strokes.
    int source = norvane::kRSUnicode;
    static constexpr int kAnySource = -1;
    std::optional<int> totalStrokes;  // 1 to 255
    // A reading as people type it (see Readings.h): "hao", "hao3", "tsuji";
    // with exactReading, the bytes exactly as the database holds them.
    std::optional<std::string> reading;
    bool exactReading = false;
    std::optional<int> readingList;  // 0 to 3; empty: any of the four
    std::optional<int> cid;          // 0 to 65535
};

// The source a name stands for: a source's field name, or "any" for
// FindQuery::kAnySource. Throws ArgumentError.
int findSourceNamed(const std::string& name);

// Throws ArgumentError naming the first value out of its range, an empty
// reading, or when the query holds no condition at all.
void checkFindQuery(const FindQuery& query);

struct FindResult {
    std::vector<char32_t> codePoints;  // ascending
    // Why codePoints is empty when a condition reads a field of which the
    // database holds no value at all ("the database holds no kRSKangXi
    // values"); "" otherwise.
    std::string whyNone;
};

// The code points of db that satisfy query, after checking it. Visits
// every code point of db's blocks through the public interface.
FindResult find(Database& db, const FindQuery& query);

}  // namespace varnok_tooling

#endif  // VARNOK_TOOLING_FIND_H
